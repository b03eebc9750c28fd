// CLyricsParser: a lyrics file format bound to one document for one load or save.
#pragma once
#include <string_view>

#include "base/result.h"

namespace cz {

class CKzData;

class CLyricsParser {
 public:
  explicit CLyricsParser(CKzData& doc) : doc_(doc) {}
  virtual ~CLyricsParser() = default;
  CLyricsParser(const CLyricsParser&) = delete;
  CLyricsParser& operator=(const CLyricsParser&) = delete;

  virtual Result Save(std::u16string_view path, int textForm) = 0;
  // Reads the document's lyrics address (a file path) into the document.
  virtual Result Load(bool forceEncoding) = 0;
  virtual int GetFormat() const = 0;
  int GetTextForm() const { return textForm_; }

 protected:
  CKzData& doc_;
  int textForm_ = 0;
  int format_ = 0;
};

}  // namespace cz
