// Which file a GET names, and opening it without ever leaving the served folder.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cz {

// The relative path of a decoded URL path: "/files/" + a lyrics file's path, or "/kzver.xml".
// Refused (nullopt): other prefixes, empty, "." or ".." elements, NUL bytes, other extensions.
std::optional<std::string> ServedRelativePath(std::string_view urlPath);

// Opens a relative path below the folder rootFd element by element without following any
// symbolic link; a regular file only. -1 when refused or missing.
int OpenBelow(int rootFd, const std::string& relative);

// Reads an open file whole when it is a regular file of at most limit bytes; st gets its status.
bool ReadRegularFile(int fd, int64_t limit, std::string& out, struct stat& st);

}  // namespace cz
