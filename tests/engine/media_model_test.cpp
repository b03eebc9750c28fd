/*
 * Checks CMedia's info store, where keys match regardless of case and a write can be refused, and
 * CPlaylist's insert, move and remove by index.
 */
#include <gtest/gtest.h>

#include "engine/engine_result.h"
#include "engine/media/media_item.h"
#include "engine/media/playlist.h"

namespace cz::engine {
namespace {

TEST(MediaItem, TheLengthFollowsEveryLengthWriteEvenARefusedOne) {
  Ref<IMedia> m(new CMedia(u"/song.wav"));
  EXPECT_EQ(m->GetMediaLength(), -1);
  EXPECT_EQ(m->SetInfo(u"M_Length", u"5000", false), kOk);
  EXPECT_EQ(m->GetMediaLength(), 5000);
  // The second write is refused with kInfoReadOnly, and the stored text stays 5000, yet
  // GetMediaLength moves to 7000.
  EXPECT_EQ(m->SetInfo(u"M_Length", u"7000", false), kInfoReadOnly);
  std::u16string value;
  ASSERT_EQ(m->GetInfo(u"m_length", value), kOk);
  EXPECT_EQ(value, u"5000");
  EXPECT_EQ(m->GetMediaLength(), 7000);
}

TEST(MediaItem, KeysMatchWithoutRegardToCase) {
  Ref<IMedia> m(new CMedia(u"/song.wav"));
  ASSERT_EQ(m->SetInfo(u"M_Title", u"Song", true), kOk);
  // The same key in a different case replaces the value, leaving one entry.
  ASSERT_EQ(m->SetInfo(u"m_title", u"Other", true), kOk);
  std::u16string title;
  bool writable = false;
  ASSERT_EQ(m->GetInfo(u"M_TITLE", title, &writable), kOk);
  EXPECT_EQ(title, u"Other");
  EXPECT_TRUE(writable);
  EXPECT_EQ(m->GetInfoCount(), 1);
  EXPECT_EQ(m->GetInfo(u"M_Artist", title), kNotFound);
  // A missing key also clears the output string.
  EXPECT_EQ(title, u"");
  EXPECT_EQ(m->RemoveInfoAt(3), kNotFound);
}

std::u16string Names(IPlaylist& list) {
  std::u16string out;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    Ref<IMedia> m;
    list.GetItem(i, m);
    out += m->Path();
  }
  return out;
}

// MoveItem takes the item out and puts it at the target index: moving 0 to 2 in abc gives bca, 2
// to 0 gives cab, and 1 to 1 changes nothing.
TEST(Playlist, MoveAndInsertPlaceItemsWhereAsked) {
  struct Case {
    int32_t from, to;
    std::u16string_view expected;
  } moves[] = {{0, 2, u"bca"}, {2, 0, u"cab"}, {1, 1, u"abc"}};
  for (const Case& c : moves) {
    Ref<IPlaylist> list(new CPlaylist(nullptr));
    for (const char16_t* n : {u"a", u"b", u"c"}) list->InsertItem(-1, Ref<IMedia>(new CMedia(n)).get());
    ASSERT_EQ(list->MoveItem(c.from, c.to), kOk);
    EXPECT_EQ(Names(*list), c.expected);
  }
  Ref<IPlaylist> list(new CPlaylist(nullptr));
  list->InsertItem(-1, Ref<IMedia>(new CMedia(u"a")).get());
  // Index 1 equals the count, so b goes at the end; c then goes in front, giving cab.
  list->InsertItem(1, Ref<IMedia>(new CMedia(u"b")).get());
  list->InsertItem(0, Ref<IMedia>(new CMedia(u"c")).get());
  EXPECT_EQ(Names(*list), u"cab");
  // 3 is past the last index of three items, and RemoveItem refuses -1 even though InsertItem
  // takes it to append.
  EXPECT_EQ(list->MoveItem(0, 3), kNotFound);
  EXPECT_EQ(list->RemoveItem(-1), kNotFound);
}

}  // namespace
}  // namespace cz::engine
