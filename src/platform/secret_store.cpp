#include "platform/secret_store.h"

#include <libsecret/secret.h>

#include <cstdlib>

#include "platform/text.h"

namespace cz {
namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.cadenzo.Password", SECRET_SCHEMA_NONE, {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
  return &schema;
}

}  // namespace

bool SecretStore::Available() {
  const char* off = std::getenv("CADENZO_NO_SECRET_SERVICE");
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return !(off && *off) && bus && *bus;
}

std::optional<std::u16string> SecretStore::Lookup(std::u16string_view name) {
  if (!Available()) return std::nullopt;
  GError* error = nullptr;
  const std::string key = Utf16ToUtf8(name);
  gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
  if (error) g_error_free(error);
  if (!secret) return std::nullopt;
  std::u16string value = Utf8ToUtf16(secret);
  secret_password_free(secret);
  return value;
}

bool SecretStore::Store(std::u16string_view name, std::u16string_view secret) {
  if (!Available()) return false;
  GError* error = nullptr;
  const std::string key = Utf16ToUtf8(name);
  const std::string value = Utf16ToUtf8(secret);
  const std::string label = "Cadenzo " + key;
  const gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                                 nullptr, &error, "name", key.c_str(), nullptr);
  if (error) g_error_free(error);
  return ok;
}

void SecretStore::Clear(std::u16string_view name) {
  if (!Available()) return;
  GError* error = nullptr;
  const std::string key = Utf16ToUtf8(name);
  secret_password_clear_sync(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
  if (error) g_error_free(error);
}

}  // namespace cz
