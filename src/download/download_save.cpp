/*
 * WriteNew creates and fills one new file, deleting it again on any failure; SaveDownload finds a
 * folder where that works, then renames the working file into place.
 */
#include "download/download_save.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"
#include "base/text.h"
#include "runtime/log.h"

namespace cz {
namespace {

bool WriteNew(const std::u16string& path, std::string_view bytes) {
  const std::string native = NativePath(path);
  // O_EXCL makes an existing name fail with EEXIST, which SaveDownload takes as the sign to try
  // another name.
  const int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;  // errno tells the caller why
  bool ok = true;
  while (ok && !bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, so the loop always ends.
    ok = n > 0;
    if (ok) bytes.remove_prefix(static_cast<size_t>(n));
  }
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(native.c_str());
    // EIO replaces whatever the failed call or unlink left, so the caller doesn't read a failed
    // write as EEXIST.
    errno = EIO;
  }
  return ok;
}

bool IsRegularOrMissing(const std::u16string& path) {
  struct stat st {};
  if (lstat(NativePath(path).c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

}  // namespace

Result SaveDownload(DownloadTask& task, std::string_view bytes, std::u16string_view fallbackDir) {
  bool written = false;
  // Step 0 uses the destination's folder as it is, step 1 after creating it, step 2 the fallback
  // folder; an empty fallback ends the search.
  for (int step = 0; step < 3 && !written; ++step) {
    if (step == 1) {
      CreateFolders(FolderOf(task.destination));
    } else if (step == 2) {
      std::u16string dir(fallbackDir);
      if (dir.empty()) break;
      if (dir.back() != u'/') dir += u'/';
      CreateFolders(dir);
      task.destination = dir + FileNameOf(task.destination);
    }
    // Another writer may take the free name first: then the next one.
    for (int tries = 0; tries < 100 && !written; ++tries) {
      task.workingName = MakeUniquePath(task.destination + u".@m@");
      written = WriteNew(task.workingName, bytes);
      if (!written && errno != EEXIST) break;
    }
  }
  if (!written) {
    CZ_LOG_FAILURE(u"Write file: %s FAILED!", task.destination);
    return kWriteFileFailed;
  }
  const std::string working = NativePath(task.workingName);
  // In overwrite mode an existing folder or link at the destination sends the file to the numbered
  // branch; the other modes always take that branch.
  if (task.saveMode == kSaveOverwrite && IsRegularOrMissing(task.destination)) {
    if (rename(working.c_str(), NativePath(task.destination).c_str()) == 0) return kOk;
  } else {
    const std::u16string wanted = task.destination;
    // RENAME_NOREPLACE fails with EEXIST instead of replacing: n 0 tries the name itself, then
    // name(1).ext and so on.
    for (int n = 0; n < 100000; ++n) {
      const std::u16string candidate = n == 0 ? wanted : NumberedPath(wanted, n);
      if (renameat2(AT_FDCWD, working.c_str(), AT_FDCWD, NativePath(candidate).c_str(), RENAME_NOREPLACE) == 0) {
        task.destination = candidate;
        return kOk;
      }
      if (errno != EEXIST) break;
    }
  }
  CZ_LOG_FAILURE(u"Write file: %s FAILED!", task.destination);
  unlink(working.c_str());
  return kWriteFileFailed;
}

}  // namespace cz
