// Throughput of the smile pass with the built-in rules on Japanese prose.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "random_source.h"
#include "smile_mode.h"

namespace {

// The corpus's Shift_JIS novels, concatenated and repeated to size bytes; a
// synthetic text of the same character mix when the corpus is missing.
std::string Prose(std::size_t size) {
  std::string all;
  const std::filesystem::path dir = std::filesystem::path(GRINMARK_CORPUS_DIR) / "sjis";
  if (std::filesystem::is_directory(dir)) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  if (all.empty())
    all = "\x8E\x84\x82\xCD\x8F\x4C\x82\xC5\x82\xB7\x81\x42\x82\xBB\x82\xB5\x82\xC4\x81\x41\r\n";
  std::string text;
  text.reserve(size);
  while (text.size() < size) text.append(all, 0, std::min(all.size(), size - text.size()));
  return text;
}

void BM_SmileBuiltIn(benchmark::State& state) {
  const std::string prose = Prose(static_cast<std::size_t>(state.range(0)));
  grinmark::CSmileMode mode;
  mode.SetDefaultRules();
  mode.SetFrequency(static_cast<int>(state.range(1)));
  grinmark::CNullProgressSink sink;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = prose;
    mode.ClearPlaces();
    grinmark::CRandomSource::Shared().Seed(1);
    state.ResumeTiming();
    const bool ok = mode.Smile(text, 2 * prose.size(), sink);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(prose.size()));
}

BENCHMARK(BM_SmileBuiltIn)
    ->ArgsProduct({{64 << 10, 512 << 10, 4 << 20}, {0, 80, 100}})
    ->ArgNames({"bytes", "frequency"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
