/*
 * Keeps named values under case-folded key paths in memory and mirrors them to a text file. Each
 * Get or Modify first reloads the file when its stamp has changed. Each change is made under a
 * companion lock file and written back whole with Serialise. Parse and Serialise share the line
 * format: a bracketed key path, then quoted name=dword:hex or name="text" lines.
 */
#include "platform/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/app_paths.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz {
namespace {

constexpr std::string_view kHeader = "Cadenzo Registry 1\n";

// Reads a text quoted by QuoteJson at line[i] (i at the opening quote); i ends after the closing quote.
std::optional<std::u16string> Unquote(std::string_view line, size_t& i) {
  // Returns nothing when there is no opening quote at i, or when the line ends before the closing
  // quote.
  if (i >= line.size() || line[i] != '"') return std::nullopt;
  std::string out;
  for (++i; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      ++i;
      return Utf8ToUtf16(out);
    }
    if (c == '\\' && i + 1 < line.size()) {
      c = line[++i];
      if (c == 'n') out.push_back('\n');
      else if (c == 'r') out.push_back('\r');
      else if (c == 't') out.push_back('\t');
      else if (c == 'u' && i + 4 < line.size()) {
        // Only control characters are written this way; they are single UTF-8 bytes.
        out.push_back(static_cast<char>(std::strtoul(std::string(line.substr(i + 1, 4)).c_str(), nullptr, 16) & 0x7F));
        i += 4;
      } else out.push_back(c);
    } else {
      out.push_back(c);
    }
  }
  return std::nullopt;
}

}  // namespace

RegistryStore::RegistryStore(std::u16string filePath) : path_(std::move(filePath)) {}

RegistryStore& RegistryStore::Instance() {
  static RegistryStore store(AppDir() + u"registry.reg");
  return store;
}

void RegistryStore::ReloadIfChanged() {
  const FileStamp now = StampOf(path_);
  // An unchanged stamp keeps the parsed keys. An unreadable file, or one over 64 MiB, leaves the
  // store empty.
  if (now == loaded_) return;
  keys_.clear();
  std::string text;
  if (ReadWholeFile(path_, text, 64u << 20) == kOk) Parse(text);
  loaded_ = now;
}

void RegistryStore::Parse(const std::string& text) {
  Key* key = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    // A later bracket whose path folds to the same key reuses that key and takes the later
    // spelling.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::u16string path = Utf8ToUtf16(line.substr(1, line.size() - 2));
      key = &keys_[FoldCase(path)];
      key->path = path;
      continue;
    }
    size_t i = 0;
    auto name = Unquote(line, i);
    // The header line and any line that is not a quoted name followed by '=' inside a key are
    // skipped.
    if (!key || !name || i >= line.size() || line[i] != '=') continue;
    ++i;
    Value v{*name, int32_t{0}};
    if (line.substr(i, 6) == "dword:") {
      // The value is read as unsigned hex, then cast: "dword:ffffffff" gives -1, which Serialise
      // writes back as ffffffff.
      v.value = static_cast<int32_t>(std::strtoul(std::string(line.substr(i + 6)).c_str(), nullptr, 16));
    } else if (auto s = Unquote(line, i)) {
      v.value = std::move(*s);
    } else {
      continue;
    }
    key->values[FoldCase(*name)] = std::move(v);
  }
}

std::string RegistryStore::Serialise() const {
  std::string out(kHeader);
  for (const auto& [folded, key] : keys_) {
    // Keys left with no values, for example after Delete, are dropped from the file.
    if (key.values.empty()) continue;
    out += "\n[" + Utf16ToUtf8(key.path) + "]\n";
    for (const auto& [vf, v] : key.values) {
      out += QuoteJson(v.name) + "=";
      if (const auto* n = std::get_if<int32_t>(&v.value)) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "dword:%08x", static_cast<uint32_t>(*n));
        out += hex;
      } else {
        out += QuoteJson(std::get<std::u16string>(v.value));
      }
      out += "\n";
    }
  }
  return out;
}

std::optional<RegistryValue> RegistryStore::Get(std::u16string_view key, std::u16string_view name) {
  std::lock_guard lock(m_);
  ReloadIfChanged();
  auto k = keys_.find(FoldCase(key));
  if (k == keys_.end()) return std::nullopt;
  auto v = k->second.values.find(FoldCase(name));
  if (v == k->second.values.end()) return std::nullopt;
  return v->second.value;
}

// Another process may write the same file: the change is made under an exclusive lock on a
// companion file, on top of the file's newest contents.
bool RegistryStore::Modify(const std::function<Change()>& change) {
  std::lock_guard lock(m_);
  const std::string lockPath = NativePath(path_) + ".lock";
  const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // The exclusive lock makes a change by another process wait, and the reload that follows applies
  // this change on top of that process's write.
  if (lockFd >= 0) ::flock(lockFd, LOCK_EX);
  ReloadIfChanged();
  const Change made = change();
  // kSame counts as success without a write; kNone fails.
  bool ok = made != Change::kNone;
  if (made == Change::kMade) {
    ok = ReplaceFile(path_, Serialise(), 0600) == kOk;
    loaded_ = StampOf(path_);
  }
  if (lockFd >= 0) ::close(lockFd);
  // A cleared stamp never matches, so the next access reads the file again.
  if (!ok) loaded_ = {};  // re-read the file next time rather than trust memory
  return ok;
}

bool RegistryStore::Set(std::u16string_view key, std::u16string_view name, const RegistryValue& value) {
  return Modify([&] {
    Key& k = keys_[FoldCase(key)];
    if (k.path.empty()) k.path = key;
    auto& v = k.values[FoldCase(name)];
    // Settings written back at every start mostly hold what is stored: no rewrite, no sync.
    if (!v.name.empty() && v.value == value) return Change::kSame;
    if (v.name.empty()) v.name = name;
    v.value = value;
    return Change::kMade;
  });
}

bool RegistryStore::Delete(std::u16string_view key, std::u16string_view name) {
  return Modify([&] {
    auto k = keys_.find(FoldCase(key));
    // Deleting an absent key or name returns false, without writing the file.
    return k != keys_.end() && k->second.values.erase(FoldCase(name)) > 0 ? Change::kMade : Change::kNone;
  });
}

}  // namespace cz
