/*
 * Turns result codes into the user's message. Own codes below 10000 are looked up in a
 * mutex-guarded linked list of tables: the general and server tables are linked first, and other
 * modules append theirs with RegisterResultTable. Codes of 10000 and above come from a fixed table
 * of socket descriptions through CSysErrorText, and -1 reads the calling thread's last-error slot.
 * ResultFromErrno and ResultFromGaiError map operating-system errors onto the socket numbers. For
 * any other error they store the system message in that slot and return -1, so the text must be
 * read with ResultText on the same thread.
 */
#include "base/result.h"

#include <netdb.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "base/text.h"

namespace cz {
namespace {

// The search is linear, so entry order does not matter. The entry with a null text ends the table
// and the search stops there, so its code of 0 never matches; code 0 still finds "Succeed." from
// its own entry earlier.
const ResultEntry kGeneralTable[] = {
    {1, u"Failed."},
    {0, u"Succeed."},
    {2, u"Init Database FAILED."},
    {3, u"Can't allocate more memory."},
    {4, u"Insufficient buffer."},
    {6, u"Reached the end of the file."},
    {7, u"Bad message."},
    {8, u"Parse xml FAILED."},
    {9, u"File does not exist."},
    {12, u"Exist"},
    {13, u"Not found."},
    {14, u"gethostbyname FAILED."},
    {15, u"Create socket FAILED."},
    {16, u"Connect to server FAILED."},
    {17, u"Not connected to the server."},
    {18, u"The data packet didn't receive the rest data."},
    {19, u"The file may not be supported."},
    {20, u"No lyrics file was opened."},
    {21, u"Unknown lyrics file type."},
    {22, u"The URL exists in the download queue."},
    {23, u"The URL exists in the history."},
    {24, u"The URL has been downloaded OK."},
    {35, u"Open file FAILED."},
    {36, u"Read file FAILED."},
    {37, u"Write file FAILED."},
    {38, u"Seek file FAILED."},
    {39, u"Not found Lyrics3v2 tag"},
    {40, u"Invalid Lyrics3v2 format."},
    {41, u"Invalid LS file format."},
    {42, u"Invalid file format."},
    {50, u"XML packet was disabled, please upgrade to the latest version."},
    {51, u"Invalid Signature, please contact us for more info."},
    {52, u"Invalid package version, please contact us for more info."},
    {60, u"Not supported character encoding, please contact us for more info."},
    {70, u"Not found id3v2 tag."},
    {71, u"Not supported id3v2 tag version."},
    {72, u"Invalid id3v2 tag frame."},
    {1000, u"Invalid HTTP request."},
    {1001, u"Invalid Http format."},
    {1002, u"Unrecognized HTTP protocol type."},
    {1003, u"Can't read any data with HTTP GET command."},
    {1004, u"Invalid HTTP trunck size."},
    {1005, u"Invalid HTTP URL format."},
    {1006, u"NOT dealed HTTP return code."},
    {1007, u"Can't read the whole HTTP head."},
    {1008, u"Can't read all the data of the HTTP message."},
    {1009, u"HTTP status code: 302, Redirect the request."},
    {1010, u"HTTP status code: 400, The request could not be understood by the server due to malformed syntax."},
    {1011, u"HTTP status code: 401, The request requires user authentication."},
    {1012, u"HTTP status code: 403, Forbidden."},
    {1013, u"HTTP status code: 404, The server has not found anything matching the Request-URI."},
    {1014, u"HTTP status code: 407, Proxy Authentication Required."},
    {1015, u"HTTP status code: 500, Internal Server Error."},
    {0, nullptr},
};

// These codes lie above the general HTTP codes and below 10000, so ResultText reaches them through
// the table list. This table is searched after the general one, so a code present in both would
// take the general text.
const ResultEntry kServerTable[] = {
    {1035, u"Unknown Error."},
    {1036, u"Bad xml request."},
    {1038, u"Redirect to other server."},
    {1040, u"The email already exists."},
    {1041, u"The user already exists."},
    {1042, u"The content uploaded already exists."},
    {1043, u"User name doesn't exist."},
    {1045, u"Wrong user name or password."},
    {1047, u"Invliad client version."},
    {1048, u"Obsoleted client. please download the latest version."},
    {1051, u"Access denied."},
    {1052, u"Not supported command."},
    {1053, u"Received return command not match."},
    {1054, u"Invalid message command parameter."},
    {1056, u"The file type can not be uploaded."},
    {1058, u"Incorrect base64 encoded content."},
    {1059, u"The file content is incorrect or contains forbidden words."},
    {1060, u"The username must contains at least 3 characters."},
    {1061, u"Unauthorized action."},
    {1062, u"Not logined, please login first!"},
    {1063, u"The newly updated and old lyrics must have the same title and artist info."},
    {0, nullptr},
};

// Pairs a socket number with UTF-8 text; Load converts the text to UTF-16 only when a code
// matches.
struct SocketText {
  Result code;
  const char* text;
};

// The descriptions the Windows Sockets documentation publishes; this platform has no message
// table of its own for these numbers.
constexpr SocketText kSocketTexts[] = {
    {10004, "A blocking operation was interrupted by a call to WSACancelBlockingCall."},
    {10009, "The file handle supplied is not valid."},
    {10013, "An attempt was made to access a socket in a way forbidden by its access permissions."},
    {10014, "The system detected an invalid pointer address in attempting to use a pointer argument in a call."},
    {10022, "An invalid argument was supplied."},
    {10024, "Too many open sockets."},
    {10035, "A non-blocking socket operation could not be completed immediately."},
    {10036, "A blocking operation is currently executing."},
    {10037, "An operation was attempted on a non-blocking socket that already had an operation in progress."},
    {10038, "An operation was attempted on something that is not a socket."},
    {10039, "A required address was omitted from an operation on a socket."},
    {10040,
     "A message sent on a datagram socket was larger than the internal message buffer or some other "
     "network limit, or the buffer used to receive a datagram into was smaller than the datagram itself."},
    {10041,
     "A protocol was specified in the socket function call that does not support the semantics of the "
     "socket type requested."},
    {10042, "An unknown, invalid, or unsupported option or level was specified in a getsockopt or setsockopt call."},
    {10043, "The requested protocol has not been configured into the system, or no implementation for it exists."},
    {10044, "The support for the specified socket type does not exist in this address family."},
    {10045, "The attempted operation is not supported for the type of object referenced."},
    {10046, "The protocol family has not been configured into the system or no implementation for it exists."},
    {10047, "An address incompatible with the requested protocol was used."},
    {10048, "Only one usage of each socket address (protocol/network address/port) is normally permitted."},
    {10049, "The requested address is not valid in its context."},
    {10050, "A socket operation encountered a dead network."},
    {10051, "A socket operation was attempted to an unreachable network."},
    {10052,
     "The connection has been broken due to keep-alive activity detecting a failure while the operation "
     "was in progress."},
    {10053, "An established connection was aborted by the software in your host machine."},
    {10054, "An existing connection was forcibly closed by the remote host."},
    {10055,
     "An operation on a socket could not be performed because the system lacked sufficient buffer space "
     "or because a queue was full."},
    {10056, "A connect request was made on an already connected socket."},
    {10057,
     "A request to send or receive data was disallowed because the socket is not connected and (when "
     "sending on a datagram socket using a sendto call) no address was supplied."},
    {10058,
     "A request to send or receive data was disallowed because the socket had already been shut down in "
     "that direction with a previous shutdown call."},
    {10059, "Too many references to some kernel object."},
    {10060,
     "A connection attempt failed because the connected party did not properly respond after a period of "
     "time, or established connection failed because connected host has failed to respond."},
    {10061, "No connection could be made because the target machine actively refused it."},
    {10062, "Cannot translate name."},
    {10063, "Name component or name was too long."},
    {10064, "A socket operation failed because the destination host was down."},
    {10065, "A socket operation was attempted to an unreachable host."},
    {10066, "Cannot remove a directory that is not empty."},
    {10067,
     "A Windows Sockets implementation may have a limit on the number of applications that may use it "
     "simultaneously."},
    {10068, "Ran out of quota."},
    {10069, "Ran out of disk quota."},
    {10070, "File handle reference is no longer available."},
    {10071, "Item is not available locally."},
    {10091,
     "WSAStartup cannot function at this time because the underlying system it uses to provide network "
     "services is currently unavailable."},
    {10092, "The Windows Sockets version requested is not supported."},
    {10093, "Either the application has not called WSAStartup, or WSAStartup failed."},
    {10101,
     "Returned by WSARecv or WSARecvFrom to indicate the remote party has initiated a graceful shutdown "
     "sequence."},
    {10102, "No more results can be returned by WSALookupServiceNext."},
    {10103,
     "A call to WSALookupServiceEnd was made while this call was still processing. The call has been "
     "canceled."},
    {10104, "The procedure call table is invalid."},
    {10105, "The requested service provider is invalid."},
    {10106, "The requested service provider could not be loaded or initialized."},
    {10107, "A system call that should never fail has failed."},
    {10108, "No such service is known. The service cannot be found in the specified name space."},
    {10109, "The specified class was not found."},
    {10110, "No more results can be returned by WSALookupServiceNext."},
    {10111,
     "A call to WSALookupServiceEnd was made while this call was still processing. The call has been "
     "canceled."},
    {10112, "A database query failed because it was actively refused."},
    {11001, "No such host is known."},
    {11002,
     "This is usually a temporary error during hostname resolution and means that the local server did "
     "not receive a response from an authoritative server."},
    {11003, "A non-recoverable error occurred during a database lookup."},
    {11004, "The requested name is valid, but no data of the requested type was found."},
};
// Pins the entry count, so adding or dropping a socket text without updating this number fails to
// compile.
static_assert(std::size(kSocketTexts) == 62);

// A function-local static is built on first use, so registration from another file's static
// constructors finds it ready whatever the initialization order. BuiltInTables' constructor calls
// it, so the mutex finishes construction before that object and is destroyed after it. Its
// destructor can therefore still lock.
std::mutex& TablesMutex() {
  static std::mutex m;
  return m;
}
// Head of the registration list, guarded by TablesMutex. A null initializer is
// constant-initialized, so the head is valid before any dynamic initialization runs.
ResultTableNode* g_firstTable = nullptr;

// Links the caller's node at the tail, so lookup order follows registration order. The node is
// linked, not copied, so it and its table must stay alive until unregistered.
void Append(ResultTableNode& node, const ResultEntry* table) {
  std::lock_guard lock(TablesMutex());
  node.table = table;
  node.next = nullptr;
  // Walks a pointer to the next field rather than to the node, so an empty list needs no special
  // case: the head itself is overwritten when nothing is linked yet.
  ResultTableNode** tail = &g_firstTable;
  while (*tail) tail = &(*tail)->next;
  *tail = &node;
}

// The two built-in tables come first, whoever registers or looks up first, and stay to the end.
struct BuiltInTables {
  // The built-in nodes live inside this static object, so nothing outside owns them.
  ResultTableNode general, server;
  BuiltInTables() {
    Append(general, kGeneralTable);
    Append(server, kServerTable);
  }
  // Unlinks both nodes at static destruction, so the list never points into this object once it is
  // gone.
  ~BuiltInTables() {
    UnregisterResultTable(server);
    UnregisterResultTable(general);
  }
};
// Called before any registration or lookup. The static is initialized once even with concurrent
// first callers, and that first call puts the built-ins at the head of the list.
void EnsureBuiltInTables() { static BuiltInTables tables; }

// Counted in UTF-16 units, not characters: a longer text keeps only its first 511 units.
constexpr size_t kLastErrorCapacity = 511;
// One slot per thread: two workers failing at once must not swap their texts.
thread_local std::u16string g_lastErrorText;

}  // namespace

// Ensures the built-ins first, so a module registering before any lookup still lands after them. A
// code that appears in several tables takes the text of the earliest registered one.
void RegisterResultTable(ResultTableNode& node, const ResultEntry* table) {
  EnsureBuiltInTables();
  Append(node, table);
}

// Unlinks by pointer identity. A node that is not in the list is ignored, so unregistering twice
// does nothing the second time; the node's table pointer is left as it is.
void UnregisterResultTable(ResultTableNode& node) {
  std::lock_guard lock(TablesMutex());
  for (ResultTableNode** p = &g_firstTable; *p; p = &(*p)->next) {
    if (*p == &node) {
      *p = node.next;
      node.next = nullptr;
      return;
    }
  }
}

// Examples: 1013 finds the 404 text in the general table; 5 has no entry and gives "Not translated
// error code."; 10054 comes from the socket table; -1 returns whatever this thread's slot holds.
std::u16string ResultText(Result code) {
  if (code == kLastErrorText) return LastErrorText();
  // Negative codes other than -1 take this branch too and are searched in the tables.
  if (code < kFirstSystemCode) {
    EnsureBuiltInTables();
    // Held for the whole walk so no table is unlinked mid-search; the returned string is built
    // from the entry before the lock is released.
    std::lock_guard lock(TablesMutex());
    for (const ResultTableNode* n = g_firstTable; n; n = n->next)
      for (const ResultEntry* e = n->table; e->text; ++e)
        if (e->code == code) return e->text;
    return u"Not translated error code.";
  }
  // A code of 10000 or above without a socket entry, such as 10001, ends in the fallback text.
  CSysErrorText sys(code);
  return sys.HasText() ? sys.Text() : u"Can't FormatMessage!";
}

// Thread-local, so only ResultText or LastErrorText on this thread sees the text, and a later
// failure on the same thread overwrites it.
void SetLastErrorText(std::u16string_view text) { g_lastErrorText.assign(text.substr(0, kLastErrorCapacity)); }

std::u16string LastErrorText() { return g_lastErrorText; }

// Clears the previous state first, so reloading with an unmatched code leaves HasText false
// instead of keeping the old message. The search is linear over the socket table and converts the
// matching text from UTF-8 on every load.
void CSysErrorText::Load(Result code) {
  code_ = code;
  hasText_ = false;
  text_.clear();
  for (const auto& e : kSocketTexts) {
    if (e.code == code) {
      text_ = Utf8ToUtf16(e.text);
      hasText_ = true;
      return;
    }
  }
}

// ECONNRESET and EPIPE both become 10054, so both show the reset text. Any other number, for
// example ENOENT, stores the system message in the slot and returns -1; the caller must translate
// it on this thread before another failure overwrites the slot.
Result ResultFromErrno(int err) {
  switch (err) {
    case ETIMEDOUT:
      return kWsaTimedOut;
    case ECONNREFUSED:
      return kWsaConnRefused;
    case ECONNRESET:
      return kWsaConnReset;
    case EPIPE:
      return kWsaConnReset;
    case EHOSTUNREACH:
      return kWsaHostUnreach;
    case ENETUNREACH:
      return 10051;
    case ENETDOWN:
      return 10050;
    case ECONNABORTED:
      return 10053;
    case EADDRINUSE:
      return 10048;
    case EADDRNOTAVAIL:
      return 10049;
    case ENOTCONN:
      return 10057;
    case EHOSTDOWN:
      return 10064;
    default:
      break;
  }
  // The message is converted into the slot while buf is still in scope.
  char buf[256];
  const char* msg = strerror_r(err, buf, sizeof buf);
  SetLastErrorText(Utf8ToUtf16(msg));
  return kLastErrorText;
}

// savedErrno must be errno as captured right after the failed resolver call, because for
// EAI_SYSTEM the real cause is in errno and later calls may change it.
Result ResultFromGaiError(int gaiErr, int savedErrno) {
  switch (gaiErr) {
    case EAI_NONAME:
      return kWsaHostNotFound;
    case EAI_AGAIN:
      return kWsaTryAgain;
    case EAI_FAIL:
      return kWsaNoRecovery;
#ifdef EAI_NODATA
    case EAI_NODATA:
      return kWsaNoData;
#endif
    case EAI_SYSTEM:
      return ResultFromErrno(savedErrno);
    default:
      break;
  }
  // Remaining codes, such as EAI_MEMORY or EAI_FAMILY, reach the user through gai_strerror and the
  // last-error slot.
  SetLastErrorText(Utf8ToUtf16(gai_strerror(gaiErr)));
  return kLastErrorText;
}

}  // namespace cz
