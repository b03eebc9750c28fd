// "NAME=value" comments of Vorbis and FLAC streams, matched to information keys by their whole
// name without regard to case (ALBUMARTIST is not ALBUM).
#pragma once
#include <span>
#include <string_view>

namespace cz::engine {

struct CommentField {
  std::string_view name;
  const char16_t* key;
};

struct VorbisComment {
  std::string_view name;
  std::string_view value;  // UTF-8
};

// The name before the first '=' and the value after it; a comment without '=' has no value.
VorbisComment SplitVorbisComment(std::string_view comment);

// The key of the field named exactly name, or nullptr.
const char16_t* FindCommentKey(std::span<const CommentField> fields, std::string_view name);

}  // namespace cz::engine
