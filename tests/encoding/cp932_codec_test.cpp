/*
 * Checks the code page 932 conversions at two levels: single codes through the tables, then whole
 * texts through CCp932Codec and CCp932Bulk. The single-code tests fix which codes pair up both
 * ways, which only decode, and which do neither. DecodeCode and EncodeCodePoint, checked there,
 * then serve as the building blocks of two plain reference converters. The bulk loops run on
 * random texts from fixed seeds and must give the same bytes and findings as those references.
 */
#include "encoding/cp932_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "encoding/cp932_bulk.h"
#include "encoding/utf8.h"
#include "tests/encoding/cp932_codes.h"

namespace grinmark::testing {
namespace {

const CCp932Codec& Codec() { return CCp932Codec::Instance(); }

// --- Single codes: Windows code page 932, not JIS Shift_JIS.

struct SRoundTripCase {
  // A code and a code point that must map to each other in both directions.
  unsigned code;
  char32_t cp;
};

// The controls 0x1A, 0x1C and 0x7F must stay themselves. The last two rows are the ends of the
// user-defined area, which maps onto U+E000 to U+E757.
TEST(Cp932CodecTest, RoundTripCodesDecodeAndEncode) {
  const SRoundTripCase cases[] = {
      {0x00, 0x0000},   {0x1A, 0x001A},   {0x1C, 0x001C},  {0x5C, U'\\'},   {0x7E, U'~'},
      {0x7F, 0x007F},   {0xB1, U'ｱ'},     {0xDF, U'ﾟ'},    {0x82A0, U'あ'}, {0x8160, U'～'},
      {0x817C, U'－'},  {0x815F, U'＼'},  {0x8D5C, U'構'}, {0x8740, U'①'},  {0xFA5C, U'纊'},
      {0xF040, 0xE000}, {0xF9FC, 0xE757},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "code 0x" << c.code);
    EXPECT_EQ(DecodeCode(c.code), std::optional<char32_t>(c.cp));
    EXPECT_EQ(EncodeCodePoint(c.cp), std::optional<unsigned>(c.code));
  }
}

// Two codes share one character here, so encoding has to settle on one of them: 0xED40 decodes to
// the same kanji as 0xFA5C but comes back as 0xFA5C. Text that holds the duplicate therefore
// changes its bytes on a trip through Unicode.
TEST(Cp932CodecTest, DuplicateCodesDecodeButEncodeToTheCanonicalCode) {
  // NEC-selected IBM extensions duplicate the IBM extensions.
  const struct {
    unsigned duplicate;
    char32_t cp;
    unsigned canonical;
  } cases[] = {{0xED40, U'纊', 0xFA5C}, {0xEEFC, U'＂', 0xFA57}};
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeCode(c.duplicate), std::optional<char32_t>(c.cp));
    EXPECT_EQ(EncodeCodePoint(c.cp), std::optional<unsigned>(c.canonical));
  }
}

// U+E758 is the first code point past the user-defined area. U+FFFD must have no code either, or
// the mark for undecodable bytes could be written back as if it were a character of the text.
TEST(Cp932CodecTest, CodePointsWithoutRoundTripHaveNoCode) {
  // U+301C and U+2212 reach 0x8160 and 0x817C only by best fit; U+00A5 and
  // U+203E reach 0x5C and 0x7E only by best fit.
  for (const char32_t cp : {U'〜', U'−', U'¥', U'‾', U'傪', U'📙', char32_t(0x200D),
                            char32_t(0xFE0F), char32_t(0xE758), char32_t(0xFFFD)}) {
    EXPECT_EQ(EncodeCodePoint(cp), std::nullopt) << std::hex << "U+" << unsigned(cp);
  }
}

// The list covers lone bytes that are no character, lead bytes without a trail byte, pairs with
// nothing assigned, and 0x4141, whose first byte is no lead byte. 0x10000 is turned away by
// DecodeCode before it reaches the table.
TEST(Cp932CodecTest, CodesThatDoNotDecode) {
  for (const unsigned code :
       {0x80u, 0xA0u, 0xFDu, 0xFFu, 0x81u, 0xE0u, 0x8540u, 0xEB40u, 0xFC4Cu, 0x4141u, 0x10000u}) {
    EXPECT_EQ(DecodeCode(code), std::nullopt) << std::hex << "0x" << code;
  }
}

// The opposite does not hold for every code, because a duplicate code decodes to a character that
// encodes to another code.
TEST(Cp932CodecTest, EveryEncodingDecodesBackToItsCodePoint) {
  for (char32_t cp = 0; cp < 0x10000; ++cp) {
    const auto code = EncodeCodePoint(cp);
    if (code) {
      ASSERT_EQ(DecodeCode(*code), std::optional<char32_t>(cp)) << unsigned(cp);
    }
  }
}

// The position in the list is the offset from U+E000. Ten lead bytes, F0 to F9, with 188 trail
// bytes each make 1880 codes, so index 188 is 0xF140 and U+E0BC, and index 1879 is 0xF9FC and
// U+E757.
TEST(Cp932CodecTest, UserAreaCodesRunInOrderOverTheWholePrivateUseRange) {
  const auto& codes = CCp932Bulk::Instance().UserAreaCodes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), 0xF040);
  EXPECT_EQ(codes.back(), 0xF9FC);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    ASSERT_EQ(DecodeCode(codes[i]), std::optional<char32_t>(0xE000 + i)) << i;
  }
}

// --- Whole texts.

#define FFFD "\xEF\xBF\xBD"

// A lead byte swallows the next byte only if that can be a trail byte: 82 before a line feed
// becomes one U+FFFD and the line feed survives, while 85 40 is a well-formed pair and gives a
// single U+FFFD. The literal before "b" is split because b is a hex digit and would otherwise join
// the escape.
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
    EXPECT_EQ(Codec().Cp932ToUtf8(c.cp932), c.utf8) << ::testing::PrintToString(c.cp932);
  }
}

// One character without a code refuses the whole text, with no partial result. The empty text is a
// success with an empty string, which is not the same as nullopt.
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

// --- The converting loops against a character-by-character reference, on
// random texts made of long runs of what the loops take many at a time, broken
// by everything that makes them stop.

std::string Utf8Of(char32_t cp) {
  char bytes[4];
  return std::string(bytes, utf8::Write(bytes, cp));
}

// Kana and kanji in runs, with ASCII, half-width katakana (three bytes, one
// code byte), user-defined characters, characters without a code, a two-byte
// letter, an emoji, and the ill-formed three-byte shapes: overlong, surrogate,
// cut off.
std::string RandomRunsUtf8(std::mt19937& random, std::size_t characters, bool flaws) {
  static const char32_t kRun[] = {U'あ', U'漢', U'。', U'「', U'ー', U'纊', U'～', U'①'};
  static const char32_t kBreak[] = {U'a', U'\r', U'ｱ', 0xE000, 0xE757, U'〜', U'傪', U'α', U'📙'};
  // A flaw may join what follows it: E3 81 and then 80 form the well-formed U+3040. That does no
  // harm, since the reference reads the same bytes.
  static const std::string kFlaws[] = {"\xE0\x82\xA7", "\xED\xA0\x80", "\xE3\x81", "\x80"};
  std::string text;
  for (std::size_t i = 0; i < characters; ++i) {
    // Of 32 picks, 28 continue the run and four break it, one of these with a flaw when flaws are
    // wanted. Runs are thus about eight characters long on average, with many far longer.
    const unsigned pick = random() % 32;
    if (flaws && pick == 0) {
      text += kFlaws[random() % std::size(kFlaws)];
    } else if (pick < 4) {
      text += Utf8Of(kBreak[random() % std::size(kBreak)]);
    } else {
      text += Utf8Of(kRun[random() % std::size(kRun)]);
    }
  }
  return text;
}

// What EncodeUtf8 must give, one character at a time.
std::string ReferenceEncode(std::string_view utf8, CCp932Bulk::SEncodeFindings& found) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = begin + utf8.size();
  std::string out;
  for (const unsigned char* p = begin; p < end;) {
    char32_t cp;
    const std::size_t length = utf8::Decode(p, end, cp);
    // Length 0 marks an ill-formed sequence. Its byte offset is recorded and the output ends
    // there, so what was converted before it is kept.
    if (length == 0) {
      found.invalid = std::size_t(p - begin);
      break;
    }
    // Set before the lookup, so that a character without a code counts as non-ASCII too.
    found.nonAscii |= cp >= 0x80;
    const auto code = EncodeCodePoint(cp);
    if (!code) {
      // Both offsets are taken before anything is appended: for U+3042 followed by U+1F4D9 the
      // text offset is 2 and the source offset 3. The two bytes then added hold the character's
      // place, and later offsets count them.
      found.unmapped.push_back({out.size(), std::size_t(p - begin), cp});
      out += "\x81\x48";
    } else if (*code < 0x100) {
      out += static_cast<char>(*code);
    } else {
      if (*code >= CCp932Bulk::kUserAreaFirst && *code < CCp932Bulk::kUserAreaEnd) {
        // Bit 0 stands for the first code of the user area. Only codes that the text itself brings
        // are marked, not the places held for unmapped characters.
        found.usedCodes.set(*code - CCp932Bulk::kUserAreaFirst);
      }
      out += static_cast<char>(*code >> 8);
      out += static_cast<char>(*code & 0xFF);
    }
    p += length;
  }
  return out;
}

void ExpectSameFindings(const CCp932Bulk::SEncodeFindings& got,
                        const CCp932Bulk::SEncodeFindings& want) {
  EXPECT_EQ(got.invalid, want.invalid);
  EXPECT_EQ(got.nonAscii, want.nonAscii);
  EXPECT_EQ(got.usedCodes, want.usedCodes);
  // An assertion, because the loop below indexes both lists by the size of one.
  ASSERT_EQ(got.unmapped.size(), want.unmapped.size());
  for (std::size_t i = 0; i < got.unmapped.size(); ++i) {
    EXPECT_EQ(got.unmapped[i].textOffset, want.unmapped[i].textOffset) << i;
    EXPECT_EQ(got.unmapped[i].sourceOffset, want.unmapped[i].sourceOffset) << i;
    EXPECT_EQ(got.unmapped[i].cp, want.unmapped[i].cp) << i;
  }
}

TEST(Cp932CodecTest, EncodingRandomRunsMatchesTheReference) {
  std::mt19937 random(13);
  for (int round = 0; round < 400; ++round) {
    // Odd rounds may contain flaws and even rounds never do, so both the full conversion and the
    // early stop get tested.
    const std::string text = RandomRunsUtf8(random, random() % 120, round % 2 == 1);
    SCOPED_TRACE(::testing::PrintToString(text));
    // In a buffer of exactly its size, so that a read past the end shows.
    const std::vector<char> exact(text.begin(), text.end());
    const std::string_view utf8(exact.data(), exact.size());
    CCp932Bulk::SEncodeFindings want;
    const std::string reference = ReferenceEncode(utf8, want);

    CCp932Bulk::SEncodeFindings found;
    // The size of the source is always enough: one byte of UTF-8 gives one code byte, and two,
    // three or four give at most two.
    std::string out(utf8.size(), '\0');
    out.resize(CCp932Bulk::Instance().EncodeUtf8(utf8, 0, utf8.size(), out.data(), 0, found));
    if (want.invalid == std::string_view::npos) {
      EXPECT_EQ(out, reference);
    }
    // This holds for ill-formed texts as well, where the loops may have written less than the
    // reference but nothing different. Output longer than the reference fails too, as substr
    // cannot supply the extra bytes.
    EXPECT_EQ(out, reference.substr(0, out.size()));
    ExpectSameFindings(found, want);

    // The scan writes no text; the length it returns must be the one that the conversion then
    // needs, and is compared for well-formed texts.
    CCp932Bulk::SEncodeFindings scanned;
    const std::size_t counted = CCp932Bulk::Instance().ScanUtf8(utf8, 0, utf8.size(), scanned);
    EXPECT_EQ(scanned.invalid, want.invalid);
    EXPECT_EQ(scanned.nonAscii, want.nonAscii);
    if (want.invalid == std::string_view::npos) {
      EXPECT_EQ(counted, reference.size());
    }
  }
}

// Double-byte characters in runs, with user-defined ones, unassigned pairs,
// single bytes and lead bytes without a trail byte.
std::string RandomRunsCp932(std::mt19937& random, std::size_t characters) {
  static const std::string kRun[] = {"\x82\xA0", "\x8A\xBF", "\x81\x42", "\x81\x60", "\xFA\x5C"};
  // A lone 82 shifts the pairing of what follows: before 82 A0 it takes the second 82 as its trail
  // byte and leaves A0 as a byte that does not decode.
  static const std::string kBreak[] = {"a",        "\r\n", "\xB1",     "\xF0\x40", "\xF9\xFC",
                                       "\x85\x40", "\x82", "\x81\x0A", "\x80",     "\xFC\xFC"};
  std::string text;
  for (std::size_t i = 0; i < characters; ++i) {
    text +=
        random() % 8 == 0 ? kBreak[random() % std::size(kBreak)] : kRun[random() % std::size(kRun)];
  }
  return text;
}

// What DecodeToUtf8 must give, one character at a time.
std::string ReferenceDecode(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(cp932.data());
  const auto* const end = begin + cp932.size();
  std::string out;
  for (const unsigned char* p = begin; p < end;) {
    std::size_t length;
    const unsigned code = CCp932Bulk::CodeAt(p, end, length);
    const char32_t standIn = CCp932Bulk::StandInFor(userArea, code);
    out += Utf8Of(standIn ? standIn : DecodeCode(code).value_or(0xFFFD));
    p += length;
  }
  return out;
}

TEST(Cp932CodecTest, DecodingRandomRunsMatchesTheReference) {
  CCp932Bulk::UserAreaMap userArea;
  CCp932Bulk::FillUserAreaMap({{0xF040, U'📙'}, {0xF9FC, U'〜'}}, userArea);
  std::mt19937 random(17);
  for (int round = 0; round < 400; ++round) {
    const std::string text = RandomRunsCp932(random, random() % 120);
    SCOPED_TRACE(::testing::PrintToString(text));
    const std::vector<char> exact(text.begin(), text.end());
    const std::string_view cp932(exact.data(), exact.size());
    for (const CCp932Bulk::UserAreaMap* map :
         {static_cast<CCp932Bulk::UserAreaMap*>(nullptr), &userArea}) {
      // The loop must append to what the string already holds, so the text starts out non-empty.
      std::string out = "kept";
      CCp932Bulk::Instance().DecodeToUtf8(cp932, map, out, nullptr);
      EXPECT_EQ(out, "kept" + ReferenceDecode(cp932, map));
    }
  }
}

}  // namespace
}  // namespace grinmark::testing
