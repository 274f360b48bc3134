#include "cp932_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace grinmark {
namespace {

const CCp932Codec& Codec() { return CCp932Codec::Instance(); }

// --- Single codes: Windows code page 932, not JIS Shift_JIS.

struct RoundTripCase {
  unsigned code;
  char32_t cp;
};

TEST(Cp932CodecTest, RoundTripCodesDecodeAndEncode) {
  const RoundTripCase cases[] = {
      {0x00, 0x0000},   {0x1A, 0x001A},   {0x1C, 0x001C},  {0x5C, U'\\'},   {0x7E, U'~'},
      {0x7F, 0x007F},   {0xB1, U'ｱ'},     {0xDF, U'ﾟ'},    {0x82A0, U'あ'}, {0x8160, U'～'},
      {0x817C, U'－'},  {0x815F, U'＼'},  {0x8D5C, U'構'}, {0x8740, U'①'},  {0xFA5C, U'纊'},
      {0xF040, 0xE000}, {0xF9FC, 0xE757},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << c.code);
    EXPECT_EQ(Codec().DecodeCode(c.code), std::optional<char32_t>(c.cp));
    EXPECT_EQ(Codec().EncodeCodePoint(c.cp), std::optional<unsigned>(c.code));
  }
}

TEST(Cp932CodecTest, DuplicateCodesDecodeButEncodeToTheCanonicalCode) {
  // NEC-selected IBM extensions duplicate the IBM extensions.
  const struct {
    unsigned duplicate;
    char32_t cp;
    unsigned canonical;
  } cases[] = {{0xED40, U'纊', 0xFA5C}, {0xEEFC, U'＂', 0xFA57}};
  for (const auto& c : cases) {
    EXPECT_EQ(Codec().DecodeCode(c.duplicate), std::optional<char32_t>(c.cp));
    EXPECT_EQ(Codec().EncodeCodePoint(c.cp), std::optional<unsigned>(c.canonical));
  }
}

TEST(Cp932CodecTest, CodePointsWithoutRoundTripHaveNoCode) {
  // U+301C and U+2212 reach 0x8160 and 0x817C only by best fit; U+00A5 and
  // U+203E reach 0x5C and 0x7E only by best fit.
  for (const char32_t cp : {U'〜', U'−', U'¥', U'‾', U'傪', U'📙', char32_t(0x200D),
                            char32_t(0xFE0F), char32_t(0xE758), char32_t(0xFFFD)}) {
    EXPECT_EQ(Codec().EncodeCodePoint(cp), std::nullopt) << std::hex << "U+" << unsigned(cp);
  }
}

TEST(Cp932CodecTest, CodesThatDoNotDecode) {
  for (const unsigned code :
       {0x80u, 0xA0u, 0xFDu, 0xFFu, 0x81u, 0xE0u, 0x8540u, 0xEB40u, 0xFC4Cu, 0x4141u, 0x10000u}) {
    EXPECT_EQ(Codec().DecodeCode(code), std::nullopt) << std::hex << "0x" << code;
  }
}

TEST(Cp932CodecTest, EveryEncodingDecodesBackToItsCodePoint) {
  for (char32_t cp = 0; cp < 0x10000; ++cp) {
    const auto code = Codec().EncodeCodePoint(cp);
    if (code) {
      ASSERT_EQ(Codec().DecodeCode(*code), std::optional<char32_t>(cp)) << unsigned(cp);
    }
  }
}

TEST(Cp932CodecTest, UserAreaCodesRunInOrderOverTheWholePrivateUseRange) {
  const auto& codes = Codec().UserAreaCodes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), 0xF040);
  EXPECT_EQ(codes.back(), 0xF9FC);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    ASSERT_EQ(Codec().DecodeCode(codes[i]), std::optional<char32_t>(0xE000 + i)) << i;
  }
}

// --- Whole texts.

#define FFFD "\xEF\xBF\xBD"

TEST(Cp932CodecTest, Cp932ToUtf8ReplacesWhatDoesNotDecode) {
  const struct {
    std::string cp932;
    std::string utf8;
  } cases[] = {
      {"", ""},
      {"abc\r\n\x1A", "abc\r\n\x1A"},
      {"\x82\xA0\xB1\x83\x5C", "あｱソ"},
      {"\x81\x60\x81\x7C", "～－"},
      {"a\x82", "a" FFFD},      // lead byte at the end
      {"\x85\x40x", FFFD "x"},  // unassigned pair: one character
      {"\x82\n", FFFD "\n"},    // lead byte before a non-trail byte
      {"a\x80\xA0\xFD"
       "b",
       "a" FFFD FFFD FFFD "b"},
      {"\xF0\x40", "\xEE\x80\x80"},  // user-defined area decodes as private use
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Codec().Cp932ToUtf8(c.cp932), c.utf8) << testing::PrintToString(c.cp932);
  }
}

TEST(Cp932CodecTest, Utf8ToCp932RefusesWhatHasNoRoundTrip) {
  const struct {
    std::string utf8;
    std::optional<std::string> cp932;
  } cases[] = {
      {"", std::string()},
      {"aあｱ", std::string("a\x82\xA0\xB1")},
      {"\xEF\xBB\xBF"
       "あ",
       std::string("\x82\xA0")},  // byte-order mark dropped
      {"～", std::string("\x81\x60")},
      {"〜", std::nullopt},
      {"あ📙", std::nullopt},
      {"あ\xE3\x81", std::nullopt},  // truncated sequence
      {"\xC0\xAF", std::nullopt},    // overlong
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Codec().Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
  }
}

}  // namespace
}  // namespace grinmark
