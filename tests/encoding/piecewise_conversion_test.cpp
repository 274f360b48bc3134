// The conversions cut into pieces against the same conversions in one piece,
// on generated texts and the corpus, with pieces small enough that their edges
// fall everywhere: inside a byte-order mark, an emoji, before a flaw.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "encoding/cp932_codec.h"
#include "encoding/encoded_text.h"
#include "encoding/utf8.h"
#include "tests/encoding/corpus_file.h"
#include "tests/encoding/named_encoding.h"
#include "tests/expect_throw_message.h"

namespace grinmark::testing {
namespace {

// Short generated texts can have fewer bytes than the larger counts, so the conversions also meet
// more pieces than there are bytes to share out.
constexpr std::size_t kPieceCounts[] = {2, 3, 5, 16, 61};

// Everything a read gives: the text with its encoding and stand-ins, or the
// refusal with its offset.
struct SOutcome {
  // Empty after a successful read. After a refusal the fields below the offset keep their
  // defaults, so a refusal never equals a success.
  std::string error;
  std::size_t offset = CEncodingError::kNoOffset;
  // Compared by address, so equality asks for the same encoding object and not just for one of the
  // same name.
  const CFileEncoding* encoding = nullptr;
  bool byteOrderMark = false;
  std::string text;
  std::map<std::uint16_t, char32_t> standIns;
  // No more than the capacity asked for, and 0 where none was asked: spare room that the string
  // happens to have does not make two outcomes differ.
  std::size_t capacity = 0;

  bool operator==(const SOutcome&) const = default;
};

// Reads bytes in the given number of pieces; a null choice leaves the encoding to detection. A
// CEncodingError becomes part of the outcome so that refusals can be compared too, while any other
// exception escapes and fails the test.
SOutcome Read(std::string_view bytes, const CFileEncoding* choice, std::size_t pieces,
              std::size_t capacity = 0) {
  SOutcome outcome;
  try {
    const CEncodedText text = CEncodedText::FromFile(bytes, choice, capacity, pieces);
    outcome.encoding = &text.Encoding();
    outcome.byteOrderMark = text.HasByteOrderMark();
    outcome.text = text.Text();
    outcome.standIns = text.StandIns();
    // The lesser of the two: with 100000 asked for, a result of 100000 means at least that much
    // room, and a smaller one means that the request was not met.
    outcome.capacity = std::min(text.Text().capacity(), capacity);
  } catch (const CEncodingError& error) {
    outcome.error = error.what();
    outcome.offset = error.ByteOffset();
  }
  return outcome;
}

// The bytes that WriteFile hands over, joined.
std::string Written(const CEncodedText& file, std::string_view cp932, std::size_t pieces) {
  // Each piece is copied during the call that hands it over, so the view need not outlive that
  // call.
  std::string joined;
  file.WriteFile(
      cp932, [&](std::string_view bytes) { joined += bytes; }, pieces);
  return joined;
}

std::string Utf8Of(char32_t cp) {
  // Four bytes hold the longest UTF-8 sequence; the value that utf8::Write returns is taken as the
  // length used.
  char bytes[4];
  return std::string(bytes, utf8::Write(bytes, cp));
}

// UTF-8 made of what the conversion treats apart: ASCII runs, kana, two-byte
// letters, half-width katakana, emoji and other characters without a code page
// 932 form, user-defined characters (their codes are taken), a flaw now and
// then, a byte-order mark in front sometimes.
std::string RandomUtf8(std::mt19937& random, std::size_t characters, bool flaws) {
  static const char32_t kPool[] = {U'a',   U'\n',  U'あ',  U'漢',     U'。', U'α',
                                   U'ｱ',   U'〜',  U'傪',  U'😀',      U'🇯',  char32_t(0x200D),
                                   0xE000, 0xE001, 0xE757, U'\u00A7', U'～'};
  // Stray and cut-off bytes, and sequences whose bytes add up but that are
  // still ill-formed: overlong, a surrogate, past U+10FFFF, no lead byte.
  static const std::string kFlaws[] = {"\x80",
                                       "\xBF",
                                       "\xE3\x81",
                                       "\xFF",
                                       "\xC0\xAF",
                                       "\xED\xA0\x80",
                                       "\xF4\x90\x80\x80",
                                       "\xE0\x80\x80",
                                       "\xF8\x88\x80\x80\x80"};
  // About one text in four starts with the mark.
  std::string text = random() % 4 == 0 ? std::string(utf8::kByteOrderMark) : "";
  for (std::size_t i = 0; i < characters; ++i) {
    // With flaws on, a draw of 0 from 64 adds a flaw and 1 to 15 add a run of one repeated letter.
    // With flaws off, 0 falls through to the letters as well, so the text stays well-formed.
    const unsigned pick = random() % 64;
    if (flaws && pick == 0) {
      text += kFlaws[random() % std::size(kFlaws)];
    } else if (pick < 16) {
      text.append(1 + random() % 12, static_cast<char>('a' + random() % 26));
    } else {
      text += Utf8Of(kPool[random() % std::size(kPool)]);
    }
  }
  return text;
}

// Code page 932 made of single bytes, double-byte characters (stand-in codes
// too) and lead bytes without a trail byte.
// Characters of code page 932 and stand-ins; with undecodable, also codes
// that do not decode, which no encoding but code page 932 itself can write.
std::string RandomCp932(std::mt19937& random, std::size_t characters, bool undecodable = true) {
  // The order matters: the last three entries are the ones left out when undecodable is false, so
  // an entry added here must keep them last, or the 3 below must change. A lone 0x82 can also pair
  // up with what follows: before "a" it forms the two-byte code 0x8261.
  static const std::string kPool[] = {"a",        "\n",       "\x82\xA0", "\x8A\xBF",
                                      "\xB1",     "\xF0\x40", "\xF0\x41", "\xF0\x42",
                                      "\x81\x81", "\x85\x40", "\x82",     "\xFC\xFC"};
  const std::size_t pool = std::size(kPool) - (undecodable ? 0 : 3);
  std::string text;
  for (std::size_t i = 0; i < characters; ++i) text += kPool[random() % pool];
  return text;
}

// The bytes that write gives, or its refusal's message and offset.
template <class Write>
std::string WrittenOrRefusal(Write write) {
  // The message and offset become part of the string, so one ASSERT compares successful writes and
  // refusals alike, and a refusal at another offset counts as a difference.
  try {
    return write();
  } catch (const CEncodingError& error) {
    return std::string("refused: ") + error.what() + " " + std::to_string(error.ByteOffset());
  }
}

// --- Reading.

TEST(PiecewiseReadTest, RandomTextsReadAsInOnePiece) {
  // A fixed seed, so that a failure comes back on the next run.
  std::mt19937 random(7);
  for (int round = 0; round < 150; ++round) {
    const bool flaws = round % 3 == 0;
    const std::string bytes = RandomUtf8(random, 1 + random() % 200, flaws);
    // Detection may settle on another encoding for a flawed text, while the named choice holds the
    // reader to UTF-8; the two can end differently on the same bytes.
    for (const CFileEncoding* const choice : {kAutoDetect, Named("utf-8")}) {
      // The read in one piece is the reference; it is made anew for each choice.
      const SOutcome whole = Read(bytes, choice, 1);
      for (const std::size_t pieces : kPieceCounts) {
        ASSERT_TRUE(Read(bytes, choice, pieces) == whole)
            << ::testing::PrintToString(bytes) << " in " << pieces << " pieces";
      }
    }
  }
}

TEST(PiecewiseReadTest, FlawsAndStandInsInLaterPiecesKeepTheirPlaceAndOrder) {
  const std::string filler(3000, 'a');
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"flaw at the end", filler + "あ" + "\xE3\x81"},
      {"flaw after a long valid start", "あ" + filler + "\xFF" + filler},
      {"stand-ins first seen late", filler + "〜" + filler + "😀〜" + filler + "傪😀"},
      {"a used code after the first stand-in", "😀" + filler + "\xEE\x80\x80" + filler + "😀傪"},
      {"marked, a flaw late", std::string(utf8::kByteOrderMark) + filler + "\xC0\xAF"},
      {"only the mark", std::string(utf8::kByteOrderMark)},
      {"ASCII only", filler},
      {"code page 932", filler + "\x82\xA0\x82\xA2" + filler},
  };
  for (const auto& c : cases) {
    for (const CFileEncoding* const choice : {kAutoDetect, Named("utf-8")}) {
      SCOPED_TRACE(std::string(c.name) + (choice == nullptr ? ", auto" : ", UTF-8"));
      const SOutcome whole = Read(c.bytes, choice, 1);
      for (const std::size_t pieces : kPieceCounts) {
        // EXPECT and not ASSERT, so that one run shows which piece counts fail for which case.
        EXPECT_TRUE(Read(c.bytes, choice, pieces) == whole) << pieces << " pieces";
      }
    }
  }
}

TEST(PiecewiseReadTest, RunningOutOfStandInsIsRefusedAtTheSameCharacter) {
  const std::size_t kSlots = CCp932Bulk::Instance().UserAreaCodes().size();
  std::string bytes;
  // One character more than there are codes, each a different one outside the code page. Each
  // takes 4 bytes and "abc" 3, so character i starts at byte 7 * i, and the first without a free
  // code is number kSlots.
  for (std::size_t i = 0; i <= kSlots; ++i) bytes += Utf8Of(char32_t(0x20000 + i)) + "abc";
  const SOutcome whole = Read(bytes, nullptr, 1);
  // Makes sure that the reference is the expected refusal; otherwise the loop could pass by
  // comparing successful reads.
  ASSERT_EQ(whole.offset, kSlots * 7);
  for (const std::size_t pieces : kPieceCounts) {
    EXPECT_TRUE(Read(bytes, nullptr, pieces) == whole) << pieces << " pieces";
  }
}

TEST(PiecewiseReadTest, CorpusTextsReadAsInOnePiece) {
  if (!std::filesystem::is_directory(GRINMARK_CORPUS_DIR)) GTEST_SKIP() << "no corpus";
  for (const char* name :
       {"utf8/773_kokoro.utf8.txt", "utf8/624_sangetsuki.gaiji-unicode.lf.utf8.txt",
        "utf8/emoji-ja_emoji_ja.json", "sjis/127_rashomon.txt"}) {
    SCOPED_TRACE(name);
    const std::string bytes = CorpusFile(name);
    const SOutcome whole = Read(bytes, nullptr, 1);
    // The corpus files get counts of their own, up to 257, in place of kPieceCounts.
    for (const std::size_t pieces : {std::size_t(2), std::size_t(15), std::size_t(257)}) {
      EXPECT_TRUE(Read(bytes, nullptr, pieces) == whole) << pieces << " pieces";
    }
  }
}

TEST(PiecewiseReadTest, TheTextGetsTheCapacityAskedFor) {
  // Detected UTF-8, detected code page 932, code page 932 by name and plain ASCII, since each may
  // reach its text by a different way through the reader.
  const struct {
    std::string bytes;
    const CFileEncoding* choice;
  } cases[] = {
      {"あい" + std::string(500, 'a'), nullptr},
      {"\x82\xA0" + std::string(500, 'a'), nullptr},  // taken as code page 932
      {"\x82\xA0" + std::string(500, 'a'), Named("cp932")},
      {std::string(500, 'a'), nullptr},
  };
  for (const auto& c : cases) {
    for (const std::size_t pieces : {std::size_t(1), std::size_t(7)}) {
      // The texts hold about 500 bytes, so a capacity of 100000 cannot come from the text's own
      // length. Read caps the value, hence the test for equality.
      EXPECT_EQ(Read(c.bytes, c.choice, pieces, 100000).capacity, 100000u) << pieces;
    }
  }
}

// --- Writing.

TEST(PiecewiseWriteTest, PiecesJoinToWhatToFileGives) {
  std::mt19937 random(11);
  const CEncodedText files[] = {
      CEncodedText::FromFile("〜😀"),                                     // stand-ins 0xF040, 0xF041
      CEncodedText::FromFile(std::string(utf8::kByteOrderMark) + "あ"),  // marked, none
  };
  for (int round = 0; round < 200; ++round) {
    // The length may be 0, so empty text is written in pieces too.
    const std::string cp932 = RandomCp932(random, random() % 300);
    for (const CEncodedText& file : files) {
      // The text may hold codes that UTF-8 cannot express, so the reference is often a refusal;
      // the pieces must then refuse with the same message and offset.
      const std::string whole = WrittenOrRefusal([&] { return file.ToFile(cp932); });
      // The last count is larger than the number of bytes. It is a std::size_t, and a braced list
      // in a range-for needs one type, hence the casts on the others.
      for (const std::size_t pieces :
           {std::size_t(1), std::size_t(2), std::size_t(9), std::size_t(64), cp932.size() + 3}) {
        ASSERT_TRUE(WrittenOrRefusal([&] { return Written(file, cp932, pieces); }) == whole)
            << ::testing::PrintToString(cp932) << " in " << pieces << " pieces";
      }
    }
  }
}

TEST(PiecewiseWriteTest, OffsetsOfSomePositionsAreThoseOfTheWholeMap) {
  const CEncodedText withStandIns = CEncodedText::FromFile("\xEF\xBB\xBF😀🇯");
  const CEncodedText plain = CEncodedText::FromFile("あ");
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    // Without the undecodable codes, since a refusal by ToFile would leave no map to compare with.
    const std::string cp932 = RandomCp932(random, random() % 300, false);
    for (const CEncodedText* file : {&withStandIns, &plain}) {
      // The whole map has an entry for each byte position of cp932 and one for its end; it is
      // indexed with the positions below.
      std::vector<std::size_t> all;
      file->ToFile(cp932, all);
      std::vector<std::size_t> positions;
      // Steps of 0 to 3 give ascending positions with repeats, some of them on the second byte of
      // a character. Position 0 is always among them, even for empty text.
      for (std::size_t at = 0; at <= cp932.size(); at += random() % 4) positions.push_back(at);
      // FileOffsets takes the positions in this vector and replaces them with offsets, so
      // positions itself is kept for the lookup in the whole map.
      std::vector<std::size_t> offsets = positions;
      file->FileOffsets(cp932, offsets);
      for (std::size_t k = 0; k < positions.size(); ++k) {
        ASSERT_EQ(offsets[k], all[positions[k]])
            << ::testing::PrintToString(cp932) << " at " << positions[k];
      }
    }
  }
}

TEST(PiecewiseWriteTest, CodePage932TextIsHandedOverAsItIs) {
  const CEncodedText file = CEncodedText::FromFile("\x82\xA0");
  // Ends in a lead byte without its trail byte, which must pass through unchanged.
  const std::string cp932 = "\x82\xA0\x82";
  std::vector<std::string_view> pieces;
  file.WriteFile(
      cp932, [&](std::string_view bytes) { pieces.push_back(bytes); }, 4);
  // Four pieces were asked for, yet the sink gets one view. Its address is that of cp932, which
  // shows that nothing was copied and keeps the stored view valid after the call.
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].data(), cp932.data());
  EXPECT_EQ(pieces[0].size(), cp932.size());
}

TEST(PiecewiseWriteTest, AFailingSinkStopsTheWriting) {
  const CEncodedText file = CEncodedText::FromFile("あ");
  const std::string cp932(5000, 'a');
  // The first piece, an early one and a late one out of 50.
  for (const std::size_t failAt : {1, 3, 40}) {
    std::size_t calls = 0;
    const auto sink = [&](std::string_view) {
      if (++calls == failAt) throw std::runtime_error("disk full");
    };
    // The sink's own exception must reach the caller with its type and message unchanged.
    ExpectThrowsWithMessage<std::runtime_error>([&] { file.WriteFile(cp932, sink, 50); },
                                                "disk full");
    // No call may follow the one that threw, even though later pieces may already have been
    // converted.
    EXPECT_EQ(calls, failAt);
  }
}

TEST(PiecewiseWriteTest, EveryPieceIsHandedOverOnTheCallingThreadInOrder) {
  const CEncodedText file = CEncodedText::FromFile("あ");
  std::string cp932;
  // The numbers differ throughout, so pieces joined in the wrong order cannot give the right text
  // by chance.
  for (int k = 0; k < 4000; ++k) cp932 += std::to_string(k) + "\x82\xA0";
  std::vector<std::thread::id> threads;
  std::string joined;
  file.WriteFile(
      cp932,
      [&](std::string_view bytes) {
        threads.push_back(std::this_thread::get_id());
        joined += bytes;
      },
      97);
  // One comparison checks two things: the sink was called 97 times, and each call came on this
  // thread.
  EXPECT_EQ(threads, std::vector<std::thread::id>(97, std::this_thread::get_id()));
  EXPECT_TRUE(joined == file.ToFile(cp932));
}

}  // namespace
}  // namespace grinmark::testing
