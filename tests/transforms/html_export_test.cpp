/*
 * Checks the conversion of a text to an HTML page and the form in which that page is written to a
 * file. ConvertToHTML rewrites the text in place, or returns false and leaves it alone when the
 * page would pass three times the capacity. Expected pages are put together from the header and
 * footer kept here and compared byte for byte. The last test sends a converted page on through
 * ToTextModeFile.
 */
#include "transforms/html_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/recording_progress_sink.h"
#include "transforms/transforms_texts.h"

namespace grinmark::testing {
namespace {

using namespace std::string_literals;

constexpr std::size_t kViewLimit = 1048575;
constexpr char kHeader[] =
    "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">\n"
    "<title>Untitled</title>\n</head>\r\n<body>\n<pre>\n";
constexpr char kFooter[] = "\n</pre>\n</body>\n</html>\n";
// The - 1 leaves out the closing NUL. The sums in the capacity and progress cases rest on 129 and
// 24, so a changed literal stops the build here.
static_assert(sizeof kHeader - 1 == 129 && sizeof kFooter - 1 == 24);

std::string PageOf(std::string text, std::size_t capacity = kViewLimit) {
  CNullProgressSink sink;
  EXPECT_TRUE(ConvertToHTML(text, capacity, sink));
  return text;
}

TEST(ConvertToHTMLTest, EmptyTextGivesHeaderAndFooterOnly) {
  const std::string page = PageOf("");
  EXPECT_EQ(page.size(), 153u);
  EXPECT_EQ(page, std::string(kHeader) + kFooter);
}

TEST(ConvertToHTMLTest, EscapesMarkupAndDropsTheCROfCRLF) {
  struct SCase {
    std::string text, body;
  };
  // Only a CR directly before an LF is dropped, so "\r\r\n\n" keeps its first CR. The s suffix
  // keeps NUL bytes, at which a plain literal would end when made into a string.
  const SCase cases[] = {
      {"a<b>&\"c\"\r\nd\re\nf", "a&lt;b&gt;&amp;&quot;c&quot;\nd\re\nf"},
      {"&lt;", "&amp;lt;"},
      {"x\r", "x\r"},
      {"\r\r\n\n", "\r\n\n"},
      {"it's", "it's"},
      // ソ, Ａ and ア have second bytes '\', '`' and 'A'.
      {"\x83\x5C\x82\x60\x83\x41\x81\x40", "\x83\x5C\x82\x60\x83\x41\x81\x40"},
      {"\0<\0"s, "\0&lt;\0"s},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(PageOf(c.text), kHeader + c.body + kFooter);
  }
}

TEST(ConvertToHTMLTest, PageMayReachButNotPassThreeTimesTheCapacity) {
  struct SCase {
    std::string text;
    std::size_t capacity;
    bool converts;
  };
  // The check counts CRs that are dropped later. Three CR LF pairs count as 129 + 6 + 24 = 159 = 3
  // * 53, so 52 is refused although the finished page would have 156 = 3 * 52 bytes.
  const SCase cases[] = {
      {std::string(kViewLimit, '"'), kViewLimit, false},
      {std::string(kViewLimit, 'a'), kViewLimit, true},
      {"", 51, true},  // 153 bytes exactly
      {"", 50, false},
      {"\"\"\"", 57, true},  // 129 + 18 + 24 = 171 = 3 * 57
      {"\"\"\"", 56, false},
      {"aaaaaa", 53, true},  // 159 = 3 * 53
      {"aaaaaa", 52, false},
      {"\r\n\r\n\r\n", 53, true},  // the unescaped text is counted before the walk
      {"\r\n\r\n\r\n", 52, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text.substr(0, 8)) + " capacity " +
                 std::to_string(c.capacity));
    std::string text = c.text;
    CNullProgressSink sink;
    EXPECT_EQ(ConvertToHTML(text, c.capacity, sink), c.converts);
    if (c.converts) {
      EXPECT_LE(text.size(), 3 * c.capacity);
    } else {
      EXPECT_EQ(text, c.text);
    }
  }
  EXPECT_EQ(PageOf(std::string(kViewLimit, 'a')).size(), 1048728u);
}

TEST(ConvertToHTMLTest, ReportsCaptionOnceAndPositionsFromTheHeader) {
  struct SCase {
    std::string text;
    std::vector<int> positions;
  };
  // The whole is header plus text, without the footer: "<" stands at 100 * 129 / 130 = 99, cut to
  // a whole number.
  const SCase cases[] = {
      {"", {}},
      {"ab", {98, 99}},  // 100 * 129 / 131, 100 * 130 / 131
      {"<", {99}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    CRecordingProgressSink sink;
    EXPECT_TRUE(ConvertToHTML(text, kViewLimit, sink));
    EXPECT_EQ(sink.Captions(), std::vector<std::string>{transforms_texts::kCaptionToHTML});
    EXPECT_EQ(sink.DistinctRuns(), c.positions);
  }
}

TEST(ConvertToHTMLTest, OtherCharsetGoesIntoTheMetaLine) {
  std::string text = "x";
  CNullProgressSink sink;
  // 128 + 1 + 24 bytes: just within three times 51.
  ASSERT_TRUE(ConvertToHTML(text, 51, sink, "UTF-8"));
  std::string header = kHeader;
  header.replace(header.find("x-sjis"), 6, "UTF-8");
  EXPECT_EQ(text, header + "x" + kFooter);
}

TEST(ToTextModeFileTest, WritesEveryLFAsCRLF) {
  struct SCase {
    std::string page, file;
  };
  // An LF gets its CR even when one stands before it, so CR LF becomes CR CR LF, as when a
  // text-mode stream on Windows writes it.
  const SCase cases[] = {
      {"</head>\r\n<body>\n", "</head>\r\r\n<body>\r\n"},
      {"a\rb\n\n", "a\rb\r\n\r\n"},
      {"", ""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.page));
    EXPECT_EQ(ToTextModeFile(c.page), c.file);
  }
  // The text's last CR stays, because the LF after it belongs to the footer. In the file that LF
  // gains a CR of its own, giving "x\r\r\n".
  const std::string file = ToTextModeFile(PageOf("x\r"));
  EXPECT_EQ(file,
            "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
            "charset=x-sjis\">\r\n<title>Untitled</title>\r\n</head>\r\r\n<body>\r\n<pre>\r\n"
            "x\r\r\n</pre>\r\n</body>\r\n</html>\r\n");
}

}  // namespace
}  // namespace grinmark::testing
