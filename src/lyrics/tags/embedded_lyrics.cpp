/*
 * Connects the document to lyrics stored inside a song. CEmbeddedLyrics, registered with CKzData,
 * routes a source kind either to Lyrics3v2 or to the ID3v2 SYLT or USLT frame whose language
 * matches the address tail. Loading clears the document and picks the text form and encoding:
 * UTF-16 frames, a forced encoding, or one resolved from the bytes. It then reads header fields
 * from the description and either builds timed lines or hands the text to LoadText. Saving goes
 * the other way, writing UTF-16 into ID3v2 when the text form or code page is a Unicode one, else
 * bytes in the code page.
 */
#include "lyrics/tags/embedded_lyrics.h"

#include <memory>

#include "lyrics/encoding.h"
#include "lyrics/lyrics_tag_reader.h"
#include "lyrics/tags/id3v2_lyrics_tag.h"
#include "lyrics/tags/lyrics3v2.h"
#include "base/text.h"

namespace cz {
namespace {

constexpr char16_t kEmptyEmbeddedMessage[] =
    u"The embedded lyrics is empty, please click the \"search lyrics\" button to get lyrics.";

// Drops a leading byte-order mark from the patched description; the frame builder adds its own
// mark to UTF-16 texts.
std::string StripBom(std::string s) {
  s.erase(0, BomLength(DetectBom(s)));
  return s;
}

// Title, artist, album, author and the encoding name written in a description. Without a name
// there, byte text is decoded in the encoding the frame's whole text was found to be in.
void ReadDescriptionHeader(CKzData& doc, std::string_view raw, bool isUtf16, bool forced, int encodingId) {
  // This first reader only looks for an encoding name; the second reader, after the choice below,
  // reads the fields.
  CLyricsTagReader named;
  if (!forced) named.ReadEncoding(raw, isUtf16);
  // For byte text with no name given and a document code page already chosen, that page is forced,
  // so the header fields decode as the lyric text does.
  if (!forced && !isUtf16 && named.encodingName.empty() && doc.CodePageId() != kEncodingSystemDefault) {
    forced = true;
    encodingId = doc.CodePageId();
  }
  std::u16string title, artist, album, author;
  CLyricsTagReader reader;
  reader.title = &title;
  reader.artist = &artist;
  reader.album = &album;
  reader.author = &author;
  reader.Read(raw, isUtf16, forced, encodingId);
  doc.SetTitle(title);
  doc.SetArtist(artist);
  doc.SetAlbum(album);
  doc.SetAuthor(author);
  if (!named.encodingName.empty()) doc.SetEncodingName(named.encodingName);
}

// ID3v2 declares its byte text Latin-1, which taggers write and which decodes as the system
// code page does on Western systems; only a double-byte East Asian page recognised in the text
// outweighs that declaration (a single-byte answer over a few lines is too weak for it).
constexpr LegacyPages kId3v2BytePages = LegacyPages::DoubleByteOnly;

// Byte text: the forced encoding, else the one the text itself shows (valid UTF-8 is UTF-8).
void ChooseByteEncoding(CKzData& doc, const std::string& allText, bool forced, int encodingId) {
  doc.SetTextForm(kTextFormBytes);
  if (forced) doc.SetEncodingId(encodingId);
  else doc.SetCodePageId(ResolveUndeclaredEncoding(allText, kEncodingSystemDefault, kId3v2BytePages));
}

// Language codes pass through the system default page both ways, so the load-time comparison with
// the address tail and the saved bytes use the same conversion.
std::u16string LanguageText(const std::string& language) { return BytesToWide(language, kEncodingSystemDefault); }
std::string LanguageBytes(const std::u16string& language) { return WideToBytes(language, kEncodingSystemDefault); }

class CEmbeddedLyrics : public IEmbeddedLyrics {
 public:
  Result Load(CKzData& doc, int kind, std::u16string_view songPath, std::u16string_view url, bool forced,
              int encodingId) override {
    if (kind == kSourceLyrics3v2) {
      std::string bytes;
      CLyrics3v2::ReadLyrics(songPath, bytes);  // a tag that cannot be read counts as empty
      return LoadLyrics3v2Text(doc, bytes, forced, encodingId);
    }
    const std::u16string_view language = url.substr(std::min(url.size(), kSyltUrlPrefix.size()));
    CID3v2IF tag;
    ID3v2LyricsInfo info;
    Result r = tag.Open(songPath, false, false);
    if (r == kOk) r = tag.ReadLyrics(info);
    // An open or read failure is returned as is. Otherwise the first frame of the kind whose
    // language matches is loaded, and no match gives kNotFound.
    if (r != kOk) return r;
    if (kind == kSourceId3Sylt) {
      for (const auto& rec : info.sylt)
        if (LanguageText(rec.language) == language) return LoadSylt(doc, rec, forced, encodingId);
    } else {
      for (const auto& rec : info.uslt)
        if (LanguageText(rec.language) == language) return LoadUslt(doc, rec, forced, encodingId);
    }
    return kNotFound;
  }

  Result Save(CKzData& doc, int kind) override {
    if (kind == kSourceId3Sylt) return SaveSylt(doc, doc.SongPath(), doc.TextForm(), doc.CodePageId());
    if (kind == kSourceId3Uslt) return SaveUslt(doc, doc.SongPath(), doc.TextForm(), doc.CodePageId());
    // Any kind other than the two ID3v2 ones saves into Lyrics3v2, using the document's own text
    // form and code page.
    return SaveLyrics3v2(doc, doc.SongPath(), doc.TextForm(), doc.CodePageId());
  }
};

Result OpenForSaving(CID3v2IF& tag, std::u16string_view songPath) { return tag.Open(songPath, true, true); }

// Byte text in an ID3v2 frame is read as Latin-1 by other taggers: text in UTF-8 (or UTF-16)
// goes into the frame as UTF-16 instead.
bool WritesUtf16(int textForm, int codePageId) {
  return textForm == kTextFormUtf16 || textForm == kTextFormUtf8 || IsUtf8Encoding(codePageId) ||
         IsUnicodeEncoding(codePageId);
}

}  // namespace

Result LoadSylt(CKzData& doc, const SyltRecord& rec, bool forced, int encodingId) {
  doc.Clear();
  doc.Info().language = LanguageText(rec.language);
  doc.Info().linePerEntry = rec.oneEntryPerLine;
  const bool wide = rec.IsUtf16();
  std::string rawDescription;
  // A UTF-16 frame resets the code page to the system default. Its description is turned back into
  // UTF-16LE bytes so that ReadDescriptionHeader reads it as wide raw data.
  if (wide) {
    doc.SetTextForm(kTextFormUtf16);
    doc.SetCodePageId(kEncodingSystemDefault);
    rawDescription = WideToUtf16Le(rec.descriptionW);
  } else {
    // Detection judges the description and all entry texts together, which gives it more text than
    // a single line.
    std::string all = rec.description;
    for (const auto& e : rec.entries) all += e.bytes;
    ChooseByteEncoding(doc, all, forced, encodingId);
    rawDescription = rec.description;
  }
  ReadDescriptionHeader(doc, rawDescription, wide, forced, encodingId);
  // Decoded after the encoding choice and the header read, so it uses the code page they settled
  // on.
  doc.Info().description = wide ? rec.descriptionW : BytesToWide(rec.description, doc.CodePageId());

  std::vector<std::unique_ptr<LyricsLine>> lines;
  LyricsLine* current = nullptr;
  for (const auto& e : rec.entries) {
    if (e.isLineBreak) {
      current = nullptr;
      continue;
    }
    // Time stamps count as milliseconds whatever the frame's format byte says.
    const int32_t time = ClampTime(e.time);
    // A new line starts at the first entry, after every break, or at each entry when the frame has
    // no breaks; other entries add fragments to the current line. For example, entries A(1000),
    // B(1500), break, C(3000) give [A,B] at 1000 and [C] at 3000.
    if (!current || rec.oneEntryPerLine) {
      lines.push_back(std::make_unique<LyricsLine>());
      current = lines.back().get();
      current->begin = time;
    }
    // End times stay unknown here and are filled in by FillUnknownTimes once the lines are
    // inserted.
    current->fragments.push_back(
        {kFragmentEndDerived, time, kUnknownTime, 0, wide ? e.text : BytesToWide(e.bytes, doc.CodePageId())});
  }
  doc.InsertLinesByTime(std::move(lines));
  doc.SetFormat(kFormatLrc);
  // Frame times are taken as absolute; BuildSyltRecord subtracts the offset on the way out.
  doc.SetOffset(0);
  doc.FillUnknownTimes();
  return kOk;
}

Result LoadUslt(CKzData& doc, const UsltRecord& rec, bool forced, int encodingId) {
  doc.Clear();
  Result r;
  if (rec.IsUtf16()) {
    r = doc.LoadText(WideToUtf16Le(rec.textW), false, true, forced, encodingId);
    // Text form and code page are set after LoadText, so the frame's encoding decides them.
    doc.SetTextForm(kTextFormUtf16);
    doc.SetCodePageId(kEncodingSystemDefault);
    doc.Info().description = rec.descriptionW;
  } else {
    r = doc.LoadText(rec.text, false, false, forced, encodingId, kId3v2BytePages);
    doc.SetTextForm(kTextFormBytes);
    doc.Info().description = BytesToWide(rec.description, doc.CodePageId());
  }
  doc.Info().language = LanguageText(rec.language);
  return r;
}

Result LoadLyrics3v2Text(CKzData& doc, std::string_view bytes, bool forced, int encodingId) {
  doc.Clear();
  // An empty tag, or one that could not be read, yields the stored message as the error text.
  if (bytes.empty()) {
    SetLastErrorText(kEmptyEmbeddedMessage);
    return kLastErrorText;
  }
  return doc.LoadText(bytes, true, false, forced, encodingId);
}

SyltRecord BuildSyltRecord(const CKzData& doc, int textForm, int codePageId) {
  SyltRecord rec;
  rec.language = LanguageBytes(doc.Info().language);
  rec.timeInMs = true;
  rec.contentType = 1;
  const bool wide = WritesUtf16(textForm, codePageId);
  rec.encoding = wide ? kId3Utf16 : kId3Bytes;
  LyricsHeaderPatch patch;
  if (!doc.Title().empty()) patch.title = doc.Title();
  if (!doc.Artist().empty()) patch.artist = doc.Artist();
  if (!doc.Album().empty()) patch.album = doc.Album();
  if (!doc.EncodingName().empty()) patch.encodingName = doc.EncodingName();
  std::string description =
      wide ? WideToUtf16Le(doc.Info().description) : WideToBytes(doc.Info().description, codePageId);
  CLyricsTagReader::PatchTextHeader(description, wide, patch);
  description = StripBom(std::move(description));
  if (wide) rec.descriptionW = Utf16LeToWide(description);
  else rec.description = std::move(description);
  for (const LyricsLine* line : doc.GetTimedLines()) {
    if (line->fragments.empty() || (line->fragments.front().flags & kFragmentVirtual)) continue;
    SyltEntry e;
    // Times are written relative to the offset and clamped at zero. For example, begin 500 with
    // offset 800 gives 0.
    e.time = static_cast<uint32_t>(std::max<int64_t>(0, int64_t{line->begin} - doc.Offset()));
    if (wide) e.text = line->JoinedText();
    else e.bytes = WideToBytes(line->JoinedText(), codePageId);
    rec.entries.push_back(std::move(e));
    // Without one entry per line, a break entry follows every text. The frame builder folds each
    // break into the next text as a leading line feed and leaves out the last one.
    if (!doc.Info().linePerEntry) rec.entries.push_back({0, true, {}, {}});
  }
  rec.oneEntryPerLine = doc.Info().linePerEntry;
  return rec;
}

Result SaveSylt(const CKzData& doc, std::u16string_view songPath, int textForm, int codePageId) {
  CID3v2IF tag;
  Result r = OpenForSaving(tag, songPath);
  if (r == kOk) r = tag.SetSylt(BuildSyltRecord(doc, textForm, codePageId));
  if (r == kOk) r = tag.Write();
  return r;
}

Result SaveUslt(const CKzData& doc, std::u16string_view songPath, int textForm, int codePageId) {
  UsltRecord rec;
  rec.language = LanguageBytes(doc.Info().language);
  std::u16string text;
  doc.Serialize(text, kFormatText, true);
  // Same rule as SYLT; in the byte branch the record keeps its default byte encoding.
  if (WritesUtf16(textForm, codePageId)) {
    rec.encoding = kId3Utf16;
    rec.descriptionW = doc.Info().description;
    rec.textW = std::move(text);
  } else {
    rec.description = WideToBytes(doc.Info().description, codePageId);
    rec.text = WideToBytes(text, codePageId);
  }
  CID3v2IF tag;
  Result r = OpenForSaving(tag, songPath);
  if (r == kOk) r = tag.SetUslt(rec);
  if (r == kOk) r = tag.Write();
  return r;
}

Result SaveLyrics3v2(const CKzData& doc, std::u16string_view songPath, int textForm, int codePageId) {
  std::u16string text;
  doc.Serialize(text, kFormatLrc, true);
  // Lyrics3v2 gets LRC text encoded in the document's text form; the UTF-16 rule used for ID3v2
  // does not apply here.
  return CLyrics3v2::WriteLyrics(songPath, EncodeText(text, textForm, codePageId), codePageId);
}

void InstallEmbeddedLyrics() {
  // A function-local static, so repeated calls register the same object.
  static CEmbeddedLyrics handler;
  CKzData::SetEmbeddedLyrics(&handler);
}

}  // namespace cz
