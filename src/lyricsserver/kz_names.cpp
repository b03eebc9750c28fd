/*
 * Translates the lyrics protocol's numeric codes to their wire names and back through small
 * constant tables searched in order. Name lookups ignore case and fall back to a value chosen by
 * the caller, so an unknown name from the server never fails. Value lookups return the first name
 * listed for a code.
 */
#include "lyricsserver/kz_names.h"

#include "base/text.h"

namespace cz {
namespace {

struct Named {
  int value;
  std::u16string_view name;
};

// Command values are not contiguous (7, 13 and 14 are absent), so lookups search the pairs instead
// of indexing by value.
constexpr Named kCommands[] = {
    {kKzCmdApply, u"apply"},
    {kKzCmdModifyAccount, u"modifyaccount"},
    {kKzCmdGetAccountInfo, u"getaccountinfo"},
    {kKzCmdLogin, u"login"},
    {kKzCmdLogout, u"logout"},
    {kKzCmdSearch, u"search"},
    {kKzCmdCanUpload, u"canupload"},
    {kKzCmdUpload, u"upload"},
    {kKzCmdDownloadBest, u"downloadbest"},
    {kKzCmdGetStatType, u"getstattype"},
    {kKzCmdStatQuery, u"statquery"},
    {kKzCmdBug, u"bug"},
    {kKzCmdReturn, u"return"},
};

// Codes without a named constant appear as bare numbers. Both directions search this one table, so
// each name stays paired with its code when reading and writing.
constexpr Named kResults[] = {
    {kOk, u"OK"},
    {kFailed, u"FAILED"},
    {kKzBadXmlRequest, u"BAD_XML_REQUEST"},
    {kKzRedirect, u"REDIRECT"},
    {1040, u"EMAIL_EXIST"},
    {1041, u"USER_EXIST"},
    {1042, u"UPLOAD_EXIST"},
    {1043, u"USER_NOT_FOUND"},
    {1045, u"BAD_USERPWD"},
    {1047, u"BAD_CLIENT_VER"},
    {1048, u"OBSOLETE_CLIENT_VER"},
    {kNotFound, u"NOT_FOUND"},
    {1051, u"ACCESS_DENIED"},
    {1052, u"NOT_SUPPORT_CMD"},
    {kKzCmdNotMatch, u"CMD_NOT_MATCH"},
    {kKzBadCmdParam, u"BAD_CMD_PARAM"},
    {1056, u"UPLOAD_FILETYPE"},
    {1058, u"BAD_BASE64CONTENT"},
    {1059, u"BAD_FILE_CONTENT"},
};

constexpr Named kLinkTypes[] = {{kKzLinkUrl, u"URL"}, {kKzLinkKzl, u"KzL"}};
constexpr Named kEditions[] = {{kKzEditionEnglish, u"KE_ENGLISH"}, {kKzEditionChinese, u"KE_CHINESE"}};

// Linear scan over at most twenty entries; the first case-insensitive match wins.
template <size_t N>
int ByName(const Named (&table)[N], std::u16string_view name, int otherwise) {
  for (const auto& e : table)
    if (EqualsNoCase(e.name, name)) return e.value;
  return otherwise;
}
template <size_t N>
std::u16string_view ByValue(const Named (&table)[N], int value, std::u16string_view otherwise) {
  for (const auto& e : table)
    if (e.value == value) return e.name;
  return otherwise;
}

}  // namespace

int KzCommandFromName(std::u16string_view name) { return ByName(kCommands, name, kKzCmdUnknown); }
std::u16string_view KzCommandName(int command) { return ByValue(kCommands, command, u""); }
Result KzResultFromName(std::u16string_view name) { return ByName(kResults, name, kKzUnknownError); }
std::u16string_view KzResultName(Result code) { return ByValue(kResults, code, u"UNTRANSLATED"); }
int KzLinkTypeFromName(std::u16string_view name) { return ByName(kLinkTypes, name, kKzLinkNone); }
std::u16string_view KzLinkTypeName(int type) { return ByValue(kLinkTypes, type, u""); }
int KzEditionFromName(std::u16string_view name) { return ByName(kEditions, name, kKzEditionNone); }
std::u16string_view KzEditionName(int edition) { return ByValue(kEditions, edition, u""); }

// Not table-based because both names map to one value. KzFileTypeName still writes 16 as 'song',
// so a song request written by ToXml reads back as type 7.
int KzFileTypeFromName(std::u16string_view name) {
  return EqualsNoCase(name, u"lyrics") || EqualsNoCase(name, u"song") ? kKzFileLyrics : kKzFileUnknown;
}
std::u16string_view KzFileTypeName(int type) {
  return type == kKzFileLyrics ? u"lyrics" : type == kKzFileSong ? u"song" : u"";
}

}  // namespace cz
