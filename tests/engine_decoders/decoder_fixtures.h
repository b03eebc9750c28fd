// Songs made at test time by the reference encoders, and the helpers that compare our decoding
// with the reference decoders'.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace cz::engine::test {

// 16-bit samples of any sound file as sox reads them (interleaved).
std::vector<int16_t> SoxSamples(const std::string& path, const std::string& effects = "");
// Signal-to-noise ratio in dB of ours against ref from sample ref[offset] on, over the shorter.
double SnrDb(const std::vector<int16_t>& ours, const std::vector<int16_t>& ref, size_t offset = 0);
// A shell word.
std::string Quote(const std::string& s);
// Runs a command; fails the test with its output when it does not succeed.
bool Make(const std::string& command);
bool HaveTools(const std::vector<std::string>& tools);
// ffprobe's duration in ms, -1 when it has none.
int64_t ProbeMs(const std::string& path);

}  // namespace cz::engine::test
