/*
 * Runs the sound tools through the shell so decoder tests can compare our output with theirs.
 * Sound files become raw signed 16-bit samples read from sox's output, and an SNR in dB scores our
 * samples against them. Encoder commands fail the current test with their combined output when
 * they exit nonzero. Tool lookups stop at the first missing tool, and ffprobe's duration in
 * seconds becomes milliseconds. Paths reach the shell through Quote.
 */
#include "decoder_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "test_support.h"

namespace cz::engine::test {

using cz::test::RunCommand;

// Wraps in single quotes and turns each quote inside into '\'' so the shell rejoins the pieces:
// it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::vector<int16_t> SoxSamples(const std::string& path, const std::string& effects) {
  std::string raw;
  EXPECT_EQ(RunCommand("sox " + Quote(path) + " -t raw -e signed -b 16 - " + effects + " 2>/dev/null", &raw), 0)
      << path;
  // An odd trailing byte is dropped; samples keep the host byte order sox writes raw output in.
  std::vector<int16_t> s(raw.size() / 2);
  std::memcpy(s.data(), raw.data(), s.size() * 2);
  return s;
}

double SnrDb(const std::vector<int16_t>& ours, const std::vector<int16_t>& ref, size_t offset) {
  // -1000 when the offset leaves no reference at all; 200 when noise is zero, so an exact match
  // gets a finite top score.
  if (offset >= ref.size()) return -1000;
  const size_t n = std::min(ours.size(), ref.size() - offset);
  double signal = 0, noise = 0;
  for (size_t i = 0; i < n; ++i) {
    const double r = ref[offset + i], d = double(ours[i]) - r;
    signal += r * r;
    noise += d * d;
  }
  if (noise == 0) return 200;
  return 10 * std::log10(signal / noise);
}

bool Make(const std::string& command) {
  std::string out;
  // Stderr is merged into the captured output so a failure message shows what the tool printed.
  const int rc = RunCommand(command + " 2>&1", &out);
  EXPECT_EQ(rc, 0) << command << "\n" << out;
  return rc == 0;
}

bool HaveTools(const std::vector<std::string>& tools) {
  for (const auto& t : tools)
    if (RunCommand("command -v " + t + " >/dev/null 2>&1") != 0) return false;
  return true;
}

int64_t ProbeMs(const std::string& path) {
  std::string out;
  if (RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " + Quote(path), &out) != 0) return -1;
  char* end = nullptr;
  const double s = std::strtod(out.c_str(), &end);
  // strtod leaves end at the start on empty or non-numeric output, giving -1; 1.2345 s becomes
  // 1234.5 + 0.5 and truncates to 1235 ms.
  return end == out.c_str() ? -1 : static_cast<int64_t>(s * 1000 + 0.5);
}

}  // namespace cz::engine::test
