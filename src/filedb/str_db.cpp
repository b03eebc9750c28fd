/*
 * Stores each text once, as zero-terminated UTF-16, finding it again regardless of case. The
 * file's own tree orders records with CStrDBFunICmpStr, while Find probes an in-memory
 * open-addressed table of folded hash and record offset. The table is rebuilt by BuildTable,
 * walking every record with ForEach, on the first look-up after Open, Close, Reset or Remove;
 * Intern enters each record it adds. Every read of stored text is bounded by the used area and
 * throws DbDamage past it.
 */
#include "filedb/str_db.h"

#include "base/text.h"

namespace cz {

namespace {

// The look-ups' hot path: ASCII folds here, the rest through Unicode's table.
inline char16_t Fold(char16_t c) {
  // ASCII letters fold by adding 32: 'H' (0x48) becomes 'h' (0x68).
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  return FoldCase(c);
}

// FNV-1a over the folded characters: texts equal without case hash alike.
uint32_t FoldedHash(std::u16string_view text) {
  uint32_t h = 2166136261u;
  for (char16_t c : text) {
    const char16_t f = Fold(c);
    // Low byte, then high byte of each folded character, so "Hello" and "HELLO" hash alike.
    h = (h ^ (f & 0xFF)) * 16777619u;
    h = (h ^ (f >> 8)) * 16777619u;
  }
  return h;
}

}  // namespace

int CompareFoldedText(std::u16string_view a, std::u16string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const char16_t x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // A prefix sorts first: "ab" before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareFoldedToPool(std::u16string_view key, const CFileSpaceAllocator& space, uint32_t record) {
  if (record % 4 != 0) throw DbDamage{"misaligned text"};
  const char16_t* text = reinterpret_cast<const char16_t*>(space.At(record, 2));
  // Characters left before the end of the used area: record 100 with used 120 leaves 10.
  const size_t room = (space.Used() - record) / 2;
  for (size_t i = 0;; ++i) {
    if (i == room) throw DbDamage{"text without an end"};
    const char16_t c = text[i];
    // Key exhausted: equal only if the stored text ends too; otherwise the key is shorter and
    // sorts first.
    if (i == key.size()) return c == 0 ? 0 : -1;
    if (c == 0) return 1;
    if (key[i] == c) continue;
    const char16_t x = Fold(key[i]), y = Fold(c);
    if (x != y) return x < y ? -1 : 1;
  }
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
  table_.clear();
  tableBuilt_ = false;
  if (!CFileIndex1::Open(fileName, 1, kKind)) return false;
  SetFlags(kSlot, 1);
  return true;
}

void CStrICmpDB::Close() {
  table_.clear();
  tableBuilt_ = false;
  CFileIndex1::Close();
}

void CStrICmpDB::Reset() {
  table_.clear();
  tableBuilt_ = false;
  CFileIndex1::Reset();
}

void CStrICmpDB::Enter(uint32_t hash, uint32_t record) {
  // Grows before passing half full: the 513th entry into 1024 slots (1026 > 1024) moves everything
  // to 2048, so the re-entering calls never grow again.
  if ((entered_ + 1) * 2 > table_.size()) {
    std::vector<Slot> old(table_.size() < 1024 ? 1024 : table_.size() * 2);
    old.swap(table_);
    entered_ = 0;
    for (const Slot& s : old)
      if (s.record) Enter(s.hash, s.record);
  }
  const size_t mask = table_.size() - 1;
  size_t i = hash & mask;
  while (table_[i].record) i = (i + 1) & mask;
  table_[i] = {hash, record};
  ++entered_;
}

bool CStrICmpDB::BuildTable() {
  table_.clear();
  entered_ = 0;
  ForEach([&](uint32_t record) {
    Enter(FoldedHash(PoolTextAt(Space(), record)), record);
    return true;
  });
  // A walk that met damage leaves the table unbuilt, so the next Find tries again.
  tableBuilt_ = !Damaged();
  return tableBuilt_;
}

uint32_t CStrICmpDB::Find(std::u16string_view text) {
  // An empty table means an empty pool; probing it would index an empty vector.
  if (!Usable() || (!tableBuilt_ && !BuildTable()) || table_.empty()) return 0;
  const uint32_t hash = FoldedHash(text);
  return Checked(
      [&] {
        const size_t mask = table_.size() - 1;
        for (size_t i = hash & mask; table_[i].record; i = (i + 1) & mask)
          if (table_[i].hash == hash && CompareFoldedText(text, PoolTextAt(Space(), table_[i].record)) == 0)
            return table_[i].record;
        return 0u;
      },
      0u);
}

Result CStrICmpDB::Remove(uint32_t record) {
  // Removed records are not taken out of the table; the next look-up rebuilds it.
  tableBuilt_ = false;  // built again on the next look-up
  return CFileIndex1::Remove(record);
}

uint32_t CStrICmpDB::Intern(std::u16string_view text) {
  // "ab\0cd" is interned as "ab", matching what the terminator lets a read give back.
  if (const size_t zero = text.find(u'\0'); zero != std::u16string_view::npos) text = text.substr(0, zero);
  if (const uint32_t found = Find(text)) return found;
  // Find must have built the table, else the new record could not be entered.
  if (!Usable() || !tableBuilt_ || text.size() > (kDbMaxFileSize / 2)) return 0;
  std::u16string stored(text);
  stored.push_back(u'\0');
  const uint32_t record = Add<std::u16string_view>(stored.data(), static_cast<uint32_t>(stored.size() * 2), text);
  if (record) Enter(FoldedHash(text), record);
  return record;
}

std::u16string CStrICmpDB::Text(uint32_t offset) {
  if (!offset) return {};
  return Checked([&] { return std::u16string(PoolTextAt(Space(), offset)); }, std::u16string());
}

}  // namespace cz
