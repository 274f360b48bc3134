// The smile pass's walk alone, on one thread, with the built-in rules on
// Japanese prose: the scan is made once, outside the timing, so that the time
// a stop is the walk's own.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/engine/built_in_prose.h"
#include "engine/candidate_index.h"
#include "engine/progress_sink.h"
#include "engine/random_source.h"
#include "engine/smile_mode.h"
#include "engine/smile_walk.h"
#include "engine/stop_scan.h"

namespace {

void BM_SmileWalk(benchmark::State& state) {
  const std::string prose = grinmark::bench::Prose(static_cast<std::size_t>(state.range(0)));
  grinmark::CSmileMode mode;
  mode.SetDefaultRules();
  const grinmark::CCandidateIndex candidates(mode.Rules().Groups());
  const grinmark::CStopScan scan(prose, candidates, 0);
  grinmark::CNullProgressSink sink;
  std::vector<grinmark::SReplacement> replacements;
  std::vector<grinmark::SSmiledPlace> places;
  grinmark::CRandomSource random(1);
  for (auto _ : state) {
    state.PauseTiming();
    replacements.clear();
    places.clear();
    random = grinmark::CRandomSource(1);
    state.ResumeTiming();
    grinmark::CSmileWalk walk(prose, candidates, scan, static_cast<int>(state.range(1)),
                              2 * prose.size(), sink, random, replacements, places);
    const bool ok = walk.Walk();
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(places.data());
  }
  state.counters["ns_per_stop"] = benchmark::Counter(
      static_cast<double>(scan.StopCount()) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Cases(benchmark::internal::Benchmark* b) {
  grinmark::bench::BytesAtFrequencies(b, {64 << 10, 512 << 10, 32 << 20}, {80, 100},
                                      benchmark::kMicrosecond);
}

BENCHMARK(BM_SmileWalk)->Apply(Cases);

}  // namespace
