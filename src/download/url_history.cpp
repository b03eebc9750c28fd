/*
 * Reads and writes the fixed-layout URL history file and finds or records one download's entry in
 * it. Records are parsed from, and serialized to, little-endian bytes field by field at fixed
 * offsets, so the two directions must keep the same order. CUrlHistory's Find and Record each take
 * the lock and call Load for every record in the file, then search. Record then rewrites the whole
 * file through ReplaceFile. Load fills in the default path on first use, and it replaces a file
 * that is too big or has a foreign header with a bare header.
 */
#include "download/url_history.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/app_paths.h"
#include "platform/files.h"
#include "base/byte_reader.h"
#include "base/text.h"
#include "runtime/log.h"

namespace cz {
namespace {

// Written at the start of every file and compared on parse; a file with any other header text is
// treated as foreign.
constexpr char16_t kHeaderText[] = u"Download URL History File VERSION 1.2.5";

// The text as UTF-16LE, zero-filled up to exactly kUrlHistoryHeaderSize bytes. The 39 units take
// 78 bytes, so the padding also supplies the zero unit that ends the text when it is read back.
std::string HeaderBytes() {
  std::string header;
  AppendUtf16LittleEndian(header, kHeaderText);
  header.resize(kUrlHistoryHeaderSize, '\0');
  return header;
}

int32_t ReadInt(std::string_view b, size_t at) { return int32_t(Le32(b, at)); }

// Appends the four bytes lowest first: 258 becomes 02 01 00 00, and -1 becomes FF FF FF FF.
void PutInt(std::string& b, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Up to the first zero unit of a 260-unit field.
std::u16string ReadText(std::string_view b, size_t at) {
  // substr is clamped to the data's end, so a field at the end of the data is read short instead
  // of throwing, as long as at is within the size.
  std::u16string text = Utf16FromLittleEndian(b.substr(at, 2 * kUrlHistoryTextUnits));
  if (const size_t end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
  return text;
}

// Cut to 259 units and zero-padded.
void PutText(std::string& b, std::u16string_view text) {
  std::string field;
  // One unit is held back so each stored field ends in at least one zero unit, which ReadText
  // relies on. A 300-unit URL is stored as its first 259 units.
  AppendUtf16LittleEndian(field, text.substr(0, kUrlHistoryTextUnits - 1));
  field.resize(2 * kUrlHistoryTextUnits, '\0');
  b += field;
}

}  // namespace

// Copies the task field by field; reserved stays 0, and secondKeyUsed is normalized to 0 or 1.
UrlHistoryRecord UrlHistoryRecord::Of(const DownloadTask& t) {
  UrlHistoryRecord r;
  r.url = t.url;
  r.destination = t.destination;
  r.workingName = t.workingName;
  r.kind = t.kind;
  r.saveMode = t.saveMode;
  r.flags = t.flags;
  r.quiet = t.quiet;
  r.state = t.state;
  r.user = t.user;
  r.created = t.created;
  r.urlKind = t.urlKind;
  r.result = t.result;
  r.status = t.status;
  r.secondKeyUsed = t.secondKeyUsed ? 1 : 0;
  r.secondKey = t.secondKey;
  r.referrer = t.referrer;
  return r;
}

bool UrlHistoryRecord::Matches(const DownloadTask& t) const {
  // Compared as stored: a long URL or key is kept cut to 259 units.
  const auto stored = [](std::u16string_view s) { return s.substr(0, kUrlHistoryTextUnits - 1); };
  // Only records whose urlKind equals kUrlHttp can match, so a record of another kind is never
  // found or overwritten by URL.
  if (url != stored(t.url) || urlKind != kUrlHttp) return false;
  if ((secondKeyUsed != 0) != t.secondKeyUsed) return false;
  // A task without a second key matches only records without one; with a key, the keys must be
  // equal after the same 259-unit cut.
  return !t.secondKeyUsed || secondKey == stored(t.secondKey);
}

bool ParseUrlHistory(std::string_view bytes, std::vector<UrlHistoryRecord>& records) {
  records.clear();
  if (bytes.size() < kUrlHistoryHeaderSize) return false;
  // ReadText takes up to 520 bytes here, past the 128-byte header, but stops at the first zero
  // unit, which the header's padding supplies.
  if (ReadText(bytes, 0) != kHeaderText) return false;
  // Stops when less than one whole record remains. For example, 128 + 2·2672 + 100 bytes gives two
  // records, and the last 100 bytes are dropped.
  for (size_t at = kUrlHistoryHeaderSize; at + kUrlHistoryRecordSize <= bytes.size(); at += kUrlHistoryRecordSize) {
    const std::string_view b = bytes.substr(at, kUrlHistoryRecordSize);
    UrlHistoryRecord r;
    r.url = ReadText(b, 0);
    // Offsets mirror the serializer: texts of 520 bytes at 0, 520 and 1040; 4-byte integers from
    // 1560; the seven user values at 1580–1604; more integers up to 1628; then texts at 1632 and
    // 2152, ending at 2672.
    r.destination = ReadText(b, 520);
    r.workingName = ReadText(b, 1040);
    r.kind = ReadInt(b, 1560);
    r.saveMode = ReadInt(b, 1564);
    r.flags = ReadInt(b, 1568);
    r.quiet = ReadInt(b, 1572);
    r.state = ReadInt(b, 1576);
    for (size_t i = 0; i < r.user.size(); ++i) r.user[i] = ReadInt(b, 1580 + 4 * i);
    r.created = ReadInt(b, 1608);
    r.urlKind = ReadInt(b, 1612);
    r.reserved = ReadInt(b, 1616);
    r.result = ReadInt(b, 1620);
    r.status = ReadInt(b, 1624);
    r.secondKeyUsed = ReadInt(b, 1628);
    r.secondKey = ReadText(b, 1632);
    r.referrer = ReadText(b, 2152);
    records.push_back(std::move(r));
  }
  return true;
}

std::string SerializeUrlHistoryRecord(const UrlHistoryRecord& r) {
  std::string b;
  b.reserve(kUrlHistoryRecordSize);
  PutText(b, r.url);
  PutText(b, r.destination);
  PutText(b, r.workingName);
  for (int32_t v : {r.kind, r.saveMode, r.flags, r.quiet, r.state}) PutInt(b, v);
  for (int32_t v : r.user) PutInt(b, v);
  // The reserved slot is always written as 0, whatever the record held.
  for (int32_t v : {r.created, r.urlKind, int32_t{0}, r.result, r.status, r.secondKeyUsed}) PutInt(b, v);
  PutText(b, r.secondKey);
  PutText(b, r.referrer);
  return b;
}

std::string SerializeUrlHistory(const std::vector<UrlHistoryRecord>& records) {
  std::string bytes = HeaderBytes();
  for (const auto& r : records) bytes += SerializeUrlHistoryRecord(r);
  return bytes;
}

CUrlHistory::CUrlHistory(std::u16string path) : path_(std::move(path)) {}

Result CUrlHistory::Load(std::vector<UrlHistoryRecord>& records) {
  if (path_.empty()) path_ = AppDir() + kUrlHistoryFileName;
  records.clear();
  const std::optional<uint64_t> size = FileSize(path_);
  if (!size) return kOk;  // no history yet
  std::string bytes;
  // An oversized file is not read at all, and it falls through to the rewrite below together with
  // a file whose header fails to parse.
  if (*size <= kUrlHistoryMaxBytes) {
    if (const Result r = ReadWholeFile(path_, bytes, kUrlHistoryMaxBytes); r != kOk) {
      CZ_LOG_FAILURE(u"Can't Open file: %s !", path_);
      return kOpenFileFailed;
    }
    if (ParseUrlHistory(bytes, records)) return kOk;
  }
  CZ_LOG_FAILURE(u"The download history %s was too big or not a history file: it starts afresh", path_);
  // The bad file is replaced by a bare header with mode 0600; records stays empty, so the caller
  // carries on with no history.
  if (ReplaceFile(path_, HeaderBytes(), 0600) != kOk) {
    CZ_LOG_FAILURE(u"Write file: %s FAILED!", path_);
    return kWriteFileFailed;
  }
  return kOk;
}

bool CUrlHistory::Find(const DownloadTask& task, UrlHistoryRecord& out) {
  // The lock covers load, search and (in Record) the rewrite, so within this process a Find never
  // interleaves with a Record.
  std::lock_guard lock(lock_);
  std::vector<UrlHistoryRecord> records;
  if (Load(records) != kOk) return false;
  for (auto& r : records) {
    // Free records are skipped even when their URL matches.
    if (r.state != kTaskFree && r.Matches(task)) {
      out = std::move(r);
      return true;
    }
  }
  return false;
}

Result CUrlHistory::Record(const DownloadTask& task) {
  std::lock_guard lock(lock_);
  std::vector<UrlHistoryRecord> records;
  if (const Result r = Load(records); r != kOk) return r;
  UrlHistoryRecord record = UrlHistoryRecord::Of(task);
  // A matching record is reused first, so one URL keeps a single record. Otherwise a free slot is
  // reused before the file grows.
  auto slot = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.Matches(task); });
  if (slot == records.end())
    slot = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.state == kTaskFree; });
  if (slot != records.end()) {
    *slot = std::move(record);
  } else {
    // (1048575 − 128) / 2672 = 392 records, which with the header is 1047552 bytes, under the
    // bound Load enforces.
    constexpr size_t kMaxRecords = (kUrlHistoryMaxBytes - kUrlHistoryHeaderSize) / kUrlHistoryRecordSize;
    // Drops the oldest records from the front, just enough that the push below leaves exactly
    // kMaxRecords. With 392 records, one is erased and the total is again 392.
    if (records.size() >= kMaxRecords)
      records.erase(records.begin(), records.begin() + (records.size() - kMaxRecords + 1));
    records.push_back(std::move(record));
  }
  if (ReplaceFile(path_, SerializeUrlHistory(records), 0600) != kOk) {
    CZ_LOG_FAILURE(u"WriteFile: URLHistory.bin FAILED!");
    return kWriteFileFailed;
  }
  return kOk;
}

}  // namespace cz
