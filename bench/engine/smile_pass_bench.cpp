// Throughput of the smile pass with the built-in rules on Japanese prose, in
// wall-clock time: on every thread the pass may use, and on one.
#include <benchmark/benchmark.h>

#include "base/parallel_pieces.h"
#include "bench/engine/built_in_prose.h"
#include "engine/candidate_index.h"
#include "engine/random_source.h"
#include "engine/smile_mode.h"
#include "engine/stop_scan.h"

namespace {

// How many stops the pass's walk visits on text with mode's rules.
std::size_t StopsOf(const grinmark::CSmileMode& mode, const std::string& text) {
  const grinmark::CCandidateIndex candidates(mode.Rules().Groups());
  return grinmark::CStopScan(text, candidates, 0).StopCount();
}

void BM_SmileBuiltIn(benchmark::State& state, std::size_t threads) {
  // 0: as many as the machine has.
  grinmark::SetThreadLimit(threads);
  const std::string prose = grinmark::bench::Prose(static_cast<std::size_t>(state.range(0)));
  grinmark::CSmileMode mode;
  mode.SetDefaultRules();
  mode.SetFrequency(static_cast<int>(state.range(1)));
  grinmark::CNullProgressSink sink;
  grinmark::CRandomSource random(1);
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = prose;
    mode.ClearPlaces();
    random = grinmark::CRandomSource(1);
    state.ResumeTiming();
    const bool ok = mode.Smile(text, 2 * prose.size(), sink, random);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(prose.size()));
  // The whole pass's time a stop; against frequency 0 (where the walk takes no
  // draw's branch) it shows what the walk costs a stop.
  state.counters["ns_per_stop"] = benchmark::Counter(
      static_cast<double>(StopsOf(mode, prose)) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  grinmark::SetThreadLimit(0);
}

void Cases(benchmark::internal::Benchmark* b) {
  grinmark::bench::BytesAtFrequencies(b, {64 << 10, 512 << 10, 4 << 20, 32 << 20, 64 << 20},
                                      {0, 80, 100}, benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(BM_SmileBuiltIn, all_threads, 0)->Apply(Cases);
BENCHMARK_CAPTURE(BM_SmileBuiltIn, one_thread, 1)->Apply(Cases);

}  // namespace

BENCHMARK_MAIN();
