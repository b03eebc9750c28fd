// The two ID3v2 lyrics frames: synchronised lyrics (SYLT, "SLT" in version-2 tags), a list of timed
// texts, and unsynchronised lyrics (USLT, "ULT"), one text. Parsed from and built into frame data.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace cz {

class CID3v2Frame;

// ID3v2 text encodings: 0 bytes (ISO-8859-1 or a code page), 1 UTF-16 with a mark, 2 UTF-16
// big-endian, 3 UTF-8. Records hold byte text for 0 and UTF-16 text for the others.
enum ID3v2TextEncoding : uint8_t { kId3Bytes = 0, kId3Utf16 = 1, kId3Utf16Be = 2, kId3Utf8 = 3 };

struct SyltEntry {
  uint32_t time = 0;
  bool isLineBreak = false;
  std::string bytes;    // byte text
  std::u16string text;  // UTF-16 text
};

struct SyltRecord {
  int frameIndex = -1;
  uint8_t encoding = kId3Bytes;
  std::string language = "XXX";
  bool timeInMs = true;
  uint8_t contentType = 1;
  bool oneEntryPerLine = true;  // no line-break entry: every entry is a line of its own
  std::string description;
  std::u16string descriptionW;
  std::vector<SyltEntry> entries;

  bool IsUtf16() const { return encoding != kId3Bytes; }
};

struct UsltRecord {
  int frameIndex = -1;
  uint8_t encoding = kId3Bytes;
  std::string language = "XXX";
  std::string description, text;
  std::u16string descriptionW, textW;

  bool IsUtf16() const { return encoding != kId3Bytes; }
};

struct ID3v2LyricsInfo {
  std::vector<SyltRecord> sylt;
  std::vector<UsltRecord> uslt;
};

class CID3v2FrameParserBase {
 public:
  virtual ~CID3v2FrameParserBase() = default;
};

class CID3v2FrameParserSynLyrics : public CID3v2FrameParserBase {
 public:
  // Encoding, language, format, content type and description; entries left out.
  virtual Result ParseHeader(std::string_view data, SyltRecord& out) const;
  virtual Result Parse(std::string_view data, SyltRecord& out) const;
  virtual std::string Build(const SyltRecord& record) const;
  virtual bool Matches(const CID3v2Frame& frame, int version, const SyltRecord& record) const;
};

class CID3v2FrameParserUnsynLyrics : public CID3v2FrameParserBase {
 public:
  virtual Result ParseHeader(std::string_view data, UsltRecord& out) const;
  virtual Result Parse(std::string_view data, UsltRecord& out) const;
  virtual std::string Build(const UsltRecord& record) const;
  virtual bool Matches(const CID3v2Frame& frame, int version, const UsltRecord& record) const;
};

bool IsSyltFrameId(std::string_view id);  // "SYLT" or "SLT"
bool IsUsltFrameId(std::string_view id);  // "USLT" or "ULT"

}  // namespace cz
