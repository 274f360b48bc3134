// The one-pass decoding for the view against the plain way of getting there.
#include "encoding/shown_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "encoding/encoded_text.h"
#include "tests/encoding/shown_text_reference.h"

namespace grinmark::testing {
namespace {

// The texts and both position maps are checked apart, so a failure tells whether the characters,
// the byte-to-position map or the position-to-byte map went wrong. A null standIns means none.
void ExpectSameAsReference(const std::string& text, const StandIns* standIns) {
  const SShown fast = ShownFast(text, standIns);
  const SShown reference = ShownByReference(text, standIns);
  EXPECT_TRUE(fast.units == reference.units);
  EXPECT_EQ(fast.bytePos, reference.bytePos);
  EXPECT_EQ(fast.posByte, reference.posByte);
}

// Every single byte, then every lead byte with every second byte, each code
// between line breaks of all three kinds so that they meet every neighbour.
std::string EveryCode() {
  std::string text;
  const char* breaks[] = {"\r\n", "\r", "\n", ""};
  for (unsigned code = 0; code < 0x10000; ++code) {
    // Skips two-byte codes whose first byte would be below 0x81, which is no lead byte; codes
    // under 0x100 are the single bytes.
    if (code >= 0x100 && code < 0x8100) continue;
    if (code >= 0x100) text += static_cast<char>(code >> 8);
    text += static_cast<char>(code & 0xFF);
    // Every fourth code gets no break and touches the next one. Breaks can also join with the
    // codes themselves: 0x09 is followed by "\r" and then by the byte 0x0A, a CR LF pair across
    // two codes.
    text += breaks[code % 4];
  }
  return text;
}

TEST(ShownTextTest, EveryCodeShowsAsTheReferenceShowsIt) {
  const std::string text = EveryCode();
  SCOPED_TRACE("no stand-ins");
  ExpectSameAsReference(text, nullptr);
}

TEST(ShownTextTest, StandInsShowAsTheReferenceShowsThem) {
  // Stand-ins for ordinary, astral, line-break and mark characters, and for
  // what is no character (a raw byte, a lone surrogate, past U+10FFFF).
  const StandIns standIns = {{0xF040, U'😀'},         {0xF041, U'〜'},    {0xF042, U'\r'},
                             {0xF043, U'\n'},        {0xF044, 0xFDD0},   {0xF045, 0xFFFC},
                             {0xF046, 0xD800},       {0xF047, 0x110000}, {0xF048, 0xDC80},
                             {0xF9FC, U'\U0002000B'}};
  std::string text;
  for (const auto& [code, cp] : standIns) {
    for (const char* after : {"", "\n", "\r", "\xF0\x43", "a"}) {
      text += static_cast<char>(code >> 8);
      text += static_cast<char>(code & 0xFF);
      text += after;
    }
  }
  text += "\r\xF0\x43\xF0\x42\n\xF0\x42\xF0\x43";
  text += EveryCode();
  ExpectSameAsReference(text, &standIns);
  const StandIns none;
  ExpectSameAsReference(text, &none);
}

TEST(ShownTextTest, EdgesShowAsTheReferenceShowsThem) {
  // Empty text still has one entry in each map, for its end. The cases with 0x82 cut a character
  // off at the end of the text or before a line break.
  const std::string cases[] = {"",
                               "\r",
                               "\n",
                               "\r\n",
                               "\n\r",
                               "\r\r\n",
                               "\r\n\n",
                               "a\x82",
                               "\x82\r\n",
                               "\x82",
                               "\x81\x40\r\n\xEF\xBF\xBD"};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    ExpectSameAsReference(text, nullptr);
  }
}

TEST(ShownTextTest, TheCorpusShowsAsTheReferenceShowsIt) {
  const std::filesystem::path dir = std::filesystem::path(GRINMARK_CORPUS_DIR) / "sjis";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const CEncodedText text = CEncodedText::FromFile(file);
    ExpectSameAsReference(text.Text(), &text.StandIns());
  }
}

}  // namespace
}  // namespace grinmark::testing
