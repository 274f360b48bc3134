/*
 * Holds the reference decoding against tables written by hand: for each case the shown UTF-16 and
 * both offset maps must match in full. The maps are read back through the public accessors, one
 * call per position with the end included, so that one wrong entry is enough to fail a case.
 */
#include "tests/encoding/display_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace grinmark::testing {
namespace {

using StandIns = std::map<std::uint16_t, char32_t>;

struct SDisplayCase {
  const char* name;
  std::string text;
  StandIns standIns;
  std::u16string shown;
  std::vector<std::size_t> byteToUnit;  // for offsets 0..bytes
  std::vector<std::size_t> unitToByte;  // for positions 0..units
};

TEST(DisplayTextTest, DecodesWithMapsBothWays) {
  const SDisplayCase cases[] = {
      {"empty", "", {}, u"", {0}, {0}},
      {"mixed widths",
       "a\x82\xA0\xB1\r\n\x8A\xBF",
       {},
       u"aあｱ\r\n漢",
       {0, 1, 1, 2, 3, 4, 5, 5, 6},
       {0, 1, 3, 4, 5, 6, 8}},
      {"second byte 0x5C", "\x83\x5C\\", {}, u"ソ\\", {0, 0, 1, 2}, {0, 2, 3}},
      {"lead byte at the end", "a\x82", {}, u"a\uFFFD", {0, 1, 2}, {0, 1, 2}},
      {"unassigned pair",
       "\x85\x40"
       "a",
       {},
       u"\uFFFDa",
       {0, 0, 1, 2},
       {0, 2, 3}},
      {"lead byte before a non-trail byte", "\x82\n", {}, u"\uFFFD\n", {0, 1, 2}, {0, 1, 2}},
      {"single bytes that do not decode",
       "\x80\xA0\xFD",
       {},
       u"\uFFFD\uFFFD\uFFFD",
       {0, 1, 2, 3},
       {0, 1, 2, 3}},
      {"astral stand-in", "\xF0\x40x", {{0xF040, U'😀'}}, u"😀x", {0, 0, 2, 3}, {0, 0, 2, 3}},
      {"stand-in in the plane",
       "\xF0\x41\xF0\x40",
       {{0xF041, U'〜'}},
       u"〜\uE000",
       {0, 0, 1, 1, 2},
       {0, 2, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CDisplayText display = CDisplayText::Decode(c.text, &c.standIns);
    EXPECT_EQ(display.Utf16(), c.shown);
    std::vector<std::size_t> byteToUnit;
    for (std::size_t i = 0; i <= c.text.size(); ++i) byteToUnit.push_back(display.ByteToUnit(i));
    EXPECT_EQ(byteToUnit, c.byteToUnit);
    std::vector<std::size_t> unitToByte;
    // Runs over the expected length; UnitToByte clamps positions past the end, so a decoding that
    // came out shorter is compared without reading out of range.
    for (std::size_t i = 0; i <= c.shown.size(); ++i) unitToByte.push_back(display.UnitToByte(i));
    EXPECT_EQ(unitToByte, c.unitToByte);
  }
}

TEST(DisplayTextTest, NullStandInsShowTheUserAreaAsPrivateUse) {
  EXPECT_EQ(CDisplayText::Decode("\xF0\x40", nullptr).Utf16(), u"\uE000");
}

}  // namespace
}  // namespace grinmark::testing
