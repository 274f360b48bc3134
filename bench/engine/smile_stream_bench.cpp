// The smile pass as a stream beside the pass over the whole text: the text's
// pieces are made by workers (a copy into place) while the calling thread
// walks, or on one thread by the walk's help, with the built-in rules on
// Japanese prose. The stretches are counted, not built.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/parallel_pieces.h"
#include "base/shift_jis.h"
#include "bench/engine/built_in_prose.h"
#include "engine/random_source.h"
#include "engine/smile_mode.h"
#include "engine/smile_stream.h"

namespace {

constexpr std::size_t kPieceBytes = std::size_t(1) << 20;
constexpr std::size_t kStretchBytes = std::size_t(256) << 10;

// Starts of pieces of about kPieceBytes, each after a byte that is not a lead byte.
std::vector<std::size_t> PieceStarts(const std::string& text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t at = kPieceBytes; at < text.size(); at += kPieceBytes) {
    while (at < text.size() && !grinmark::IsSureCharStart(text, at)) ++at;
    if (at < text.size()) starts.push_back(at);
  }
  return starts;
}

void BM_SmileStream(benchmark::State& state, std::size_t threads) {
  grinmark::SetThreadLimit(threads);
  const std::string prose = grinmark::bench::Prose(static_cast<std::size_t>(state.range(0)));
  const std::vector<std::size_t> starts = PieceStarts(prose);
  grinmark::CSmileMode mode;
  mode.SetDefaultRules();
  mode.SetFrequency(static_cast<int>(state.range(1)));
  std::string text(prose.size(), '\0');
  grinmark::CRandomSource random(1);
  std::size_t resultBytes = 0;
  for (auto _ : state) {
    random = grinmark::CRandomSource(1);
    resultBytes = 0;
    grinmark::CSmileStream stream(mode, text, starts, random);
    auto make = [&](std::size_t k) {
      const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : prose.size();
      std::memcpy(text.data() + starts[k], prose.data() + starts[k], end - starts[k]);
      stream.PieceReady(k);
    };
    // On one thread the walk's help makes the pieces, else workers do.
    std::size_t made = 0;
    auto help = [&] {
      if (threads != 1 || made == starts.size()) return false;
      make(made++);
      return true;
    };
    std::thread makers;
    if (threads != 1) makers = std::thread([&] { grinmark::RunPieces(starts.size(), make); });
    stream.Walk([&](grinmark::SSmiledStretch&& stretch) { resultBytes += stretch.OutLength(); },
                kStretchBytes, help);
    if (makers.joinable()) makers.join();
    benchmark::DoNotOptimize(resultBytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(prose.size()));
  grinmark::SetThreadLimit(0);
}

void Cases(benchmark::internal::Benchmark* b) {
  grinmark::bench::BytesAtFrequencies(b, {4 << 20, 64 << 20}, {80, 100}, benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_SmileStream, all_threads, 0)->Apply(Cases);
BENCHMARK_CAPTURE(BM_SmileStream, one_thread, 1)->Apply(Cases);

}  // namespace
