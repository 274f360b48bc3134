// Every encoding of the table: the corpus novels converted by ICU into each,
// told apart, read and written back byte for byte; characters that code page
// 932 lacks; bytes that do not decode; characters that an encoding cannot
// hold; bad sequences let through; line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "encoding/cp932_codec.h"
#include "encoding/encoded_text.h"
#include "encoding/encoding_table.h"
#include "encoding/file_encoding.h"
#include "tests/encoding/corpus_file.h"
#include "tests/encoding/display_text.h"
#include "tests/encoding/icu_conversion.h"
#include "tests/encoding/named_encoding.h"

namespace grinmark::testing {
namespace {

std::u16string Shown(const CEncodedText& text) {
  return CDisplayText::Decode(text.Text(), &text.StandIns()).Utf16();
}

// The message and offset of the refusal that call throws, or "none".
template <class Call>
std::string RefusalOf(Call call) {
  try {
    call();
  } catch (const CEncodingError& error) {
    return std::string(error.what()) + " @" + std::to_string(error.ByteOffset());
  }
  return "none";
}

// --- The corpus in every encoding.

TEST(FileEncodingTest, CorpusNovelsInEveryEncodingAreToldApartAndComeBackByteForByte) {
  if (!std::filesystem::is_directory(GRINMARK_CORPUS_DIR)) GTEST_SKIP() << "no corpus";
  for (const char* novel :
       {"sjis/127_rashomon.txt", "sjis/773_kokoro.txt", "sjis/624_sangetsuki.txt"}) {
    const std::string sjis = CorpusFile(novel);
    const std::string utf8 = CCp932Codec::Instance().Cp932ToUtf8(sjis);
    for (const SIcuForm& c : kIcuForms) {
      SCOPED_TRACE(std::string(novel) + " in " + TraceOf(c));
      const std::string file = FileIn(c, utf8);
      const CEncodedText text = CEncodedText::FromFile(file);
      EXPECT_EQ(text.Encoding().DisplayName(), Named(c.name)->DisplayName());
      EXPECT_EQ(text.HasByteOrderMark(), !c.mark.empty());
      // The engine sees the same text in every encoding, so a pass at a seed
      // smiles the same places with the same characters.
      EXPECT_TRUE(text.Text() == sjis);
      EXPECT_TRUE(text.StandIns().empty());
      EXPECT_EQ(text.LineEnds(), ELineEnds::kCrLf);
      EXPECT_TRUE(text.ToFile(text.Text()) == file);
      const CEncodedText named = CEncodedText::FromFile(file, Named(c.name));
      EXPECT_TRUE(named.Text() == sjis);
      EXPECT_TRUE(named.ToFile(named.Text()) == file);
    }
  }
}

TEST(FileEncodingTest, ShortAndMostlyAsciiTextsAreToldApart) {
  const char* const texts[] = {
      "こんにちは。\n",
      "羅生門\r\n芥川龍之介\r\n",
      "ある日の暮方の事である。一人の下人が、羅生門の下で雨やみを待っていた。\n",
      "hello, 世界\n",
      "int main() { return 0; }  // 戻り値は０\n",
      "ｶﾀｶﾅとかな\n",
  };
  for (const char* utf8 : texts) {
    for (const SIcuForm& c : kIcuForms) {
      SCOPED_TRACE(std::string(utf8) + " in " + TraceOf(c));
      // ICU's ISO-2022-JP has no half-width katakana.
      if (!ConvertedByIcu(utf8, c.icuName)) continue;
      const std::string file = FileIn(c, utf8);
      const CEncodedText text = CEncodedText::FromFile(file);
      EXPECT_EQ(text.Encoding().DisplayName(), Named(c.name)->DisplayName());
      EXPECT_TRUE(Shown(text) == Utf16ByIcu(utf8));
      EXPECT_TRUE(text.ToFile(text.Text()) == file);
    }
  }
  // ASCII alone is Shift_JIS, as it always was.
  EXPECT_EQ(DetectedEncoding("plain ASCII\r\n"), Named("cp932"));
}

// --- Characters that code page 932 lacks.

TEST(FileEncodingTest, CharactersCodePage932LacksSurviveInEveryEncodingThatHoldsThem) {
  const struct {
    const char* name;
    const char* icuName;
    std::string utf8;
  } cases[] = {
      {"utf-8", "UTF-8", "𠮷野家で😀、丂と〜\n"},
      {"utf-16le", "UTF-16LE", "𠮷野家で😀、丂と〜\n"},
      {"utf-16be", "UTF-16BE", "𠮷野家で😀、丂と〜\n"},
      // JIS X 0212 kanji and symbols, three bytes each behind 0x8F.
      {"euc-jp", "EUC-JP", "丂と丄、˘とǍと髙\n"},
      {"iso-2022-jp", "ISO-2022-JP-1", "丂と丄、¦\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> file = ConvertedByIcu(c.utf8, c.icuName);
    ASSERT_TRUE(file);
    for (const CFileEncoding* read : {kAutoDetect, Named(c.name)}) {
      const CEncodedText text = CEncodedText::FromFile(*file, read);
      EXPECT_EQ(text.Encoding().DisplayName(), Named(c.name)->DisplayName());
      EXPECT_FALSE(text.StandIns().empty());
      EXPECT_TRUE(Shown(text) == Utf16ByIcu(c.utf8));
      EXPECT_TRUE(text.ToFile(text.Text()) == *file);
    }
  }
}

TEST(FileEncodingTest, AConvertedTextKeepsEveryCharacterOrIsRefused) {
  const std::string utf8 = "𠮷と😀と丂、あ\n";
  const CEncodedText source = CEncodedText::FromFile(utf8);
  for (const CFileEncoding* to : CEncodingTable::All()) {
    SCOPED_TRACE(to->DisplayName());
    CEncodedText target = source;
    target.SetEncoding(*to, false);
    std::string written;
    try {
      written = target.ToFile(target.Text());
    } catch (const CEncodingError&) {
      // Only an encoding that lacks one of them refuses: UTF-8 and UTF-16 hold all.
      EXPECT_TRUE(to->Names().front().find("utf") == std::string_view::npos);
      continue;
    }
    EXPECT_TRUE(Shown(CEncodedText::FromFile(written, to)) == Utf16ByIcu(utf8));
  }
}

// --- Bytes that do not decode, characters that cannot be written.

TEST(FileEncodingTest, ANamedEncodingRefusesBytesThatDoNotDecodeWithTheirOffset) {
  const struct {
    const char* name;
    std::string bytes;
    std::size_t offset;
  } cases[] = {
      {"utf-8", "ab\xFF", 2},
      {"utf-16le", std::string("A\0B", 3), 2},              // cut short: an odd byte
      {"utf-16le", std::string("A\0\x00\xD8", 4), 2},       // a high surrogate at the end
      {"utf-16be", std::string("\xDC\x00\x00\x41", 4), 0},  // a lone low surrogate
      {"euc-jp", "\xA4\xA2\xA4", 2},                        // cut short
      {"euc-jp", "\xA4\xA2\x82\xA0", 2},                    // Shift_JIS
      {"euc-jp", "\x8F\xA1\xA1", 0},                        // an unassigned JIS X 0212 code
      {"iso-2022-jp", "ab\x1B", 2},                         // a lone ESC
      {"iso-2022-jp", "\x1B$B\x30", 3},                     // a double-byte character cut short
      {"iso-2022-jp", "\xA4\xA2", 0},                       // not 7-bit
      {"iso-2022-jp", "a\x1B(Zb", 1},                       // an escape it does not know
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + ::testing::PrintToString(c.bytes));
    EXPECT_EQ(RefusalOf([&] { CEncodedText::FromFile(c.bytes, Named(c.name)); }),
              std::string(Named(c.name)->DisplayName()) +
                  " として正しくないバイトがあります（オフセット " + std::to_string(c.offset) +
                  "）。 @" + std::to_string(c.offset));
  }
  // Code page 932 takes any bytes as they are.
  EXPECT_EQ(CEncodedText::FromFile("\x85\x40\xFF", Named("cp932")).Text(), "\x85\x40\xFF");
}

TEST(FileEncodingTest, ACharacterTheEncodingCannotHoldIsRefusedWhereWritingStops) {
  const struct {
    std::string file;  // read as it shows
    const char* to;
    std::size_t offset;  // in the result
  } cases[] = {
      {"a😀", "cp932", 1},
      {"あ😀", "euc-jp", 2},
      {"あい😀", "iso-2022-jp", 7},  // after ESC $ B and two characters
      {"\x82\xA0\x85\x40", "utf-8", 3},
      {"\x82\xA0\x85\x40", "utf-16be", 2},
      {"a\x1B", "iso-2022-jp", 1},  // ESC would start an escape sequence
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.file) + " to " + c.to);
    CEncodedText text = CEncodedText::FromFile(c.file);
    text.SetEncoding(*Named(c.to), false);
    const std::string refusal = std::string(Named(c.to)->DisplayName()) +
                                " で表せない文字があります（書き出しのオフセット " +
                                std::to_string(c.offset) +
                                "）。別の文字コードを選んでください。 @" + std::to_string(c.offset);
    EXPECT_EQ(RefusalOf([&] { text.ToFile(text.Text()); }), refusal);
    bool wrote = false;
    EXPECT_EQ(
        RefusalOf([&] { text.WriteFile(text.Text(), [&](std::string_view) { wrote = true; }); }),
        refusal);
    EXPECT_FALSE(wrote) << "nothing is written before the refusal";
  }
}

// --- Bad sequences let through.

TEST(FileEncodingTest, AFewBadSequencesPassThroughAndAreReported) {
  if (!std::filesystem::is_directory(GRINMARK_CORPUS_DIR)) GTEST_SKIP() << "no corpus";
  const std::string utf8 = CorpusFile("utf8/127_rashomon.utf8.txt");
  std::string corrupted = utf8;
  corrupted[5001] = '\xFF';  // inside a character that starts at 4998 or later
  std::string utf16 = "\xFF\xFE" + ConvertedByIcu(utf8, "UTF-16LE").value_or("");
  const struct {
    const char* what;
    std::string file;
    const char* encoding;
  } cases[] = {
      {"UTF-8 cut short", utf8.substr(0, 20000), "utf-8"},
      {"UTF-8 with a corrupted byte", corrupted, "utf-8"},
      {"marked UTF-16 cut short", utf16.substr(0, 9001), "utf-16le"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CEncodedText text = CEncodedText::FromFile(c.file);
    EXPECT_EQ(text.Encoding().DisplayName(), Named(c.encoding)->DisplayName());
    EXPECT_FALSE(text.IsGuess());
    ASSERT_NE(text.FirstBadOffset(), std::string_view::npos);
    EXPECT_GE(text.FirstBadOffset(), c.file.size() > 19000 ? 4990u : 0u);
    EXPECT_TRUE(text.ToFile(text.Text()) == c.file);
    // Shown as replacement characters, one a bad byte.
    EXPECT_NE(Shown(text).find(u'\uFFFD'), std::u16string::npos);
    // The named encoding refuses the same bytes.
    EXPECT_NE(RefusalOf([&] { CEncodedText::FromFile(c.file, Named(c.encoding)); }), "none");
  }
  // Where nothing comes close, the bytes are taken as code page 932 as they are.
  const std::string noise = "\xFD\x80\xA0\xFF";
  const CEncodedText guessed = CEncodedText::FromFile(noise + noise);
  EXPECT_TRUE(guessed.IsGuess());
  EXPECT_EQ(&guessed.Encoding(), Named("cp932"));
  EXPECT_EQ(guessed.Text(), noise + noise);
}

// --- Line ends and escapes kept.

TEST(FileEncodingTest, LoneLfLineEndsAreWrittenBackAsLf) {
  const struct {
    std::string file;
    ELineEnds lineEnds;
  } cases[] = {
      {"a\nb\n", ELineEnds::kLf}, {"a\r\nb\r\n", ELineEnds::kCrLf}, {"a\r\nb\n", ELineEnds::kCrLf},
      {"a\rb", ELineEnds::kCrLf}, {"ab", ELineEnds::kCrLf},         {"あ\nい", ELineEnds::kLf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.file));
    EXPECT_EQ(CEncodedText::FromFile(c.file).LineEnds(), c.lineEnds);
  }
  // The text the filters made keeps its CR LF inside; the file gets LF.
  const CEncodedText text = CEncodedText::FromFile("\xEF\xBB\xBFあ\nい");
  const std::string cp932 = "\x82\xA0\r\n\x82\xA2\r";
  std::vector<std::size_t> offsets;
  EXPECT_EQ(text.ToFile(cp932, offsets), "\xEF\xBB\xBFあ\nい\r");
  EXPECT_EQ(offsets, (std::vector<std::size_t>{3, 3, 6, 6, 7, 7, 10, 11}));
  std::vector<std::size_t> some{2, 3, 4, 7};
  text.FileOffsets(cp932, some);
  EXPECT_EQ(some, (std::vector<std::size_t>{6, 6, 7, 11}));
}

TEST(FileEncodingTest, Iso2022JpIsWrittenBackWithTheEscapesItWasReadWith) {
  const std::string file = "\x1B$@\x30\x21\x1B(J a\\~\n\x1B$@\x24\x22\x1B(J";
  const CEncodedText text = CEncodedText::FromFile(file);
  EXPECT_EQ(text.Encoding().DisplayName(), "ISO-2022-JP");
  EXPECT_EQ(text.Text(), "\x88\x9F a\\~\n\x82\xA0");
  EXPECT_EQ(text.ToFile(text.Text()), file);
  CEncodedText converted = CEncodedText::FromFile("亜 a\nあ");
  converted.SetEncoding(*Named("iso-2022-jp"), false);
  EXPECT_EQ(converted.ToFile(converted.Text()), "\x1B$B\x30\x21\x1B(B a\n\x1B$B\x24\x22\x1B(B");
}

}  // namespace
}  // namespace grinmark::testing
