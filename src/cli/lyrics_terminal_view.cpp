#include "cli/lyrics_terminal_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "base/text.h"

namespace cz::cli {
namespace {

std::string Text(const LyricsLine& line) { return Utf16ToUtf8(line.JoinedText()); }

// A time of the lyrics as a position of the song (the offset moves the lyrics against the song).
int32_t SongTime(const CKzData& doc, int32_t lyricsMs) { return ClampTime(int64_t{lyricsMs} - doc.Offset()); }

class LineView final : public LyricsTerminalView {
 public:
  // The search prompt's rows are lines in time too (one every 10 s), printed like lyrics.
  void OnSong(int32_t index, int32_t count, const std::u16string&, const std::u16string& path, CKzData&,
              bool) override {
    std::printf("Playing %d/%d: %s\n", index + 1, count, NativePath(path).c_str());
    last_ = -1;
    std::fflush(stdout);
  }

  void OnPosition(CKzData& doc, const PlayerStatus& status) override {
    doc.SetPlayPosition(status.positionMs);
    const auto& lines = doc.GetTimedLines();
    const int current = doc.FindCurrentLine(lines);
    bool printed = false;
    // Lines passed between two polls are printed too, each in its turn.
    for (int i = last_ + 1; i <= current && i < static_cast<int>(lines.size()); ++i) {
      if (lines[static_cast<size_t>(i)]->begin > doc.GetPosition()) break;
      std::printf("%d\t%s\n", status.positionMs, Text(*lines[static_cast<size_t>(i)]).c_str());
      last_ = i;
      printed = true;
    }
    if (printed) std::fflush(stdout);
  }

  int32_t NextChangeMs(CKzData& doc, const PlayerStatus&) override {
    const auto& lines = doc.GetTimedLines();
    const size_t next = static_cast<size_t>(last_ + 1);
    if (next >= lines.size()) return -1;
    const int32_t at = doc.GetPosition();
    if (lines[next]->begin > at) return SongTime(doc, lines[next]->begin);
    // It began while an earlier line is still current: it is printed once that one ends.
    const int current = doc.FindCurrentLine(lines);
    const int32_t end = current >= 0 ? lines[static_cast<size_t>(current)]->end : kUnknownTime;
    return end > at ? SongTime(doc, end) : -1;
  }

  // Every line reached in the new lyrics is printed at the next position.
  void OnLyricsChanged(CKzData&) override { last_ = -1; }

  // Positions going back are otherwise ignored: between two songs the position reads 0 for a
  // moment, which must not print the song's lines again at its end.
  void OnSeekBack(CKzData& doc, int32_t ms) override {
    doc.SetPlayPosition(ms);
    const auto& lines = doc.GetTimedLines();
    int reached = doc.FindCurrentLine(lines);
    if (reached >= 0 && reached < static_cast<int>(lines.size()) &&
        lines[static_cast<size_t>(reached)]->begin > doc.GetPosition())
      --reached;
    last_ = std::min(last_, reached);
  }

 private:
  int last_ = -1;
};

std::string Clock(int32_t ms) {
  if (ms < 0) return "--:--";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", ms / 60000, ms / 1000 % 60);
  return buf;
}

const char* StateName(PlayState state) {
  return state == PlayState::kPlaying ? "Playing" : state == PlayState::kPaused ? "Paused" : "Stopped";
}

class ScreenView final : public LyricsTerminalView {
 public:
  explicit ScreenView(bool colour) : colour_(colour) { std::fputs("\x1b[?25l", stdout); }

  void OnSong(int32_t index, int32_t count, const std::u16string& title, const std::u16string&, CKzData&,
              bool) override {
    header_ = "[" + std::to_string(index + 1) + "/" + std::to_string(count) + "] " + Utf16ToUtf8(title);
    lastFrame_.clear();
  }

  void OnLyricsChanged(CKzData&) override { lastFrame_.clear(); }

  void OnPosition(CKzData& doc, const PlayerStatus& status) override {
    doc.SetPlayPosition(status.positionMs);
    const auto& lines = doc.GetTimedLines();
    const int current = lines.empty() ? -1 : doc.FindCurrentLine(lines);
    const bool started = current >= 0 && lines[static_cast<size_t>(current)]->begin <= doc.GetPosition();
    int rows = 24, cols = 80;
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) {
      rows = ws.ws_row;
      cols = ws.ws_col;
    }
    const int around = std::max(1, (rows - 6) / 2);
    std::string frame = "\x1b[H\x1b[2J" + Bold(Cut(header_, cols)) + "\r\n\r\n";
    for (int i = current - around; i <= current + around; ++i) {
      if (i < 0 || i >= static_cast<int>(lines.size())) {
        frame += "\r\n";
        continue;
      }
      const LyricsLine& line = *lines[static_cast<size_t>(i)];
      frame += (i == current && started) ? CurrentLine(line, doc.GetPosition(), cols) : Dim(Cut(Text(line), cols));
      frame += "\r\n";
    }
    char line[256];
    std::snprintf(line, sizeof line, "\r\n%s  %s / %s  volume %d%%  offset %+.1f s  %s", StateName(status.state),
                  Clock(status.positionMs).c_str(), Clock(status.lengthMs).c_str(), status.volume,
                  status.offsetMs / 1000.0, Utf16ToUtf8(status.message).c_str());
    frame += Cut(line, cols + 2);
    frame +=
        "\r\n" +
        Dim(Cut("space pause  \xE2\x86\x90/\xE2\x86\x92 seek 5 s  n/p song  +/- volume  [/] offset  q quit", cols));
    if (frame == lastFrame_) return;
    lastFrame_ = frame;
    std::fwrite(frame.data(), 1, frame.size(), stdout);
    std::fflush(stdout);
  }

  // The clock's next second, or the next line or (in colour) word to begin, or the current line's
  // end, whichever is first.
  int32_t NextChangeMs(CKzData& doc, const PlayerStatus& status) override {
    int64_t next = (int64_t{std::max(status.positionMs, 0)} / 1000 + 1) * 1000;
    const int32_t at = doc.GetPosition();
    auto consider = [&](int32_t lyricsMs) {
      if (lyricsMs > at) next = std::min<int64_t>(next, SongTime(doc, lyricsMs));
    };
    const auto& lines = doc.GetTimedLines();
    const int current = lines.empty() ? -1 : doc.FindCurrentLine(lines);
    if (current >= 0 && current < static_cast<int>(lines.size())) {
      const LyricsLine& line = *lines[static_cast<size_t>(current)];
      consider(line.begin);
      consider(line.end);
      if (colour_ && line.fragments.size() > 1)
        for (const auto& f : line.fragments) consider(f.begin);
      if (static_cast<size_t>(current) + 1 < lines.size()) consider(lines[static_cast<size_t>(current) + 1]->begin);
    }
    return ClampTime(next);
  }

  void Close() override {
    std::fputs("\x1b[?25h\r\n", stdout);
    std::fflush(stdout);
  }

 private:
  static std::string Cut(const std::string& s, int cols) {
    // Cut at a character boundary; wide characters count as one, which is good enough here.
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && ++n > cols) return s.substr(0, i);
    }
    return s;
  }
  std::string Bold(const std::string& s) const { return colour_ ? "\x1b[1m" + s + "\x1b[0m" : s; }
  std::string Dim(const std::string& s) const { return colour_ ? "\x1b[2m" + s + "\x1b[0m" : s; }

  std::string CurrentLine(const LyricsLine& line, int32_t position, int cols) const {
    if (!colour_) return "> " + Cut(Text(line), cols - 2);
    // Words already sung in colour, the rest in bold.
    std::string out = "\x1b[1m";
    for (const auto& f : line.fragments) {
      const bool sung = line.fragments.size() > 1 ? f.begin <= position : true;
      out += sung ? "\x1b[1;33m" : "\x1b[0;1m";
      out += Utf16ToUtf8(f.text);
    }
    return out + "\x1b[0m";
  }

  const bool colour_;
  std::string header_;
  std::string lastFrame_;
};

}  // namespace

std::unique_ptr<LyricsTerminalView> MakeLineView() { return std::make_unique<LineView>(); }
std::unique_ptr<LyricsTerminalView> MakeScreenView(bool colour) { return std::make_unique<ScreenView>(colour); }

}  // namespace cz::cli
