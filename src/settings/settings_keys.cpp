/*
 * Keeps one table of the shared settings so that code can find a setting by its section and key
 * text, read it from any CProfile with the setting's own default, or walk the whole list.
 */
#include "settings/settings_keys.h"

#include "base/text.h"

namespace cz {
namespace {
using namespace keys;
// The list that FindSetting and AllSettings see. A key declared in the header but left out here
// can still be read directly, but a lookup by name will not find it.
constexpr SettingKey kAll[] = {
    kQuitNOk,
    kInetConnect,
    kStartPlayAtStartup,
    kLatestPlaylist,
    kResumePlayAfPhone,
    kSaveNoPrompt,
    kSavePromptDefValue,
    kLastOpenDir,
    kAddIncSubFolder,
    kDefaultSkin,
    kLanguage,
    kLrcDisplayStyle,
    kMiniModeDisplayStyle,
    kUseBkImage,
    kBkImageFile,
    kWrapLines,
    kUseVolumeSeek,
    kWorkArea,
    kShowLink,
    kNoDlTxtFile,
    kSearchLyricsPrompt,
    kEnableSleepTimer,
    kSleepMinutes,
    kEnableTurnScrOff,
    kTurnScrOffAfter,
    kLyricsEditor,
    kProxyType,
    kProxyServer,
    kProxyPort,
    kProxy,
    kProxyUser,
    kProxyPass,
    kBase64ProxyUserPass,
    kLoginname,
    kPwdMask,
    kPort,
    kSystemCodePage,
    kAudioOutput,
    kLyricsAccountKey,
    kVolume,
    kBalance,
    kShuffle,
    kRepeat,
    kNowPlaying,
    kLyricsDisplayOpt,
    kAlignment,
    kRowPitch,
    kBackGroundClr,
    kFontClrCurHigh,
    kFontClrCurLow,
    kEditRowBackGroundClr,
    kLyricFontFaceName,
    kLyricFontWeight,
    kLyricFontEngFaceName,
    kLyricFontEngHeight,
    kLyricFontEngWeight,
    kLyricFontEngItalic,
    kDisplayTheme,
    kEnableAuoDownload,
    kLyricsDownPath,
    kDownSaveInSongDir,
    kDownSaveName,
    kDownSaveEmbeded,
    kDownSaveId3v2Sylt,
    kDownSaveId3v2Uslt,
    kDownSaveLyrics3v2,
    kDownLrcUserSelect,
    kSaveOnExist,
    kIncludeSubFolders,
};
}  // namespace

int32_t GetSetting(CProfile& profile, const SettingKey& key) {
  return profile.GetInt(key.section, key.key, key.intDefault);
}

std::u16string GetSettingText(CProfile& profile, const SettingKey& key) {
  // Int keys go through GetSetting and come back as the text of their number; for example, an
  // unset kSleepMinutes gives "30".
  if (key.type == SettingKey::Type::Int) return IntToText(GetSetting(profile, key));
  return profile.GetString(key.section, key.key, key.stringDefault);
}

// Linear scan that compares both names without regard to case; the first match wins. The pointer
// goes into the static table, so it stays valid for the whole run.
const SettingKey* FindSetting(std::u16string_view section, std::u16string_view key) {
  for (const auto& k : kAll)
    if (EqualsNoCase(k.section, section) && EqualsNoCase(k.key, key)) return &k;
  return nullptr;
}

std::span<const SettingKey> AllSettings() { return kAll; }

}  // namespace cz
