#pragma once
// How a benchmark's work grows with its size, so that a step that grows
// faster than its input shows at once. A benchmark runs at two sizes or
// more, at least a factor of ten apart, smallest first (as Arg() lists
// them), and notes each run's time; every run above the smallest size
// reports, as counter NAME_growth, the exponent k of time ~ size^k measured
// against the median time of the smallest size's runs: 1.0 is linear, 2.0
// quadratic.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace pelmora::bench {

// Notes `seconds`, the time of all the run's iterations of the work NAME at
// `size`, and reports its growth exponent when a smaller size ran before.
inline void ReportGrowth(benchmark::State& state, const std::string& name, double size,
                         double seconds) {
  // per work: per size, the time of one iteration in each run
  static std::map<std::string, std::map<double, std::vector<double>>> runs;
  double perIteration = seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  auto& sizes = runs[name];
  sizes[size].push_back(perIteration);
  auto [smallest, times] = *sizes.begin();
  if (size <= smallest) return;
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  state.counters[name + "_growth"] = std::log(perIteration / times[times.size() / 2]) / std::log(size / smallest);
}

}  // namespace pelmora::bench
