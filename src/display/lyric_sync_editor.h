// Synchronising lyrics to the playing song: the selected line, view and edit mode, the editing
// commands and keys, and the main window's side of them (seeking, play/pause, window commands,
// the mode button). The editing display object draws what this decides.
#pragma once
#include <cstdint>
#include <string_view>

namespace cz {

class CKzData;

// Command ids of the player window's table that editing acts on or forwards.
enum EditCommandId : uint32_t {
  kCmdBackward = 19,
  kCmdForward = 20,
  kCmdEditMode = 23,
  kCmdJump = 24,
  kCmdInsertTag = 25,
  kCmdInsertTagDown = 26,
  kCmdOffsetLeftAdd = 27,
  kCmdOffsetLeftDel = 28,
  kCmdEditTag = 29,
  kCmdNewLrc = 30,
  kCmdOpenLrc = 31,
  kCmdSaveLrc = 32,
  kCmdIncTime = 34,
  kCmdDecTime = 35,
  kCmdEditHelp = 36,
};

// What the main window does for the editor. Times are play times in milliseconds.
class ILyricEditHost {
 public:
  virtual ~ILyricEditHost() = default;
  virtual void Seek(int32_t playMs) = 0;
  virtual void PlayPause() = 0;
  virtual int32_t PlayPosition() const = 0;
  // The song's length; 0 or less when not known.
  virtual int32_t SongLength() const = 0;
  // A command of the window's table, as if its button had been pressed.
  virtual void SendWindowCommand(uint32_t id) = 0;
  // The window's control with this command id: its tooltip (English; the window translates it)
  // and its checked state.
  virtual void SetControlTooltip(uint32_t id, std::u16string_view text) = 0;
  virtual void SetControlChecked(uint32_t id, bool checked) = 0;
  // Whether Ctrl is held while a key arrives, for key events that come without kMkControl.
  virtual bool IsControlDown() const = 0;
};

class CLyricSyncEditor {
 public:
  // What an input did, as bits.
  enum Effect : uint32_t {
    kNotHandled = 0,
    kHandled = 1,
    kRepaint = 2,         // the display must be drawn again
    kSelectionMoved = 4,  // the scroll bar must follow the selection
  };
  static constexpr int32_t kStepMs = 200;       // +/-, F11/F12
  static constexpr int32_t kPageSeekMs = 2000;  // Page Up/Down

  void SetDocument(CKzData* doc) { doc_ = doc; }
  void SetHost(ILyricEditHost* host) { host_ = host; }
  bool EditMode() const { return editMode_; }
  int Selection() const { return selection_; }
  // Within the document's timed lines (0 when there are none).
  void SetSelection(int line);
  // View mode follows the song: the selection becomes the current line. True when it moved.
  bool FollowSong();

  // The editing commands (23-28, 34, 35); kNotHandled for any other id.
  uint32_t Command(uint32_t id);
  // A key down; flags as the window passes them (kMkControl counts as Ctrl too).
  uint32_t Key(uint32_t key, uint32_t flags);
  // The scroll bar moved to position.
  uint32_t Scroll(int32_t position);

 private:
  bool ValidSelection() const;
  int LastLine() const;
  // Sets the selected line's begin (document time); content changed, and the document is LRC now.
  void Synchronise(int32_t documentMs);
  void SeekClamped(int64_t playMs);

  CKzData* doc_ = nullptr;
  ILyricEditHost* host_ = nullptr;
  bool editMode_ = false;
  int selection_ = 0;
};

}  // namespace cz
