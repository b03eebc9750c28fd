// The document's timing rules: current line, re-timing around a set tag, filling unknown times,
// shifting.
#include <algorithm>

#include "lyrics/kz_data.h"
#include "runtime/log.h"

namespace cz {
namespace {

// Keeps fragment times of the timed lines consistent and maps the play position to a line.
// SetFragmentBegin and FillUnknownTimes both find a known time on each side of a run of fragments,
// erasing times that lie too close. They hand the run to DistributeTimes, which shares the span
// evenly among lines and then, through SplitFragments, among each line's fragments. The
// Prev/Next/First/Last helpers walk fragments across lines, skipping lines that have no fragments,
// and return an invalid position past either end. Times in the document include the offset, and
// GetFragmentTime takes it off again.
constexpr int64_t kLinePitch = 300;  // least time per line when re-timing
constexpr int64_t kLeadIn = 15000;   // where lyrics start when nothing earlier is known
constexpr int64_t kTailRoom = 8000;  // room left before the song's end

}  // namespace

int CKzData::FindCurrentLine(const LineList& list) {
  const int n = static_cast<int>(list.size());
  if (n == 0) return -1;
  const int64_t p = position_;
  int i = currentLineCache_ < n ? currentLineCache_ : 0;
  while (i >= 0) {
    const int32_t end = list[i]->end;
    if (end != kUnknownTime && end < p) {
      ++i;
      break;
    }
    --i;
  }
  if (i < 0) i = 0;
  while (i < n && p >= list[i]->end) ++i;
  if (i >= n) i = n - 1;
  currentLineCache_ = i;
  return i;
}

int32_t CKzData::GetFragmentTime(int line, int fragment, bool wantBegin) const {
  if (line < 0 || line >= static_cast<int>(timed_.size())) return 0;
  const auto& fragments = timed_[line]->fragments;
  if (fragment < 0 || fragment >= static_cast<int>(fragments.size())) return 0;
  const LyricsFragment& f = fragments[fragment];
  // SetPlayPosition adds the offset, so it is taken off here: a begin of 12000 with offset 500
  // reports 11500. The result is then held between 0 and a known song length.
  const int64_t t = int64_t{wantBegin ? f.begin : f.end} - offset_;
  if (t < 0) return 0;
  if (songLength_ > 0 && t > songLength_) return songLength_;
  return ClampTime(t);
}

CKzData::FragmentPos CKzData::PrevFragment(FragmentPos p) const {
  if (p.fragment > 0) return {p.line, p.fragment - 1};
  for (int l = p.line - 1; l >= 0; --l)
    if (!timed_[l]->fragments.empty()) return {l, static_cast<int>(timed_[l]->fragments.size()) - 1};
  return {};
}

CKzData::FragmentPos CKzData::NextFragment(FragmentPos p) const {
  if (p.fragment + 1 < static_cast<int>(timed_[p.line]->fragments.size())) return {p.line, p.fragment + 1};
  for (int l = p.line + 1; l < static_cast<int>(timed_.size()); ++l)
    if (!timed_[l]->fragments.empty()) return {l, 0};
  return {};
}

CKzData::FragmentPos CKzData::FirstFragment() const {
  for (int l = 0; l < static_cast<int>(timed_.size()); ++l)
    if (!timed_[l]->fragments.empty()) return {l, 0};
  return {};
}

CKzData::FragmentPos CKzData::LastFragment() const {
  for (int l = static_cast<int>(timed_.size()) - 1; l >= 0; --l)
    if (!timed_[l]->fragments.empty()) return {l, static_cast<int>(timed_[l]->fragments.size()) - 1};
  return {};
}

// Fragments from..to of one line share [start, end] evenly. Inner fragments become derived at both
// ends; the range's own first and last keep their flags, marked derived where they were unknown.
void CKzData::SplitFragments(LyricsLine& line, int from, int to, int64_t start, int64_t end, bool keepFirst,
                             bool keepLast) {
  if (from > to || to >= static_cast<int>(line.fragments.size())) return;
  const int64_t m = to - from + 1;
  for (int i = 0; i < m; ++i) {
    LyricsFragment& f = line.fragments[from + i];
    const bool first = keepFirst && i == 0;
    const bool last = keepLast && i == m - 1;
    uint32_t flags = kFragmentBeginDerived | kFragmentEndDerived;
    if (first || last) {
      flags = f.flags;
      if (first && f.begin == kUnknownTime) flags |= kFragmentBeginDerived;
      if (last && f.end == kUnknownTime) flags |= kFragmentEndDerived;
    }
    f.flags = flags;
    // Integer shares meet exactly: 1000 to 2000 over three fragments gives 1000–1333, 1333–1666
    // and 1666–2000.
    f.begin = ClampTime(start + i * (end - start) / m);
    f.end = ClampTime(start + (i + 1) * (end - start) / m);
  }
}

void CKzData::DistributeTimes(FragmentPos from, FragmentPos to, int32_t start, int32_t end) {
  if (!from.valid() || !to.valid() || Before(to, from)) return;
  const int64_t s = start, e = end;
  if (from.line == to.line) {
    LyricsLine& line = *timed_[from.line];
    SplitFragments(line, from.fragment, to.fragment, s, e, true, true);
    line.begin = line.fragments.front().begin;
  } else {
    // Each line gets an equal share of the span, and its fragments split that share. Only the
    // first line keeps its first fragment's flags, and only the last line keeps its last
    // fragment's flags.
    const int64_t n = to.line - from.line + 1;
    const int64_t d = e - s;
    for (int k = 0; k < n; ++k) {
      LyricsLine& line = *timed_[from.line + k];
      const int64_t shareStart = s + k * d / n;
      const int64_t shareEnd = s + (k + 1) * d / n;
      const int last = static_cast<int>(line.fragments.size()) - 1;
      if (k == 0) {
        SplitFragments(line, from.fragment, last, shareStart, shareEnd, true, false);
        if (!line.fragments.empty()) line.begin = line.fragments.front().begin;
      } else if (k == n - 1) {
        SplitFragments(line, 0, to.fragment, shareStart, shareEnd, false, true);
        line.begin = ClampTime(shareStart);
      } else {
        SplitFragments(line, 0, last, shareStart, shareEnd, false, false);
        line.begin = ClampTime(shareStart);
        line.end = ClampTime(shareEnd);
      }
    }
  }
  LyricsLine& lastLine = *timed_[to.line];
  if (!lastLine.fragments.empty()) lastLine.end = lastLine.fragments.back().end;
}

void CKzData::SetFragmentBegin(int line, int fragment, int32_t ms) {
  if (line < 0 || line >= static_cast<int>(timed_.size())) return;
  if (fragment < 0 || fragment >= static_cast<int>(timed_[line]->fragments.size())) return;
  const FragmentPos target{line, fragment};
  const int64_t t = ms;
  {
    LyricsFragment& f = At(target);
    f.begin = ms;
    f.flags &= ~kFragmentBeginDerived;
  }

  // Earlier side: find the last time that still leaves 300 ms per line before the new one.
  if (const FragmentPos q = PrevFragment(target); q.valid()) {
    FragmentPos c = q;
    FragmentPos rangeStart;
    int64_t anchor = 0;
    while (true) {
      LyricsFragment& f = At(c);
      if (!(f.flags & kFragmentEndDerived)) {
        // A given end needs 300 ms for each line strictly between it and the target; a given begin
        // also counts its own line. Times too close are made unknown and derived, and the walk
        // continues.
        if (f.end + (line - c.line - 1) * kLinePitch < t) {
          anchor = f.end;
          rangeStart = NextFragment(c);
          break;
        }
        f.end = kUnknownTime;
        f.flags |= kFragmentEndDerived;
      }
      if (!(f.flags & kFragmentBeginDerived)) {
        if (f.begin + (line - c.line) * kLinePitch < t) {
          anchor = f.begin;
          rangeStart = c;
          break;
        }
        f.begin = kUnknownTime;
        f.flags |= kFragmentBeginDerived;
      }
      const FragmentPos before = PrevFragment(c);
      if (!before.valid()) {
        rangeStart = FirstFragment();
        // With no given time before the target, the range starts at the first fragment, from the
        // 15 s lead-in less the offset.
        anchor = kLeadIn - offset_;
        break;
      }
      c = before;
    }
    if (!rangeStart.valid()) CZ_LOG_FAILURE(u"Previous Fragment does not exist?! Impossible!");
    if (rangeStart.valid() && Before(rangeStart, target)) {
      const int64_t s = anchor < t ? anchor : t - kLinePitch * (q.line - rangeStart.line + 1);
      DistributeTimes(rangeStart, q, ClampTime(s), ms);
    }
  }

  // Later side: find the first given time far enough after the new one.
  FragmentPos c = target;
  FragmentPos rangeEnd;
  int64_t e = 0;
  while (true) {
    LyricsFragment& f = At(c);
    // The target's own given end qualifies when it is at least 300 ms after the new begin, with
    // 300 ms more for each later line reached.
    if (!(f.flags & kFragmentEndDerived) && f.end >= t + (c.line - line + 1) * kLinePitch) {
      rangeEnd = c;
      e = f.end;
      break;
    }
    f.end = kUnknownTime;
    f.flags |= kFragmentEndDerived;
    const FragmentPos next = NextFragment(c);
    if (!next.valid()) {
      rangeEnd = LastFragment();
      // Past the last fragment, the range ends 8 s before the song length.
      e = int64_t{songLength_} - kTailRoom;
      break;
    }
    LyricsFragment& nf = At(next);
    // A derived begin is passed through. A given begin closes the range just before its fragment
    // when that fragment's end is far enough along; otherwise it is erased as well.
    if (nf.flags & kFragmentBeginDerived) {
      c = next;
      continue;
    }
    if (nf.end >= t + (next.line - line) * kLinePitch) {
      rangeEnd = c;
      e = nf.begin;
      break;
    }
    nf.begin = kUnknownTime;
    nf.flags |= kFragmentBeginDerived;
    c = next;
  }
  // When the end found is not after the new time, the range gets 300 ms per line from the new time
  // instead.
  if (t < e) DistributeTimes(target, rangeEnd, ms, ClampTime(e));
  else DistributeTimes(target, rangeEnd, ms, ClampTime(t + (rangeEnd.line - line + 1) * kLinePitch));
}

void CKzData::FillUnknownTimes() {
  if (timed_.empty() || timed_[0]->fragments.empty()) return;
  FragmentPos p = FirstFragment();
  while (p.valid()) {
    LyricsFragment& f = At(p);
    int64_t gapStart;
    // gapStart is the previous fragment's end, or the lead-in for the first fragment, or the
    // fragment's own begin when only its end is missing.
    if (f.begin == kUnknownTime) {
      const FragmentPos before = PrevFragment(p);
      gapStart = before.valid() ? At(before).end : kLeadIn;
    } else if (f.end == kUnknownTime) {
      gapStart = f.begin;
    } else {
      p = NextFragment(p);
      continue;
    }
    // The run ends before the next known begin, or with the next known end.
    FragmentPos runEnd;
    int64_t endTime = 0;
    if (f.begin == kUnknownTime && f.end != kUnknownTime) {
      runEnd = p;
      endTime = f.end;
    } else {
      // Example: a begin of 10000 with an unknown end, then a fragment with nothing known, then
      // one beginning at 16000. The first two form the run, spread over 10000–16000.
      for (FragmentPos c = p;;) {
        const FragmentPos next = NextFragment(c);
        if (!next.valid()) break;
        const LyricsFragment& nf = At(next);
        if (nf.begin != kUnknownTime) {
          runEnd = c;
          endTime = nf.begin;
          break;
        }
        if (nf.end != kUnknownTime) {
          runEnd = next;
          endTime = nf.end;
          break;
        }
        c = next;
      }
    }
    // With no known time after the run, it ends 8 s before the song's end. If gapStart is already
    // within those 8 s, it ends at the song's end; if gapStart is past the song's end, it ends 10
    // s after gapStart.
    if (!runEnd.valid()) {
      runEnd = LastFragment();
      const int64_t songEnd = int64_t{songLength_} - offset_;
      if (gapStart < songEnd - kTailRoom) endTime = songEnd - kTailRoom;
      else if (gapStart < songEnd) endTime = songEnd;
      else endTime = gapStart + 10000;
    }
    // A known end earlier than gapStart gives the run the 2 s before it.
    const int64_t start = endTime < gapStart ? endTime - 2000 : gapStart;
    DistributeTimes(p, runEnd, ClampTime(start), ClampTime(endTime));
    p = NextFragment(runEnd);
  }
  for (LyricsLine* l : timed_) {
    if (l->fragments.empty()) continue;
    if (l->begin == kUnknownTime) l->begin = l->fragments.front().begin;
    if (l->end == kUnknownTime) l->end = l->fragments.back().end;
  }
}

void CKzData::ShiftFrom(int line, int32_t deltaMs) {
  const int n = static_cast<int>(timed_.size());
  if (line < 0 || line >= n) return;
  int64_t delta = deltaMs;
  // A backward shift may not reach the previous line's begin. With a previous begin of 5000, this
  // begin at 6000 and a shift of -2000, the shift becomes -900, landing at 5100.
  if (line > 0 && delta < 0 && timed_[line - 1]->begin >= int64_t{timed_[line]->begin} + delta)
    delta = int64_t{timed_[line - 1]->begin} - timed_[line]->begin + 100;
  if (delta == 0) return;
  // Unknown times stay unknown; nothing moves before the song's start.
  const auto shift = [&](int32_t& t) {
    if (t != kUnknownTime) t = ClampTime(std::max<int64_t>(0, t + delta));
  };
  for (int i = n - 1; i >= line; --i) {
    LyricsLine& l = *timed_[i];
    for (auto& f : l.fragments) {
      shift(f.begin);
      shift(f.end);
    }
    shift(l.begin);
    shift(l.end);
  }
}

}  // namespace cz
