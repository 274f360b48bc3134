// Runs every input filter, the HTML export and the selection effects on the
// input, with a small capacity and a frequency taken from its first byte, and
// checks them against the literal references and their invariants.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/shift_jis.h"
#include "engine/random_source.h"
#include "engine/smile_mode.h"
#include "fuzz/fuzz_check.h"
#include "tests/transforms/reference_transforms.h"
#include "transforms/html_export.h"
#include "transforms/input_filters.h"
#include "transforms/selection_effects.h"

namespace grinmark::testing {
namespace {

// The inputs are small, so the quadratic references keep up.
constexpr std::size_t kMaxInput = 4096;

std::size_t Count(const std::string& text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// Every CR is followed by LF and every LF preceded by CR.
bool OnlyCRLF(const std::string& text) {
  for (std::size_t p = 0; p < text.size(); ++p) {
    if (text[p] == '\r' && (p + 1 == text.size() || text[p + 1] != '\n')) return false;
    if (text[p] == '\n' && (p == 0 || text[p - 1] != '\r')) return false;
  }
  return true;
}

// Every lead byte has a second byte of the trail range after it.
bool WholeCharacters(const std::string& text) {
  for (std::size_t p = 0; p < text.size(); ++p) {
    if (!IsLeadByte(text[p])) continue;
    if (p + 1 == text.size() || static_cast<unsigned char>(text[p + 1]) < 0x40) return false;
    ++p;
  }
  return true;
}

// Runs a filter and its literal reference on input; returns the result after
// checking that both agree.
template <typename Fast, typename Literal>
std::string Filtered(const std::string& input, Fast fast, Literal literal) {
  std::string text = input, expected = input;
  CNullProgressSink sink;
  Check(fast(text, sink));
  literal(expected, sink);
  Check(text == expected);
  return text;
}

void CheckFilters(const std::string& input, std::size_t capacity) {
  const std::string html = Filtered(
      input, [&](std::string& t, CProgressSink& s) { return CutHTML(t, capacity, s); },
      [](std::string& t, CProgressSink& s) { return ReferenceCutHTML(t, s); });
  Check(html.size() <= input.size());

  const std::string comments = Filtered(
      input, [&](std::string& t, CProgressSink& s) { return CutCPPComments(t, capacity, s); },
      [](std::string& t, CProgressSink& s) { return ReferenceCutCPPComments(t, s); });
  Check(comments.size() <= input.size());

  const std::string lines = Filtered(
      input, [&](std::string& t, CProgressSink& s) { return FixReturnCode(t, capacity, s); },
      [&](std::string& t, CProgressSink& s) { return ReferenceFixReturnCode(t, capacity, s); });
  if (input.size() >= capacity) {
    Check(lines == input);
  } else {
    Check(lines.size() <= capacity);
    // Only reaching the capacity leaves a lone CR or LF behind.
    if (lines.size() < capacity) Check(OnlyCRLF(lines));
  }
}

// Undoes the escapes of a page's body: the text with every CR LF as LF.
std::string Unescape(std::string_view body) {
  std::string text;
  for (std::size_t p = 0; p < body.size();) {
    bool decoded = false;
    for (const auto& [escape, c] : {std::pair<std::string_view, char>{"&lt;", '<'},
                                    {"&gt;", '>'},
                                    {"&amp;", '&'},
                                    {"&quot;", '"'}}) {
      if (body.substr(p).starts_with(escape)) {
        text += c;
        p += escape.size();
        decoded = true;
        break;
      }
    }
    if (!decoded) text += body[p++];
  }
  return text;
}

std::string WithLFLineEnds(const std::string& text) {
  std::string result;
  for (std::size_t p = 0; p < text.size(); ++p) {
    if (!(text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n')) result += text[p];
  }
  return result;
}

void CheckHTML(const std::string& input, std::size_t capacity) {
  std::string page = input, expected = input;
  CNullProgressSink sink;
  const bool converted = ConvertToHTML(page, capacity, sink);
  Check(converted == ReferenceConvertToHTML(expected, capacity, sink));
  if (!converted) return;
  Check(page == expected);
  Check(page.size() <= 3 * capacity);
  Check(page.size() >= 153);
  Check(Unescape(std::string_view(page).substr(129, page.size() - 153)) == WithLFLineEnds(input));
  const std::string file = ToTextModeFile(page);
  Check(file.size() == page.size() + Count(page, '\n'));
  Check(Count(file, '\n') == Count(page, '\n'));
}

void CheckEffects(const std::string& input, int frequency) {
  CSmileMode mode;
  mode.SetFrequency(frequency);
  const std::uint32_t second = static_cast<std::uint32_t>(input.size() * 2654435761u);
  CRandomSource random(second);

  std::string masked = input, expectedMask = input;
  mode.SetZenkaku(frequency % 2 ? "\x81\x9C" : "?");
  mode.SetHankaku("*");
  if (mode.Zenkaku().size() != 2) {
    // A mask of the wrong length is refused, with the text untouched and
    // nothing drawn; the callers repair the masks first.
    const std::uint32_t state = random.State();
    Check(!Mask(masked, mode.Zenkaku(), mode.Hankaku(), frequency, random));
    Check(masked == input && random.State() == state);
    mode.RepairMasks();
  }
  random = CRandomSource(second);
  Check(Mask(masked, mode.Zenkaku(), mode.Hankaku(), frequency, random));
  ReferenceMask(expectedMask, frequency, mode.Zenkaku(), mode.Hankaku(), second);
  Check(masked == expectedMask);
  Check(masked.size() == input.size());

  std::string deleted = input, expectedDelete = input;
  random = CRandomSource(second);
  Check(RandomDelete(deleted, frequency, random));
  ReferenceRandomDelete(expectedDelete, frequency, second);
  Check(deleted == expectedDelete);
  // A lead byte takes any byte after it, even a blank, into its character.
  if (WholeCharacters(input)) {
    for (const char blank : {' ', '\t', '\r', '\n'})
      Check(Count(deleted, blank) == Count(input, blank));
  }

  std::string reversed = input;
  Check(Reverse(reversed));
  Check(reversed.size() == input.size());
  if (OnlyCRLF(input) && WholeCharacters(input)) {
    Check(Reverse(reversed));
    Check(reversed == input);
  }
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxInput) return 0;
  const std::uint8_t control = data[0];
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  // From one below the length to room for every byte to double.
  std::size_t capacity = input.size() + control % (input.size() + 2);
  if (capacity > 0) --capacity;
  CheckFilters(input, capacity);
  CheckHTML(input, std::max<std::size_t>(capacity, 51));
  CheckEffects(input, control % 101);
  return 0;
}

}  // namespace
}  // namespace grinmark::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return grinmark::testing::TestOneInput(data, size);
}
