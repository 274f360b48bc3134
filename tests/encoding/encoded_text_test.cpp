#include "encoding/encoded_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/cp932_codec.h"
#include "encoding/utf8.h"
#include "tests/encoding/named_encoding.h"
#include "tests/expect_throw_message.h"

namespace grinmark::testing {
namespace {

// A macro rather than a constant, so that it joins the literals next to it. The join also ends the
// hex escape: written as one literal, the a of BOM "abc" would be read as a further digit of \xBF.
#define BOM "\xEF\xBB\xBF"
#define FFFD "\xEF\xBF\xBD"

// Makes room for four bytes a code point, the longest UTF-8 form, lets each Write move the end on,
// and cuts the string to what was written.
std::string Utf8Of(std::u32string_view cps) {
  std::string out(cps.size() * 4, '\0');
  char* end = out.data();
  for (const char32_t cp : cps) end = utf8::Write(end, cp);
  out.resize(std::size_t(end - out.data()));
  return out;
}

// The message of the CEncodingError that FromFile throws, with its offset.
struct SRefusal {
  std::string message;
  std::size_t offset = CEncodingError::kNoOffset;
};
// An empty result means that FromFile accepted the bytes. Other exception types are not caught
// here and fail the test by themselves.
std::optional<SRefusal> RefusalOf(std::string_view bytes, const CFileEncoding* choice) {
  try {
    CEncodedText::FromFile(bytes, choice);
  } catch (const CEncodingError& error) {
    return SRefusal{error.what(), error.ByteOffset()};
  }
  return std::nullopt;
}

// --- Detection.

TEST(DetectEncodingTest, Utf8WhenMarkedValidOrCloseAndNothingElseDecodes) {
  const struct {
    std::string bytes;
    const char* expected;
    bool utf8ModeFile;  // what the smile-mode loader takes as UTF-8
  } cases[] = {
      {"", "cp932", false},
      {"plain ASCII\r\n", "cp932", false},
      {BOM, "utf-8", true},
      {BOM "abc", "utf-8", true},
      {BOM "\x82\xA0", "utf-8", true},  // marked, though not valid: nothing else decodes it
      {"あいう", "utf-8", true},
      {"0123456789abcdefあ", "utf-8", true},
      {"\x82\xA0\x82\xA2", "cp932", false},
      {"\x82\xA0", "cp932", false},
      {"あい\xE3\x81", "cp932", false},      // cut short, but Shift_JIS decodes it whole
      {"\xC0\xAF", "euc-jp", false},         // overlong, but a kanji of EUC-JP
      {"\xF4\x90\x80\x80", "cp932", false},  // past U+10FFFF
      {"\xF0\x9F\x93\x99", "utf-8", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectedEncoding(c.bytes)->DisplayName(), Named(c.expected)->DisplayName())
        << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(CCp932Codec::Instance().IsUtf8(c.bytes), c.utf8ModeFile);
  }
}

// --- Reading.

TEST(EncodedTextTest, Cp932PassesEveryByteThrough) {
  const struct {
    std::string bytes;
    // Null leaves the choice to detection. The last two rows must name cp932, as detection would
    // take them for UTF-8; read this way, the byte order mark is ordinary text, so it stays in
    // Text() and HasByteOrderMark() is false.
    const CFileEncoding* choice;
  } cases[] = {
      {"\x82\xA0\x82\xA2\r\n", nullptr},        {"\x82", nullptr},
      {std::string("a\0\xFF\x80", 4), nullptr}, {"あ", Named("cp932")},
      {BOM "\x82\xA0", Named("cp932")},
  };
  for (const auto& c : cases) {
    const CEncodedText text = CEncodedText::FromFile(c.bytes, c.choice);
    EXPECT_EQ(&text.Encoding(), Named("cp932"));
    EXPECT_EQ(text.Text(), c.bytes);
    EXPECT_FALSE(text.HasByteOrderMark());
    EXPECT_EQ(text.ToFile(text.Text()), c.bytes);
  }
}

TEST(EncodedTextTest, Utf8IsConvertedAndWrittenBackAsItWas) {
  const struct {
    std::string bytes;
    const CFileEncoding* choice;
    std::string cp932;
    // The mark is kept as this flag and not in the text: a file of the mark alone gives an empty
    // text, and ToFile still writes the three bytes back.
    bool byteOrderMark;
  } cases[] = {
      {"あい。", nullptr, "\x82\xA0\x82\xA2\x81\x42", false},
      {BOM "ｱ\r\n", nullptr, "\xB1\r\n", true},
      {BOM, nullptr, "", true},
      {"abc", Named("utf-8"), "abc", false},
      {"～－＼", nullptr, "\x81\x60\x81\x7C\x81\x5F", false},
      {"\xEE\x80\x80", nullptr, "\xF0\x40", false},  // U+E000 is not a stand-in
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const CEncodedText text = CEncodedText::FromFile(c.bytes, c.choice);
    EXPECT_EQ(&text.Encoding(), Named("utf-8"));
    EXPECT_EQ(text.Text(), c.cp932);
    EXPECT_EQ(text.HasByteOrderMark(), c.byteOrderMark);
    EXPECT_TRUE(text.StandIns().empty());
    EXPECT_EQ(text.ToFile(text.Text()), c.bytes);
  }
}

TEST(EncodedTextTest, InvalidUtf8IsRefusedWithItsFileOffsetWhenNamed) {
  const struct {
    std::string bytes;
    const CFileEncoding* choice;
    // Counted from the start of the file, mark included: with the mark and あ at three bytes each,
    // the sequence cut short after them starts at 6.
    std::size_t offset;
  } cases[] = {
      {"ab\xFF", Named("utf-8"), 2},           {"\x82\xA0", Named("utf-8"), 0},
      {BOM "\x82\xA0", Named("utf-8"), 3},     {BOM "あ\xE3\x81", Named("utf-8"), 6},
      {"a\xC0\xAF", Named("utf-8"), 1},        {"あ\xED\xA0\x80", Named("utf-8"), 3},
      {"\xF4\x90\x80\x80", Named("utf-8"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    const auto refusal = RefusalOf(c.bytes, c.choice);
    // Ends the test when nothing was refused, since the lines below read the optional.
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, "UTF-8 として正しくないバイトがあります（オフセット " +
                                    std::to_string(c.offset) + "）。");
    EXPECT_EQ(refusal->offset, c.offset);
  }
}

// --- Stand-ins.

TEST(EncodedTextTest, WaveDashGetsAStandInAndComesBackAsItself) {
  const std::string file = "〜と～";  // U+301C, then U+FF5E which code page 932 holds
  const CEncodedText text = CEncodedText::FromFile(file);
  // 〜 takes 0xF040, while ～ keeps its real code 0x8160. If both became 0x8160, ToFile could not
  // tell which of them the file held.
  EXPECT_EQ(text.Text(), "\xF0\x40\x82\xC6\x81\x60");
  EXPECT_EQ(text.StandIns(), (std::map<std::uint16_t, char32_t>{{0xF040, U'〜'}}));
  EXPECT_EQ(text.ToFile(text.Text()), file);
}

TEST(EncodedTextTest, StandInsSkipUsedCodesAndStayOnePerCodePoint) {
  // U+E000 (0xF040) appears after the first emoji: it is still not handed out.
  const std::string file = "😀\xEE\x80\x80😀傪\u200D";
  CEncodedText text = CEncodedText::FromFile(file);
  // Codes go out in order of first appearance and are used again on a repeat: both 😀 are 0xF041,
  // then come 0xF042 and 0xF043. Had 😀 taken 0xF040, it would share a code with the file's own
  // U+E000.
  EXPECT_EQ(text.Text(), "\xF0\x41\xF0\x40\xF0\x41\xF0\x42\xF0\x43");
  EXPECT_EQ(text.StandIns(), (std::map<std::uint16_t, char32_t>{
                                 {0xF041, U'😀'}, {0xF042, U'傪'}, {0xF043, char32_t(0x200D)}}));
  EXPECT_EQ(text.ToFile(text.Text()), file);
  // The engine moves stand-ins around like any double-byte character.
  text.Text() = "\x81\x69\xF0\x42\x81\x6A\xF0\x41";
  EXPECT_EQ(text.ToFile(text.Text()), "（傪）😀");
}

TEST(EncodedTextTest, TooManyDistinctCharactersWithoutCodeAreRefused) {
  const std::size_t kSlots = CCp932Bulk::Instance().UserAreaCodes().size();
  // Appends count different characters to a starting text. Every call begins at U+20000 again, so
  // two results joined are longer but hold no new characters.
  const auto distinctAstral = [](std::size_t count, std::u32string cps = U"") {
    for (std::size_t i = 0; i < count; ++i) cps += char32_t(0x20000 + i);  // 4 UTF-8 bytes each
    return cps;
  };
  // Twice kSlots characters but only kSlots distinct ones, which must still fit: the limit is on
  // kinds, not on occurrences.
  const std::u32string fits = distinctAstral(kSlots) + distinctAstral(kSlots);
  const CEncodedText full = CEncodedText::FromFile(Utf8Of(fits));
  EXPECT_EQ(full.StandIns().size(), kSlots);
  EXPECT_EQ(full.ToFile(full.Text()), Utf8Of(fits));

  const struct {
    std::u32string cps;
    std::size_t needed;
    std::size_t available;
    // Where the first character without a free code starts. In the second case U+E757 takes three
    // bytes and uses up one user area code, so kSlots - 1 characters of four bytes fit before the
    // refused one.
    std::size_t offset;
  } cases[] = {
      {distinctAstral(kSlots + 1), kSlots + 1, kSlots, kSlots * 4},
      {distinctAstral(kSlots, U"\uE757"), kSlots, kSlots - 1, 3 + (kSlots - 1) * 4},
  };
  for (const auto& c : cases) {
    const auto refusal = RefusalOf(Utf8Of(c.cps), nullptr);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, "Shift_JIS で表せない文字が多すぎます（" +
                                    std::to_string(c.needed) + " 種類。外字で代わりに表せるのは " +
                                    std::to_string(c.available) + " 種類までです）。");
    EXPECT_EQ(refusal->offset, c.offset);
  }
}

// --- Stand-ins apart from inserted texts.

TEST(EncodedTextTest, StandInsMoveOffCodesThatInsertedTextsUse) {
  // 😀 takes 0xF041 (the text holds U+E000, 0xF040), 傪 0xF042.
  CEncodedText text = CEncodedText::FromFile("😀\xEE\x80\x80傪");
  ASSERT_EQ(text.Text(), "\xF0\x41\xF0\x40\xF0\x42");
  std::string copy = "x\xF0\x41\xF0\x44";  // an undo text: also holds 0xF044
  const struct {
    std::vector<std::string_view> inserted;
    bool moved;
    std::string text;
    std::string copy;
    std::map<std::uint16_t, char32_t> standIns;
  } cases[] = {
      // A code that is no stand-in, or none at all: nothing moves.
      {{"\xF0\x40", "a", ""},
       false,
       "\xF0\x41\xF0\x40\xF0\x42",
       "x\xF0\x41\xF0\x44",
       {{0xF041, U'😀'}, {0xF042, U'傪'}}},
      // 😀 moves to the first code that nothing uses: not 0xF043 (inserted), not 0xF044 (the copy).
      {{"\x82\xA0\xF0\x41", "\xF0\x43"},
       true,
       "\xF0\x45\xF0\x40\xF0\x42",
       "x\xF0\x45\xF0\x44",
       {{0xF045, U'😀'}, {0xF042, U'傪'}}},
  };
  // The cases share text and copy and run in order: the second starts from codes that the first
  // must have left alone.
  for (const auto& c : cases) {
    // Both strings are passed by pointer because a move rewrites the code in each of them. A copy
    // left with 0xF041 would then show U+E001 in place of 😀, as the map no longer holds that code.
    EXPECT_EQ(text.KeepStandInsApartFrom(c.inserted, {&text.Text(), &copy}), c.moved);
    EXPECT_EQ(text.Text(), c.text);
    EXPECT_EQ(copy, c.copy);
    EXPECT_EQ(text.StandIns(), c.standIns);
    EXPECT_EQ(text.ToFile(text.Text()), "😀\xEE\x80\x80傪");
  }
}

TEST(EncodedTextTest, StandInsWithoutFreeCodesRefuseAndChangeNothing) {
  const std::size_t kSlots = CCp932Bulk::Instance().UserAreaCodes().size();
  std::u32string cps;
  // Fills the whole user area, so that the one code claimed below leaves kSlots characters with
  // kSlots - 1 codes.
  for (std::size_t i = 0; i < kSlots; ++i) cps += char32_t(0x20000 + i);
  CEncodedText text = CEncodedText::FromFile(Utf8Of(cps));
  const std::string before = text.Text();
  ExpectThrowsWithMessage<CEncodingError>(
      [&] { text.KeepStandInsApartFrom({"\xF0\x40"}, {&text.Text()}); },
      "Shift_JIS で表せない文字が多すぎます（" + std::to_string(kSlots) +
          " 種類。外字で代わりに表せるのは " + std::to_string(kSlots - 1) + " 種類までです）。");
  // The refusal must come before any change: a text rewritten in part would no longer agree with
  // its map.
  EXPECT_EQ(text.Text(), before);
  EXPECT_EQ(text.StandIns().size(), kSlots);
  EXPECT_EQ(text.StandIns().at(0xF040), char32_t(0x20000));
}

// --- Writing.

TEST(EncodedTextTest, ToFileMapsEachByteToItsCharacterInTheOutput) {
  const struct {
    std::string file;   // read as FromFile(Auto)
    std::string cp932;  // the engine's text to write
    std::string out;
    // One entry for each byte of cp932 and one for the end. In converted text both bytes of a pair
    // give the start of their character: after the mark, a is at 3, あ at 4, 😀 at 7 and the end at
    // 11. Code page 932 is copied, so there each byte keeps its own offset, even inside a pair.
    std::vector<std::size_t> offsets;
  } cases[] = {
      {BOM "a😀", "a\x82\xA0\xF0\x40", BOM "aあ😀", {3, 4, 4, 7, 7, 11}},
      {"😀", "\xF0\x40\xF0\x41", "😀\xEE\x80\x81", {0, 0, 4, 4, 7}},
      {"\x82\xA0", "\x82\xA0\x85", "\x82\xA0\x85", {0, 1, 2, 3}},  // code page 932: unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.cp932));
    const CEncodedText text = CEncodedText::FromFile(c.file);
    std::vector<std::size_t> offsets;
    EXPECT_EQ(text.ToFile(c.cp932, offsets), c.out);
    EXPECT_EQ(offsets, c.offsets);
    EXPECT_EQ(text.ToFile(c.cp932), c.out);
    // The same offsets for only some positions, one given twice.
    std::vector<std::size_t> positions;
    for (std::size_t at = 0; at <= c.cp932.size(); ++at) positions.push_back(at);
    // Replaces each position with its file offset in place, so the vector is both input and
    // result.
    text.FileOffsets(c.cp932, positions);
    EXPECT_EQ(positions, c.offsets);
    std::vector<std::size_t> some{1, 1, c.cp932.size()};
    text.FileOffsets(c.cp932, some);
    EXPECT_EQ(some, (std::vector<std::size_t>{c.offsets[1], c.offsets[1], c.offsets.back()}));
  }
}

}  // namespace
}  // namespace grinmark::testing
