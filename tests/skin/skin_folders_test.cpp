// Skin folders: a skin is a folder with "cadenzo.xml"; the user's root comes before the shipped
// one, and the default skin backs every skin's missing bitmaps.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/text.h"
#include "skin/skin_folders.h"
#include "skin_test_support.h"

namespace cz::test {
namespace {

TEST(SkinFolders, ListsSkinsOfEachRootAndTheFirstRootWins) {
  TempDir user, shipped;
  for (const auto& [root, skin] :
       {std::pair{&user, "Night"}, {&user, "base"}, {&shipped, "base"}, {&shipped, "Aqua"}, {&shipped, "empty"}}) {
    std::filesystem::create_directories(root->File(skin));
    if (std::string(skin) != "empty") WriteFileBytes(root->File(std::string(skin) + "/cadenzo.xml"), "<skin/>");
  }
  WriteFileBytes(shipped.File("stray.xml"), "<skin/>");
  const std::vector<std::u16string> roots = {U16(user.path() + "/"), U16(shipped.path())};
  std::vector<std::string> names, folders;
  for (const auto& s : ListSkins(roots)) names.push_back(U8(s.name)), folders.push_back(U8(s.folder));
  EXPECT_EQ(names, (std::vector<std::string>{"Night", "base", "Aqua"}));
  EXPECT_EQ(folders[1], user.path() + "/base/");
  EXPECT_EQ(U8(FindSkin(roots, u"")->name), "Night");  // no name: the first there is
  EXPECT_EQ(U8(FindSkin(roots, u"AQUA")->file), shipped.path() + "/Aqua/cadenzo.xml");
  EXPECT_FALSE(FindSkin(roots, u"empty"));

  NamedPictureDecoder decoder;
  CSkinResMgr resources(decoder);
  SelectSkin(resources, *FindSkin(roots, u"Aqua"), roots);
  EXPECT_EQ(U8(resources.Folder(0)), shipped.path() + "/Aqua/");
  EXPECT_EQ(U8(resources.Folder(1)), "");
  EXPECT_EQ(U8(resources.Folder(2)), user.path() + "/base/");  // the default skin, as found first
}

TEST_F(SkinWindowTest, ABitmapTheSkinLacksIsTakenFromTheDefaultSkin) {
  // The fixture's last folder stands for the default skin ("good"); this skin lacks bg.bmp.
  TempDir dir;
  WriteFileBytes(dir.File("cadenzo.xml"),
                 "<?xml version=\"1.0\"?><skin><skinwnd name=\"Cadenzo\"><Image left=\"0\" top=\"0\" width=\"16\" "
                 "height=\"16\" image=\"bg.bmp\"/><Image left=\"0\" top=\"0\" width=\"16\" height=\"16\" "
                 "image=\"nowhere.bmp\"/></skinwnd></skin>");
  std::vector<SkinProblem> problems;
  window.SetProblemSink(&problems);
  ASSERT_EQ(window.LoadSkin(U16(dir.File("cadenzo.xml")), u"Cadenzo"), kOk);
  EXPECT_EQ(Drawn(*window.Controls()[0]), std::vector<std::string>{"DrawImage bg.bmp 0,0 16x16 from 0,0"});
  EXPECT_TRUE(Drawn(*window.Controls()[1]).empty());
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(U8(problems[0].what),
            "bitmap \"bg.bmp\" is not in the skin: " + DataPath("skins/good/bg.bmp") + " is used");
  EXPECT_EQ(U8(problems[1].what), "missing or unreadable bitmap \"nowhere.bmp\" (Image)");
}

TEST_F(SkinWindowTest, ASkinThatCantBeAppliedLeavesTheCurrentOneOrTheDefaultSkin) {
  TempDir root;
  std::filesystem::copy(DataPath("skins/good"), root.File("base"));
  std::filesystem::copy(DataPath("skins/good"), root.File("other"));
  std::filesystem::copy(DataPath("skins/notxml"), root.File("bad"));
  const std::vector<std::u16string> roots = {U16(root.path())};
  // A fresh window: the bad skin gives way to the default skin.
  EXPECT_EQ(ApplySkin(window, resources, roots, u"bad", u"Cadenzo"), kParseXmlFailed);
  EXPECT_EQ(U8(window.File().Path()), root.File("base/cadenzo.xml"));
  EXPECT_EQ(ApplySkin(window, resources, roots, u"other", u"playlist"), kOk);
  EXPECT_EQ(U8(resources.Folder(0)), root.File("other/"));
  // Now a failure keeps the current skin and the folders its bitmaps come from.
  EXPECT_EQ(ApplySkin(window, resources, roots, u"bad", u"Cadenzo"), kParseXmlFailed);
  EXPECT_EQ(ApplySkin(window, resources, roots, u"missing", u"Cadenzo"), kNotFound);
  EXPECT_EQ(ApplySkin(window, resources, roots, u"other", u"no window"), kNotFound);
  EXPECT_EQ(U8(window.File().Path()), root.File("other/cadenzo.xml"));
  EXPECT_EQ(U8(window.File().WindowName()), "playlist");
  EXPECT_EQ(U8(resources.Folder(0)), root.File("other/"));
  EXPECT_EQ(U8(resources.Folder(2)), root.File("base/"));
}

}  // namespace
}  // namespace cz::test
