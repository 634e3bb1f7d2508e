#pragma once
// Times each step of a benchmark's loop on its own and reports, beside the mean, what one step costs
// at the median and at the 95th percentile (counters "median ms" and "p95 ms"): a hand that moves feels
// the late frames, which a mean hides. The measure's time is the steps' own (manual time), so what a
// loop does between steps is not counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

namespace quorvel {

class StepTimes {
 public:
  explicit StepTimes(benchmark::State& state) : state_(state) { milliseconds_.reserve(state.max_iterations); }
  StepTimes(const StepTimes&) = delete;
  StepTimes& operator=(const StepTimes&) = delete;
  ~StepTimes() { report(); }

  template <typename Step>
  void time(Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state_.SetIterationTime(took.count());
    milliseconds_.push_back(took.count() * 1000);
  }

 private:
  void report() {
    if (milliseconds_.empty()) return;
    std::vector<double> sorted = milliseconds_;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t count = sorted.size();
    const double median = count % 2 == 1 ? sorted[count / 2] : (sorted[count / 2 - 1] + sorted[count / 2]) / 2;
    // The nearest-rank percentile: 95 % of the steps took at most this long.
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * double(count)));
    state_.counters["median ms"] = median;
    state_.counters["p95 ms"] = sorted[std::max<std::size_t>(rank, 1) - 1];
  }

  benchmark::State& state_;
  std::vector<double> milliseconds_;
};

}  // namespace quorvel
