// Song names of the form "Artist - Title": the media extension dropped, the split at a separator.
#pragma once
#include <string>
#include <string_view>

namespace cz {

// The name without its extension when that is one of the media and lyrics types songs and their
// lyrics files are named with; otherwise the whole name.
std::u16string_view WithoutMediaExtension(std::u16string_view name);

// Split at the first " - ", else the first " － " (full-width hyphen), else the first "-". Without
// a separator the whole name is the title.
struct ArtistTitle {
  std::u16string_view artist;
  std::u16string_view title;
  bool hasSeparator = false;
};
ArtistTitle SplitAtSeparator(std::u16string_view name);

}  // namespace cz
