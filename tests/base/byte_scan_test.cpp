/*
 * Checks FindFirstOfBytes, which looks from an offset for the first byte of a set given as
 * template arguments and returns the text's size when there is none. The fillers around each hit
 * contain no wanted byte, so a filler taken for a match shows up as a wrong position.
 */
#include "base/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace grinmark::testing {
namespace {

// Fillers one bit away from the searched bytes, in and out of the filter's range.
const std::string kNearMisses =
    "\x0C\x0E\x8D\x1D\x2D\x3D\x0B\x8A\x3C\x09\x4D\x01\x00\xFF\x0F"
    "\x2A\x05\x07\x8D\x0E\x3F\x2D\x1A\x4A";

TEST(FindFirstOfBytesTest, FindsTheFirstOfTheSetAtEveryOffset) {
  for (std::size_t at = 0; at < kNearMisses.size(); ++at) {
    for (const char wanted : {'\r', '\n'}) {
      std::string text = kNearMisses;
      text[at] = wanted;
      SCOPED_TRACE(::testing::Message() << "at " << at << " byte " << int(wanted));
      for (std::size_t from = 0; from <= at; ++from) {
        ASSERT_EQ((FindFirstOfBytes<'\r', '\n'>(text, from)), at);
      }
      // Starting just past the only hit must find nothing; the byte appended next must then be
      // found at the last index.
      EXPECT_EQ((FindFirstOfBytes<'\r', '\n'>(text, at + 1)), text.size());
      text += wanted;
      EXPECT_EQ((FindFirstOfBytes<'\r', '\n'>(text, at + 1)), text.size() - 1);
    }
  }
}

TEST(FindFirstOfBytesTest, SetsWithHighBytesAndNoHit) {
  const std::string text = kNearMisses + "\x81\x40" + kNearMisses;
  EXPECT_EQ((FindFirstOfBytes<'\x81', '@'>(text, 0)), kNearMisses.size());
  EXPECT_EQ((FindFirstOfBytes<'@'>(text, 0)), kNearMisses.size() + 1);
  // Here a filler is itself in the set: '<' is 0x3C, at index 8.
  EXPECT_EQ((FindFirstOfBytes<'<', '>', '&', '"'>(text, 0)), 8u);
  EXPECT_EQ((FindFirstOfBytes<'"', '&'>(text, 0)), text.size());
  EXPECT_EQ((FindFirstOfBytes<'\r'>(std::string(), 0)), 0u);
}

}  // namespace
}  // namespace grinmark::testing
