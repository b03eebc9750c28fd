// The records of the lyrics document: lines made of timed fragments.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace cz {

// Times are signed milliseconds of document time; this value means "not known".
inline constexpr int32_t kUnknownTime = -1;

enum FragmentFlag : uint32_t {
  kFragmentNotice = 0x01,        // message and prompt rows
  kFragmentBeginDerived = 0x08,  // begin interpolated, not given
  kFragmentEndDerived = 0x10,    // end derived, not given
  kFragmentVirtual = 0x20,       // never written to a file or tag
  kFragmentMessage = 0x40,       // message row
};

enum LineKind : uint32_t {
  kLineLyric = 0,
  kLineVerbatim = 1,  // text kept as read and written back unchanged
  kLineEmpty = 2,
};

struct LyricsFragment {
  uint32_t flags = 0;
  int32_t begin = kUnknownTime;
  int32_t end = kUnknownTime;
  int32_t cachedWidth = 0;  // 0: not measured yet
  std::u16string text;
};

struct LyricsLine {
  uint32_t kind = kLineLyric;
  std::vector<LyricsFragment> fragments;
  int32_t begin = kUnknownTime;
  int32_t end = kUnknownTime;
  std::u16string text;  // verbatim lines only

  // The fragments' texts joined.
  std::u16string JoinedText() const {
    std::u16string s;
    for (const auto& f : fragments) s += f.text;
    return s;
  }
  bool HasVirtualFragment() const {
    for (const auto& f : fragments)
      if (f.flags & kFragmentVirtual) return true;
    return false;
  }
};

// Time arithmetic is done in 64 bits and brought back into the 32-bit range here.
inline int32_t ClampTime(int64_t t) {
  if (t > INT32_MAX) return INT32_MAX;
  if (t < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(t);
}

}  // namespace cz
