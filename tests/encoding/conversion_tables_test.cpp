// The tables written at build time against ICU's converters at test time,
// code by code over every code they hold.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/shift_jis.h"
#include "encoding/jis_maps.h"
#include "encoding/utf8.h"
#include "tests/encoding/cp932_codes.h"
#include "tests/encoding/icu_conversion.h"

namespace grinmark::testing {
namespace {

// The one code point that ICU decodes bytes to, or nullopt.
std::optional<char32_t> OneCharByIcu(const std::string& bytes, const char* icuName) {
  // One code point is at most two UTF-16 units, and two units count only as a high surrogate
  // followed by a low one. Bytes that ICU reads as two separate characters therefore give nullopt,
  // just as undecodable ones do.
  const std::optional<std::u16string> units = DecodedByIcu(bytes, icuName);
  if (!units || units->empty() || units->size() > 2) return std::nullopt;
  if (units->size() == 1) return (*units)[0];
  const char32_t high = (*units)[0], low = (*units)[1];
  if (high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF) return std::nullopt;
  // Each surrogate carries ten bits: D83D DCD9 gives 0x10000 + (0x3D << 10) + 0xD9 = 0x1F4D9.
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// 0x82A0 becomes the bytes 82 A0, while 0xB1 becomes the one byte B1 with no zero byte before it.
std::string BytesOf(unsigned code) {
  std::string bytes;
  if (code >= 0x100) bytes += static_cast<char>(code >> 8);
  bytes += static_cast<char>(code & 0xFF);
  return bytes;
}

std::string Utf8Of(char32_t cp) {
  char bytes[4];
  return std::string(bytes, utf8::Write(bytes, cp));
}

// Bytes below 0x80 are themselves, where ICU's table rotates three controls.
TEST(ConversionTablesTest, EveryCodeDecodesAsIcuDecodesItAndEveryCodePointEncodesToARoundTrip) {
  for (unsigned code = 0; code < 0x10000; ++code) {
    const bool single = code < 0x100 && !IsLeadByte(static_cast<unsigned char>(code));
    const bool pair = IsLeadByte(static_cast<unsigned char>(code >> 8)) &&
                      IsTrailByte(static_cast<unsigned char>(code & 0xFF));
    if (!single && !pair) {
      // A code that is neither a single byte nor a lead and trail byte is not put to ICU, which
      // could read its two bytes as two characters. The table itself has to refuse it.
      ASSERT_EQ(DecodeCode(code), std::nullopt) << std::hex << code;
      continue;
    }
    const std::optional<char32_t> want =
        code < 0x80 ? std::optional<char32_t>(code) : OneCharByIcu(BytesOf(code), "windows-932");
    ASSERT_EQ(DecodeCode(code), want) << std::hex << code;
  }
  for (char32_t cp = 0; cp < 0x10000; ++cp) {
    // Surrogates are not characters and have no well-formed UTF-8 that could be handed to ICU.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    // Stays empty unless ICU's bytes for cp decode to cp again, so a one-way mapping, whose bytes
    // decode to another character, is expected to have no code.
    std::optional<unsigned> want;
    if (cp < 0x80) {
      want = cp;
    } else if (const std::optional<std::string> bytes = ConvertedByIcu(Utf8Of(cp), "windows-932");
               bytes && (bytes->size() == 1 || bytes->size() == 2) &&
               OneCharByIcu(*bytes, "windows-932") == cp) {
      const auto first = static_cast<unsigned char>((*bytes)[0]);
      want = bytes->size() == 1 ? first : (first << 8) | static_cast<unsigned char>((*bytes)[1]);
    }
    ASSERT_EQ(EncodeCodePoint(cp), want) << std::hex << unsigned(cp);
  }
}

TEST(ConversionTablesTest, EveryJisX0212CodeDecodesAsIcuDecodesItAndComesBack) {
  const CJisMaps& jis = CJisMaps::Instance();
  std::size_t characters = 0;
  for (unsigned first = 0x21; first <= 0x7E; ++first) {
    for (unsigned second = 0x21; second <= 0x7E; ++second) {
      const unsigned code = (first << 8) | second;
      // EUC-JP writes a JIS X 0212 character as 8F and then both code bytes with the high bit set:
      // 0x3021 becomes 8F B0 A1.
      const std::string euc = {'\x8F', static_cast<char>(first | 0x80),
                               static_cast<char>(second | 0x80)};
      const char32_t cp = OneCharByIcu(euc, "EUC-JP").value_or(0);
      ASSERT_EQ(jis.X0212Char(code), cp) << std::hex << code;
      if (cp == 0) continue;
      ++characters;
      // The first code of the character, which is this one or one before it.
      const unsigned back = jis.X0212Of(cp);
      ASSERT_LE(back, code) << std::hex << code;
      ASSERT_EQ(jis.X0212Char(back), cp) << std::hex << code;
    }
  }
  // Without this count the loop would also pass if ICU decoded nothing and the table held nothing
  // but zeros.
  EXPECT_GT(characters, 5000u);
  // Hiragana belong to JIS X 0208, so 0 is the answer for a character without a code here.
  EXPECT_EQ(jis.X0212Of(U'あ'), 0u);
  EXPECT_EQ(jis.X0212Of(0), 0u);
}

}  // namespace
}  // namespace grinmark::testing
