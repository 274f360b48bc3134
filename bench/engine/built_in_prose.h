// Input of the smile pass's benchmarks: the corpus's Shift_JIS prose at a size,
// and the sizes and frequencies that each benchmark runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/corpus_text.h"

namespace grinmark::bench {

// The corpus's Shift_JIS novels sampled evenly to size bytes, so that every
// size holds the same mix; a synthetic line when the corpus is missing.
inline std::string Prose(std::size_t size) {
  std::string all = Joined("sjis", ".txt");
  if (all.empty())
    all = "\x8E\x84\x82\xCD\x8F\x4C\x82\xC5\x82\xB7\x81\x42\x82\xBB\x82\xB5\x82\xC4\x81\x41\r\n";
  return Sized(all, size);
}

// The cases of a smile benchmark: every size of text in bytes at every
// frequency, in real time.
inline benchmark::internal::Benchmark* BytesAtFrequencies(
    benchmark::internal::Benchmark* b, const std::vector<std::int64_t>& bytes,
    const std::vector<std::int64_t>& frequencies, benchmark::TimeUnit unit) {
  return b->ArgsProduct({bytes, frequencies})
      ->ArgNames({"bytes", "frequency"})
      ->Unit(unit)
      ->UseRealTime();
}

}  // namespace grinmark::bench
