/*
 * Tests ResultText's mapping of result codes to text: built-in codes, codes with no text, and
 * registered tables, which are searched after the built-in ones. The kLastErrorText slot is kept
 * per thread and holds at most 511 characters. ResultFromErrno and ResultFromGaiError turn socket
 * and lookup errors into fixed numbers, and store the system text for other errors.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <netdb.h>

#include <thread>

#include "base/text.h"

namespace cz {
namespace {

// Codes with no entry (5 and 1037) read "Not translated error code.", while 12345 gives "Can't
// FormatMessage!".
TEST(ResultText, OwnServerAndSocketCodes) {
  struct Case {
    Result code;
    std::u16string text;
  } cases[] = {
      {0, u"Succeed."},
      {1, u"Failed."},
      {5, u"Not translated error code."},
      {21, u"Unknown lyrics file type."},
      {1015, u"HTTP status code: 500, Internal Server Error."},
      {1038, u"Redirect to other server."},
      {1037, u"Not translated error code."},
      {1063, u"The newly updated and old lyrics must have the same title and artist info."},
      {10061, u"No connection could be made because the target machine actively refused it."},
      {10060,
       u"A connection attempt failed because the connected party did not properly respond after a period of "
       u"time, or established connection failed because connected host has failed to respond."},
      {10110, u"No more results can be returned by WSALookupServiceNext."},
      {11001, u"No such host is known."},
      {12345, u"Can't FormatMessage!"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResultText(c.code), c.text) << c.code;
}

// Two workers failing at the same moment each read back their own reason, not the other's.
TEST(ResultText, EachThreadKeepsItsOwnLastErrorText) {
  // The main thread stores its own text first, so the check at 874 shows the workers did not
  // overwrite it.
  SetLastErrorText(u"main thread");
  std::u16string seenA, seenB;
  std::atomic<int> written{0};
  auto worker = [&written](std::u16string text, std::u16string& seen) {
    SetLastErrorText(text);
    ++written;
    while (written.load() < 2) std::this_thread::yield();  // both have written before either reads
    seen = ResultText(kLastErrorText);
  };
  std::thread a(worker, u"a.lrc: Permission denied", std::ref(seenA));
  std::thread b(worker, u"b.lrc: No space left on device", std::ref(seenB));
  a.join();
  b.join();
  EXPECT_EQ(seenA, u"a.lrc: Permission denied");
  EXPECT_EQ(seenB, u"b.lrc: No space left on device");
  EXPECT_EQ(LastErrorText(), u"main thread");
}

// A 600-character text reads back cut to 511 characters, and an empty text reads back empty.
TEST(ResultText, LastErrorSlotKeeps511Characters) {
  SetLastErrorText(std::u16string(600, u'x'));
  EXPECT_EQ(ResultText(kLastErrorText), std::u16string(511, u'x'));
  SetLastErrorText(u"");
  EXPECT_EQ(ResultText(kLastErrorText), u"");
}

// The built-in text for 1 still wins over the table's entry, while 5, which has no built-in text,
// takes the table's text until the node is unregistered.
TEST(ResultText, RegisteredTablesAreSearchedAfterTheBuiltInOnes) {
  static const ResultEntry table[] = {{5, u"Five."}, {1, u"Not the first one."}, {0, nullptr}};
  ResultTableNode node;
  RegisterResultTable(node, table);
  EXPECT_EQ(ResultText(5), u"Five.");
  EXPECT_EQ(ResultText(1), u"Failed.");
  UnregisterResultTable(node);
  EXPECT_EQ(ResultText(5), u"Not translated error code.");
}

TEST(ResultFromErrno, SocketErrorsMapToTheirNumbersAndOthersCarryTheirText) {
  EXPECT_EQ(ResultFromErrno(ECONNREFUSED), 10061);
  EXPECT_EQ(ResultFromErrno(ETIMEDOUT), 10060);
  EXPECT_EQ(ResultFromErrno(ECONNRESET), 10054);
  EXPECT_EQ(ResultFromErrno(EHOSTUNREACH), 10065);
  EXPECT_EQ(ResultFromGaiError(EAI_NONAME, 0), 11001);
  EXPECT_EQ(ResultFromGaiError(EAI_AGAIN, 0), 11002);
  // ENOSPC is not mapped to a socket number: it gives kLastErrorText, and its system text is
  // stored for this thread, as the next line reads.
  EXPECT_EQ(ResultFromErrno(ENOSPC), kLastErrorText);
  EXPECT_EQ(ResultText(kLastErrorText), u"No space left on device");
}

}  // namespace
}  // namespace cz
