/*
 * Converts between an ID3v2 tag's lyrics frames and lyrics records. Read walks every frame and
 * parses each SYLT or USLT frame with its parser, either in full or headers only, and tags each
 * record with the index of the frame it came from. WriteLyrics sends each record through SetSylt
 * or SetUslt. Both share SetFrame, which uses that index to find the frame to overwrite, or else
 * adds a new frame.
 */
#include "lyrics/tags/id3v2_lyrics_tag.h"

namespace cz {

Result CID3v2IF::Read(ID3v2LyricsInfo& info, bool headersOnly) {
  // info is reset first, so nothing from an earlier call survives, even when the tag has no frames
  // at all.
  info = {};
  const CID3v2FrameParserSynLyrics sylt;
  const CID3v2FrameParserUnsynLyrics uslt;
  for (const auto& frame : Frames()) {
    std::string_view content;
    // Frames whose content cannot be had for this tag's version are skipped without an error.
    if (!frame->Content(Version(), content)) continue;
    if (IsSyltFrameId(frame->header.id)) {
      SyltRecord r;
      const Result res = headersOnly ? sylt.ParseHeader(content, r) : sylt.Parse(content, r);
      if (res != kOk || r.contentType != 1) continue;
      // The stored index lets SetFrame later write the record back into this same frame.
      r.frameIndex = frame->header.index;
      info.sylt.push_back(std::move(r));
    } else if (IsUsltFrameId(frame->header.id)) {
      UsltRecord r;
      if ((headersOnly ? uslt.ParseHeader(content, r) : uslt.Parse(content, r)) != kOk) continue;
      r.frameIndex = frame->header.index;
      info.uslt.push_back(std::move(r));
    }
  }
  return kOk;
}

Result CID3v2IF::ReadLyrics(ID3v2LyricsInfo& info) { return Read(info, false); }
Result CID3v2IF::ReadLyricsHeaders(ID3v2LyricsInfo& info) { return Read(info, true); }

Result CID3v2IF::WriteLyrics(const ID3v2LyricsInfo& info) {
  for (const auto& r : info.sylt)
    if (const Result res = SetSylt(r); res != kOk) return res;
  for (const auto& r : info.uslt)
    if (const Result res = SetUslt(r); res != kOk) return res;
  return kOk;
}

namespace {

template <class Parser, class Record>
Result SetFrame(CID3v2& tag, const Parser& parser, const Record& record, const char* id) {
  // The frame the record came from first, then the first one of its language.
  CID3v2Frame* target = nullptr;
  // A negative frameIndex (a record not read from this tag) skips this pass; a frame with the
  // right index is still taken only if the parser matches it.
  for (auto& frame : tag.Frames())
    if (record.frameIndex >= 0 && frame->header.index == record.frameIndex &&
        parser.Matches(*frame, tag.Version(), record))
      target = frame.get();
  for (auto& frame : tag.Frames())
    if (!target && parser.Matches(*frame, tag.Version(), record)) target = frame.get();
  if (target) {
    target->ReplaceData(parser.Build(record));
    return kOk;
  }
  // A version-2 tag only knows three-letter identifiers.
  std::string name = id;
  // Any id other than "SYLT" becomes "ULT", so only the two ids passed by SetSylt and SetUslt are
  // handled.
  if (tag.Version() == 2) name = name == "SYLT" ? "SLT" : "ULT";
  tag.AddFrame(name).ReplaceData(parser.Build(record));
  return kOk;
}

}  // namespace

Result CID3v2IF::SetSylt(const SyltRecord& record) {
  return SetFrame(*this, CID3v2FrameParserSynLyrics(), record, "SYLT");
}

Result CID3v2IF::SetUslt(const UsltRecord& record) {
  return SetFrame(*this, CID3v2FrameParserUnsynLyrics(), record, "USLT");
}

}  // namespace cz
