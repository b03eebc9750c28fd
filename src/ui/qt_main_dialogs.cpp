/*
 * Builds each dialog on the stack as a modal Qt dialog run with exec() and parented to the owner's
 * widget. Child widgets and layouts take the dialog as their parent, so Qt deletes them along with
 * it. Every shown text goes through Tr, which returns the text unchanged when no translator is
 * set.
 */
#include "ui/qt_main_dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "window/qt/qt_text.h"
#include "window/qt/qt_window_system.h"
#include "runtime/log.h"

namespace cz {

// Only OK writes back. On Cancel or close it returns false and leaves enabled and minutes as they
// were. A stored value outside the range is shown clamped, so 0 shows as 1 and 5000 as 1000.
bool QtMainDialogs::EditSleepTimer(CBaseWnd* owner, bool& enabled, int32_t& minutes) {
  QDialog dialog(WidgetOf(owner));
  dialog.setObjectName("sleepTimer");
  dialog.setWindowTitle(ToQt(Tr(u"Sleep Timer")));
  auto* enable = new QCheckBox(ToQt(Tr(u"Enable sleep timer")), &dialog);
  enable->setObjectName("enable");
  enable->setChecked(enabled);
  auto* field = new QSpinBox(&dialog);
  field->setObjectName("minutes");
  field->setRange(kMinMinutes, kMaxMinutes);
  field->setValue(std::clamp(minutes, kMinMinutes, kMaxMinutes));
  // The spin box starts enabled or greyed to match the stored flag, and the connection then keeps
  // it following the checkbox.
  field->setEnabled(enabled);
  QObject::connect(enable, &QCheckBox::toggled, field, &QSpinBox::setEnabled);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(ToQt(Tr(u"OK")));
  buttons->button(QDialogButtonBox::Cancel)->setText(ToQt(Tr(u"Cancel")));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* form = new QFormLayout;
  form->addRow(ToQt(Tr(u"Stop playback after (minutes):")), field);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(enable);
  layout->addLayout(form);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  field->interpretText();  // a number still being typed counts
  enabled = enable->isChecked();
  // The result is clamped again, so the caller only ever gets a value from kMinMinutes to
  // kMaxMinutes.
  minutes = std::clamp(field->value(), kMinMinutes, kMaxMinutes);
  return true;
}

void QtMainDialogs::ShowAbout(CBaseWnd* owner, std::u16string_view version) {
  const std::u16string text = u"Cadenzo " + std::u16string(version) + u"\n\n" +
                              Tr(u"A lyrics-aware music player for Linux.") + u"\n\n" +
                              Tr(u"Licence: GNU General Public License, version 2 or later (GPL-2.0-or-later).");
  QMessageBox box(QMessageBox::NoIcon, ToQt(Tr(u"About Cadenzo")), ToQt(text), QMessageBox::Ok, WidgetOf(owner));
  box.setObjectName("about");
  // Plain text keeps any markup-like characters in a translated string from being read as rich
  // text.
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Ok)->setText(ToQt(Tr(u"OK")));
  box.exec();
}

void QtMainDialogs::OpenLyricsSearch(CBaseWnd* owner, const LyricsSearchRequest& song) {
  // Without an opener the request is dropped after logging the song title, and no dialog appears.
  if (!openSearch_) {
    CZ_LOG_FAILURE(u"No lyrics search dialog to open for: %s", song.songTitle);
    return;
  }
  openSearch_(owner, song);
}

}  // namespace cz
