/*
 * Holds the selection and the edit mode, and applies keys, commands and scroll positions to the
 * document and to the host. Each entry point returns effect bits (handled, repaint, selection
 * moved) for the display to act on. Key maps keys onto Command, onto window commands sent through
 * the host, or onto seeks. Command and Scroll need SetDocument first, and a missing host only
 * skips the host calls.
 */
#include "display/lyric_sync_editor.h"

#include <algorithm>

#include "lyrics/kz_data.h"
#include "window/window.h"

namespace cz {
namespace {

// Main-keyboard "+" and "-" where the window system reports them by their key rather than their sign.
constexpr uint32_t kVkOemPlus = 0xBB;
constexpr uint32_t kVkOemMinus = 0xBD;
// F-key codes are taken as consecutive from kVkF1, so kVkF(4) is kVkF1 + 3.
constexpr uint32_t kVkF(int n) { return kVkF1 + uint32_t(n - 1); }

}  // namespace

bool CLyricSyncEditor::ValidSelection() const { return doc_ && selection_ >= 0 && selection_ < doc_->GetLineCount(); }

// With no document or no lines the last line is 0, so SetSelection yields 0.
int CLyricSyncEditor::LastLine() const { return doc_ ? std::max(doc_->GetLineCount() - 1, 0) : 0; }

void CLyricSyncEditor::SetSelection(int line) { selection_ = std::clamp(line, 0, LastLine()); }

bool CLyricSyncEditor::FollowSong() {
  if (!doc_) return false;
  const int current = std::max(doc_->FindCurrentLine(doc_->GetTimedLines()), 0);
  if (current == selection_) return false;
  selection_ = current;
  return true;
}

// Callers check ValidSelection first, because doc_ and the selection are used unchecked here. The
// tag is written as the begin of the selected line's first fragment.
void CLyricSyncEditor::Synchronise(int32_t documentMs) {
  doc_->SetFragmentBegin(selection_, 0, documentMs);
  doc_->SetModified(kModifiedContent);
  doc_->SetFormat(kFormatLrc);  // text read as plain lines is saved with its new tags
}

void CLyricSyncEditor::SeekClamped(int64_t playMs) {
  if (!host_) return;
  const int32_t length = host_->SongLength();
  // The seek is capped at the song's length only when the length is known (above 0), then floored
  // at 0.
  if (length > 0) playMs = std::min<int64_t>(playMs, length);
  host_->Seek(ClampTime(std::max<int64_t>(playMs, 0)));
}

uint32_t CLyricSyncEditor::Command(uint32_t id) {
  switch (id) {
    case kCmdEditMode:
      editMode_ = !editMode_;
      if (host_) {
        // The tooltip names the mode that the next press switches to.
        host_->SetControlTooltip(kCmdEditMode, editMode_ ? u"Switch To View mode(Esc)" : u"Switch To Edit mode(Esc)");
        host_->SetControlChecked(kCmdEditMode, editMode_);
      }
      return kHandled | kRepaint;
    case kCmdJump:
      if (ValidSelection() && host_) host_->Seek(doc_->GetFragmentTime(selection_, 0, true));
      return kHandled;
    case kCmdInsertTag:
    case kCmdInsertTagDown:
      if (!ValidSelection()) return kHandled;
      // The tag takes the document's current position.
      Synchronise(doc_->GetPosition());
      // On the last line the tag is inserted but the selection stays where it is.
      if (id == kCmdInsertTagDown && selection_ < LastLine()) {
        ++selection_;
        return kHandled | kRepaint | kSelectionMoved;
      }
      return kHandled | kRepaint;
    case kCmdOffsetLeftAdd:
    case kCmdOffsetLeftDel:
      if (!ValidSelection()) return kHandled;
      // The selected line and the lines after it move: the Add command shifts them earlier by
      // kStepMs, and the Del command shifts them later.
      doc_->ShiftFrom(selection_, id == kCmdOffsetLeftAdd ? -kStepMs : kStepMs);
      doc_->SetModified(kModifiedContent);
      return kHandled | kRepaint;
    case kCmdIncTime:
    case kCmdDecTime: {
      if (!ValidSelection()) return kHandled;
      const int64_t begin = doc_->GetLine(selection_)->begin;
      // Nothing is tagged before the song starts.
      Synchronise(ClampTime(std::max<int64_t>(0, begin + (id == kCmdIncTime ? -kStepMs : kStepMs))));
      return kHandled | kRepaint;
    }
    default:
      return kNotHandled;
  }
}

uint32_t CLyricSyncEditor::Key(uint32_t key, uint32_t flags) {
  const auto window = [this](uint32_t id) {
    if (host_) host_->SendWindowCommand(id);
    return uint32_t{kHandled};
  };
  // Control counts as down from either the message flags or the host's keyboard state.
  const bool ctrl = (flags & kMkControl) || (host_ && host_->IsControlDown());
  // With Control held, any key not listed is left unhandled, including the plain-key actions
  // below. Ctrl+F7 tags without moving the selection.
  if (ctrl) {
    switch (key) {
      case 'N':
        return window(kCmdNewLrc);
      case 'O':
        return window(kCmdOpenLrc);
      case 'S':
        return window(kCmdSaveLrc);
      case kVkF(4):
        return window(kCmdForward);
      case kVkF(7):
        return Command(kCmdInsertTag);
      default:
        return kNotHandled;
    }
  }
  switch (key) {
    case kVkEscape:
      return Command(kCmdEditMode);
    case kVkPrior:
      // Page Up and Page Down seek kPageSeekMs from the play position, within the song.
      if (host_) SeekClamped(int64_t{host_->PlayPosition()} - kPageSeekMs);
      return kHandled;
    case kVkNext:
      if (host_) SeekClamped(int64_t{host_->PlayPosition()} + kPageSeekMs);
      return kHandled;
    case 'P':
      if (host_) host_->PlayPause();
      return kHandled;
    case kVkAdd:
    case kVkOemPlus:
      return Command(kCmdIncTime);
    case kVkSubtract:
    case kVkOemMinus:
      return Command(kCmdDecTime);
    case kVkF(1):
      return window(kCmdEditHelp);
    case kVkF(4):
      return window(kCmdBackward);
    case kVkF(7):
      return Command(kCmdInsertTagDown);
    case kVkF(8):
      return window(kCmdEditTag);
    case kVkF(9):
      return Command(kCmdJump);
    case kVkF(11):
      return Command(kCmdOffsetLeftAdd);
    case kVkF(12):
      return Command(kCmdOffsetLeftDel);
    case kVkUp:
    case kVkDown: {
      if (!editMode_) return kNotHandled;  // the display's offset keys
      const int old = selection_;
      SetSelection(selection_ + (key == kVkUp ? -1 : 1));
      // At the first or last line the key is consumed without a repaint.
      return selection_ == old ? kHandled : kHandled | kRepaint | kSelectionMoved;
    }
    case 'J':
      // J jumps only in edit mode; in view mode the key is left to others.
      return editMode_ ? Command(kCmdJump) : kNotHandled;
    default:
      return kNotHandled;
  }
}

uint32_t CLyricSyncEditor::Scroll(int32_t position) {
  // With no lines the position is consumed and nothing changes.
  if (!doc_ || doc_->GetLineCount() == 0) return kHandled;
  const int line = std::clamp(position, 0, LastLine());
  if (editMode_) {
    if (line == selection_) return kHandled;
    selection_ = line;
    return kHandled | kRepaint;
  }
  // In view mode scrolling seeks to the line's first fragment and leaves the selection unchanged.
  if (host_) host_->Seek(doc_->GetFragmentTime(line, 0, true));
  return kHandled;
}

}  // namespace cz
