// Where the program's files live.
#pragma once
#include <string>

namespace cz {

// The writable folder with a trailing '/': $CADENZO_HOME, else $XDG_DATA_HOME/cadenzo/, else
// ~/.local/share/cadenzo/. Created (mode 0700) on first use. Read once per process.
const std::u16string& AppDir();

// Read-only resources (skins, language files, demo content) with a trailing '/': the install's
// share/cadenzo/ beside the executable's bin/, else the build tree's resources/ (data/ with the
// skins' bitmaps rendered), else the source tree's data/.
const std::u16string& ResourceDir();

// The running executable's folder with a trailing '/'.
std::u16string ExecutableDir();

}  // namespace cz
