/*
 * Reloads the loaded lyrics in the encoding chosen from the menu, asking first when edits other
 * than an earlier encoding change would be lost. The outcome tells the menu whether to move its
 * check mark and why a reload failed; every UI callback may be empty.
 */
#include "display/encoding_change.h"

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"

namespace cz {

EncodingChangeOutcome ChangeLyricsEncoding(CKzData& doc, int row, const EncodingChangeUi& ui) {
  EncodingChangeOutcome out;
  if (!doc.IsLoaded()) return out;
  // Asked only when something would really be reloaded.
  const int chosen = EncodingById(row).id;
  if (chosen == EncodingIndexByName(doc.EncodingName())) return out;
  // A document whose only modification is an earlier encoding change is reloaded without asking.
  if (doc.IsModified() && doc.ModifiedBits() != kModifiedEncoding) {
    const auto tr = [&](std::u16string_view text) { return ui.translate ? ui.translate(text) : std::u16string(text); };
    const std::u16string question =
        tr(u"Change character encoding must reload lyrics, and your modification will be lost.") + u"\r\n" +
        tr(u"Do you want to continue?");
    if (ui.confirm && !ui.confirm(question)) return out;
  }
  out.result = doc.Reload(true, chosen);
  if (out.result != kOk) {
    if (ui.repaint) ui.repaint();  // what was shown is gone
    return out;
  }
  // The document is marked as modified by encoding alone, so a following encoding change asks
  // nothing.
  doc.SetModified(kModifiedEncoding);
  out.changed = true;
  out.checkedRow = chosen;
  if (ui.repaint) ui.repaint();
  return out;
}

}  // namespace cz
