// What the "lyrics" verbs share: loading a file the way the program does, and JSON output.
#pragma once
#include <string>
#include <string_view>

#include "cli/cli_args.h"
#include "lyrics/kz_data.h"

namespace cz::cli {

// The options every lyrics verb that reads a file knows.
inline const std::vector<std::string> kLyricsLoadOptions = {"--song-length", "--encoding"};

// CKzData::OpenFile with --song-length and --encoding (a name, alias, display name or row id);
// returns the result code.
Result OpenLyricsFile(CKzData& doc, const CliArgs& args, const std::string& path);
// --encoding's value: a name, alias, display name or row id; or a usage error.
int EncodingIdFromName(const std::string& name);
// A whole number that fits 32 bits, or a usage error naming what.
int32_t ParseInt32(const std::string& text, const std::string& what);

std::string JsonString(std::u16string_view text);
// The document as one JSON object (header fields, the timed lines and the file order).
std::string DocumentJson(const CKzData& doc);

}  // namespace cz::cli
