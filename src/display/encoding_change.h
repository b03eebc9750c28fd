// The encoding menu's action: read the lyrics again in the encoding the user chose.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace cz {

class CKzData;

struct EncodingChangeUi {
  // Text shown to the user passes through this (the language tool); unchanged when empty.
  std::function<std::u16string(std::u16string_view)> translate;
  // A Yes/No question; true for Yes. Without one the change goes ahead.
  std::function<bool(std::u16string_view question)> confirm;
  // Shows the reloaded lyrics: the display's OnLyricsChanged (its lines are new objects).
  std::function<void()> repaint;
};

struct EncodingChangeOutcome {
  bool changed = false;  // the lyrics were read again; the menu's check mark moves to checkedRow
  int checkedRow = -1;
  Result result = kOk;  // why a reload failed (the document is then empty)
};

// Row is the chosen row of the encoding table. Nothing happens without lyrics, when the user
// declines to lose changes other than the encoding, or when the row is the one in use.
EncodingChangeOutcome ChangeLyricsEncoding(CKzData& doc, int row, const EncodingChangeUi& ui);

}  // namespace cz
