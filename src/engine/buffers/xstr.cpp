/*
 * CXStr's in-place edits on its WideBuffer. Delete shifts the tail left over the removed units and
 * shortens the text. Insert lengthens first, then shifts the tail right and copies the new units
 * into the gap.
 */
#include "engine/buffers/xstr.h"

#include <algorithm>
#include <cstring>

namespace cz::engine {

void CXStr::Delete(size_t index, size_t count) {
  const size_t length = buffer_.Length();
  if (index > length) return;
  // The count is clamped to what exists: length 10, index 7, count 5 removes 3 units.
  count = std::min(count, length - index);
  char16_t* p = buffer_.Data();
  std::memmove(p + index, p + index + count, (length - index - count) * sizeof(char16_t));
  buffer_.SetLength(length - count);
}

void CXStr::Insert(size_t index, const char16_t* text, size_t count) {
  const size_t length = buffer_.Length();
  if (index > length || count == 0) return;
  // Grows before shifting, because SetLength may move the storage; the data pointer is taken only
  // afterwards.
  if (!buffer_.SetLength(length + count)) return;
  char16_t* p = buffer_.Data();
  std::memmove(p + index + count, p + index, (length - index) * sizeof(char16_t));
  std::memcpy(p + index, text, count * sizeof(char16_t));
}

}  // namespace cz::engine
