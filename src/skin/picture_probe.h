// Checks skin pictures without a window system: the size from the header of a BMP, GIF, JPEG or
// PNG file, refusing unknown kinds, cut headers and the sizes the window system refuses. For
// `skin check` and headless loads; drawing needs the window system's decoder.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "window/graphics.h"

namespace cz {

struct PictureSize {
  int32_t width = 0, height = 0;
};

// Null when the bytes are not the start of a picture of a supported kind and sane size.
std::optional<PictureSize> ProbePicture(std::string_view head);

// A bitmap that only knows its size.
class ProbedBitmap final : public IKzBitmap {
 public:
  explicit ProbedBitmap(PictureSize s) : size_(s) {}
  int32_t Width() const override { return size_.width; }
  int32_t Height() const override { return size_.height; }

 private:
  PictureSize size_;
};

class PictureProbeDecoder final : public IBitmapDecoder {
 public:
  std::unique_ptr<IKzBitmap> Decode(const std::u16string& path, const std::u16string& path2x) override;
};

}  // namespace cz
