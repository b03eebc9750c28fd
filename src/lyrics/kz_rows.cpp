// Display rows of the document: wrapped lines, and messages and prompts shown as lyrics.
#include <algorithm>

#include "lyrics/kz_data.h"
#include "lyrics/text_rows.h"
#include "runtime/log.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace cz {
namespace {

// Builds rows shown as lyrics. WrapRows copies each timed line into the display rows and splits a
// single-fragment line that is too wide, using measured width. ShowMessage and ShowSearchPrompt
// add one-fragment virtual lines in fixed time slots, so they scroll like lyrics.
// RemoveMessageLines takes message lines out of every list again.
constexpr int32_t kMessageRowTime = 8000;
constexpr int32_t kPromptRowTime = 10000;
constexpr int32_t kPromptShowLimit = 30;
constexpr uint32_t kMessageFlags =
    kFragmentMessage | kFragmentVirtual | kFragmentNotice | kFragmentBeginDerived | kFragmentEndDerived;
constexpr uint32_t kPromptFlags = kFragmentVirtual | kFragmentNotice | kFragmentBeginDerived | kFragmentEndDerived;

std::unique_ptr<LyricsLine> OneFragmentLine(uint32_t kind, int64_t begin, int64_t end, uint32_t flags,
                                            std::u16string text) {
  auto line = std::make_unique<LyricsLine>();
  line->kind = kind;
  line->begin = ClampTime(begin);
  line->end = ClampTime(end);
  line->fragments.push_back({flags, line->begin, line->end, 0, std::move(text)});
  return line;
}

int64_t LineWidth(ITextMeasurer& measurer, LyricsLine& line) {
  int64_t width = 0;
  for (auto& f : line.fragments) {
    // A cachedWidth of zero counts as unmeasured, so each fragment is measured once and its width
    // is kept on it.
    if (f.cachedWidth == 0) f.cachedWidth = measurer.TextWidth(f.text);
    width += f.cachedWidth;
  }
  return width;
}

}  // namespace

void CKzData::WrapRows(ITextMeasurer& measurer, int32_t width) {
  ClearDisplayRows();
  for (LyricsLine* line : timed_) {
    // Lines with several fragments keep their per-fragment timing and are copied whole, even when
    // they are too wide.
    if (line->fragments.size() != 1 || LineWidth(measurer, *line) <= width) {
      AddDisplayRow(std::make_unique<LyricsLine>(*line));
      continue;
    }
    const LyricsFragment& f = line->fragments.front();
    const int64_t chars = static_cast<int64_t>(f.text.size());
    const int64_t span = int64_t{line->end} - line->begin;
    int64_t t = line->begin;
    for (auto& row : BreakIntoRows(measurer, f.text, width)) {
      // Rows share the line's span by character count: a 30-character line from 1000 to 4000,
      // broken into rows of 20 and 10 characters, gives rows 1000–3000 and 3000–4000.
      const int64_t rowEnd = t + static_cast<int64_t>(row.size()) * span / chars;
      AddDisplayRow(OneFragmentLine(line->kind, t, rowEnd, f.flags, std::move(row)));
      t = rowEnd;
    }
  }
}

void CKzData::ShowMessage(ITextMeasurer& measurer, int32_t width, std::u16string_view text) {
  if (loaded_) {
    CZ_LOG_FAILURE(u"Lyrics been here, don't show error: %s", text);
    return;
  }
  // Messages follow the last timed line, or the play position when there is none, never below
  // zero, with 8 s per row.
  int64_t t = timed_.empty() ? position_ : timed_.back()->end;
  t = std::max<int64_t>(t, 0);
  for (auto& row : BreakIntoRows(measurer, text, width)) {
    auto line = OneFragmentLine(kLineLyric, t, t + kMessageRowTime, kMessageFlags, std::move(row));
    // The copy shows at once as a display row; the original joins the timed lines, so a later
    // WrapRows keeps it.
    AddDisplayRow(std::make_unique<LyricsLine>(*line));
    InsertLineByTime(std::move(line));
    t += kMessageRowTime;
  }
}

void CKzData::ShowSearchPrompt(std::u16string_view name) {
  std::vector<std::u16string> rows{std::u16string(name)};
  CProfile& settings = AppSettings();
  const int32_t shown = GetSetting(settings, keys::kSearchLyricsPrompt);
  // The hint row is added only while the stored count is at most 30, and each prompt raises that
  // count by one.
  if (shown <= kPromptShowLimit) {
    rows.push_back(u"Please Click \"Search Lyrics\" button to get lyrics");
    settings.PutInt(keys::kSearchLyricsPrompt.section, keys::kSearchLyricsPrompt.key, shown + 1);
  }
  // Prompt rows lack kFragmentMessage, so RemoveMessageLines leaves them in place.
  for (size_t i = 0; i < rows.size(); ++i) {
    const int64_t begin = static_cast<int64_t>(i) * kPromptRowTime;
    InsertLineByTime(OneFragmentLine(kLineLyric, begin, begin + kPromptRowTime, kPromptFlags, std::move(rows[i])));
  }
}

void CKzData::RemoveMessageLines() {
  const auto isMessage = [](const LyricsLine* l) {
    return !l->fragments.empty() && (l->fragments.front().flags & kFragmentMessage);
  };
  // timed_ is filtered before fileOrder_ because the predicate reads each line through its
  // pointer, and erasing from fileOrder_ destroys the line.
  std::erase_if(timed_, isMessage);
  std::erase_if(fileOrder_, [&](const auto& l) { return isMessage(l.get()); });
  std::erase_if(displayRows_, isMessage);
  std::erase_if(displayOwned_, [&](const auto& l) { return isMessage(l.get()); });
}

}  // namespace cz
