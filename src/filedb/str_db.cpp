#include "filedb/str_db.h"

#include "platform/text.h"

namespace cz {

namespace {

// The look-ups' hot path: ASCII folds here, the rest through Unicode's table.
inline char16_t Fold(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  return FoldCase(c);
}

}  // namespace

int CompareFoldedText(std::u16string_view a, std::u16string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const char16_t x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::u16string_view PoolTextAt(const CFileSpaceAllocator& space, uint32_t record) {
  if (record % 4 != 0) throw DbDamage{"misaligned text"};
  const uint8_t* begin = space.At(record, 2);
  const size_t room = (space.Used() - record) / 2;
  const char16_t* text = reinterpret_cast<const char16_t*>(begin);
  const std::u16string_view all(text, room);
  const size_t end = all.find(u'\0');
  if (end == std::u16string_view::npos) throw DbDamage{"text without an end"};
  return all.substr(0, end);
}

bool CStrICmpDB::Open(std::u16string_view fileName) {
  if (!CFileIndex1::Open(fileName, 1, kKind)) return false;
  SetFlags(kSlot, 1);
  return true;
}

uint32_t CStrICmpDB::Intern(std::u16string_view text) {
  if (const size_t zero = text.find(u'\0'); zero != std::u16string_view::npos) text = text.substr(0, zero);
  if (const uint32_t found = Find(text)) return found;
  if (!Usable() || text.size() > (kDbMaxFileSize / 2)) return 0;
  std::u16string stored(text);
  stored.push_back(u'\0');
  return Add(stored.data(), static_cast<uint32_t>(stored.size() * 2));
}

std::u16string CStrICmpDB::Text(uint32_t offset) {
  if (!offset) return {};
  return Checked([&] { return std::u16string(PoolTextAt(Space(), offset)); }, std::u16string());
}

}  // namespace cz
