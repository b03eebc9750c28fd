#include "platform/secret_store.h"

#include <dlfcn.h>
// For the schema's types and constants only: libsecret (and glib, gio, gcrypt behind it) is opened
// the first time a password is looked up or stored, so that start-up does not load it.
#include <libsecret/secret.h>

#include <cstdlib>

#include "base/text.h"

namespace cz {
namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.cadenzo.Password",
      SECRET_SCHEMA_NONE,
      {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
  return &schema;
}

// The few calls the store makes, taken from the library once it is opened.
struct SecretApi {
  gchar* (*lookup)(const SecretSchema*, GCancellable*, GError**, ...);
  gboolean (*store)(const SecretSchema*, const gchar*, const gchar*, const gchar*, GCancellable*, GError**, ...);
  gboolean (*clear)(const SecretSchema*, GCancellable*, GError**, ...);
  void (*freePassword)(gchar*);
  void (*freeError)(GError*);
};

template <class F>
bool Resolve(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(::dlsym(library, name));
  return out != nullptr;
}

// Null when the library can't be opened: the caller keeps the value in its own private store.
// Never closed: glib does not expect to be unloaded.
const SecretApi* Api() {
  static const SecretApi* const api = []() -> const SecretApi* {
    void* library = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static SecretApi calls;
    const bool all = Resolve(library, "secret_password_lookup_sync", calls.lookup) &&
                     Resolve(library, "secret_password_store_sync", calls.store) &&
                     Resolve(library, "secret_password_clear_sync", calls.clear) &&
                     Resolve(library, "secret_password_free", calls.freePassword) &&
                     Resolve(library, "g_error_free", calls.freeError);
    return all ? &calls : nullptr;
  }();
  return api;
}

}  // namespace

bool SecretStore::Available() {
  const char* off = std::getenv("CADENZO_NO_SECRET_SERVICE");
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return !(off && *off) && bus && *bus && Api();
}

std::optional<std::u16string> SecretStore::Lookup(std::u16string_view name) {
  if (!Available()) return std::nullopt;
  const SecretApi& api = *Api();
  GError* error = nullptr;
  const std::string key = Utf16ToUtf8(name);
  gchar* secret = api.lookup(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
  if (error) api.freeError(error);
  if (!secret) return std::nullopt;
  std::u16string value = Utf8ToUtf16(secret);
  api.freePassword(secret);
  return value;
}

bool SecretStore::Store(std::u16string_view name, std::u16string_view secret) {
  if (!Available()) return false;
  const SecretApi& api = *Api();
  GError* error = nullptr;
  const std::string key = Utf16ToUtf8(name);
  const std::string value = Utf16ToUtf8(secret);
  const std::string label = "Cadenzo " + key;
  const gboolean ok = api.store(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &error,
                                "name", key.c_str(), nullptr);
  if (error) api.freeError(error);
  return ok;
}

void SecretStore::Clear(std::u16string_view name) {
  if (!Available()) return;
  const SecretApi& api = *Api();
  GError* error = nullptr;
  const std::string key = Utf16ToUtf8(name);
  api.clear(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
  if (error) api.freeError(error);
}

}  // namespace cz
