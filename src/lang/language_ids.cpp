/*
 * Maps between 16-bit language ids and POSIX locale names through one constant table whose entries
 * give an id, a locale, a language name and a longer name, or nullptr where the language name
 * alone is used. FindLanguageId searches by id; LanguageIdOfLocale matches a locale string in
 * three passes from most to least specific; UserLanguageId takes the locale from the environment.
 * Every search is linear over the table, and in each pass the first matching entry wins.
 */
#include "lang/language_ids.h"

#include <cstdlib>
#include <iterator>

namespace cz {
namespace {

// Order matters: for a locale that matches only by language, the first entry of that language is
// the answer, so "en" gives 0x0409 (en_US), "pt" gives 0x0416 (pt_BR) and "zh" gives 0x0404
// (zh_TW). A modifier after '@' tells entries of one country apart, as az_AZ and az_AZ@cyrillic.
constexpr LanguageIdEntry kLanguages[] = {
    {0x0436, "af_ZA", "Afrikaans", nullptr},
    {0x041C, "sq_AL", "Albanian", nullptr},
    {0x0401, "ar_SA", "Arabic", "Arabic (Saudi Arabia)"},
    {0x0801, "ar_IQ", "Arabic", "Arabic (Iraq)"},
    {0x0C01, "ar_EG", "Arabic", "Arabic (Egypt)"},
    {0x1001, "ar_LY", "Arabic", "Arabic (Libya)"},
    {0x1401, "ar_DZ", "Arabic", "Arabic (Algeria)"},
    {0x1801, "ar_MA", "Arabic", "Arabic (Morocco)"},
    {0x1C01, "ar_TN", "Arabic", "Arabic (Tunisia)"},
    {0x2001, "ar_OM", "Arabic", "Arabic (Oman)"},
    {0x2401, "ar_YE", "Arabic", "Arabic (Yemen)"},
    {0x2801, "ar_SY", "Arabic", "Arabic (Syria)"},
    {0x2C01, "ar_JO", "Arabic", "Arabic (Jordan)"},
    {0x3001, "ar_LB", "Arabic", "Arabic (Lebanon)"},
    {0x3401, "ar_KW", "Arabic", "Arabic (Kuwait)"},
    {0x3801, "ar_AE", "Arabic", "Arabic (U.A.E.)"},
    {0x3C01, "ar_BH", "Arabic", "Arabic (Bahrain)"},
    {0x4001, "ar_QA", "Arabic", "Arabic (Qatar)"},
    {0x042B, "hy_AM", "Armenian", nullptr},
    {0x042C, "az_AZ", "Azeri", "Azeri (Latin)"},
    {0x082C, "az_AZ@cyrillic", "Azeri", "Azeri (Cyrillic)"},
    {0x042D, "eu_ES", "Basque", nullptr},
    {0x0423, "be_BY", "Belarusian", nullptr},
    {0x0402, "bg_BG", "Bulgarian", nullptr},
    {0x0455, "my_MM", "Burmese", nullptr},
    {0x0403, "ca_ES", "Catalan", nullptr},
    {0x0404, "zh_TW", "Traditional Chinese", "Chinese (Taiwan)"},
    {0x0804, "zh_CN", "Simplified Chinese", "Chinese (PRC)"},
    {0x0C04, "zh_HK", "Chinese", "Chinese (Hong Kong SAR, PRC)"},
    {0x1004, "zh_SG", "Simplified Chinese", "Chinese (Singapore)"},
    {0x1404, "zh_MO", "Traditional Chinese", "Chinese (Macau SAR)"},
    {0x041A, "hr_HR", "Croatian", nullptr},
    {0x0405, "cs_CZ", "Czech", nullptr},
    {0x0406, "da_DK", "Danish", nullptr},
    {0x0465, "dv_MV", "Divehi", nullptr},
    {0x0413, "nl_NL", "Dutch", "Dutch (Netherlands)"},
    {0x0813, "nl_BE", "Dutch", "Dutch (Belgium)"},
    {0x0409, "en_US", "English", "English (United States)"},
    {0x0809, "en_GB", "English", "English (United Kingdom)"},
    {0x0C09, "en_AU", "English", "English (Australian)"},
    {0x1009, "en_CA", "English", "English (Canadian)"},
    {0x1409, "en_NZ", "English", "English (New Zealand)"},
    {0x1809, "en_IE", "English", "English (Ireland)"},
    {0x1C09, "en_ZA", "English", "English (South Africa)"},
    {0x2009, "en_JM", "English", "English (Jamaica)"},
    {0x2409, "en_AG", "English", "English (Caribbean)"},
    {0x2809, "en_BZ", "English", "English (Belize)"},
    {0x2C09, "en_TT", "English", "English (Trinidad)"},
    {0x3009, "en_ZW", "English", "English (Zimbabwe)"},
    {0x3409, "en_PH", "English", "English (Philippines)"},
    {0x0425, "et_EE", "Estonian", nullptr},
    {0x0438, "fo_FO", "Faeroese", nullptr},
    {0x0429, "fa_IR", "Farsi", nullptr},
    {0x040B, "fi_FI", "Finnish", nullptr},
    {0x040C, "fr_FR", "French", "French (Standard)"},
    {0x080C, "fr_BE", "French", "French (Belgian)"},
    {0x0C0C, "fr_CA", "French", "French (Canadian)"},
    {0x100C, "fr_CH", "French", "French (Switzerland)"},
    {0x140C, "fr_LU", "French", "French (Luxembourg)"},
    {0x180C, "fr_MC", "French", "French (Monaco)"},
    {0x0456, "gl_ES", "Galician", nullptr},
    {0x0437, "ka_GE", "Georgian", nullptr},
    {0x0407, "de_DE", "German", "German (Standard)"},
    {0x0807, "de_CH", "German", "German (Switzerland)"},
    {0x0C07, "de_AT", "German", "German (Austria)"},
    {0x1007, "de_LU", "German", "German (Luxembourg)"},
    {0x1407, "de_LI", "German", "German (Liechtenstein)"},
    {0x0408, "el_GR", "Greek", nullptr},
    {0x0447, "gu_IN", "Gujarati", nullptr},
    {0x040D, "he_IL", "Hebrew", nullptr},
    {0x0439, "hi_IN", "Hindi", nullptr},
    {0x040E, "hu_HU", "Hungarian", nullptr},
    {0x040F, "is_IS", "Icelandic", nullptr},
    {0x0421, "id_ID", "Indonesian", nullptr},
    {0x0410, "it_IT", "Italian", "Italian (Standard)"},
    {0x0810, "it_CH", "Italian", "Italian (Switzerland)"},
    {0x0411, "ja_JP", "Japanese", nullptr},
    {0x044B, "kn_IN", "Kannada", nullptr},
    {0x0457, "kok_IN", "Konkani", nullptr},
    {0x0412, "ko_KR", "Korean", nullptr},
    {0x0812, "ko_KR@johab", "Korean", "Korean (Johab)"},
    {0x0440, "ky_KG", "Kyrgyz", nullptr},
    {0x0426, "lv_LV", "Latvian", nullptr},
    {0x0427, "lt_LT", "Lithuanian", nullptr},
    {0x0827, "lt_LT@classic", "Lithuanian", "Lithuanian (Classic)"},
    {0x042F, "mk_MK", "FYRO Macedonian", nullptr},
    {0x043E, "ms_MY", "Malay", "Malay (Malaysian)"},
    {0x083E, "ms_BN", "Malay", "Malay (Brunei Darussalam)"},
    {0x044E, "mr_IN", "Marathi", nullptr},
    {0x0450, "mn_MN", "Mongolian", nullptr},
    {0x0414, "nb_NO", "Norwegian", "Norwegian (Bokmal)"},
    {0x0814, "nn_NO", "Norwegian", "Norwegian (Nynorsk)"},
    {0x0415, "pl_PL", "Polish", nullptr},
    {0x0416, "pt_BR", "Portuguese", "Portuguese (Brazil)"},
    {0x0816, "pt_PT", "Portuguese", "Portuguese (Portugal)"},
    {0x0446, "pa_IN", "Punjabi", nullptr},
    {0x0418, "ro_RO", "Romanian", nullptr},
    {0x0419, "ru_RU", "Russian", nullptr},
    {0x044F, "sa_IN", "Sanskrit", nullptr},
    {0x0C1A, "sr_RS", "Serbian", "Serbian (Cyrillic)"},
    {0x081A, "sr_RS@latin", "Serbian", "Serbian (Latin)"},
    {0x041B, "sk_SK", "Slovak", nullptr},
    {0x0424, "sl_SI", "Slovenian", nullptr},
    {0x040A, "es_ES@traditional", "Spanish", "Spanish (Spain, Traditional Sort)"},
    {0x080A, "es_MX", "Spanish", "Spanish (Mexican)"},
    {0x0C0A, "es_ES", "Spanish", "Spanish (Spain, International Sort)"},
    {0x100A, "es_GT", "Spanish", "Spanish (Guatemala)"},
    {0x140A, "es_CR", "Spanish", "Spanish (Costa Rica)"},
    {0x180A, "es_PA", "Spanish", "Spanish (Panama)"},
    {0x1C0A, "es_DO", "Spanish", "Spanish (Dominican Republic)"},
    {0x200A, "es_VE", "Spanish", "Spanish (Venezuela)"},
    {0x240A, "es_CO", "Spanish", "Spanish (Colombia)"},
    {0x280A, "es_PE", "Spanish", "Spanish (Peru)"},
    {0x2C0A, "es_AR", "Spanish", "Spanish (Argentina)"},
    {0x300A, "es_EC", "Spanish", "Spanish (Ecuador)"},
    {0x340A, "es_CL", "Spanish", "Spanish (Chile)"},
    {0x380A, "es_UY", "Spanish", "Spanish (Uruguay)"},
    {0x3C0A, "es_PY", "Spanish", "Spanish (Paraguay)"},
    {0x400A, "es_BO", "Spanish", "Spanish (Bolivia)"},
    {0x440A, "es_SV", "Spanish", "Spanish (El Salvador)"},
    {0x480A, "es_HN", "Spanish", "Spanish (Honduras)"},
    {0x4C0A, "es_NI", "Spanish", "Spanish (Nicaragua)"},
    {0x500A, "es_PR", "Spanish", "Spanish (Puerto Rico)"},
    {0x0430, "st_ZA", "Sutu", nullptr},
    {0x0441, "sw_KE", "Swahili", "Swahili (Kenya)"},
    {0x041D, "sv_SE", "Swedish", nullptr},
    {0x081D, "sv_FI", "Swedish", "Swedish (Finland)"},
    {0x045A, "syr_SY", "Syriac", nullptr},
    {0x0449, "ta_IN", "Tamil", nullptr},
    {0x0444, "tt_RU", "Tatar", "Tatar (Tatarstan)"},
    {0x044A, "te_IN", "Telugu", nullptr},
    {0x041E, "th_TH", "Thai", nullptr},
    {0x041F, "tr_TR", "Turkish", nullptr},
    {0x0422, "uk_UA", "Ukrainian", nullptr},
    {0x0420, "ur_PK", "Urdu", "Urdu (Pakistan)"},
    {0x0820, "ur_IN", "Urdu", "Urdu (India)"},
    {0x0443, "uz_UZ", "Uzbek", "Uzbek (Latin)"},
    {0x0843, "uz_UZ@cyrillic", "Uzbek", "Uzbek (Cyrillic)"},
    {0x042A, "vi_VN", "Vietnamese", nullptr},
};

// Cuts at the first '_', '.' or '@': "kok_IN" gives "kok", "sr_RS@latin" gives "sr", and "de"
// stays "de".
std::string_view LanguagePart(std::string_view locale) { return locale.substr(0, locale.find_first_of("_.@")); }

}  // namespace

// nullptr for an id the table does not list.
const LanguageIdEntry* FindLanguageId(uint16_t id) {
  for (const auto& e : kLanguages)
    if (e.id == id) return &e;
  return nullptr;
}

std::optional<uint16_t> LanguageIdOfLocale(std::string_view locale) {
  // "de_AT.UTF-8@euro" → "de_AT" and "@euro"; the code set says nothing about the language.
  const size_t at = locale.find('@');
  // The modifier keeps its '@', so it can be appended to the base and compared with the table's
  // locales as written.
  const std::string_view modifier = at == std::string_view::npos ? std::string_view() : locale.substr(at);
  std::string_view base = locale.substr(0, at);
  // "sr_RS.UTF-8@latin" leaves base "sr_RS" and modifier "@latin", so the first pass finds
  // "sr_RS@latin", 0x081A.
  base = base.substr(0, base.find('.'));
  const std::string_view language = LanguagePart(base);
  // An empty locale names no language, nor do "C" and "POSIX"; "C.UTF-8" reduces to "C" and gives
  // nullopt.
  if (language.empty() || language == "C" || language == "POSIX") return std::nullopt;

  const std::string withModifier = std::string(base) + std::string(modifier);
  // Exact match, modifier included.
  for (const auto& e : kLanguages)
    if (withModifier == e.locale) return e.id;
  // Modifier ignored: "de_AT@euro" finds no entry with it, then "de_AT" gives 0x0C07. Also "es_ES"
  // gives 0x0C0A here, because "es_ES@traditional" differs from it.
  for (const auto& e : kLanguages)
    if (base == e.locale) return e.id;
  // Language only: "de_BE" gives the first German entry, de_DE, 0x0407; "es" alone gives 0x040A.
  for (const auto& e : kLanguages)
    if (language == LanguagePart(e.locale)) return e.id;
  return std::nullopt;
}

std::optional<uint16_t> UserLanguageId() {
  // LC_ALL overrides LC_MESSAGES, which overrides LANG; an empty variable counts as unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first set variable decides even when it names no known language: LC_ALL set to "C" gives
    // nullopt without looking at LANG.
    if (value && *value) return LanguageIdOfLocale(value);
  }
  return std::nullopt;
}

}  // namespace cz
