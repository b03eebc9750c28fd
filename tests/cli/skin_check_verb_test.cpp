// cadenzo-cli skin check: a clean skin, a broken one (each problem named), and skins that can't be
// used at all.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

using cz::test::CliPath;
using cz::test::DataPath;
using cz::test::RunCommand;

// Runs skin check on a skin from the test data with stderr merged, stores the exit status through
// status and returns the text. timeout ends a hung run after 30 s.
std::string Check(const std::string& skin, int& status) {
  std::string out;
  status = RunCommand("timeout 30 " + CliPath() + " skin check '" + DataPath("skins/" + skin) + "' 2>&1", &out);
  return out;
}

TEST(SkinCheck, ACleanSkinListsItsWindowsAndControls) {
  int status = -1;
  const std::string out = Check("good", status);
  EXPECT_EQ(status, 0) << out;
  // The Button row gives its place at both sizes, 370,12 at 400x350 and 170,12 at 200x120, so the
  // quit button moves left by the same 200 pixels the width shrinks.
  for (const char* expected : {"window \"Cadenzo\": 12 control(s); places at 400x350 and at 200x120",
                               "Button       ID_QUIT=1              370,12 20x20     170,12 20x20",
                               "window \"playlist\": 2 control(s)", "\n0 problem(s)\n"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << " in\n" << out;
}

TEST(SkinCheck, TheDefaultSkinsAreClean) {
  std::string cli = CliPath();
  // CliPath may come wrapped in single quotes for the shell. They are dropped before the path is
  // cut at the last slash, and the resources folder is reached two levels up from there.
  if (cli.front() == '\'') cli = cli.substr(1, cli.size() - 2);
  const std::string resources = cli.substr(0, cli.rfind('/')) + "/../../resources/skins/";
  for (const char* skin : {"base", "base-light"}) {
    std::string out;
    const int status = RunCommand("timeout 30 " + CliPath() + " skin check '" + resources + skin + "' 2>&1", &out);
    EXPECT_EQ(status, 0) << skin << "\n" << out;
    EXPECT_NE(out.find("\n0 problem(s)\n"), std::string::npos) << skin << "\n" << out;
    EXPECT_NE(out.find("window \"playlist\""), std::string::npos) << skin << "\n" << out;
  }
}

// Each listed problem is looked for anywhere in the output, so their order is not checked.
TEST(SkinCheck, ABrokenSkinNamesEachProblem) {
  int status = -1;
  const std::string out = Check("broken", status);
  EXPECT_EQ(status, 0) << out;  // still usable: it has the main window
  for (const char* expected : {
           "problem: missing or unreadable bitmap \"nothere.bmp\" (Image)",
           "problem: missing or unreadable bitmap \"fake.bmp\" (Button)",
           "problem: unknown element <Sparkle> skipped",
           "problem: unknown element <palette> skipped",
           "problem: unknown property Wobble=\"3\" of Button",
           "problem: unknown window property Colour=\"red\"",
           "problem: unknown command id \"ID_NO_SUCH\"",
           "problem: a formula of <Button> ID_QUIT fails at 400x350: the control is hidden",
           "problem: no window named \"playlist\"",
       })
    EXPECT_NE(out.find(expected), std::string::npos) << expected << " in\n" << out;
}

// A folder that does not exist gives the same message as one whose cadenzo.xml is not XML. A skin
// without the main window fails too, and all three must return 1.
TEST(SkinCheck, SkinsThatCantBeUsedFail) {
  const struct {
    std::string skin, says;
  } cases[] = {
      {"notxml", "cadenzo.xml: missing, unreadable or not XML; the skin can't be used."},
      {"nomain", "problem: no window named \"Cadenzo\": the player's main window can't be built"},
      {"no-such-skin", "cadenzo.xml: missing, unreadable or not XML; the skin can't be used."},
  };
  for (const auto& c : cases) {
    int status = -1;
    const std::string out = Check(c.skin, status);
    EXPECT_EQ(status, 1) << c.skin << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.skin << "\n" << out;
  }
}

}  // namespace
