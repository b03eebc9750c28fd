/*
 * Converts between the association map and a flat run of fixed-size records, each two zero-padded
 * UTF-16LE fields, and loads or saves that run as one file in the application folder. Parsing and
 * serializing work on bytes only, so they can be used apart from the file.
 */
#include "lyrics/search/association_file.h"

#include "lyrics/encoding.h"
#include "platform/app_paths.h"
#include "runtime/log.h"

namespace cz {
namespace {

// Two bytes per UTF-16 unit: 520 bytes for 260 units.
constexpr size_t kFieldBytes = 2 * kAssociationFieldUnits;
constexpr uint64_t kMaxFileSize = 256u << 20;

std::u16string Field(std::string_view bytes) {
  std::u16string s = Utf16LeToWide(bytes);
  // A field filled to all 260 units has no zero unit and is kept whole.
  return s.substr(0, s.find(u'\0'));
}

void AppendField(std::string& out, std::u16string_view text) {
  std::string bytes = WideToUtf16Le(text);
  // Pads with zero bytes to the field size; its caller has already checked the fit, so no text is
  // cut here.
  bytes.resize(kFieldBytes, '\0');
  out += bytes;
}

std::u16string FilePath() { return AppDir() + kAssociationFileName; }

}  // namespace

bool ParseAssociations(std::string_view bytes, AssociationMap& out) {
  while (bytes.size() >= kAssociationRecordSize) {
    out[Field(bytes.substr(0, kFieldBytes))] = Field(bytes.substr(kFieldBytes, kFieldBytes));
    bytes.remove_prefix(kAssociationRecordSize);
  }
  // Empty input gives true and adds nothing.
  return bytes.empty();
}

bool FitsAssociationRecord(std::u16string_view key, std::u16string_view address) {
  const auto fits = [](std::u16string_view s) {
    return s.size() <= kAssociationFieldUnits && s.find(u'\0') == std::u16string_view::npos;
  };
  return fits(key) && fits(address);
}

std::string SerializeAssociations(const AssociationMap& map) {
  std::string out;
  for (const auto& [key, address] : map) {
    // Records that do not fit are dropped without notice, so the saved file can hold fewer records
    // than the map.
    if (!FitsAssociationRecord(key, address)) continue;
    AppendField(out, key);
    AppendField(out, address);
  }
  return out;
}

void LoadAssociationFile(AssociationMap& out) {
  const std::u16string path = FilePath();
  std::string bytes;
  const Result r = ReadWholeFile(path, bytes, kMaxFileSize);
  if (r != kOk) {
    CZ_LOG_FAILURE(u"Open Lyrics association File: %s FAILED! OP: rb", path);
    return;
  }
  if (!ParseAssociations(bytes, out)) CZ_LOG_FAILURE(u"read Lyrics association File: %s FAILED! OP: read", path);
}

Result SaveAssociationFile(const AssociationMap& map) {
  const std::u16string path = FilePath();
  const Result r = ReplaceFile(path, SerializeAssociations(map));
  if (r != kOk) CZ_LOG_FAILURE(u"Write Lyrics association File: %s FAILED! OP: write (%s)", path, ResultText(r));
  return r;
}

}  // namespace cz
