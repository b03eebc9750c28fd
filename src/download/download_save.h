// Saving a finished download: the bytes go to a working name in the destination's folder, created
// new (O_EXCL, O_NOFOLLOW: a link planted there is never followed), flushed, and renamed into place
// only when complete. An existing file is replaced only in overwrite mode and only when it is a
// regular file; otherwise the first free numbered name "name(n).ext" is taken, without a moment in
// which another file could be overwritten.
#pragma once
#include <string>
#include <string_view>

#include "download/download_task.h"

namespace cz {

// Writes bytes for the task: its destination's folder, else that folder once created, else
// fallbackDir. The task's destination and working name become the ones used. 0 or 37.
Result SaveDownload(DownloadTask& task, std::string_view bytes, std::u16string_view fallbackDir);

}  // namespace cz
