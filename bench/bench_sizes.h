// The sizes the benchmarks run at, one rule for all of them:
// ZUL_BENCH_SMALL=1 in the environment (the short runs of CI) wins and runs
// 2,000 records; otherwise ZUL_BENCH_N (one size or a comma list, e.g.
// 10000,100000,1000000) gives the record counts; without it each benchmark
// runs at its own default sizes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace zp::bench {

inline bool small_run() { return std::getenv("ZUL_BENCH_SMALL") != nullptr; }

// The record counts of one benchmark whose own sizes are `defaults`.
inline std::vector<long> record_counts(const std::vector<long>& defaults) {
  if (small_run()) return {2000};
  std::vector<long> out;
  if (const char* n = std::getenv("ZUL_BENCH_N")) {
    std::stringstream in(n);
    for (std::string part; std::getline(in, part, ',');)
      if (const long v = std::atol(part.c_str()); v > 0) out.push_back(v);
  }
  return out.empty() ? defaults : out;
}

// Registers one run of `b` per record count.
inline void each_record_count(benchmark::internal::Benchmark* b, const std::vector<long>& defaults) {
  for (const long n : record_counts(defaults)) b->Arg(n);
}

}  // namespace zp::bench
