/*
 * Wraps POSIX file calls behind the program's UTF-16 paths, for reading, replacing, locking and
 * listing files. Reads go through OpenRegularFile, which refuses pipes, devices and folders, and
 * ReadWholeFile then reads up to a size limit. A replacement writes a temporary file beside the
 * target, fsyncs it, renames it over the target and fsyncs the folder. ReplaceFileSpliced does
 * this in one call and can check a FileStamp before copying and before renaming; CReplacementFile
 * splits it into Create, writes through Fd, then Commit or Discard. FileReplaceLock makes writers
 * take turns with flock on whichever file the path names after earlier renames.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "base/text.h"

namespace cz {
namespace {

// Owns one descriptor and closes it on destruction unless release handed it on; a negative value
// holds nothing, so an Fd built from a failed open is harmless.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

// Loops because write may take only part of the data; EINTR retries, and any other error returns
// false with errno left as write set it, which callers read for their messages.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes a hidden name in the target's own folder so the rename stays on one filesystem:
// "/m/song.mp3" gives "/m/.song.mp3." plus 16 random hex digits and ".tmp". With no '/', rfind's
// npos plus one is 0, so the folder is empty and the name is used whole. The base is cut to 200
// bytes, so the name is at most 222 bytes.
std::string TempNameBeside(const std::string& target) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  const std::string folder = target.substr(0, target.rfind('/') + 1);
  const std::string base = target.substr(target.rfind('/') + 1);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(rng()));
  return folder + "." + base.substr(0, 200) + suffix;
}

// Why a file of this mode is no regular file, for messages.
const char16_t* NotRegularReason(mode_t mode) {
  if (S_ISDIR(mode)) return u"is a folder, not a file";
  if (S_ISFIFO(mode)) return u"is a pipe, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return u"is a device, not a regular file";
  if (S_ISSOCK(mode)) return u"is a socket, not a regular file";
  return u"is not a regular file";
}

// Stores "path why" as the last-error text, joined by one space, and returns kLastErrorText so
// callers can return it directly.
Result PathError(std::u16string_view path, std::u16string_view why) {
  SetLastErrorText(std::u16string(path) + u" " + std::u16string(why));
  return kLastErrorText;
}

Result ErrnoError(std::u16string_view path, int err) {
  return PathError(path, u"can't be opened: " + Utf8ToUtf16(std::strerror(err)));
}

}  // namespace

int OpenRegularFile(std::u16string_view path, Result& why) {
  // O_NONBLOCK: opening a pipe without a writer would otherwise wait for ever.
  Fd fd(::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    // ENOTDIR counts as missing: a path running through a non-folder, such as "a.mp3/x", cannot
    // name an existing file.
    why = errno == ENOENT || errno == ENOTDIR ? kFileNotExist : ErrnoError(path, errno);
    return -1;
  }
  struct stat st {};
  // fstat on the open descriptor checks the file actually opened, even if its name changed after
  // the open.
  if (::fstat(fd.get(), &st) != 0) {
    why = ErrnoError(path, errno);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    why = PathError(path, NotRegularReason(st.st_mode));
    return -1;
  }
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  why = kOk;
  // The caller now owns the descriptor and must close it; on every failure path above, Fd closed
  // it.
  return fd.release();
}

bool SameFile(std::u16string_view a, std::u16string_view b) {
  struct stat sa {
  }, sb{};
  // Both stat calls follow links, so a link and its target compare equal; a path that can't be
  // stat'ed makes the answer false.
  return ::stat(NativePath(a).c_str(), &sa) == 0 && ::stat(NativePath(b).c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

Result ReadWholeFile(std::u16string_view path, std::string& out, uint64_t limit) {
  out.clear();
  Result why = kOk;
  Fd fd(OpenRegularFile(path, why));
  if (fd.get() < 0) return why;
  struct stat st {};
  // The fstat size only sizes the first buffer, and a file over the limit is refused rather than
  // cut short.
  if (::fstat(fd.get(), &st) != 0) return kReadFileFailed;
  if (static_cast<uint64_t>(st.st_size) > limit) {
    SetLastErrorText(u"The file is too large (" + IntToText(st.st_size) + u" bytes; at most " +
                     IntToText(static_cast<int64_t>(limit)) + u" are read).");
    return kLastErrorText;
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  // Reads into the buffer's unused tail, growing it in 64 KiB steps capped at limit. A 10240-byte
  // file that grew to 81920 bytes grows to 75776, then 141312, hits end of file at 81920, and is
  // trimmed to that.
  while (true) {
    if (done == out.size()) {
      // The file may have grown since fstat; read on while the limit allows.
      if (out.size() >= limit) break;
      out.resize(std::min<uint64_t>(limit, out.size() + 65536));
    }
    const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A failed read leaves out empty, so callers never see part of a file.
      out.clear();
      return kReadFileFailed;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return kOk;
}

Result ReplaceFile(std::u16string_view path, std::string_view data, unsigned mode) {
  const FilePiece piece{data};
  // One in-memory piece, so no source descriptor is opened.
  return ReplaceFileSpliced(path, std::span(&piece, 1), mode);
}

namespace {

// Copies length bytes from offset of in to the end of out, in the kernel where it can. On failure
// errno says why.
bool CopyRange(int in, uint64_t offset, uint64_t length, int out) {
  off_t from = static_cast<off_t>(offset);
  while (length > 0) {
    // Passing nullptr appends at out's current offset while from advances; each call moves at most
    // 1 GiB.
    const ssize_t n = ::copy_file_range(in, &from, out, nullptr, std::min<uint64_t>(length, 1u << 30), 0);
    if (n > 0) {
      length -= static_cast<uint64_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {  // the file is shorter than the range: it changed under us
      errno = ESTALE;
      return false;
    }
    // Only errors saying the kernel can't copy between these descriptors fall back to read and
    // write; others, such as a full disk, are returned with errno intact.
    if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL) return false;
    // The fallback resumes at from with the remaining length, using a buffer of at most 1 MiB;
    // pread leaves in's own offset untouched.
    std::string buffer(std::min<uint64_t>(length, 1u << 20), '\0');
    while (length > 0) {
      const ssize_t r = ::pread(in, buffer.data(), std::min<uint64_t>(length, buffer.size()), from);
      if (r < 0 && errno == EINTR) continue;
      // End of file before the range is done is reported as ESTALE, the same as a short kernel
      // copy.
      if (r == 0) errno = ESTALE;
      if (r <= 0 || !WriteAll(out, std::string_view(buffer.data(), static_cast<size_t>(r)))) return false;
      from += r;
      length -= static_cast<uint64_t>(r);
    }
  }
  return true;
}

}  // namespace

namespace {

// Modification time in nanoseconds since the epoch, size and inode.
FileStamp StampOfStat(const struct stat& st) {
  return {static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, st.st_size,
          static_cast<int64_t>(st.st_ino)};
}

Result Refused(std::u16string_view path, std::u16string_view reason) {
  SetLastErrorText(std::u16string(path) + u": " + std::u16string(reason) + u"; nothing was written.");
  return kLastErrorText;
}

// A replacement that could not be made, in the words of its code ("Write file FAILED.") with the
// file and the system's reason: a full disk and a read-only folder read differently.
Result ReplaceFailed(Result code, std::u16string_view path, std::u16string_view step, int err) {
  // step is placed directly before the system text, so callers pass it with its own trailing ": "
  // or empty.
  SetLastErrorText(ResultText(code) + u" " + std::u16string(path) + u": " + std::u16string(step) +
                   U16(std::strerror(err)) + u"; the file was left as it was.");
  return kLastErrorText;
}

// Renaming over a file only needs the folder's permission; changing the file is the user's right
// only when they could write it in place. Root passes every access check, so for root a file
// without any write bit counts as one not to be changed.
std::u16string WhyNotWritable(const std::string& target, const struct stat& st) {
  // AT_EACCESS checks as the effective user and group, the ones the write itself would use; the
  // errno text becomes the reason, and an empty result means writable.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return U16(std::strerror(errno));
  if (::geteuid() == 0 && (st.st_mode & 0222) == 0) return u"the file is read-only";
  return {};
}

}  // namespace

Result ReplaceFileSpliced(std::u16string_view path, std::span<const FilePiece> pieces, unsigned mode,
                          const FileStamp* readAs) {
  std::string target = NativePath(path);
  // Through a link the file it points to is replaced; the link stays.
  struct stat link {};
  // Only a link at the final element is resolved; realpath's full path puts the temporary file in
  // the real file's folder, so the rename replaces that file.
  if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (!::realpath(target.c_str(), resolved))
      return ReplaceFailed(kOpenFileFailed, path, u"its link leads nowhere: ", errno);
    target = resolved;
  }
  constexpr std::u16string_view kChanged = u"the file changed since it was read";
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode)) return Refused(path, NotRegularReason(st.st_mode));
    if (const std::u16string why = WhyNotWritable(target, st); !why.empty()) return Refused(path, why);
    // An existing file's permission bits, set-id and sticky included, override the mode passed in;
    // a missing file is created with mode.
    mode = st.st_mode & 07777;
  }
  // A missing file or any stamp difference refuses before any work: a file read at 1000 bytes that
  // now has 1200 is left untouched.
  if (readAs && (!exists || !(StampOfStat(st) == *readAs))) return Refused(path, kChanged);
  bool needSource = false;
  for (const auto& p : pieces) needSource |= p.sourceLength > 0;
  Fd source(needSource ? ::open(target.c_str(), O_RDONLY | O_CLOEXEC) : -1);
  if (needSource && source.get() < 0) return ReplaceFailed(kOpenFileFailed, path, u"", errno);
  // Checked again on the open descriptor, so copied ranges come from the file that was read, not
  // from one renamed in after the first check.
  if (readAs && needSource) {
    struct stat copied {};
    if (::fstat(source.get(), &copied) != 0 || !(StampOfStat(copied) == *readAs)) return Refused(path, kChanged);
  }
  const std::string temp = TempNameBeside(target);
  // O_EXCL never opens an existing file, so a name clash fails instead of writing into another
  // file; the umask narrows mode here until fchmod.
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (fd.get() < 0) return ReplaceFailed(kOpenFileFailed, path, u"no new file can be made in its folder: ", errno);
  // The new file keeps the old one's owner and group where the user may give them (root; a group
  // the user is in); otherwise it is the user's. Changing owners clears set-id bits, so the mode
  // comes after, and it keeps the old mode even where the umask would narrow it.
  if (exists && ::fchown(fd.get(), st.st_uid, st.st_gid) != 0) static_cast<void>(::fchown(fd.get(), -1, st.st_gid));
  bool ok = ::fchmod(fd.get(), mode) == 0;
  // Pieces are appended in order, and the first failure stops the rest with errno kept for the
  // message.
  for (const auto& p : pieces) {
    if (!ok) break;
    ok = p.sourceLength > 0 ? CopyRange(source.get(), p.sourceOffset, p.sourceLength, fd.get())
                            : WriteAll(fd.get(), p.bytes);
  }
  // fsync comes before the rename, so the rename never exposes data that could still be lost; on
  // failure only the temporary file is removed.
  if (!ok || ::fsync(fd.get()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return ReplaceFailed(kWriteFileFailed, path, u"", err);
  }
  // A last stamp check just before the rename; writers that also hold FileReplaceLock cannot come
  // in between.
  if (readAs) {
    struct stat now {};
    if (::stat(target.c_str(), &now) != 0 || !(StampOfStat(now) == *readAs)) {
      ::unlink(temp.c_str());
      return Refused(path, kChanged);
    }
  }
  // close is checked because some filesystems report write errors only then; the rename swaps the
  // target in one step.
  if (::close(fd.release()) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return ReplaceFailed(kWriteFileFailed, path, u"", err);
  }
  // Make the rename itself durable.
  const std::string folder = target.rfind('/') == std::string::npos ? "." : target.substr(0, target.rfind('/') + 1);
  // A folder that can't be opened or synced still gives kOk, since the rename has already
  // happened.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return kOk;
}

Result FileReplaceLock::Lock(std::u16string_view path) {
  // Any earlier lock is dropped first, so one object holds at most one file.
  Unlock();
  const std::string native = NativePath(path);
  const auto failed = [&](const char* reason) {
    SetLastErrorText(std::u16string(path) + u": " + U16(reason));
    return kLastErrorText;
  };
  // Each round follows one replacement made by a writer that held the lock before.
  for (int round = 0; round < 10000; ++round) {
    // O_NONBLOCK keeps the open from waiting on a pipe; a read-only descriptor is enough for
    // flock.
    Fd fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return errno == ENOENT || errno == ENOTDIR ? kFileNotExist : failed(std::strerror(errno));
    struct stat locked {};
    if (::fstat(fd.get(), &locked) != 0) return failed(std::strerror(errno));
    if (!S_ISREG(locked.st_mode)) return PathError(path, NotRegularReason(locked.st_mode));
    // Blocks until other holders let go; a signal interrupting the wait retries it.
    while (::flock(fd.get(), LOCK_EX) != 0)
      if (errno != EINTR) return failed(std::strerror(errno));
    // The writer before may have renamed a new file over the one locked here: lock that one.
    struct stat now {};
    // Matching device and inode means the path still names the locked file. Otherwise fd closes at
    // the end of the round, dropping the stale lock, and the next round opens the new file.
    if (::stat(native.c_str(), &now) == 0 && now.st_dev == locked.st_dev && now.st_ino == locked.st_ino) {
      fd_ = fd.release();
      return kOk;
    }
  }
  // 10000 rounds bound the wait when the file keeps being replaced.
  return failed("the file kept being replaced");
}

void FileReplaceLock::Unlock() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor of the open file releases its lock
  fd_ = -1;
}

FileStamp StampOf(std::u16string_view path) {
  struct stat st {};
  // A file that can't be stat'ed gives the default stamp, with every field -1.
  if (::stat(NativePath(path).c_str(), &st) != 0) return {};
  return StampOfStat(st);
}

FileStamp StampOfOpenFile(int fd) {
  struct stat st {};
  // fstat describes the open file even after its name was renamed or unlinked.
  if (::fstat(fd, &st) != 0) return {};
  return StampOfStat(st);
}

// stat follows links, so a link to a regular file counts as a file; the same holds for the folder
// and size checks below.
bool FileExists(std::u16string_view path) {
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(std::u16string_view path) {
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<uint64_t> FileSize(std::u16string_view path) {
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

bool DeleteFile(std::u16string_view path) { return ::unlink(NativePath(path).c_str()) == 0; }

bool CreateFolders(std::u16string_view path, unsigned mode) {
  std::string p = NativePath(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return false;
  struct stat st {};
  // An existing path ends the recursion: true only for a folder, so a file in the way fails.
  if (::stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = p.rfind('/');
  // Parents are made first; "/a" has its slash at 0 and makes no recursive call.
  if (slash != std::string::npos && slash > 0 && !CreateFolders(PathFromNative(p.substr(0, slash)), mode)) return false;
  // EEXIST counts as success, covering a folder made by someone else between stat and mkdir.
  return ::mkdir(p.c_str(), mode) == 0 || errno == EEXIST;
}

std::vector<FolderEntry> ListFolder(std::u16string_view folder) {
  std::vector<FolderEntry> entries;
  std::string native = NativePath(folder);
  if (native.empty()) native = ".";
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return entries;
  // The slash is added after opendir, only to join entry names into full paths.
  if (native.back() != '/') native.push_back('/');
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry entry;
    entry.name = PathFromNative(name);
    struct stat st {};
    const std::string full = native + std::string(name);
    // lstat marks links first, then stat describes the target; a dangling link gets a zeroed stat
    // and so counts as no folder.
    if (::lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      entry.isSymlink = true;
      if (::stat(full.c_str(), &st) != 0) st = {};
    }
    entry.isFolder = S_ISDIR(st.st_mode);
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  // Compares UTF-16 code units, so "B" sorts before "a".
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

std::optional<std::u16string> FindNoCase(std::u16string_view folder, std::u16string_view name) {
  std::u16string base(folder);
  if (!base.empty() && base.back() != u'/') base.push_back(u'/');
  struct stat st {};
  // lstat finds the exact name even when it is a dangling link, and the folder is then not listed.
  if (::lstat(NativePath(base + std::u16string(name)).c_str(), &st) == 0) return base + std::u16string(name);
  // Among matches under EqualsNoCase, the first in ListFolder's sorted order wins; an empty folder
  // lists the current one.
  for (const auto& e : ListFolder(base.empty() ? u"." : base))
    if (EqualsNoCase(e.name, name)) return base + e.name;
  return std::nullopt;
}

std::u16string FolderOf(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  // Keeps the slash: "a/b.mp3" gives "a/", and a path without a slash gives "", so FolderOf(p) +
  // FileNameOf(p) equals p.
  return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash + 1));
}

std::u16string FileNameOf(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string ExtensionOf(std::u16string_view path) {
  const std::u16string name = FileNameOf(path);
  const size_t dot = name.rfind(u'.');
  // A leading dot is no extension: ".profile" gives "", "a.tar.gz" gives ".gz".
  return dot == std::u16string::npos || dot == 0 ? std::u16string() : name.substr(dot);
}

bool IsAbsolutePath(std::u16string_view path) { return !path.empty() && path[0] == u'/'; }

std::u16string AbsolutePath(std::u16string_view path) {
  if (path.empty() || IsAbsolutePath(path)) return std::u16string(path);
  char cwd[PATH_MAX];
  // If the current folder can't be read, the path comes back unchanged and still relative.
  if (!::getcwd(cwd, sizeof cwd)) return std::u16string(path);
  std::u16string base = PathFromNative(cwd);
  if (base.back() != u'/') base.push_back(u'/');
  return base + std::u16string(path);
}

Result CReplacementFile::Create(std::u16string_view target, unsigned mode) {
  // An earlier pending file is discarded first, so one object has at most one replacement pending.
  Discard();
  std::string resolved = NativePath(target);
  struct stat st {};
  if (::lstat(resolved.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (!::realpath(resolved.c_str(), real)) return ErrnoError(target, errno);
    resolved = real;
  }
  // A missing target is created with mode; an existing one passes on its permission bits.
  if (::stat(resolved.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return PathError(target, NotRegularReason(st.st_mode));
    mode = st.st_mode & 07777;
  }
  std::string temp = TempNameBeside(resolved);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return PathError(target, u"can't be written: " + Utf8ToUtf16(std::strerror(errno)));
  // Members are set only on success, so a failed Create leaves the object empty.
  target_ = std::move(resolved);
  temp_ = std::move(temp);
  fd_ = fd;
  return kOk;
}

Result CReplacementFile::Commit() {
  if (fd_ < 0) return kFailed;
  const bool synced = ::fsync(fd_) == 0;
  // errno from fsync is saved before close can overwrite it, so the message names the first
  // failure.
  const int err = errno;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!synced || !closed || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    const std::u16string why = Utf8ToUtf16(std::strerror(!synced ? err : errno));
    // Discard removes the temporary file; target_ stays set and names the file in the message.
    Discard();
    return PathError(PathFromNative(target_), u"can't be written: " + why);
  }
  // Cleared so a later Discard, such as the destructor's, has no temporary name to unlink.
  temp_.clear();
  const std::string folder = target_.substr(0, target_.rfind('/') + 1);
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return kOk;
}

void CReplacementFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Only the temporary file this object created with O_EXCL is ever removed.
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace cz
