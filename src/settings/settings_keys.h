// The settings of AppSettings that several modules share, with the defaults their readers pass.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "settings/profile.h"

namespace cz {

// One setting as a compile-time value: where it lives, how it is read, and the default a reader
// passes. It holds only pointers, so every string it names must outlive it, which the literals and
// constexpr arrays below do.
struct SettingKey {
  enum class Type { Int, String };
  const char16_t* section;
  const char16_t* key;
  // Chooses which default counts: GetSettingText reads an Int key with intDefault and a String key
  // with stringDefault, never both.
  Type type;
  // Passed as the default on every GetSetting. For an INI profile the first default read sticks
  // until the key is written, so a different default passed later does not change what that
  // CProfile returns.
  int32_t intDefault;
  const char16_t* stringDefault;
};

// Fills stringDefault with an empty string so that the field is never null, although Int keys do
// not use it.
constexpr SettingKey IntSetting(const char16_t* section, const char16_t* key, int32_t def) {
  return {section, key, SettingKey::Type::Int, def, u""};
}
// intDefault is 0 here, so GetSetting on a String key reads its value as an integer with 0 as the
// fallback.
constexpr SettingKey StringSetting(const char16_t* section, const char16_t* key, const char16_t* def = u"") {
  return {section, key, SettingKey::Type::String, 0, def};
}

int32_t GetSetting(CProfile& profile, const SettingKey& key);             // an Int key
std::u16string GetSettingText(CProfile& profile, const SettingKey& key);  // any key, as text
// Looks up a setting by section and key text without regard to case; returns null when no listed
// setting matches.
const SettingKey* FindSetting(std::u16string_view section, std::u16string_view key);
// Every listed setting in table order: the main section first, then Player, Display, Download and
// the folders section.
std::span<const SettingKey> AllSettings();

namespace keys {
// Section names. Each setting is stored under this text exactly, so editing a string here moves
// the setting and leaves values already saved under the old name unread.
inline constexpr char16_t kPlayer[] = u"Player";
inline constexpr char16_t kDisplay[] = u"Display";
inline constexpr char16_t kDownload[] = u"Download";
// The stored name of the folders section is the quoted text, not the constant's name; lookups and
// stored values use the text.
inline constexpr char16_t kFolders[] = u"SearverFodler";

// Main-section keys use the section name of AppSettings, but any CProfile can be read with them.
inline constexpr SettingKey kQuitNOk = IntSetting(kMainSection, u"QuitNOk", 0);
inline constexpr SettingKey kInetConnect = IntSetting(kMainSection, u"InetConnect", 1);
inline constexpr SettingKey kStartPlayAtStartup = IntSetting(kMainSection, u"StartPlayAtStartup", 0);
// Key text may hold spaces and is passed to the profile as written.
inline constexpr SettingKey kLatestPlaylist = StringSetting(kMainSection, u"Latest Playlist");
inline constexpr SettingKey kResumePlayAfPhone = IntSetting(kMainSection, u"ResumePlayAfPhone", 1);
inline constexpr SettingKey kSaveNoPrompt = IntSetting(kMainSection, u"SaveNoPrompt", 0);
inline constexpr SettingKey kSavePromptDefValue = IntSetting(kMainSection, u"SavePromptDefValue", -1);
inline constexpr SettingKey kLastOpenDir = StringSetting(kMainSection, u"Last Open Dir");
inline constexpr SettingKey kAddIncSubFolder = IntSetting(kMainSection, u"AddIncSubFolder", 1);
inline constexpr SettingKey kDefaultSkin = StringSetting(kMainSection, u"DefaultSkin");
inline constexpr SettingKey kLanguage = StringSetting(kMainSection, u"Language");
inline constexpr SettingKey kLrcDisplayStyle = IntSetting(kMainSection, u"LrcDisplayStyle", 2);
inline constexpr SettingKey kMiniModeDisplayStyle = IntSetting(kMainSection, u"MiniModeDisplayStyle", 2);
inline constexpr SettingKey kUseBkImage = IntSetting(kMainSection, u"UseBkImage", 0);
inline constexpr SettingKey kBkImageFile = StringSetting(kMainSection, u"BkImageFile");
inline constexpr SettingKey kWrapLines = IntSetting(kMainSection, u"WrapLines", 1);
inline constexpr SettingKey kUseVolumeSeek = IntSetting(kMainSection, u"UseVolumeSeek", 1);
inline constexpr SettingKey kWorkArea = IntSetting(kMainSection, u"WorkArea", 2);
inline constexpr SettingKey kShowLink = IntSetting(kMainSection, u"ShowLink", 0);
inline constexpr SettingKey kNoDlTxtFile = IntSetting(kMainSection, u"NoDlTxtFile", 0);
inline constexpr SettingKey kSearchLyricsPrompt = IntSetting(kMainSection, u"SearchLyricsPrompt", 0);
inline constexpr SettingKey kEnableSleepTimer = IntSetting(kMainSection, u"EnableSleepTimer", 0);
inline constexpr SettingKey kSleepMinutes = IntSetting(kMainSection, u"SleepMinutes", 30);
inline constexpr SettingKey kEnableTurnScrOff = IntSetting(kMainSection, u"EnableTurnScrOff", 0);
inline constexpr SettingKey kTurnScrOffAfter = IntSetting(kMainSection, u"TurnScrOffAfter", 60);
inline constexpr SettingKey kLyricsEditor = StringSetting(kMainSection, u"LyricsEditor");
inline constexpr SettingKey kProxyType = IntSetting(kMainSection, u"ProxyType", 1);
inline constexpr SettingKey kProxyServer = StringSetting(kMainSection, u"ProxyServer");
inline constexpr SettingKey kProxyPort = IntSetting(kMainSection, u"ProxyPort", 80);
inline constexpr SettingKey kProxy = StringSetting(kMainSection, u"Proxy");
inline constexpr SettingKey kProxyUser = StringSetting(kMainSection, u"ProxyUser");
inline constexpr SettingKey kProxyPass = StringSetting(kMainSection, u"ProxyPass");
inline constexpr SettingKey kBase64ProxyUserPass = StringSetting(kMainSection, u"Base64ProxyUserPass");
inline constexpr SettingKey kLoginname = StringSetting(kMainSection, u"Loginname");
inline constexpr SettingKey kPwdMask = StringSetting(kMainSection, u"PwdMask");
inline constexpr SettingKey kPort = IntSetting(kMainSection, u"Port", 1212);
inline constexpr SettingKey kSystemCodePage = IntSetting(kMainSection, u"SystemCodePage", 0);
inline constexpr SettingKey kAudioOutput = StringSetting(kMainSection, u"AudioOutput");
// The key the lyrics server shares with its clients for account 4 (never logged).
inline constexpr SettingKey kLyricsAccountKey = StringSetting(kMainSection, u"LyricsAccountKey", u"CzLyrics04");

// With no stored value, an absent Volume reads as 50.
inline constexpr SettingKey kVolume = IntSetting(kPlayer, u"Volume", 50);
// The stored key is the quoted text, which differs from the constant's name. FindSetting matches
// on the text, so a search for "Balance" finds nothing.
inline constexpr SettingKey kBalance = IntSetting(kPlayer, u"Banlance", 0);
inline constexpr SettingKey kShuffle = IntSetting(kPlayer, u"Shuffle", 0);
inline constexpr SettingKey kRepeat = IntSetting(kPlayer, u"Repeat", 1);
inline constexpr SettingKey kNowPlaying = IntSetting(kPlayer, u"NowPlaying", 0);

inline constexpr SettingKey kLyricsDisplayOpt = IntSetting(kDisplay, u"LyricsDisplayOpt", 2);
inline constexpr SettingKey kAlignment = IntSetting(kDisplay, u"Alignment", 1);
inline constexpr SettingKey kRowPitch = IntSetting(kDisplay, u"RowPitch", 2);
inline constexpr SettingKey kBackGroundClr = IntSetting(kDisplay, u"BackGroundClr", 0);
inline constexpr SettingKey kFontClrCurHigh = IntSetting(kDisplay, u"FontClrCurHigh", 65280);
inline constexpr SettingKey kFontClrCurLow = IntSetting(kDisplay, u"FontClrCurLow", 32768);
inline constexpr SettingKey kEditRowBackGroundClr = IntSetting(kDisplay, u"EditRowBackGroundClr", 8396800);
// A String default is returned as it stands when the key is absent; for example, no
// LyricFontFaceName gives "Tahoma".
inline constexpr SettingKey kLyricFontFaceName = StringSetting(kDisplay, u"LyricFontFaceName", u"Tahoma");
inline constexpr SettingKey kLyricFontWeight = IntSetting(kDisplay, u"LyricFontWeight", 400);
inline constexpr SettingKey kLyricFontEngFaceName = StringSetting(kDisplay, u"LyricFontEngFaceName", u"Verdana");
inline constexpr SettingKey kLyricFontEngHeight = IntSetting(kDisplay, u"LyricFontEngHeight", 13);
inline constexpr SettingKey kLyricFontEngWeight = IntSetting(kDisplay, u"LyricFontEngWeight", 700);
inline constexpr SettingKey kLyricFontEngItalic = IntSetting(kDisplay, u"LyricFontEngItalic", 0);
inline constexpr SettingKey kDisplayTheme = StringSetting(kDisplay, u"DisplayTheme");

inline constexpr SettingKey kEnableAuoDownload = IntSetting(kDownload, u"EnableAuoDownload", 1);
inline constexpr SettingKey kLyricsDownPath = StringSetting(kDownload, u"LyricsDownPath");
inline constexpr SettingKey kDownSaveInSongDir = IntSetting(kDownload, u"DownSaveInSongDir", 1);
inline constexpr SettingKey kDownSaveName = IntSetting(kDownload, u"DownSaveName", 0);
inline constexpr SettingKey kDownSaveEmbeded = IntSetting(kDownload, u"DownSaveEmbeded", 0);
inline constexpr SettingKey kDownSaveId3v2Sylt = IntSetting(kDownload, u"DownSaveId3v2Sylt", 1);
inline constexpr SettingKey kDownSaveId3v2Uslt = IntSetting(kDownload, u"DownSaveId3v2Uslt", 1);
inline constexpr SettingKey kDownSaveLyrics3v2 = IntSetting(kDownload, u"DownSaveLyrics3v2", 0);
inline constexpr SettingKey kDownLrcUserSelect = IntSetting(kDownload, u"DownLrcUserSelect", 1);
inline constexpr SettingKey kSaveOnExist = IntSetting(kDownload, u"SaveOnExist", 1);

// Separate from kAddIncSubFolder: a different section and key, each with its own default, 0 here
// and 1 there.
inline constexpr SettingKey kIncludeSubFolders = IntSetting(kFolders, u"IncluedSub", 0);
}  // namespace keys

}  // namespace cz
