// The URL history file "URLHisty.bin": one fixed record per download ever made, so that a URL
// already fetched is not fetched again while its file exists. A 128-byte header, then records of
// 2672 bytes (UTF-16LE texts of 260 units, 32-bit little-endian integers). The file is bounded:
// larger than 1 MiB or with a foreign header it starts afresh (logged), and recording drops the
// oldest records rather than pass the bound. Each use reads the whole file and a change replaces
// it atomically, under one lock.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "download/download_task.h"
#include "base/sync.h"

namespace cz {

struct UrlHistoryRecord {
  std::u16string url, destination, workingName;
  int32_t kind = 0, saveMode = 0, flags = 0, quiet = 0, state = kTaskFree;
  std::array<int32_t, 7> user{};
  int32_t created = 0, urlKind = 0, reserved = 0, result = 0, status = 0, secondKeyUsed = 0;
  std::u16string secondKey, referrer;

  static UrlHistoryRecord Of(const DownloadTask& task);
  // The URL equal (case matters), URL kind 1, and the same second key rule.
  bool Matches(const DownloadTask& task) const;
};

constexpr size_t kUrlHistoryHeaderSize = 128;
constexpr size_t kUrlHistoryRecordSize = 2672;
constexpr size_t kUrlHistoryTextUnits = 260;
constexpr uint64_t kUrlHistoryMaxBytes = 1048575;
constexpr char16_t kUrlHistoryFileName[] = u"URLHisty.bin";

// The file's bytes as records; false when the header is not this file's (records are then empty).
// Bytes after the last whole record are ignored.
bool ParseUrlHistory(std::string_view bytes, std::vector<UrlHistoryRecord>& records);
std::string SerializeUrlHistory(const std::vector<UrlHistoryRecord>& records);
std::string SerializeUrlHistoryRecord(const UrlHistoryRecord& record);

class CUrlHistory {
 public:
  // path: the file (AppDir + "URLHisty.bin" when empty).
  explicit CUrlHistory(std::u16string path = {});

  // The first record in use that matches; false when none or the file can't be read.
  bool Find(const DownloadTask& task, UrlHistoryRecord& out);
  // Overwrites the first matching record, else the first free one, else appends. 0 or the failure.
  Result Record(const DownloadTask& task);
  const std::u16string& Path() const { return path_; }

 private:
  // The records in the file; a file that is too big or not ours is started afresh.
  Result Load(std::vector<UrlHistoryRecord>& records);

  std::u16string path_;
  Mutex lock_;
};

}  // namespace cz
