/*
 * Tests ChangeLyricsEncoding on a document first read with the Shift-JIS row forced. The reference
 * first line comes from a text fixture. An EncodingChangeUi is built from three lambdas: translate
 * tags each string, confirm records each question and returns a chosen answer, and repaint counts
 * repaints. Each test calls the function with a menu row and checks several results: the outcome's
 * changed flag, checked row and result; the reloaded first line against the reference; the
 * modified bits; and whether anything was asked or repainted.
 */
#include <gtest/gtest.h>

#include "display/encoding_change.h"
#include "edit_test_support.h"
#include "lyrics/encoding.h"

namespace cz::test {
namespace {

// Menu rows passed as the encoding id; after a change the document reports the chosen row back
// through CodePageId.
constexpr int kShiftJisRow = 9;
constexpr int kCyrillicRow = 6;  // "windows-1251"
// Choosing a different row for the same encoding still counts as a change: it reloads and moves
// the check mark to this row.
constexpr int kRussianRow = 19;  // "Windows-1251" again, under another row

// The encoding menu over a document read from the iconv-made Cyrillic fixture in the wrong
// encoding (Shift-JIS), recording the questions asked and the repaints.
class EncodingChange : public testing::Test {
 protected:
  // Forcing the Shift-JIS row on the first load makes the first line differ from the reference, as
  // the ASSERT_NE confirms, so a later match shows the reload used the new row.
  void SetUp() override {
    bytes_ = ReadFileBytes(DataPath("encoding/legacy/ru-1251.lrc"));
    const std::string text = ReadFileBytes(DataPath("encoding/legacy/ru-1251.txt"));
    // The reference is the text before the first newline of the .txt fixture; with no newline,
    // find returns npos and substr keeps the whole text.
    firstLine_ = U16(text.substr(0, text.find('\n')));
    ASSERT_EQ(LoadLyricsFile(doc_, dir_, "ru.lrc", bytes_, true, kShiftJisRow), kOk);
    ASSERT_NE(FirstLine(), firstLine_);
    // The T: prefix shows in the expected question, proving each piece of the message passed
    // through translate.
    ui_.translate = [](std::u16string_view t) { return u"T:" + std::u16string(t); };
    // Each question is recorded, and the answer is whatever answer_ holds at the time of the call,
    // so a test sets it before calling.
    ui_.confirm = [this](std::u16string_view q) {
      questions_.push_back(U8(q));
      return answer_;
    };
    ui_.repaint = [this] { ++repaints_; };
  }
  std::u16string FirstLine() const { return doc_.GetLine(0)->JoinedText(); }

  TempDir dir_;
  CKzData doc_;
  std::string bytes_;
  std::u16string firstLine_;
  EncodingChangeUi ui_;
  std::vector<std::string> questions_;
  bool answer_ = true;
  int repaints_ = 0;
};

// With nothing modified, the reload goes ahead without a question and repaints once. Only
// kModifiedEncoding is left set, so the change is not counted as a content edit.
TEST_F(EncodingChange, ReloadsInTheChosenEncodingAndMarksOnlyTheEncoding) {
  const EncodingChangeOutcome out = ChangeLyricsEncoding(doc_, kCyrillicRow, ui_);
  EXPECT_TRUE(out.changed);
  EXPECT_EQ(out.checkedRow, kCyrillicRow);
  EXPECT_EQ(FirstLine(), firstLine_);
  EXPECT_EQ(doc_.CodePageId(), kCyrillicRow);
  EXPECT_EQ(doc_.ModifiedBits(), uint32_t{kModifiedEncoding});
  EXPECT_EQ(repaints_, 1);
  EXPECT_TRUE(questions_.empty());
}

// Choosing the row already in use stops before any question or reload. checkedRow -1 leaves the
// menu's check mark alone, and the content bit set beforehand survives.
TEST_F(EncodingChange, TheEncodingInUseDoesNothing) {
  doc_.SetModified(kModifiedContent);
  const EncodingChangeOutcome out = ChangeLyricsEncoding(doc_, kShiftJisRow, ui_);
  EXPECT_FALSE(out.changed);
  EXPECT_EQ(out.checkedRow, -1);
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ(doc_.ModifiedBits(), uint32_t{kModifiedContent});
  EXPECT_EQ(repaints_, 0);
}

// After the first change only the encoding bit is set, so the second change has nothing to lose
// and reloads without asking.
TEST_F(EncodingChange, AfterOnlyAnEncodingChangeItDoesNotAsk) {
  ASSERT_TRUE(ChangeLyricsEncoding(doc_, kCyrillicRow, ui_).changed);
  const EncodingChangeOutcome out = ChangeLyricsEncoding(doc_, kRussianRow, ui_);
  EXPECT_TRUE(out.changed);
  EXPECT_EQ(out.checkedRow, kRussianRow);
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ(FirstLine(), firstLine_);
}

TEST_F(EncodingChange, OtherChangesAreLostOnlyWhenTheUserAgrees) {
  doc_.SetFragmentBegin(0, 0, 1234);
  doc_.SetModified(kModifiedContent);
  answer_ = false;
  EXPECT_FALSE(ChangeLyricsEncoding(doc_, kCyrillicRow, ui_).changed);
  const std::vector<std::string> asked = {
      "T:Change character encoding must reload lyrics, and your modification will be lost.\r\n"
      "T:Do you want to continue?"};
  EXPECT_EQ(questions_, asked);
  EXPECT_EQ(doc_.GetLine(0)->begin, 1234);
  EXPECT_EQ(doc_.ModifiedBits(), uint32_t{kModifiedContent});

  answer_ = true;
  EXPECT_TRUE(ChangeLyricsEncoding(doc_, kCyrillicRow, ui_).changed);
  EXPECT_EQ(questions_.size(), 2u);
  EXPECT_EQ(doc_.GetLine(0)->begin, 4000);
  EXPECT_EQ(doc_.ModifiedBits(), uint32_t{kModifiedEncoding});
}

// An offset change alone is enough to ask; refusing it changes nothing.
TEST_F(EncodingChange, AnOffsetChangeAsksToo) {
  doc_.SetOffset(500);
  answer_ = false;
  EXPECT_FALSE(ChangeLyricsEncoding(doc_, kCyrillicRow, ui_).changed);
  EXPECT_EQ(questions_.size(), 1u);
}

// A document with no lyrics loaded is left unchanged: the user is not asked and nothing is
// repainted.
TEST_F(EncodingChange, NoLyricsNothingHappens) {
  CKzData empty;
  EXPECT_FALSE(ChangeLyricsEncoding(empty, kCyrillicRow, ui_).changed);
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ(repaints_, 0);
}

// With the file deleted the reload fails. The outcome carries the failing result, the check mark
// stays where it was, and the document is not marked modified.
TEST_F(EncodingChange, AReloadThatFailsLeavesTheCheckMarkAndSaysWhy) {
  std::remove(dir_.File("ru.lrc").c_str());
  const EncodingChangeOutcome out = ChangeLyricsEncoding(doc_, kCyrillicRow, ui_);
  EXPECT_FALSE(out.changed);
  EXPECT_EQ(out.checkedRow, -1);
  EXPECT_NE(out.result, kOk);
  EXPECT_FALSE(doc_.IsModified());
}

}  // namespace
}  // namespace cz::test
