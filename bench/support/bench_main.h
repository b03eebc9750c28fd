// A benchmark binary's main: runs the registered benchmarks, then prints each ratio of our code's
// time to its peer's, measured in the same run.
#pragma once
#include <string>
#include <vector>

namespace cz::bench {

struct Ratio {
  std::string label;
  std::string ours;  // full benchmark names, as Google Benchmark prints them
  std::string peer;
  std::string aim;  // the target, printed beside the figure
};

int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios);

// A private CADENZO_HOME for benchmarks that touch the program's files.
std::string UseTemporaryHome();

}  // namespace cz::bench
