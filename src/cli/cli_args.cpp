/*
 * Splits one verb's words into positional words and --options, answers questions about them and
 * throws UsageError for anything a verb can't accept. The constructor does all the parsing once.
 * Expect, Flag, Option, Options and CheckAllUsed only read the two vectors it fills, so a verb
 * usually calls CheckAllUsed and Expect before doing any work. The free helpers turn option text
 * into a checked integer, an output file or a server address, and report bad input as UsageError
 * in the same way.
 */
#include "cli/cli_args.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace cz::cli {

CliArgs::CliArgs(std::vector<std::string> words, std::vector<std::string> flags) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // After a lone "--", every remaining word is positional, even one that starts with "--".
    if (w == "--") {
      positional_.insert(positional_.end(), words.begin() + i + 1, words.end());
      break;
    }
    // Only words longer than two characters that start with "--" are options, so "-o" and "-" stay
    // positional; TakeOutput relies on this.
    if (w.size() > 2 && w.starts_with("--")) {
      // There are three forms: "--name=value" (the value may be empty), a listed flag with an
      // empty value, or "--name value", which takes the next word even if that word begins with
      // "--".
      const size_t eq = w.find('=');
      std::string name = w.substr(0, eq);
      if (eq != std::string::npos) {
        options_.emplace_back(name, w.substr(eq + 1));
      } else if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
        options_.emplace_back(name, "");
      } else {
        if (i + 1 >= words.size()) throw UsageError{"option " + name + " needs a value"};
        options_.emplace_back(name, words[++i]);
      }
      continue;
    }
    positional_.push_back(w);
  }
}

const std::vector<std::string>& CliArgs::Expect(size_t n) const {
  if (positional_.size() != n) throw UsageError{"expected " + std::to_string(n) + " arguments"};
  return positional_;
}

bool CliArgs::Flag(const std::string& name) const {
  return std::any_of(options_.begin(), options_.end(), [&](const auto& o) { return o.first == name; });
}

// An option may repeat, and the loop keeps overwriting, so "--a 1 --a 2" yields "2".
std::optional<std::string> CliArgs::Option(const std::string& name) const {
  std::optional<std::string> value;
  for (const auto& o : options_)
    if (o.first == name) value = o.second;
  return value;
}

std::vector<std::string> CliArgs::Options(const std::string& name) const {
  std::vector<std::string> values;
  for (const auto& o : options_)
    if (o.first == name) values.push_back(o.second);
  return values;
}

void CliArgs::CheckAllUsed(const std::vector<std::string>& known) const {
  for (const auto& o : options_)
    if (std::find(known.begin(), known.end(), o.first) == known.end()) throw UsageError{"unknown option " + o.first};
}

int64_t ParseInteger(const std::string& text, const std::string& what) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // The empty check is needed because strtoll on "" returns 0 with end already at the terminator.
  // strtoll also skips leading white space, so " 12" gives 12, while "12x" fails and out-of-range
  // text sets ERANGE.
  if (text.empty() || *end != '\0' || errno == ERANGE) throw UsageError{what + " must be a whole number: " + text};
  return v;
}

std::optional<std::string> TakeOutput(const CliArgs& args, std::vector<std::string>& words) {
  std::optional<std::string> out = args.Option("--output");
  for (size_t i = 0; i < words.size(); ++i) {
    // Only the first "-o" is taken, and it wins over --output. Both words are erased, so
    // {"a.mp3","-o","x.wav"} leaves {"a.mp3"} with the output "x.wav".
    if (words[i] != "-o") continue;
    if (i + 1 >= words.size()) throw UsageError{"-o needs a file"};
    out = words[i + 1];
    words.erase(words.begin() + static_cast<ptrdiff_t>(i), words.begin() + static_cast<ptrdiff_t>(i) + 2);
    break;
  }
  return out;
}

void ParseServer(const std::string& text, std::string& host, int& port) {
  // The split is at the last colon, so "[::1]:8080" gives host "::1" and port 8080. Brackets are
  // stripped only when both are present around something, and an empty host (a leading colon) is
  // rejected.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) throw UsageError{"--server wants HOST:PORT: " + text};
  host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const int64_t p = ParseInteger(text.substr(colon + 1), "PORT");
  if (p < 1 || p > 65535) throw UsageError{"PORT must be 1 to 65535: " + text};
  port = static_cast<int>(p);
}

}  // namespace cz::cli
