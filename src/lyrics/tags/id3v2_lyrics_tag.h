// CID3v2IF: an ID3v2 tag seen as lyrics: its SYLT and USLT frames read into records, records
// written back into frames.
#pragma once
#include "lyrics/tags/id3v2_lyrics_frames.h"
#include "tags/id3v2_tag.h"

namespace cz {

class CID3v2IF : public CID3v2 {
 public:
  // Lyrics frames that fail to parse are left out; only SYLT frames holding lyrics (content type
  // 1) are taken.
  virtual Result ReadLyrics(ID3v2LyricsInfo& info);
  // The same without the texts and entries.
  virtual Result ReadLyricsHeaders(ID3v2LyricsInfo& info);
  // SetSylt for each synchronised record, then SetUslt for each unsynchronised one; the first
  // failure stops. The tag is written by Write.
  virtual Result WriteLyrics(const ID3v2LyricsInfo& info);

  // The matching frame gets the record's data, or a new frame is added at the end.
  Result SetSylt(const SyltRecord& record);
  Result SetUslt(const UsltRecord& record);

 private:
  Result Read(ID3v2LyricsInfo& info, bool headersOnly);
};

}  // namespace cz
