// Throughput of the input filters and the HTML export on real Shift_JIS text:
// prose (little or nothing for a filter to do) and the markup and C sources
// each filter is made for, repeated or sampled to the size under test.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/corpus_text.h"
#include "transforms/html_export.h"
#include "transforms/input_filters.h"

namespace {

using namespace grinmark;
using grinmark::bench::Joined;
using grinmark::bench::Sized;
namespace fs = std::filesystem;

using Transform = bool (*)(std::string&, std::size_t, CProgressSink&);

const std::string& Source(const char* name) {
  static const std::string prose = Joined("sjis", ".txt");
  static const std::string html = Joined("html", ".html");
  static const std::string crlfSources = Joined("csrc", ".crlf.h") + Joined("csrc", ".crlf.cc");
  static const std::string lfSources = Joined("csrc", "lisp.h") + Joined("csrc", "ktab.cc");
  const std::string_view n(name);
  return n == "html"           ? html
         : n == "crlf_sources" ? crlfSources
         : n == "lf_sources"   ? lfSources
                               : prose;
}

bool ToHTML(std::string& text, std::size_t capacity, CProgressSink& sink) {
  return ConvertToHTML(text, capacity, sink);
}

// Ignores every report; takes the positions, as a progress window does, when
// reported.
class CBenchSink final : public CProgressSink {
 public:
  explicit CBenchSink(bool reported) : m_bReported(reported) {}
  void SetCaption(const std::string&) override {}
  void SetPos(int percent) override { benchmark::DoNotOptimize(percent); }
  bool WantsPositions() const override { return m_bReported; }

 private:
  bool m_bReported;
};

void BM_Transform(benchmark::State& state, Transform transform, const char* source,
                  bool reported = false) {
  const std::string& corpus = Source(source);
  if (corpus.empty()) {
    state.SkipWithError("corpus not found");
    return;
  }
  const std::string input = Sized(corpus, static_cast<std::size_t>(state.range(0)));
  // Room for FixReturnCode to pair every line end, and for the page.
  const std::size_t capacity = 2 * input.size() + 1024;
  CBenchSink sink(reported);
  // Kept across iterations, so that freeing the last result is not timed.
  std::string text;
  for (auto _ : state) {
    state.PauseTiming();
    text = input;
    state.ResumeTiming();
    transform(text, capacity, sink);
    benchmark::DoNotOptimize(text.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}

#define SIZES                         \
  Arg(64 << 10)                       \
      ->Arg(512 << 10)                \
      ->Arg(4 << 20)                  \
      ->Arg(32 << 20)                 \
      ->Unit(benchmark::kMicrosecond) \
      ->UseRealTime()

BENCHMARK_CAPTURE(BM_Transform, CutHTML_prose, CutHTML, "prose")->SIZES;
BENCHMARK_CAPTURE(BM_Transform, CutHTML_html, CutHTML, "html")->SIZES;
BENCHMARK_CAPTURE(BM_Transform, CutCPPComments_prose, CutCPPComments, "prose")->SIZES;
BENCHMARK_CAPTURE(BM_Transform, CutCPPComments_crlf_sources, CutCPPComments, "crlf_sources")->SIZES;
BENCHMARK_CAPTURE(BM_Transform, CutCPPComments_lf_sources, CutCPPComments, "lf_sources")->SIZES;
BENCHMARK_CAPTURE(BM_Transform, FixReturnCode_prose, FixReturnCode, "prose")->SIZES;
BENCHMARK_CAPTURE(BM_Transform, FixReturnCode_lf_sources, FixReturnCode, "lf_sources")->SIZES;
BENCHMARK_CAPTURE(BM_Transform, FixReturnCode_lf_sources_reported, FixReturnCode, "lf_sources",
                  true)
    ->SIZES;
BENCHMARK_CAPTURE(BM_Transform, ConvertToHTML_prose, ToHTML, "prose")->SIZES;
BENCHMARK_CAPTURE(BM_Transform, ConvertToHTML_html, ToHTML, "html")->SIZES;

}  // namespace

BENCHMARK_MAIN();
