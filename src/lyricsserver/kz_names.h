// The lyrics server protocol's name tables: commands, results, file types, link types and editions.
// Names are compared without regard to case.
#pragma once
#include <string_view>

#include "base/result.h"

namespace cz {

enum KzCommand : int {
  kKzCmdUnknown = 0,
  kKzCmdApply = 1,
  kKzCmdModifyAccount = 2,
  kKzCmdGetAccountInfo = 3,
  kKzCmdLogin = 4,
  kKzCmdLogout = 5,
  kKzCmdSearch = 6,
  kKzCmdCanUpload = 8,
  kKzCmdUpload = 9,
  kKzCmdDownloadBest = 10,
  kKzCmdGetStatType = 11,
  kKzCmdStatQuery = 12,
  kKzCmdBug = 15,
  kKzCmdReturn = 16,
};
int KzCommandFromName(std::u16string_view name);  // 0 when unknown
std::u16string_view KzCommandName(int command);   // empty when unknown

// Codes of the server's own results (the ones without a general meaning).
enum : Result {
  kKzUnknownError = 1035,
  kKzBadXmlRequest = 1036,
  kKzRedirect = 1038,
  kKzCmdNotMatch = 1053,
  kKzAccessDenied = 1051,
  kKzNotSupportCmd = 1052,
  kKzBadCmdParam = 1054,
};
Result KzResultFromName(std::u16string_view name);  // 1035 for a name not in the table
std::u16string_view KzResultName(Result code);      // "UNTRANSLATED" for a code without a name

enum KzFileType : int { kKzFileUnknown = 0, kKzFileLyrics = 7, kKzFileSong = 16 };
int KzFileTypeFromName(std::u16string_view name);  // "lyrics" and "song" both read as 7; else 0
std::u16string_view KzFileTypeName(int type);      // empty for a type without a name

enum KzLinkType : int { kKzLinkNone = 0, kKzLinkUrl = 1, kKzLinkKzl = 2 };
int KzLinkTypeFromName(std::u16string_view name);
std::u16string_view KzLinkTypeName(int type);

enum KzEdition : int { kKzEditionNone = 0, kKzEditionEnglish = 1, kKzEditionChinese = 2 };
int KzEditionFromName(std::u16string_view name);
std::u16string_view KzEditionName(int edition);

}  // namespace cz
