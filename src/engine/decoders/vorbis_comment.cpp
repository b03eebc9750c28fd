/*
 * Splits a Vorbis comment at its first '=' and finds its name's information key in a table by
 * case-insensitive whole-name comparison.
 */
#include "engine/decoders/vorbis_comment.h"

#include "base/text.h"

namespace cz::engine {

VorbisComment SplitVorbisComment(std::string_view comment) {
  // "A=b=c" gives name "A" and value "b=c".
  const size_t eq = comment.find('=');
  if (eq == std::string_view::npos) return {comment, {}};
  return {comment.substr(0, eq), comment.substr(eq + 1)};
}

const char16_t* FindCommentKey(std::span<const CommentField> fields, std::string_view name) {
  for (const CommentField& f : fields)
    if (EqualsNoCaseAscii(f.name, name)) return f.key;
  return nullptr;
}

}  // namespace cz::engine
