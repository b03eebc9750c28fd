// Files and folders. Paths are the program's wide text with '/' separators.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace cz {

// Reads a whole regular file. Missing: kFileNotExist; not a regular file, unopenable or larger
// than limit: kLastErrorText with the path or the sizes and the reason in the last-error slot.
Result ReadWholeFile(std::u16string_view path, std::string& out, uint64_t limit = 64u << 20);

// Replaces the file with data: written to a temporary file in the same folder, flushed and
// renamed over the original, so a crash or a full disk leaves the old file whole. A new file gets
// mode (before the umask); an existing one keeps its mode, and its owner and group where the user
// may set them. An existing file the user could not write in place (mode 0444, another user's
// file; for root, a file without any write bit) is refused with kLastErrorText ("path: reason").
// Every other failure is kLastErrorText too: "Write file FAILED." (or "Open file FAILED." when
// no new file could be made beside it), the path and the system's reason (a full disk, a read-only
// folder...).
Result ReplaceFile(std::u16string_view path, std::string_view data, unsigned mode = 0644);

// One piece of a replacement: bytes from memory, or (sourceLength > 0) a range of the file being
// replaced, copied without passing through memory.
struct FilePiece {
  std::string_view bytes;
  uint64_t sourceOffset = 0;
  uint64_t sourceLength = 0;
};
// Tells whether a file changed since it was last read: modification time, size and inode.
struct FileStamp {
  int64_t mtimeNs = -1, size = -1, inode = -1;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(std::u16string_view path);  // all -1 when the file is missing
FileStamp StampOfOpenFile(int fd);            // the file as it was opened, wherever its name went

// ReplaceFile whose new content is the pieces in order: large files keep most of their bytes while
// a part of them changes, and the old file stays whole until the new one is complete. With
// readAs, the file must still be the one that was read (same stamp) when it is copied and when
// the new one is renamed over it; otherwise nothing is written (kLastErrorText).
Result ReplaceFileSpliced(std::u16string_view path, std::span<const FilePiece> pieces, unsigned mode = 0644,
                          const FileStamp* readAs = nullptr);

// An exclusive lock on a file held for a whole read-check-write-rename, so that writers of the
// same file (other processes, other threads) take turns instead of one losing the other's change.
// Readers need none: a replacement is atomic. Every writer of a file that others may write at the
// same time (a song's tags) takes it.
class FileReplaceLock {
 public:
  FileReplaceLock() = default;
  ~FileReplaceLock() { Unlock(); }
  FileReplaceLock(const FileReplaceLock&) = delete;
  FileReplaceLock& operator=(const FileReplaceLock&) = delete;
  // Waits until the lock is held on the file the path names. kFileNotExist; kLastErrorText
  // ("path: reason") when it cannot be opened, is not a regular file or cannot be locked.
  Result Lock(std::u16string_view path);
  void Unlock();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Opens a file for reading without waiting on a pipe or a device, and refuses anything but a
// regular file. -1 on failure, why then kFileNotExist, or kLastErrorText with the path and the
// reason in the last-error slot.
int OpenRegularFile(std::u16string_view path, Result& why);
// True when both paths name one file (same device and inode, links followed).
bool SameFile(std::u16string_view a, std::u16string_view b);

// A file's new content, written to a temporary file beside it and renamed over it by Commit, so
// that the old file stays whole until the new one is complete. Links are followed; a target that
// exists and is not a regular file is refused. An uncommitted temporary file is removed: nothing
// else is ever deleted.
class CReplacementFile {
 public:
  CReplacementFile() = default;
  ~CReplacementFile() { Discard(); }
  CReplacementFile(const CReplacementFile&) = delete;
  CReplacementFile& operator=(const CReplacementFile&) = delete;

  // kLastErrorText with the target and the reason on failure.
  Result Create(std::u16string_view target, unsigned mode = 0644);
  int Fd() const { return fd_; }
  // Closes the temporary file (its descriptor is gone afterwards) and renames it over the target.
  Result Commit();
  void Discard();

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
};

bool FileExists(std::u16string_view path);  // a regular file
bool FolderExists(std::u16string_view path);
std::optional<uint64_t> FileSize(std::u16string_view path);
bool DeleteFile(std::u16string_view path);
// Creates the folder and its parents; mode for the folders it creates.
bool CreateFolders(std::u16string_view path, unsigned mode = 0755);

struct FolderEntry {
  std::u16string name;
  bool isFolder = false;
  bool isSymlink = false;
};
// The entries of a folder sorted by name ('.' and '..' left out); empty when unreadable.
std::vector<FolderEntry> ListFolder(std::u16string_view folder);

// The path of name inside folder: the exact name when it exists, else the first entry that equals
// it without regard to case; nullopt when neither exists.
std::optional<std::u16string> FindNoCase(std::u16string_view folder, std::u16string_view name);

// Path pieces: the folder with its trailing '/', the last element, the extension with its dot.
std::u16string FolderOf(std::u16string_view path);
std::u16string FileNameOf(std::u16string_view path);
std::u16string ExtensionOf(std::u16string_view path);
bool IsAbsolutePath(std::u16string_view path);
// The path made absolute against the current folder ("." and ".." left as they are); an empty path
// stays empty.
std::u16string AbsolutePath(std::u16string_view path);

}  // namespace cz
