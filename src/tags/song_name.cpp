/*
 * Two string helpers that return views into their argument: one drops a known media or lyrics
 * extension, the other splits a name at the first separator it finds, trying the separators in a
 * fixed order.
 */
#include "tags/song_name.h"

#include <array>

#include "base/text.h"

namespace cz {

std::u16string_view WithoutMediaExtension(std::u16string_view name) {
  static constexpr std::array<std::u16string_view, 52> kExtensions = {
      u"mp3", u"669",  u"aac", u"amf", u"aif", u"aiff", u"ape", u"avi",  u"asf", u"au",  u"cda", u"far", u"it",
      u"kar", u"m2v",  u"m3u", u"m4a", u"mac", u"mdz",  u"mid", u"midi", u"miz", u"mod", u"mp2", u"mp1", u"mpg",
      u"mp4", u"mpeg", u"mtm", u"nst", u"nsa", u"nsv",  u"ogg", u"okt",  u"pls", u"ptm", u"rmi", u"s3m", u"s3z",
      u"snd", u"stm",  u"stz", u"voc", u"wav", u"wma",  u"wmv", u"xm",   u"xmz", u"ult", u"lrc", u"txt", u"flac"};
  // Only the text after the last dot counts, compared without case: "a.b.MP3" gives "a.b", while
  // "song.xyz" stays whole.
  const size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos) return name;
  const std::u16string_view ext = name.substr(dot + 1);
  for (auto known : kExtensions)
    if (EqualsNoCase(ext, known)) return name.substr(0, dot);
  return name;
}

ArtistTitle SplitAtSeparator(std::u16string_view name) {
  // Order matters: "A - B-C" splits at " - " into "A" and "B-C", never at the bare hyphen.
  static constexpr std::u16string_view kSeparators[] = {u" - ", u" \uFF0D ", u"-"};
  for (auto sep : kSeparators) {
    const size_t at = name.find(sep);
    if (at != std::u16string_view::npos) return {name.substr(0, at), name.substr(at + sep.size()), true};
  }
  return {{}, name, false};
}

}  // namespace cz
