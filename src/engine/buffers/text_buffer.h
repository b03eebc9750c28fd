// Growable zero-terminated texts: WideBuffer (UTF-16) and ByteBuffer (8-bit).
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace cz::engine {

template <class Ch>
class TextBuffer {
 public:
  static constexpr size_t kInitialCapacity = 256;
  static constexpr size_t kAppendStep = 1024;

  TextBuffer() { Grow(kInitialCapacity); }
  ~TextBuffer() { std::free(text_); }
  // A copy starts with its own 256-unit block and appends the source's content, so two buffers
  // never share storage.
  TextBuffer(const TextBuffer& o) : TextBuffer() { Append(o.View()); }
  TextBuffer& operator=(const TextBuffer& o) {
    if (this != &o) {
      Clear();
      Append(o.View());
    }
    return *this;
  }

  // Exact fit: capacity becomes n + 1 when n does not fit. A failed reallocation empties the buffer.
  bool Reserve(size_t n) {
    // n < capacity_ because one slot is always kept for the terminating zero.
    if (text_ && n < capacity_) return true;
    return Grow(n + 1);
  }
  // Appends a zero-terminated text, growing 1024 characters at a time.
  void AppendZ(const Ch* s) {
    for (; *s; ++s) {
      // length_ + 1 >= capacity_ keeps room for the terminator. A failed Grow has already freed
      // and emptied the buffer, so returning leaves an empty text.
      if (length_ + 1 >= capacity_ && !Grow(capacity_ + kAppendStep)) return;
      text_[length_++] = *s;
    }
    // text_ can be null only if a Grow failed; the terminator is then skipped.
    if (text_) text_[length_] = 0;
  }
  void Append(std::basic_string_view<Ch> s) {
    // A failed Reserve leaves the buffer empty (see Grow), and nothing is appended.
    if (!Reserve(length_ + s.size())) return;
    if (!s.empty()) std::memmove(text_ + length_, s.data(), s.size() * sizeof(Ch));
    length_ += s.size();
    text_[length_] = 0;
  }
  void Clear() {
    length_ = 0;
    if (text_) text_[0] = 0;
  }
  // Content past the old length is not cleared, so lengthening exposes whatever those units held.
  bool SetLength(size_t n) {
    if (!Reserve(n)) return false;
    length_ = n;
    text_[n] = 0;
    return true;
  }

  Ch* Data() { return text_; }
  // Never null: with no storage, it returns a static empty text.
  const Ch* Text() const { return text_ ? text_ : kEmpty; }
  size_t Length() const { return length_; }
  size_t Capacity() const { return capacity_; }
  std::basic_string_view<Ch> View() const { return {Text(), length_}; }

 private:
  static constexpr Ch kEmpty[1] = {0};

  // On failure the old block is freed and every count is zeroed, so callers see an empty buffer
  // instead of the old content.
  bool Grow(size_t capacity) {
    Ch* p = static_cast<Ch*>(std::realloc(text_, capacity * sizeof(Ch)));
    if (!p) {
      std::free(text_);
      text_ = nullptr;
      capacity_ = length_ = 0;
      return false;
    }
    // A first allocation starts as an empty text; a reallocation keeps the existing content.
    if (!text_) p[0] = 0;
    text_ = p;
    capacity_ = capacity;
    return true;
  }

  Ch* text_ = nullptr;
  size_t capacity_ = 0;
  size_t length_ = 0;
};

using WideBuffer = TextBuffer<char16_t>;
using ByteBuffer = TextBuffer<char>;

}  // namespace cz::engine
