// Lyrics inside the song: the document loaded from and saved into ID3v2 SYLT and USLT frames and
// the Lyrics3v2 tag, and the "song://" addresses of CKzData::Load served through them.
#pragma once
#include <string>
#include <string_view>

#include "lyrics/kz_data.h"
#include "lyrics/tags/id3v2_lyrics_frames.h"

namespace cz {

Result LoadSylt(CKzData& doc, const SyltRecord& record, bool forceEncoding, int encodingId);
Result LoadUslt(CKzData& doc, const UsltRecord& record, bool forceEncoding, int encodingId);
// An empty text is refused with the message that asks the user to search for lyrics.
Result LoadLyrics3v2Text(CKzData& doc, std::string_view bytes, bool forceEncoding, int encodingId);

// The document into the song's tag (created when missing), in the text form and encoding given:
// UTF-16 for text forms 1 and 2, else bytes in codePageId.
Result SaveSylt(const CKzData& doc, std::u16string_view songPath, int textForm, int codePageId);
Result SaveUslt(const CKzData& doc, std::u16string_view songPath, int textForm, int codePageId);
Result SaveLyrics3v2(const CKzData& doc, std::u16string_view songPath, int textForm, int codePageId);

// The record SaveSylt writes (for checks that need no file).
SyltRecord BuildSyltRecord(const CKzData& doc, int textForm, int codePageId);

// The "song://" addresses: "song://id3v2/sylt/" and "song://id3v2/uslt/" with a language, and
// "song://lyrics3v2".
constexpr std::u16string_view kSyltUrlPrefix = u"song://id3v2/sylt/";
constexpr std::u16string_view kUsltUrlPrefix = u"song://id3v2/uslt/";
constexpr std::u16string_view kLyrics3v2Url = u"song://lyrics3v2";

// Makes CKzData::Load and CKzData::Save reach lyrics inside songs. Idempotent.
void InstallEmbeddedLyrics();

}  // namespace cz
