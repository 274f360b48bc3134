// Round trips of the real texts of the corpus folder; skipped when it is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "encoding/cp932_codec.h"
#include "encoding/encoded_text.h"
#include "tests/encoding/display_text.h"
#include "tests/encoding/icu_conversion.h"
#include "tests/encoding/named_encoding.h"

namespace grinmark::testing {
namespace {

// Each test reads its files through Read. The skip in SetUp keeps the test body from running, so
// an absent folder does not show up as a row of failed reads.
class CorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(m_dir)) GTEST_SKIP() << "no corpus at " << m_dir;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(m_dir / name, std::ios::binary);
    // A file that does not open fails the test here without ending it; the text returned is then
    // empty.
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path m_dir = GRINMARK_CORPUS_DIR;
};

TEST_F(CorpusTest, ShiftJisAndItsUtf8TwinConvertIntoEachOther) {
  for (const char* name : {"127_rashomon", "773_kokoro"}) {
    SCOPED_TRACE(name);
    const std::string sjis = Read(std::string("sjis/") + name + ".txt");
    const std::string utf8 = Read(std::string("utf8/") + name + ".utf8.txt");
    // EXPECT_TRUE over a comparison reports just that it was false, where EXPECT_EQ would print
    // both whole texts on a mismatch.
    EXPECT_TRUE(CCp932Codec::Instance().Cp932ToUtf8(sjis) == utf8);
    const CEncodedText text = CEncodedText::FromFile(utf8);
    EXPECT_EQ(&text.Encoding(), Named("utf-8"));
    // The text in memory is code page 932 whatever the file was, so the UTF-8 twin has to give the
    // very bytes of the Shift_JIS file.
    EXPECT_TRUE(text.Text() == sjis);
    EXPECT_TRUE(text.StandIns().empty());
  }
}

TEST_F(CorpusTest, ShiftJisTextsDecodeFullyAndComeBackByteForByte) {
  for (const char* name : {"sjis/127_rashomon.txt", "sjis/2093_dogura_magura.txt",
                           "sjis/51732_gendaigoyaku_kojiki.txt", "sjis/773_kokoro.txt",
                           "csrc/xyzzy_gen-ktab.cc", "html/xyzzy_ChangeLog.html"}) {
    SCOPED_TRACE(name);
    const std::string sjis = Read(name);
    const CEncodedText text = CEncodedText::FromFile(sjis);
    EXPECT_EQ(&text.Encoding(), Named("cp932"));
    EXPECT_TRUE(text.ToFile(text.Text()) == sjis);
    // Nothing stands in here, so no map is passed, and a U+FFFD in the result would mean a code
    // that does not decode.
    EXPECT_EQ(CDisplayText::Decode(text.Text(), nullptr).Utf16().find(u'\uFFFD'),
              std::u16string::npos);
    // This way back works for texts without duplicate codes: 0xED40 would return as 0xFA5C and the
    // bytes would differ.
    const auto back =
        CCp932Codec::Instance().Utf8ToCp932(CCp932Codec::Instance().Cp932ToUtf8(sjis));
    EXPECT_TRUE(back && *back == sjis);
  }
}

TEST_F(CorpusTest, Utf8TextsWithoutCodePage932FormsComeBackThroughStandIns) {
  const struct {
    const char* name;
    std::set<char32_t> standingIn;
    bool bOnlyThese;
  } cases[] = {
      {"utf8/624_sangetsuki.gaiji-unicode.lf.utf8.txt", {U'傪', U'虢', U'嘷', U'軺'}, true},
      {"utf8/emoji-ja_README.md", {U'📙'}, true},
      // Each code point of a joined emoji or a flag stands in on its own.
      {"utf8/emoji-ja_emoji_ja.json", {U'😀', U'🇯', U'🇵', char32_t(0x200D)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Read(c.name);
    const CEncodedText text = CEncodedText::FromFile(file);
    EXPECT_TRUE(text.ToFile(text.Text()) == file);
    std::set<char32_t> standingIn;
    for (const auto& [code, cp] : text.StandIns()) standingIn.insert(cp);
    if (c.bOnlyThese) {
      EXPECT_EQ(standingIn, c.standingIn);
    } else {
      // std::includes needs both ranges sorted, which the order of std::set provides.
      EXPECT_TRUE(std::includes(standingIn.begin(), standingIn.end(), c.standingIn.begin(),
                                c.standingIn.end()));
    }
    EXPECT_TRUE(CDisplayText::Decode(text.Text(), &text.StandIns()).Utf16() == Utf16ByIcu(file));
  }
}

}  // namespace
}  // namespace grinmark::testing
