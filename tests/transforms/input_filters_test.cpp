/*
 * Checks the three filters that clean a text before use: cutting HTML tags, cutting C++ comments
 * and pairing lone line ends. Each filter takes the text to rewrite in place, a capacity and a
 * progress sink, which lets one table run them all. Small tables fix the resulting text, and the
 * progress tests fix the caption and the percentages reported. The corpus tests then run real
 * files through each filter and its reference and expect the same text and progress; they are
 * skipped where the corpus folder is missing.
 */
#include "transforms/input_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/recording_progress_sink.h"
#include "tests/transforms/reference_transforms.h"
#include "transforms/transforms_texts.h"

namespace grinmark::testing {
namespace {

using namespace std::string_literals;

constexpr std::size_t kViewLimit = 1048575;

struct SFilterCase {
  std::string input;
  std::string expected;
};

// Takes the text by value, so the filter works on a copy and the case tables stay as they are. The
// two helpers below do the same.
std::string CutHTMLOf(std::string text) {
  CNullProgressSink sink;
  EXPECT_TRUE(CutHTML(text, kViewLimit, sink));
  return text;
}

std::string CutCommentsOf(std::string text) {
  CNullProgressSink sink;
  EXPECT_TRUE(CutCPPComments(text, kViewLimit, sink));
  return text;
}

std::string FixReturnCodeOf(std::string text, std::size_t capacity) {
  CNullProgressSink sink;
  EXPECT_TRUE(FixReturnCode(text, capacity, sink));
  return text;
}

// --- CutHTML

TEST(CutHTMLTest, RemovesTagsAndDecodesFourEntitiesOneLevel) {
  // A tag runs from a "<" to the next ">", whatever is between: "<<a>x" leaves "x", and the
  // comment in "<!-- a > b -->x" ends at its first ">". Without a ">" the "<" stays. Entities need
  // their semicolon and small letters, and a decoded "&" is not read again, so "&amp;lt;" stops at
  // "&lt;".
  const SFilterCase cases[] = {
      {"<b>bold</b>", "bold"},
      {"<a><b>c", "c"},
      {"<<a>x", "x"},
      {"a<b", "a<b"},
      {"a>b", "a>b"},
      {"<p\r\nclass=x>y", "y"},
      {"&lt;p&gt;", "<p>"},
      {"&amp;lt;", "&lt;"},
      {"&quot;x&quot;", "\"x\""},
      {"&LT;", "&LT;"},
      {"&nbsp;", "&nbsp;"},
      {"&#60;", "&#60;"},
      {"a&lt", "a&lt"},
      {"a&quot", "a&quot"},
      {"<!-- a > b -->x", " b -->x"},
      {"<x><y>z<w", "z<w"},
      {"<x>&amp;<y>", "&"},
      {"", ""},
      {"<", "<"},
      // NUL bytes are ordinary bytes, inside and outside tags.
      {"a\0<b\0>c\0"s, "a\0c\0"s},
      {"\0&lt;\0"s, "\0<\0"s},
      // A tag may hold double-byte characters (here 表, second byte '\').
      {"<\x95\x5C>\x82\xA0", "\x82\xA0"},
  };
  for (const SFilterCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(CutHTMLOf(c.input), c.expected);
  }
}

// --- CutCPPComments

TEST(CutCPPCommentsTest, RemovesClosedBlockAndLineComments) {
  const SFilterCase cases[] = {
      {"a/*x*/b", "ab"},
      {"/**/", ""},
      {"/*/", "/*/"},
      {"x/*a*/*/y", "x*/y"},
      {"/*a*/// c\r\nd", "\r\nd"},
      {"/*a\r\n//b*/c", "c"},
      {"/*a*//*b*/c", "c"},
      {"x//y\r\nz", "x\r\nz"},
      {"x//y", "x//y"},
      {"x/*y", "x/*y"},
      {"a//b\nc\r\nd", "a\r\nd"},
      {"\"a//b\"\r\n", "\"a\r\n"},
      {"//\r\n", "\r\n"},
      {"//\r", "//\r"},
      {"/", "/"},
      {"", ""},
      {"//", "//"},
      {"/*\0*/x\0"s, "x\0"s},
      {"a\0//\0\r\n"s, "a\0\r\n"s},
  };
  for (const SFilterCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(CutCommentsOf(c.input), c.expected);
  }
}

// --- FixReturnCode

TEST(FixReturnCodeTest, PairsLoneLineEndsWithinCapacity) {
  struct SCase {
    std::string input;
    std::size_t capacity;
    std::string expected;
  };
  // Each added byte uses up room. "\n\n" needs 4 bytes for both pairs; with 3 only the first LF
  // gets its CR, and with 2 none does. The filter still returns true when room runs out. In
  // "a\r\r\nb" the first CR is alone and gains an LF, while the pair after it is left as it is.
  const SCase cases[] = {
      {"a\rb", 100, "a\r\nb"},
      {"a\nb", 100, "a\r\nb"},
      {"\r", 100, "\r\n"},
      {"\n", 100, "\r\n"},
      {"\n\r", 100, "\r\n\r\n"},
      {"a\r\r\nb", 100, "a\r\n\r\nb"},
      {"\r\n", 100, "\r\n"},
      {"\n\n", 4, "\r\n\r\n"},
      {"\n\n", 3, "\r\n\n"},
      {"\n\n", 2, "\n\n"},
      {"a\nb", 3, "a\nb"},
      // Longer than its capacity: left alone.
      {"\n\n\n", 2, "\n\n\n"},
      {"", 0, ""},
      {"\0\n"s, 100, "\0\r\n"s},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input) + " capacity " + std::to_string(c.capacity));
    EXPECT_EQ(FixReturnCodeOf(c.input, c.capacity), c.expected);
  }
}

// --- Progress

struct SFilterUnderTest {
  const char* name;
  std::function<bool(std::string&, std::size_t, CProgressSink&)> run;
  const char* caption;
};

const SFilterUnderTest kFilters[] = {
    {"CutHTML", CutHTML, transforms_texts::kCaptionHTMLCut},
    {"CutCPPComments", CutCPPComments, transforms_texts::kCaptionCPPCut},
    {"FixReturnCode", FixReturnCode, transforms_texts::kCaptionReturnCode},
};

TEST(FilterProgressTest, CaptionOnceThenPositionsFromZero) {
  struct SCase {
    std::string text;
    std::size_t capacity;
    bool reportsPosition;
  };
  for (const SFilterUnderTest& filter : kFilters) {
    // This compares addresses, not characters. It works because kFilters takes its captions from
    // these same constants; a caption spelled out in the table would not match.
    const bool comments = filter.caption == transforms_texts::kCaptionCPPCut;
    const bool lineEnds = filter.caption == transforms_texts::kCaptionReturnCode;
    // No filter reports a position for an empty text. The comment filter reports none for "x"
    // either, as one byte cannot open a comment, and the line-end filter reports none when the
    // text already fills or passes its capacity.
    const SCase cases[] = {
        {"", 10, false},        {"x", 10, !comments},    {"ab\ncd<e>", 100, true},
        {"abcd", 4, !lineEnds}, {"abcde", 4, !lineEnds},
    };
    for (const SCase& c : cases) {
      SCOPED_TRACE(std::string(filter.name) + " on " + ::testing::PrintToString(c.text));
      std::string text = c.text;
      CRecordingProgressSink sink;
      EXPECT_TRUE(filter.run(text, c.capacity, sink));
      EXPECT_EQ(sink.Captions(), std::vector<std::string>{filter.caption});
      if (c.reportsPosition) {
        // Stops the case here if nothing was reported, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(sink.Positions().empty());
        EXPECT_EQ(sink.Positions().front(), 0);
      } else {
        EXPECT_TRUE(sink.Positions().empty());
      }
    }
  }
}

TEST(FilterProgressTest, PositionFollowsTheChangingLength) {
  struct SCase {
    std::function<bool(std::string&, std::size_t, CProgressSink&)> run;
    std::string text;
    std::vector<int> positions;
  };
  // Each position is 100 * step / current length, cut to a whole number: 3 of 8 gives 37, 2 of 3
  // gives 66 and 3 of 5 gives 60. The comment filter reports no 80 for the last byte, which has no
  // byte after it to form an opener.
  const SCase cases[] = {
      // Steps at 0 of 11 bytes, then at 1 to 4 of the 8 left after the first tag.
      {CutHTML, "<b>bold</b>", {0, 12, 25, 37, 50}},
      // Steps at 0 of 2 bytes, then at 2 of 3 after the first CR went in.
      {FixReturnCode, "\n\n", {0, 66}},
      // Steps at 0 to 2 of 9 bytes, then at 3 of the 5 left after the comment.
      {CutCPPComments, "ab/**/cde", {0, 11, 22, 60}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    CRecordingProgressSink sink;
    c.run(text, 100, sink);
    EXPECT_EQ(sink.DistinctRuns(), c.positions);
  }
}

// --- Real files

class CorpusFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test tries to read a missing
    // folder.
    if (!std::filesystem::is_directory(GRINMARK_CORPUS_DIR)) {
      GTEST_SKIP() << "no corpus at " << GRINMARK_CORPUS_DIR;
    }
  }

  static std::string Read(const std::string& name) {
    // Binary mode keeps CR LF pairs as they are on disk; the sizes and the line-end counts below
    // depend on them.
    std::ifstream in(std::filesystem::path(GRINMARK_CORPUS_DIR) / name, std::ios::binary);
    // ASSERT_TRUE cannot be used in a function that returns a value. An unreadable file is
    // therefore marked as a failure, and the test goes on with an empty string.
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(CorpusFilterTest, CommentsOfCSourcesGoToTheKnownSizes) {
  struct SCase {
    const char* file;
    std::size_t before;
    std::size_t after;
  };
  // A source and its crlf twin lose different amounts because a line comment goes only where a CR
  // LF ends it: 13959 - 12345 = 1614 bytes against 14567 - 11431 = 3136.
  const SCase cases[] = {
      {"csrc/xyzzy_lisp.crlf.h", 14567, 11431},
      {"csrc/xyzzy_lisp.h", 13959, 12345},
      {"csrc/xyzzy_gen-ktab.cc", 6891, 6891},
      {"csrc/xyzzy_gen-ktab.crlf.cc", 7130, 7064},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string text = Read(c.file);
    // The size after the cut means something only for the very file it was taken from, so another
    // size ends the test before the comparison.
    ASSERT_EQ(text.size(), c.before);
    std::string expected = text;
    CRecordingProgressSink sink, referenceSink;
    CutCPPComments(text, kViewLimit, sink);
    ReferenceCutCPPComments(expected, referenceSink);
    EXPECT_EQ(text.size(), c.after);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(sink.DistinctRuns(), referenceSink.DistinctRuns());
  }
}

TEST_F(CorpusFilterTest, HTMLPagesLoseTheirMarkup) {
  struct SCase {
    const char* file;
    bool decodesBrackets;  // holds "&lt;" or "&gt;", which leave brackets behind
  };
  const SCase cases[] = {
      {"html/206_20463_chiisakimono_e.html", false},
      {"html/53613_44255_reichi.html", false},
      {"html/xyzzy_ChangeLog.html", true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string text = Read(c.file);
    // Both filters rewrite their argument, so the reference needs its own copy made before CutHTML
    // runs.
    std::string expected = text;
    CRecordingProgressSink sink, referenceSink;
    CutHTML(text, kViewLimit, sink);
    ReferenceCutHTML(expected, referenceSink);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(sink.DistinctRuns(), referenceSink.DistinctRuns());
    if (!c.decodesBrackets) {
      // With no brackets decoded from entities, one that is left could only come from markup that
      // was not cut.
      EXPECT_EQ(text.find_first_of("<>"), std::string::npos);
    }
  }
}

TEST_F(CorpusFilterTest, LFOnlyFileGetsCRLFEverywhere) {
  const std::string original = Read("html/xyzzy_ChangeLog.html");
  std::string text = original;
  CRecordingProgressSink sink, referenceSink;
  FixReturnCode(text, kViewLimit, sink);
  std::string expected = original;
  ReferenceFixReturnCode(expected, kViewLimit, referenceSink);
  EXPECT_EQ(text, expected);
  EXPECT_EQ(sink.DistinctRuns(), referenceSink.DistinctRuns());
  // Counted in the untouched original. Each lone LF gains one CR, so the size grows by this count.
  // The CR count can equal it only if the original holds no CR, which makes the last check one on
  // the file as well.
  const auto lfCount = std::count(original.begin(), original.end(), '\n');
  EXPECT_EQ(text.size(), original.size() + static_cast<std::size_t>(lfCount));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), lfCount);
}

}  // namespace
}  // namespace grinmark::testing
