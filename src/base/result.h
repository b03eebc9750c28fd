// Result codes: every operation that can fail returns one; ResultText turns it into the user's message.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace cz {

using Result = int32_t;

// The program's own codes (texts in the general and server tables).
enum : Result {
  kLastErrorText = -1,  // the text is in the last-error slot
  kOk = 0,
  kFailed = 1,
  kInitDatabaseFailed = 2,
  kOutOfMemory = 3,
  kInsufficientBuffer = 4,
  kEndOfFile = 6,
  kBadMessage = 7,
  kParseXmlFailed = 8,
  kFileNotExist = 9,
  kExist = 12,
  kNotFound = 13,
  kHostNotFound = 14,
  kCreateSocketFailed = 15,
  kConnectFailed = 16,
  kNotConnected = 17,
  kIncompletePacket = 18,
  kFileNotSupported = 19,
  kNoLyricsOpened = 20,
  kUnknownLyricsType = 21,
  kUrlInQueue = 22,
  kUrlInHistory = 23,
  kUrlDownloaded = 24,
  kOpenFileFailed = 35,
  kReadFileFailed = 36,
  kWriteFileFailed = 37,
  kSeekFileFailed = 38,
  kNoLyrics3v2Tag = 39,
  kInvalidLyrics3v2 = 40,
  kInvalidLsFile = 41,
  kInvalidFileFormat = 42,
  kXmlPacketDisabled = 50,
  kInvalidSignature = 51,
  kInvalidPackageVersion = 52,
  kUnsupportedEncoding = 60,
  kNoId3v2Tag = 70,
  kUnsupportedId3v2Version = 71,
  kInvalidId3v2Frame = 72,
  kHttpInvalidRequest = 1000,
  kHttpInvalidFormat = 1001,
  kHttpUnknownProtocol = 1002,
  kHttpNoData = 1003,
  kHttpBadChunkSize = 1004,
  kHttpBadUrl = 1005,
  kHttpUnhandledStatus = 1006,
  kHttpIncompleteHead = 1007,
  kHttpIncompleteBody = 1008,
  kHttpRedirect = 1009,
  kHttpBadRequest = 1010,
  kHttpUnauthorized = 1011,
  kHttpForbidden = 1012,
  kHttpNotFound = 1013,
  kHttpProxyAuth = 1014,
  kHttpServerError = 1015,
  kFirstSystemCode = 10000,
};

// Windows Sockets numbers that operating-system errors are mapped onto.
enum : Result {
  kWsaConnReset = 10054,
  kWsaTimedOut = 10060,
  kWsaConnRefused = 10061,
  kWsaHostUnreach = 10065,
  kWsaHostNotFound = 11001,
  kWsaTryAgain = 11002,
  kWsaNoRecovery = 11003,
  kWsaNoData = 11004,
};

// A result table: entries end with one whose text is null. Registered tables are searched in order.
struct ResultEntry {
  Result code;
  const char16_t* text;
};
struct ResultTableNode {
  const ResultEntry* table = nullptr;
  ResultTableNode* next = nullptr;
};
void RegisterResultTable(ResultTableNode& node, const ResultEntry* table);
void UnregisterResultTable(ResultTableNode& node);

// The message for a code: own codes from the tables, -1 from the last-error slot, 10000 and above
// from the operating system's error texts.
std::u16string ResultText(Result code);

// The calling thread's last-error slot (511 characters at most). A result of -1 means "the text is
// in this thread's slot": a worker that hands one to another thread turns it into text first.
void SetLastErrorText(std::u16string_view text);
std::u16string LastErrorText();

// Operating-system error numbers onto the program's codes: the socket numbers above where one
// fits; anything else goes into the last-error slot as its text and comes back as -1.
Result ResultFromErrno(int err);
Result ResultFromGaiError(int gaiErr, int savedErrno);

// Owns the text for one operating-system error number (10000 and above).
class CSysErrorText {
 public:
  CSysErrorText() = default;
  explicit CSysErrorText(Result code) { Load(code); }
  void Load(Result code);
  Result Code() const { return code_; }
  bool HasText() const { return hasText_; }
  const std::u16string& Text() const { return text_; }

 private:
  Result code_ = 0;
  bool hasText_ = false;
  std::u16string text_;
};

}  // namespace cz
