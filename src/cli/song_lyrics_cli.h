// Lyrics of a song by address for the verbs: a lyrics file or a "song://" address inside it.
#pragma once
#include <string>

#include "cli/cli_args.h"
#include "cli/lyrics_cli.h"
#include "lyrics/tags/embedded_lyrics.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz::cli {

// CKzData::Load of the song with the address, --song-length and --encoding as OpenLyricsFile.
inline Result LoadSongLyricsAddress(CKzData& doc, const CliArgs& args, const std::string& song,
                                    const std::string& address) {
  InstallEmbeddedLyrics();
  const auto length = args.Option("--song-length");
  const auto encoding = args.Option("--encoding");
  std::u16string url = PathFromNative(address);
  if (CKzData::ClassifyLyricsUrl(url) == kSourceFile) url = AbsolutePath(url);
  return doc.Load(AbsolutePath(PathFromNative(song)), length ? ParseInt32(*length, "--song-length") : -1, url,
                  encoding.has_value(), encoding ? EncodingIdFromName(*encoding) : 0);
}

}  // namespace cz::cli
