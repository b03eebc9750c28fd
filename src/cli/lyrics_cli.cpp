/*
 * Helpers shared by the lyrics verbs: checking --encoding, --song-length and other numbers,
 * opening a lyrics document with them, and writing a document as JSON. OpenLyricsFile sets the
 * song length on the document before calling OpenFile, so the length is in place when the file is
 * read. DocumentJson writes the header fields, then the timed lines with their fragments, then the
 * lines in file order. All text in it passes through QuoteJson.
 */
#include "cli/lyrics_cli.h"

#include <cstdio>
#include <limits>

#include "lyrics/encoding.h"
#include "base/text.h"

namespace cz::cli {
namespace {

void AppendInt(std::string& out, int64_t v) { out += std::to_string(v); }

}  // namespace

int EncodingIdFromName(const std::string& name) {
  const std::u16string wide = Utf8ToUtf16(name);
  // An all-digit name is taken as a row id and must be below kEncodingCount; any other text is
  // looked up by name, alias or display name.
  if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
    const int64_t id = ParseInteger(name, "--encoding");
    if (id >= 0 && id < kEncodingCount) return static_cast<int>(id);
  } else if (const EncodingRow& row = EncodingByAnyName(wide); row.id != 0 || EqualsNoCase(wide, SystemDefaultName())) {
    return row.id;
  }
  throw UsageError{"unknown encoding: " + name};
}

int32_t ParseInt32(const std::string& text, const std::string& what) {
  const int64_t v = ParseInteger(text, what);
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw UsageError{what + " does not fit a 32-bit integer: " + text};
  return static_cast<int32_t>(v);
}

Result OpenLyricsFile(CKzData& doc, const CliArgs& args, const std::string& path) {
  const auto length = args.Option("--song-length");
  const auto encoding = args.Option("--encoding");
  // Without --encoding the id is 0, and OpenFile is told that no encoding was forced.
  const int encodingId = encoding ? EncodingIdFromName(*encoding) : 0;
  // -1 is passed when --song-length is absent.
  doc.SetSongLength(length ? ParseInt32(*length, "--song-length") : -1);
  return doc.OpenFile(PathFromNative(path), encoding.has_value(), encodingId);
}

std::string JsonString(std::u16string_view text) { return QuoteJson(text); }

std::string DocumentJson(const CKzData& doc) {
  std::string out = "{";
  // field adds a comma before every field but the first, which it detects by out still holding
  // only "{".
  const auto field = [&](const char* name) {
    if (out.size() > 1) out += ",";
    out += "\n  \"";
    out += name;
    out += "\": ";
  };
  // The comma operator writes the field's name and then its value in one statement.
  field("title"), out += JsonString(doc.Title());
  field("artist"), out += JsonString(doc.Artist());
  field("album"), out += JsonString(doc.Album());
  field("author"), out += JsonString(doc.Author());
  field("encoding"), out += JsonString(doc.EncodingName());
  field("codePageId"), AppendInt(out, doc.CodePageId());
  field("textForm"), AppendInt(out, doc.TextForm());
  field("format"), AppendInt(out, doc.Format());
  field("loadedFormat"), AppendInt(out, doc.LoadedFormat());
  field("offset"), AppendInt(out, doc.Offset());
  field("wordTimed"), AppendInt(out, doc.WordTimed());
  field("lines"), out += "[";
  bool firstLine = true;
  // Each line and each fragment goes on its own indented line. An empty list closes as "[]" with
  // no newline.
  for (const LyricsLine* line : doc.GetTimedLines()) {
    out += firstLine ? "\n    " : ",\n    ";
    firstLine = false;
    out += "{\"kind\": " + std::to_string(line->kind) + ", \"begin\": " + std::to_string(line->begin) +
           ", \"end\": " + std::to_string(line->end) + ", \"fragments\": [";
    for (size_t i = 0; i < line->fragments.size(); ++i) {
      const LyricsFragment& f = line->fragments[i];
      if (i) out += ", ";
      out += "{\"text\": " + JsonString(f.text) + ", \"begin\": " + std::to_string(f.begin) +
             ", \"end\": " + std::to_string(f.end) + ", \"flags\": " + std::to_string(f.flags) + "}";
    }
    out += "]}";
  }
  out += firstLine ? "]" : "\n  ]";
  field("fileOrder"), out += "[";
  bool firstEntry = true;
  for (const auto& line : doc.GetFileOrderLines()) {
    out += firstEntry ? "\n    " : ",\n    ";
    firstEntry = false;
    // Lyric lines print their fragments joined into one text; lines of other kinds print their
    // stored text.
    const std::u16string text = line->kind == kLineLyric ? line->JoinedText() : line->text;
    out += "{\"kind\": " + std::to_string(line->kind) + ", \"text\": " + JsonString(text) + "}";
  }
  out += firstEntry ? "]" : "\n  ]";
  return out + "\n}\n";
}

}  // namespace cz::cli
