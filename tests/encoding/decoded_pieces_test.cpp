/*
 * Checks that decoding an input in pieces gives the same text, form and refusals as decoding it
 * whole. CDecodedPieces::Plan takes the bytes, an encoding and the options; it returns a plan,
 * returns null for readings that it leaves to the whole path, or throws for input that has to be
 * refused. After a plan, each piece is filled by Make, and then the text and form can be read.
 * Most comparisons go through PiecesDiffer, which runs both paths and returns an empty string when
 * they agree.
 */
#include "encoding/decoded_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/utf8.h"
#include "tests/encoding/corpus_file.h"
#include "tests/encoding/decoded_pieces_check.h"
#include "tests/encoding/named_encoding.h"
#include "tests/expect_throw_message.h"

namespace grinmark::testing {
namespace {

#define BOM "\xEF\xBB\xBF"

// Removes each CR, not just those before an LF; the copy taken by value leaves the caller's text
// as it was.
std::string WithLf(std::string text) {
  std::erase(text, '\r');
  return text;
}

std::string Utf8Of(char32_t cp) {
  char bytes[4];
  return std::string(bytes, utf8::Write(bytes, cp));
}

// A corpus text cut to a size that keeps the tests quick at one byte a piece.
std::string Corpus(const std::string& path) { return CorpusFile(path).substr(0, 6000); }

// From one byte a piece up to one piece for the whole input.
const std::size_t kPieceBytes[] = {1, 2, 3, 5, 8, 61, 1000, CDecodedPieces::kPieceBytes};

// The inserted strings are held as views, so what they point to must outlive the options; the
// tests pass literals. The default capacity is the largest size_t, which sets no practical limit.
CDecodedPieces::SOptions Options(bool pairLineEnds, std::vector<std::string_view> inserted = {},
                                 std::size_t capacity = static_cast<std::size_t>(-1)) {
  CDecodedPieces::SOptions options;
  options.inserted = std::move(inserted);
  options.pairLineEnds = pairLineEnds;
  options.capacity = capacity;
  return options;
}

// --- The text and form of the whole path, at every piece size and order.

TEST(DecodedPiecesTest, GiveTheWholeTextAndFormAtEveryPieceSize) {
  const std::string rashomon = Corpus("utf8/127_rashomon.utf8.txt");
  const std::string sjis = Corpus("sjis/127_rashomon.txt");
  const std::string outside = "a\xEE\x80\x80 " + Utf8Of(0x1F600) + "b" + Utf8Of(0x20BB7) + "\r" +
                              Utf8Of(0x1F600) + "\n\n" + Utf8Of(0x20BB7);
  // The input's own U+E000 takes 0xF040, so the first stand-in gets 0xF041.
  const std::string_view standInCode = "\xF0\x41";
  // The capacity cases sit at the limit: five lone LFs in 10 bytes would make 15 if each became a
  // pair, one more than the 14 allowed, and the 4 bytes of the last case already fill its capacity
  // of 4.
  const struct {
    const char* name;
    std::string bytes;
    const CFileEncoding* encoding;
    CDecodedPieces::SOptions options;
  } cases[] = {
      {"UTF-8 CRLF", rashomon, kAutoDetect, Options(true)},
      {"UTF-8 LF", WithLf(rashomon), kAutoDetect, Options(true)},
      {"UTF-8 LF kept", WithLf(rashomon), kAutoDetect, Options(false)},
      {"UTF-8 with BOM", BOM + WithLf(rashomon), kAutoDetect, Options(true)},
      {"UTF-8 named", BOM + rashomon, Named("utf-8"), Options(true)},
      {"outside code page 932", outside, kAutoDetect, Options(true)},
      {"stand-ins moved", outside, Named("utf-8"), Options(true, {"x", standInCode})},
      {"Shift_JIS CRLF", sjis, kAutoDetect, Options(true)},
      {"Shift_JIS LF", WithLf(sjis), kAutoDetect, Options(true)},
      {"Shift_JIS named, undecodable", "\x82\xA0\xFF\x85\x40\n", Named("cp932"), Options(true)},
      {"empty", "", kAutoDetect, Options(true)},
      {"lone ends at every edge", "\r\r\n\n\rab\r\n\r\r\nc\n", kAutoDetect, Options(true)},
      {"UTF-8 lone ends at every edge", "\r\r\n\nあ\r\n\r\r\nい\n", kAutoDetect, Options(true)},
      {"pairs up to the capacity", "a\nb\nc\nd\ne\n", kAutoDetect, Options(true, {}, 14)},
      {"no room for a pair", "a\nb\n", kAutoDetect, Options(true, {}, 4)},
  };
  for (const auto& c : cases) {
    for (const std::size_t pieceBytes : kPieceBytes) {
      // Without threads the pieces are made from the last to the first, so a piece that relied on
      // an earlier one being finished would give a wrong result each time and not just now and
      // then.
      for (const bool threaded : {true, false}) {
        SCOPED_TRACE(::testing::Message() << c.name << ", " << pieceBytes << " bytes a piece"
                                          << (threaded ? ", on threads" : ", backwards"));
        CDecodedPieces::SOptions options = c.options;
        options.pieceBytes = pieceBytes;
        EXPECT_EQ(PiecesDiffer(c.bytes, c.encoding, options, threaded), "");
      }
    }
  }
}

TEST(DecodedPiecesTest, StandInsMoveOffTheInsertedCodes) {
  const std::string bytes = "\xEE\x80\x80" + Utf8Of(0x1F600);
  // U+E000 in the input already takes 0xF040 and the inserted text takes 0xF041, so the emoji gets
  // the next code, 0xF042.
  const auto pieces = CDecodedPieces::Plan(bytes, kAutoDetect, Options(false, {"\xF0\x41"}));
  ASSERT_TRUE(pieces);
  pieces->Make(0);
  ASSERT_EQ(pieces->Form().StandIns().size(), 1u);
  EXPECT_EQ(pieces->Form().StandIns().begin()->first, 0xF042);
  EXPECT_EQ(pieces->Text(), "\xF0\x40\xF0\x42");
}

// --- Shift_JIS that the line-end filter leaves as it is is the input itself.

TEST(DecodedPiecesTest, ShiftJisUnchangedIsTheInput) {
  const std::string sjis = Corpus("sjis/127_rashomon.txt");
  const struct {
    std::string bytes;
    bool pairLineEnds;
    bool isInput;
  } cases[] = {
      {sjis, true, true},
      {WithLf(sjis), false, true},
      {WithLf(sjis), true, false},
  };
  for (const auto& c : cases) {
    CDecodedPieces::SOptions options = Options(c.pairLineEnds);
    options.pieceBytes = 512;
    const auto pieces = CDecodedPieces::Plan(c.bytes, kAutoDetect, options);
    ASSERT_TRUE(pieces);
    EXPECT_EQ(pieces->IsInput(), c.isInput);
    // Equal addresses show that nothing was copied. Unchanged text is then a view of the caller's
    // bytes, which have to outlive the pieces. Once lone LFs are to be paired, the text grows and
    // needs a buffer of its own.
    EXPECT_EQ(pieces->Text().data() == c.bytes.data(), c.isInput);
    // Text that is the input itself is still divided: up to 6000 bytes at 512 a piece.
    EXPECT_GT(pieces->PieceStarts().size(), 1u);
  }
}

// --- What the plan refuses or leaves to the whole path.

TEST(DecodedPiecesTest, RefusesInvalidUtf8BeforeAnyPieceIsMade) {
  for (const std::string_view bytes : {"abc\xE3\x81", "あい\xC0\xAFうえ", BOM "x\xFF"}) {
    // One byte a piece puts borders inside the characters and inside the bad sequence, and 100
    // takes each input whole. The message and the offset must not depend on that.
    for (const std::size_t pieceBytes : {1, 4, 100}) {
      SCOPED_TRACE(::testing::Message() << bytes << ", " << pieceBytes);
      CDecodedPieces::SOptions options = Options(true);
      options.pieceBytes = pieceBytes;
      const SDecodingOutcome whole = WholeDecoding(bytes, Named("utf-8"), options);
      ASSERT_FALSE(whole.text);
      // Plan alone has to throw; Make is not called at all.
      const auto error = ExpectThrowsWithMessage<CEncodingError>(
          [&] { CDecodedPieces::Plan(bytes, Named("utf-8"), options); }, whole.refusal);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->ByteOffset(), whole.offset);
    }
  }
}

// 1880 user-defined codes: too few for 2000 characters, and for 1879 once two
// of them are the rules' own.
TEST(DecodedPiecesTest, RefusesAsManyStandInsAsTheWholePath) {
  const struct {
    std::uint32_t characters;
    std::vector<std::string_view> inserted;
  } cases[] = {{2000, {}}, {1879, {"\xF0\x40\xF0\x41"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.characters);
    std::string bytes = "ab";
    for (char32_t cp = 0x30000; cp < 0x30000 + c.characters; ++cp) bytes += Utf8Of(cp);
    const CDecodedPieces::SOptions options = Options(true, c.inserted);
    EXPECT_EQ(PiecesDiffer(bytes, kAutoDetect, options, true), "");
    // PiecesDiffer can also return an empty string when there is no plan, so the refusal itself is
    // checked separately.
    EXPECT_THROW(CDecodedPieces::Plan(bytes, kAutoDetect, options), CEncodingError);
  }
}

TEST(DecodedPiecesTest, LeavesOtherReadingsToTheWholePath) {
  const struct {
    const char* name;
    // The UTF-16 bytes are given with their length, since a plain literal would end at its first
    // zero byte.
    std::string bytes;
    const CFileEncoding* encoding;
  } cases[] = {
      {"EUC-JP", "\xA4\xA2\xA4\xA4\xA4\xA6", kAutoDetect},
      {"named UTF-16", std::string("a\0b\0", 4), Named("utf-16le")},
      {"bad bytes let through", "あいうえおかきくけこ\xFFさしすせそ", kAutoDetect},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Null means that the caller should take the whole path; it is not an error. PiecesDiffer then
    // confirms that the whole path's reading is none that the pieces handle: UTF-8 or the identity
    // encoding, without bad bytes and not a guess.
    EXPECT_FALSE(CDecodedPieces::Plan(c.bytes, c.encoding, Options(true)));
    EXPECT_EQ(PiecesDiffer(c.bytes, c.encoding, Options(true), true), "");
  }
}

}  // namespace
}  // namespace grinmark::testing
