/*
 * Compares NameOf and both forms of Quoted with exact outputs, on rows that mix plain ASCII with
 * control bytes, NUL and multi-byte characters.
 */
#include "tests/param_names.h"

#include <gtest/gtest.h>

#include <string>

namespace grinmark::testing {
namespace {

TEST(ParamNamesTest, NamesHoldOnlyLettersDigitsAndUnderscores) {
  // A space already takes the bare '_', so an underscore becomes _5F. The explicit length 3 keeps
  // the NUL inside its text.
  const struct {
    std::string text;
    std::string name;
  } cases[] = {
      {"", "empty"},
      {"abc XYZ 019", "abc_XYZ_019"},
      {"r a#w", "r_a_23w"},
      {"\x82\xA0\r\n", "_82_A0_0D_0A"},
      {std::string("A\0B", 3), "A_00B"},
      {"_", "_5F"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameOf(c.text), c.name) << c.name;
}

TEST(ParamNamesTest, QuotedTextStaysOnOneLineOfPrintableAscii) {
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"", R"("")"},
      {"a \"b\" \\", R"("a \"b\" \\")"},
      {"\r\n\t", R"("\r\n\t")"},
      {"\x82\xA0\xE3\x81\x82\x7F", R"("\x82\xA0\xE3\x81\x82\x7F")"},
      {std::string("\0~", 2), R"("\x00~")"},
  };
  for (const auto& c : cases) EXPECT_EQ(Quoted(c.text), c.quoted) << c.quoted;
  // The second byte of \x81\x42 is the printable 0x42, so it comes out as B.
  EXPECT_EQ(Quoted({{"a", ""}, {"\x81\x42", "b\r"}}), R"({("a", ""), ("\x81B", "b\r")})");
  EXPECT_EQ(Quoted(std::vector<std::pair<std::string, std::string>>{}), "{}");
}

}  // namespace
}  // namespace grinmark::testing
