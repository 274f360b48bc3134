// Conversion speed on Japanese prose in wall-clock time: UTF-8 files read and
// written (big ones in pieces on several threads), a file of every encoding of
// the table read in it and written in it, code page 932 text decoded for
// display and for the view, and inputs decoded in pieces against the whole text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/parallel_pieces.h"
#include "base/shift_jis.h"
#include "encoding/decoded_pieces.h"
#include "encoding/encoded_text.h"
#include "encoding/encoding_table.h"
#include "encoding/file_encoding.h"
#include "encoding/shown_text.h"
#include "engine/progress_sink.h"
#include "tests/encoding/display_text.h"
#include "transforms/input_filters.h"

namespace grinmark {
namespace {

const std::filesystem::path kCorpus = GRINMARK_CORPUS_DIR;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sources repeated up to size bytes, cut back to a character boundary.
std::string Repeat(const std::string& source, std::size_t size, bool utf8) {
  // Repeating an empty source would never make text longer, so the loop below would not end.
  if (source.empty()) return {};
  std::string text;
  while (text.size() < size) text += source;
  // Code page 932 is walked from the start because a trail byte can have the value of a lead byte,
  // so looking backwards from the cut cannot tell a boundary.
  std::size_t end = 0;
  if (utf8) {
    // Stepping back over continuation bytes finds the start of the character that the cut would
    // split. With three-byte characters and size 4, text holds 6 bytes, text[4] is a continuation
    // byte, and end moves back to 3. If text is exactly size bytes long, text[end] is the
    // terminating null, which stops the loop at once.
    end = size;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  } else {
    while (end + StepAt(text, end) <= size) end += StepAt(text, end);
  }
  text.resize(end);
  return text;
}

// When the file cannot be read, ReadFile gives an empty string, Repeat passes it on, and Measure
// skips the run.
std::string Utf8Prose(std::size_t size) {
  return Repeat(ReadFile(kCorpus / "utf8/773_kokoro.utf8.txt"), size, true);
}

std::string Cp932Prose(std::size_t size) {
  std::vector<std::filesystem::path> files;
  // The directory iterator would throw for a missing folder; with this check the text stays empty
  // instead.
  if (std::filesystem::is_directory(kCorpus / "sjis")) {
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus / "sjis")) {
      files.push_back(entry.path());
    }
  }
  // The iterator's order is unspecified, so sorting keeps the joined text the same from run to
  // run.
  std::sort(files.begin(), files.end());
  std::string all;
  for (const auto& file : files) all += ReadFile(file);
  return Repeat(all, size, false);
}

const CEncodedText& Utf8File() {
  // Built at the first call and kept for the later ones; the text to convert arrives as ToFile's
  // or WriteFile's argument.
  static const CEncodedText text = CEncodedText::FromFile("あ");
  return text;
}

template <class Convert>
void Measure(benchmark::State& state, std::string (*prose)(std::size_t), Convert convert) {
  // Made once before the loop, so reading and repeating the corpus is not timed.
  const std::string text = prose(static_cast<std::size_t>(state.range(0)));
  if (text.empty()) {
    state.SkipWithError("no corpus text");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(convert(text));
  // The rate counts input bytes: for the benchmarks fed by Cp932Prose these are code page 932
  // bytes, not the UTF-8 bytes produced.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void FromFileUtf8(benchmark::State& state) {
  Measure(state, Utf8Prose, [](const std::string& t) { return CEncodedText::FromFile(t); });
}
void ToFileUtf8(benchmark::State& state) {
  Measure(state, Cp932Prose, [](const std::string& t) { return Utf8File().ToFile(t); });
}
void ToFileUtf8WithOffsets(benchmark::State& state) {
  std::vector<std::size_t> offsets;
  Measure(state, Cp932Prose, [&](const std::string& t) { return Utf8File().ToFile(t, offsets); });
}
// The pieces that WriteFile hands over are counted, as writing to /dev/null would.
void WriteFileUtf8(benchmark::State& state) {
  Measure(state, Cp932Prose, [](const std::string& t) {
    std::size_t bytes = 0;
    Utf8File().WriteFile(t, [&](std::string_view piece) { bytes += piece.size(); });
    return bytes;
  });
}
// The plain decoding that the tests hold the view's against, for comparison.
void DecodeForDisplay(benchmark::State& state) {
  Measure(state, Cp932Prose,
          [](const std::string& t) { return testing::CDisplayText::Decode(t, nullptr); });
}
// The view's decoding into buffers that it keeps from one text to the next.
void DecodeForView(benchmark::State& state) {
  std::u16string units;
  std::vector<std::uint32_t> posByte;
  Measure(state, Cp932Prose, [&](const std::string& t) {
    units.resize(t.size());
    posByte.resize(t.size() + 1);
    return CShownText::Decode(t, nullptr, units.data(), posByte.data());
  });
}

// The prose of Cp932Prose as a file in encoding.
struct SEncodedProse {
  CEncodedText form;  // the encoding, its stand-ins (none) and escapes
  std::string cp932;
  std::string file;
};

SEncodedProse ProseIn(const CFileEncoding& encoding, std::size_t size) {
  SEncodedProse prose;
  prose.cp932 = Cp932Prose(size);
  prose.form.SetEncoding(encoding, false);
  prose.form.SetLineEnds(ELineEnds::kCrLf);
  prose.file = prose.form.ToFile(prose.cp932);
  return prose;
}

// Reading a file in its encoding, named (no detection) or told from the
// bytes (named false), in bytes of the file.
void Decode(benchmark::State& state, const CFileEncoding* encoding, bool named) {
  const SEncodedProse prose = ProseIn(*encoding, static_cast<std::size_t>(state.range(0)));
  if (prose.cp932.empty()) {
    state.SkipWithError("no corpus text");
    return;
  }
  const CFileEncoding* const read = named ? encoding : nullptr;
  for (auto _ : state) benchmark::DoNotOptimize(CEncodedText::FromFile(prose.file, read));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * prose.file.size()));
}

// Writing the text in the encoding, in bytes of the file.
void Encode(benchmark::State& state, const CFileEncoding* encoding) {
  const SEncodedProse prose = ProseIn(*encoding, static_cast<std::size_t>(state.range(0)));
  if (prose.cp932.empty()) {
    state.SkipWithError("no corpus text");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(prose.form.ToFile(prose.cp932));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * prose.file.size()));
}

// Three cases an encoding of the table, named by its first name.
const bool kEncodingCases = [] {
  for (const CFileEncoding* encoding : CEncodingTable::All()) {
    const std::string name(encoding->Names().front());
    benchmark::RegisterBenchmark(("Decode/" + name).c_str(), Decode, encoding, true)
        ->Arg(4 << 20)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Detect/" + name).c_str(), Decode, encoding, false)
        ->Arg(4 << 20)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Encode/" + name).c_str(), Encode, encoding)
        ->Arg(4 << 20)
        ->UseRealTime();
  }
  return true;
}();

// An input decoded with its lone line ends paired: the whole text, then the
// filter over it, against the plan of the pieces alone and with every piece made.
enum class EPieceWork { kWhole, kPlan, kPlanAndMake };

std::string Utf8LfProse(std::size_t size) {
  std::string text = Utf8Prose(size);
  std::erase(text, '\r');
  return text;
}

std::string Cp932LfProse(std::size_t size) {
  std::string text = Cp932Prose(size);
  std::erase(text, '\r');
  return text;
}

void DecodeAndPair(benchmark::State& state, std::string (*prose)(std::size_t), EPieceWork work) {
  const std::string text = prose(static_cast<std::size_t>(state.range(0)));
  if (text.empty()) {
    state.SkipWithError("no corpus text");
    return;
  }
  CDecodedPieces::SOptions options;
  options.pairLineEnds = true;
  CNullProgressSink sink;
  for (auto _ : state) {
    if (work == EPieceWork::kWhole) {
      CEncodedText whole = CEncodedText::FromFile(text);
      FixReturnCode(whole.Text(), options.capacity, sink);
      benchmark::DoNotOptimize(whole.Text().data());
      continue;
    }
    const std::unique_ptr<CDecodedPieces> pieces = CDecodedPieces::Plan(text, nullptr, options);
    if (work == EPieceWork::kPlanAndMake) {
      RunPieces(pieces->PieceStarts().size(), [&](std::size_t k) { pieces->Make(k); });
    }
    benchmark::DoNotOptimize(pieces->Text().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

const bool kPieceCases = [] {
  const struct {
    const char* name;
    std::string (*prose)(std::size_t);
  } inputs[] = {{"utf8", Utf8Prose},
                {"utf8_lf", Utf8LfProse},
                {"sjis", Cp932Prose},
                {"sjis_lf", Cp932LfProse}};
  const struct {
    const char* name;
    EPieceWork work;
  } works[] = {{"Whole", EPieceWork::kWhole},
               {"PiecesPlan", EPieceWork::kPlan},
               {"PiecesMade", EPieceWork::kPlanAndMake}};
  for (const auto& input : inputs) {
    for (const auto& work : works) {
      benchmark::RegisterBenchmark(
          (std::string("DecodeAndPair/") + work.name + "/" + input.name).c_str(), DecodeAndPair,
          input.prose, work.work)
          ->Arg(64 << 20)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

void Sizes(benchmark::internal::Benchmark* b) {
  // Real time is needed because the default CPU time covers the main thread alone and would miss
  // work done on others.
  b->Arg(64 << 10)->Arg(512 << 10)->Arg(4 << 20)->Arg(32 << 20)->UseRealTime();
}

BENCHMARK(FromFileUtf8)->Apply(Sizes);
BENCHMARK(ToFileUtf8)->Apply(Sizes);
BENCHMARK(ToFileUtf8WithOffsets)->Apply(Sizes);
BENCHMARK(WriteFileUtf8)->Apply(Sizes);
BENCHMARK(DecodeForDisplay)->Apply(Sizes);
BENCHMARK(DecodeForView)->Apply(Sizes);

}  // namespace
}  // namespace grinmark

BENCHMARK_MAIN();
