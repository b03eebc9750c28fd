// Shared by the editing tests: lyrics documents read from files the way the player reads them, and
// a main window that records what the editor asks of it.
#pragma once
#include <string>
#include <vector>

#include "display/lyric_sync_editor.h"
#include "lyrics/kz_data.h"
#include "base/text.h"
#include "test_support.h"

namespace cz::test {

// Five timed lines 4 s apart from 10 s, the last one only 300 ms after the fourth.
inline constexpr const char* kTimedLrc =
    "[ti:Edit]\r\n[00:10.00]one\r\n[00:14.00]two\r\n[00:18.00]three\r\n[00:22.00]four\r\n[00:22.30]five\r\n";
// Plain text: every time is filled in by the document.
inline constexpr const char* kPlainText = "alpha\r\nbeta\r\ngamma\r\n";
// The middle line has no tag: read with untimed lines placed among timed ones, its begin is
// interpolated between its neighbours.
inline constexpr const char* kInterpolatedLrc = "[00:10.00]a\r\nb\r\n[00:20.00]c\r\n";
inline constexpr int32_t kSongLength = 60000;

// The text written to dir/name and read as the song's lyrics.
inline Result LoadLyricsFile(CKzData& doc, const TempDir& dir, const std::string& name, const std::string& bytes,
                             bool forceEncoding = false, int encodingId = 0) {
  WriteFileBytes(dir.File(name), bytes);
  return doc.Load(u"/music/song.mp3", kSongLength, PathFromNative(dir.File(name)), forceEncoding, encodingId);
}

inline std::vector<int32_t> BeginsOf(const CKzData& doc) {
  std::vector<int32_t> out;
  for (const LyricsLine* l : doc.GetTimedLines()) out.push_back(l->begin);
  return out;
}

class RecordingEditHost final : public ILyricEditHost {
 public:
  void Seek(int32_t playMs) override { calls.push_back("seek " + std::to_string(playMs)); }
  void PlayPause() override { calls.push_back("play/pause"); }
  int32_t PlayPosition() const override { return position; }
  int32_t SongLength() const override { return length; }
  void SendWindowCommand(uint32_t id) override { calls.push_back("command " + std::to_string(id)); }
  void SetControlTooltip(uint32_t id, std::u16string_view text) override {
    calls.push_back("tooltip " + std::to_string(id) + " " + U8(text));
  }
  void SetControlChecked(uint32_t id, bool checked) override {
    calls.push_back("checked " + std::to_string(id) + " " + (checked ? "1" : "0"));
  }
  bool IsControlDown() const override { return ctrl; }

  std::vector<std::string> calls;
  int32_t position = 0;
  int32_t length = kSongLength;
  bool ctrl = false;
};

}  // namespace cz::test
