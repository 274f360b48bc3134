// Fuzz target: smile-mode lines and a text from the input, smiled by the pass
// and by the plain in-place walk of the tests; both must agree exactly, and
// neither may touch memory outside the text. Where the pass succeeds, the
// stream over the text made piece by piece must agree with it too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mode_file_loader.h"
#include "engine/settings_keys.h"
#include "engine/smile_mode.h"
#include "engine/smile_pass.h"
#include "fuzz/one_thread.h"
#include "fuzz/silent_messages.h"
#include "tests/engine/recording_progress_sink.h"
#include "tests/engine/reference_smile.h"
#include "tests/engine/smile_stream_run.h"

namespace grinmark::testing {
namespace {

// Replaces mode's rules by those of the smile-mode lines (LF-separated), each
// parsed as a line of a file.
void ParseLines(grinmark::CSmileMode& mode, std::string_view lines) {
  grinmark::CModeFileLoader loader(mode.Rules(), mode.MessageSink(), nullptr);
  loader.Load(grinmark::keys::kBuiltInModePath);
  mode.ClearRules();
  for (std::size_t start = 0; start <= lines.size();) {
    const std::size_t end = std::min(lines.find('\n', start), lines.size());
    loader.ParseLine(lines.substr(start, end - start));
    start = end + 1;
  }
}

// Input: frequency byte, capacity byte (its low three bits also choose the
// size of the pass's scan pieces, and whether the text has room to grow in
// place), then smile-mode lines (LF-separated) up to the first 0xFF byte, then the text.
// The capacity byte's high five bits give the stream's piece size, and the
// text's size its stretch size.
int TestOneInput(const std::uint8_t* data, std::size_t size) {
  UseOneThread();
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const int frequency = static_cast<int>(data[0]) - 10;
  const std::size_t slack = data[1];
  const std::string_view rest = input.substr(2);
  const std::size_t split = rest.find('\xFF');
  const std::string_view lines = rest.substr(0, split);
  const std::string text(split == std::string_view::npos ? std::string_view()
                                                         : rest.substr(split + 1));

  grinmark::CSmileMode mode;
  CSilentMessages messages;
  mode.SetMessageSink(&messages);
  ParseLines(mode, lines);
  mode.SetFrequency(frequency);
  const std::size_t capacity = text.size() + slack * 4;

  grinmark::CRandomSource random(static_cast<std::uint32_t>(size));
  const SReferenceResult expected = ReferenceSmile(mode, text, capacity, random);
  const std::uint32_t expectedState = random.State();

  random = CRandomSource(static_cast<std::uint32_t>(size));
  std::string actual = text;
  if (slack & 1) actual.reserve(capacity);
  CRecordingProgressSink progress;
  std::vector<grinmark::SSmiledPlace> places;
  const bool succeeded = grinmark::CSmilePass(mode.Rules(), frequency, (slack & 7) * 3)
                             .Smile(actual, capacity, progress, random, places);

  if (succeeded != expected.succeeded || actual != expected.text || places != expected.places ||
      progress.Positions() != expected.positions || random.State() != expectedState) {
    std::abort();
  }
  // A pass within the capacity is the pass without one: the stream's.
  if (!succeeded) return 0;
  const SStreamResult streamed =
      RunStream(mode, text, static_cast<std::uint32_t>(size), 1 + (slack >> 3),
                1 + text.size() % 13, EFill::kByHelp, static_cast<std::uint32_t>(slack));
  if (streamed.text != actual || streamed.places != places || streamed.state != expectedState) {
    std::abort();
  }
  return 0;
}

}  // namespace
}  // namespace grinmark::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return grinmark::testing::TestOneInput(data, size);
}
