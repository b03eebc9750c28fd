/*
 * Drives the lyric sync editor through key and command sequences on a loaded document and checks
 * the begin times, selection, modified bits and format it leaves, plus the seeks, tooltips and
 * window commands it sends to a recording host. Each table case lists its input as Step values,
 * and Apply turns each one into a Key or Command call, holding the host's ctrl flag only for that
 * call. Every test gives the editor its document before any step, and SetSelection picks the line
 * the steps act on. Separate tests cover keys the editor leaves alone, scrolling in both modes and
 * following the play position.
 */
#include <gtest/gtest.h>

#include "display/lyric_sync_editor.h"
#include "edit_test_support.h"
#include "window/window.h"

namespace cz::test {
namespace {

// Maps a function-key number to its key code by counting from kVkF1, so kF(7) is kVkF1 + 6; this
// relies on the F-key codes being consecutive.
constexpr uint32_t kF(int n) { return kVkF1 + uint32_t(n - 1); }

// One input to the editor: a plain key, a key with ctrl held, or a command id, with code read
// according to kind.
struct Step {
  enum Kind { kKey, kCtrlKey, kCommand } kind;
  uint32_t code;
};
Step Key(uint32_t k) { return {Step::kKey, k}; }
Step CtrlKey(uint32_t k) { return {Step::kCtrlKey, k}; }
Step Cmd(uint32_t id) { return {Step::kCommand, id}; }

// Ctrl is reported by the host rather than passed as a key flag, so it is switched on just for a
// ctrl step and cleared afterwards; without the reset, every later step would also see ctrl held.
// Keys always go in with zero flags.
uint32_t Apply(CLyricSyncEditor& editor, RecordingEditHost& host, const Step& s) {
  host.ctrl = s.kind == Step::kCtrlKey;
  const uint32_t effect = s.kind == Step::kCommand ? editor.Command(s.code) : editor.Key(s.code, 0);
  host.ctrl = false;
  return effect;
}

// One table row: the lyrics and how they are loaded, the play position and starting selection, the
// steps, and the begin times, selection, modified bits and format expected afterwards. name
// becomes the gtest case name, so it has to be a valid identifier.
struct EditCase {
  const char* name;
  const char* lyrics;
  const char* file;  // null: read from memory with untimed lines placed among the timed ones
  int32_t position;  // document time while the steps run
  int selection;
  std::vector<Step> steps;
  std::vector<int32_t> begins;
  int selectionAfter;
  uint32_t bits;
  int format;
};

// Gets its cases from the Editing instantiation below; the fixture adds nothing of its own.
class EditSequence : public testing::TestWithParam<EditCase> {};

TEST_P(EditSequence, GivesTheTimesSelectionAndState) {
  const EditCase& c = GetParam();
  TempDir dir;
  CKzData doc;
  // A file name loads the lyrics from a file written in a temporary directory. Without one, the
  // text is loaded from memory, and the song length is set before that load.
  if (c.file) {
    ASSERT_EQ(LoadLyricsFile(doc, dir, c.file, c.lyrics), kOk);
  } else {
    doc.SetSongLength(kSongLength);
    ASSERT_EQ(doc.LoadText(c.lyrics, false, false, false, 0), kOk);
  }
  // The position is set before any step, so synchronising keys such as F7 take it as the new begin
  // time.
  doc.SetPlayPosition(c.position);
  RecordingEditHost host;
  CLyricSyncEditor editor;
  editor.SetDocument(&doc);
  editor.SetHost(&host);
  editor.SetSelection(c.selection);
  // The effect is a bit set, and every step in these cases must at least report kHandled, even
  // when it changes nothing.
  for (const Step& s : c.steps) EXPECT_TRUE(Apply(editor, host, s) & CLyricSyncEditor::kHandled);
  EXPECT_EQ(BeginsOf(doc), c.begins);
  EXPECT_EQ(editor.Selection(), c.selectionAfter);
  // Cases that only move the selection, seek or switch modes expect 0 here; any change to a begin
  // time expects kModifiedContent.
  EXPECT_EQ(doc.ModifiedBits(), c.bits);
  EXPECT_EQ(doc.Format(), c.format);
}

// kTimedBegins lists kTimedLrc's begin times as loaded, which is what the cases that leave every
// time alone expect.
const char* kT = kTimedLrc;
const std::vector<int32_t> kTimedBegins = {10000, 14000, 18000, 22000, 22300};

INSTANTIATE_TEST_SUITE_P(
    Editing, EditSequence,
    testing::Values(EditCase{"PlusMovesTheLine200msEarlier",
                             kT,
                             "a.lrc",
                             0,
                             0,
                             {Key(kVkAdd)},
                             {9800, 14000, 18000, 22000, 22300},
                             0,
                             kModifiedContent,
                             kFormatLrc},
                    EditCase{"MainKeyboardPlusAndMinus",
                             kT,
                             "a.lrc",
                             0,
                             1,
                             {Key(0xBB), Key(0xBB), Key(0xBD)},
                             {10000, 13800, 18000, 22000, 22300},
                             1,
                             kModifiedContent,
                             kFormatLrc},
                    EditCase{"MinusMovesTheLine200msLater",
                             kT,
                             "a.lrc",
                             0,
                             0,
                             {Key(kVkSubtract)},
                             {10200, 14000, 18000, 22000, 22300},
                             0,
                             kModifiedContent,
                             kFormatLrc},
                    EditCase{"PlusStopsAtTheSongsStart",
                             "[00:00.10]x\r\n[00:05.00]y\r\n",
                             "z.lrc",
                             0,
                             0,
                             {Key(kVkAdd)},
                             {0, 5000},
                             0,
                             kModifiedContent,
                             kFormatLrc},
                    EditCase{"F7SynchronisesAndMovesDown",
                             kT,
                             "a.lrc",
                             10500,
                             0,
                             {Key(kF(7))},
                             {10500, 14000, 18000, 22000, 22300},
                             1,
                             kModifiedContent,
                             kFormatLrc},
                    EditCase{"F7OnTheLastLineStaysThere",
                             kT,
                             "a.lrc",
                             27000,
                             4,
                             {Key(kF(7))},
                             {10000, 14000, 18000, 22000, 27000},
                             4,
                             kModifiedContent,
                             kFormatLrc},
                    EditCase{"CtrlF7SynchronisesWithoutMoving",
                             kT,
                             "a.lrc",
                             15000,
                             1,
                             {CtrlKey(kF(7))},
                             {10000, 15000, 18000, 22000, 22300},
                             1,
                             kModifiedContent,
                             kFormatLrc},
                    EditCase{"F11MovesTheRestEarlier",
                             kT,
                             "a.lrc",
                             0,
                             2,
                             {Key(kF(11))},
                             {10000, 14000, 17800, 21800, 22100},
                             2,
                             kModifiedContent,
                             kFormatLrc},
                    EditCase{"F11NotCloserThan100msAfterThePreviousLine",
                             kT,
                             "a.lrc",
                             0,
                             4,
                             {Key(kF(11)), Key(kF(11))},
                             {10000, 14000, 18000, 22000, 22100},
                             4,
                             kModifiedContent,
                             kFormatLrc},
                    EditCase{"F12MovesTheRestLater",
                             kT,
                             "a.lrc",
                             0,
                             3,
                             {Key(kF(12))},
                             {10000, 14000, 18000, 22200, 22500},
                             3,
                             kModifiedContent,
                             kFormatLrc},
                    EditCase{"EditModeDownDownThenPlus",
                             kT,
                             "a.lrc",
                             0,
                             0,
                             {Key(kVkEscape), Key(kVkDown), Key(kVkDown), Key(kVkAdd)},
                             {10000, 14000, 17800, 22000, 22300},
                             2,
                             kModifiedContent,
                             kFormatLrc},
                    EditCase{"EditModeUpStopsAtTheFirstLine",
                             kT,
                             "a.lrc",
                             0,
                             1,
                             {Key(kVkEscape), Key(kVkUp), Key(kVkUp)},
                             kTimedBegins,
                             0,
                             0,
                             kFormatLrc},
                    EditCase{"EditModeDownStopsAtTheLastLine",
                             kT,
                             "a.lrc",
                             0,
                             3,
                             {Cmd(kCmdEditMode), Key(kVkDown), Key(kVkDown)},
                             kTimedBegins,
                             4,
                             0,
                             kFormatLrc},
                    EditCase{"SeekingAndModeChangeLeaveTimesAlone",
                             kT,
                             "a.lrc",
                             0,
                             2,
                             {Key(kF(9)), Key(kVkPrior), Key(kVkNext), Key('P'), Key(kVkEscape), Key('J')},
                             kTimedBegins,
                             2,
                             0,
                             kFormatLrc},
                    EditCase{"CtrlF7OnPlainTextMakesItLrc",
                             kPlainText,
                             "p.txt",
                             15000,
                             1,
                             {CtrlKey(kF(7))},
                             {14700, 15000, 33500},
                             1,
                             kModifiedContent,
                             kFormatLrc},
                    EditCase{"SynchronisingAnInterpolatedLine",
                             kInterpolatedLrc,
                             nullptr,
                             12000,
                             1,
                             {CtrlKey(kF(7))},
                             {10000, 12000, 20000},
                             1,
                             kModifiedContent,
                             kFormatLrc},
                    EditCase{"CommandsOnNoLinesDoNothing",
                             "",
                             "e.lrc",
                             1000,
                             0,
                             {Key(kF(7)), Key(kVkAdd), Key(kF(11)), Cmd(kCmdDecTime), Cmd(kCmdOffsetLeftDel)},
                             {},
                             0,
                             0,
                             kFormatText}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(EditSequence, PlainTextSynchronisedLineTakesThePositionAndKeepsItsNeighboursInOrder) {
  TempDir dir;
  CKzData doc;
  ASSERT_EQ(LoadLyricsFile(doc, dir, "p.txt", kPlainText), kOk);
  ASSERT_EQ(doc.Format(), kFormatText);
  ASSERT_EQ(doc.GetLineCount(), 3);
  EXPECT_TRUE(doc.GetLine(1)->fragments[0].flags & kFragmentBeginDerived);
  doc.SetPlayPosition(30000);
  CLyricSyncEditor editor;
  editor.SetDocument(&doc);
  editor.SetSelection(1);
  editor.Command(kCmdInsertTag);
  const std::vector<int32_t> begins = BeginsOf(doc);
  EXPECT_EQ(begins[1], 30000);
  EXPECT_FALSE(doc.GetLine(1)->fragments[0].flags & kFragmentBeginDerived);
  EXPECT_LT(begins[0], begins[1]);
  EXPECT_LT(begins[1], begins[2]);
}

// One host-side case: the steps, the position the host reports, and the exact calls the host
// should have recorded, in order.
struct HostCase {
  const char* name;
  std::vector<Step> steps;
  int32_t playPosition;
  std::vector<std::string> calls;
};

class EditHostCalls : public testing::TestWithParam<HostCase> {};

// The timed document with an offset of 1 s: line 2 ("three", 18 s) is at play time 17 s.
TEST_P(EditHostCalls, ReachTheWindowAndPlayer) {
  const HostCase& c = GetParam();
  TempDir dir;
  CKzData doc;
  ASSERT_EQ(LoadLyricsFile(doc, dir, "a.lrc", kTimedLrc), kOk);
  doc.SetOffset(1000);
  RecordingEditHost host;
  host.position = c.playPosition;
  CLyricSyncEditor editor;
  editor.SetDocument(&doc);
  editor.SetHost(&host);
  editor.SetSelection(2);
  for (const Step& s : c.steps) Apply(editor, host, s);
  EXPECT_EQ(host.calls, c.calls);
  // None of these keys touch a begin time, so the document must stay unmodified.
  EXPECT_EQ(doc.ModifiedBits(), 0u);
}

// Page Up and Down move the host's position by 2 s (30000 gives 28000 and 32000), clamped to 0
// near the start and to the song's end near the end. J seeks only after Esc has switched to edit
// mode, and each Esc updates the mode button's tooltip and checked state.
INSTANTIATE_TEST_SUITE_P(
    Editing, EditHostCalls,
    testing::Values(
        HostCase{"F9SeeksToTheSelectedLine", {Key(kF(9))}, 0, {"seek 17000"}},
        HostCase{"JSeeksOnlyInEditMode",
                 {Key('J'), Key(kVkEscape), Key('J')},
                 0,
                 {"tooltip 23 Switch To View mode(Esc)", "checked 23 1", "seek 17000"}},
        HostCase{"EscTogglesTheModeButton",
                 {Key(kVkEscape), Key(kVkEscape)},
                 0,
                 {"tooltip 23 Switch To View mode(Esc)", "checked 23 1", "tooltip 23 Switch To Edit mode(Esc)",
                  "checked 23 0"}},
        HostCase{"PageUpAndDown", {Key(kVkPrior), Key(kVkNext)}, 30000, {"seek 28000", "seek 32000"}},
        HostCase{"PageDownNearTheEndSeeksToTheEnd", {Key(kVkNext)}, kSongLength - 1000, {"seek 60000"}},
        HostCase{"PageUpNearTheStartSeeksToTheStart", {Key(kVkPrior)}, 500, {"seek 0"}},
        HostCase{"P", {Key('P')}, 0, {"play/pause"}},
        HostCase{"WindowCommandKeys",
                 {Key(kF(1)), Key(kF(4)), Key(kF(8)), CtrlKey('N'), CtrlKey('O'), CtrlKey('S'), CtrlKey(kF(4))},
                 0,
                 {"command 36", "command 19", "command 29", "command 30", "command 31", "command 32", "command 20"}}),
    [](const testing::TestParamInfo<HostCase>& info) { return std::string(info.param.name); });

// With no host and no lines, the editor is in view mode. Up and Down, unknown keys, ctrl+P and
// command 33 are returned as kNotHandled so the display can use them. kCmdInsertTag is still
// reported as handled even though there is nothing to tag.
TEST(EditKeys, OthersAreLeftToTheDisplay) {
  CKzData doc;
  CLyricSyncEditor editor;
  editor.SetDocument(&doc);
  // View mode: Up and Down are the display's offset keys.
  EXPECT_EQ(editor.Key(kVkUp, 0), CLyricSyncEditor::kNotHandled);
  EXPECT_EQ(editor.Key(kVkDown, 0), CLyricSyncEditor::kNotHandled);
  EXPECT_EQ(editor.Key('X', 0), CLyricSyncEditor::kNotHandled);
  EXPECT_EQ(editor.Key('P', kMkControl), CLyricSyncEditor::kNotHandled);
  EXPECT_EQ(editor.Command(33), CLyricSyncEditor::kNotHandled);
  EXPECT_EQ(editor.Command(kCmdInsertTag), CLyricSyncEditor::kHandled);  // no lines: nothing to do
}

// In view mode a scroll to row 3 seeks to that line's begin (22000) and leaves the selection at 0.
// In edit mode the scroll instead moves the selection, clamping 9 to the last line (4), asks for a
// repaint and sends no seek.
TEST(EditScroll, SelectsInEditModeAndSeeksInViewMode) {
  TempDir dir;
  CKzData doc;
  ASSERT_EQ(LoadLyricsFile(doc, dir, "a.lrc", kTimedLrc), kOk);
  RecordingEditHost host;
  CLyricSyncEditor editor;
  editor.SetDocument(&doc);
  editor.SetHost(&host);
  editor.Scroll(3);
  EXPECT_EQ(host.calls, std::vector<std::string>{"seek 22000"});
  EXPECT_EQ(editor.Selection(), 0);
  editor.Command(kCmdEditMode);
  host.calls.clear();
  EXPECT_TRUE(editor.Scroll(9) & CLyricSyncEditor::kRepaint);  // past the end: the last line
  EXPECT_EQ(editor.Selection(), 4);
  EXPECT_TRUE(host.calls.empty());
}

TEST(EditFollow, ViewModeSelectionIsTheCurrentLine) {
  TempDir dir;
  CKzData doc;
  ASSERT_EQ(LoadLyricsFile(doc, dir, "a.lrc", kTimedLrc), kOk);
  CLyricSyncEditor editor;
  editor.SetDocument(&doc);
  doc.SetPlayPosition(19000);
  EXPECT_TRUE(editor.FollowSong());
  EXPECT_EQ(editor.Selection(), 2);
  EXPECT_FALSE(editor.FollowSong());
}

}  // namespace
}  // namespace cz::test
