/*
 * Checks the list of replaced places that a smile pass leaves in the mode: searching it from a
 * caret, picking places by range, copying it and keeping it in step with a later edit. Except in
 * the empty-list case, each test first runs the pass through the fixture, because that is what
 * fills the list, and then queries the same mode. Starts and lengths count bytes of the text after
 * replacement, not of the input.
 */
#include <gtest/gtest.h>

#include "engine/smile_mode.h"
#include "engine/texts.h"
#include "tests/engine/recording_progress_sink.h"
#include "tests/engine/test_support.h"

namespace grinmark::testing {
namespace {

// Places are made only by the pass: build them from a text with one rule per byte.
class SmiledPlacesTest : public ::testing::Test {
 protected:
  void SetUp() override { mode.SetMessageSink(&messages); }

  // Smiles text at frequency 100 with rules from single bytes to replacements.
  void SmileWith(std::string text, const std::vector<std::pair<std::string, std::string>>& rules) {
    for (const auto& [pattern, replacement] : rules) mode.AddRule(pattern, replacement);
    mode.SetFrequency(100);
    CRecordingProgressSink progress;
    CRandomSource random(1);
    // A failure here returns from this helper only; the calling test goes on with whatever list
    // the pass left.
    ASSERT_TRUE(mode.Smile(text, 1 << 20, progress, random));
  }

  std::optional<std::size_t> NextStart(std::size_t caret) {
    auto place = mode.FindNextPlace(caret);
    return place ? std::optional(place->start) : std::nullopt;
  }
  std::optional<std::size_t> PrevStart(std::size_t caret) {
    auto place = mode.FindPrevPlace(caret);
    return place ? std::optional(place->start) : std::nullopt;
  }

  CSmileMode mode;
  CRecordingMessages messages;
};

TEST_F(SmiledPlacesTest, EmptyListShowsBothMessages) {
  EXPECT_EQ(NextStart(0), std::nullopt);
  EXPECT_EQ(PrevStart(0), std::nullopt);
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{texts::kNoNextPlace, texts::kNoPrevPlace}));
}

TEST_F(SmiledPlacesTest, SearchesSkipThePlaceAtTheCaret) {
  // Places at 4 (length 8) and 20 (length 2).
  SmileWith("xxxxAxxxxxxxxB", {{"A", "12345678"}, {"B", "zz"}});
  // B stands at 13 in the input and lands at 20, since the 8 bytes put in for A push it on by 7.
  ASSERT_EQ(mode.Places(), (std::vector<SSmiledPlace>{{4, 8}, {20, 2}}));
  EXPECT_EQ(NextStart(0), 4u);
  EXPECT_EQ(NextStart(4), 20u);
  // Only starts are compared with the caret: from 6, inside the first place, the next is 20 and
  // the previous is 4.
  EXPECT_EQ(NextStart(6), 20u);
  EXPECT_EQ(NextStart(20), std::nullopt);
  EXPECT_EQ(PrevStart(20), 4u);
  EXPECT_EQ(PrevStart(6), 4u);
  EXPECT_EQ(PrevStart(4), std::nullopt);
  EXPECT_EQ(PrevStart(100), 20u);
  // One message for each search that found nothing, NextStart(20) and then PrevStart(4); the
  // successful ones add none.
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{texts::kNoNextPlace, texts::kNoPrevPlace}));
}

TEST_F(SmiledPlacesTest, TwoDeletionsInARowShareTheirStart) {
  SmileWith("xAAy", {{"A", ""}});
  ASSERT_EQ(mode.Places(), (std::vector<SSmiledPlace>{{1, 0}, {1, 0}}));
  EXPECT_EQ(mode.FindNextPlace(0), (SSmiledPlace{1, 0}));
  // The next start must lie above the caret, so the twin at 1 is passed over too.
  EXPECT_EQ(NextStart(1), std::nullopt);
  EXPECT_EQ(mode.FindPrevPlace(2), (SSmiledPlace{1, 0}));
}

// Cut to sixteen bits, 70000 would become 4464, which lies before the caret at 65536 and fails the
// forward search.
TEST_F(SmiledPlacesTest, PlacesBeyondSixteenBitsKeepFullOffsets) {
  std::string text(70000, 'x');
  text += "A";
  text += std::string(10, 'x');
  SmileWith(text, {{"A", std::string(70000, 'y')}});
  ASSERT_EQ(mode.Places(), (std::vector<SSmiledPlace>{{70000, 70000}}));
  EXPECT_EQ(mode.FindNextPlace(65536), (SSmiledPlace{70000, 70000}));
  EXPECT_EQ(mode.FindPrevPlace(140000), (SSmiledPlace{70000, 70000}));
}

TEST_F(SmiledPlacesTest, CopyPlacesFromCopiesExactlyAndEmpties) {
  SmileWith("AbA", {{"A", "z"}});
  CSmileMode other;
  other.CopyPlacesFrom(mode);
  EXPECT_EQ(other.Places(), mode.Places());
  CSmileMode empty;
  // Copying replaces the old list instead of adding to it, so an empty source clears it.
  other.CopyPlacesFrom(empty);
  EXPECT_TRUE(other.Places().empty());
}

// "xAxAxBxxxA" smiled into "xXYxXYxxxxXY": places at 1, 4 and 10 (2 long) and
// the deletion at 7.
const std::vector<SSmiledPlace> kFourPlaces{{1, 2}, {4, 2}, {7, 0}, {10, 2}};

// Ranges and places are half-open, so touching is not overlapping: 6 to 10 misses both the place
// that ends at 6 and the one that starts at 10.
TEST_F(SmiledPlacesTest, PlacesWithinARangeAreThoseWithTextThatOverlapIt) {
  SmileWith("xAxAxBxxxA", {{"A", "XY"}, {"B", ""}});
  ASSERT_EQ(mode.Places(), kFourPlaces);
  const struct {
    std::size_t from, to;
    std::vector<SSmiledPlace> within;
  } cases[] = {
      {0, 12, {{1, 2}, {4, 2}, {10, 2}}},  // the deletion has no text to show
      {2, 5, {{1, 2}, {4, 2}}},            // both partly
      {3, 4, {}},                          // between two places
      {3, 5, {{4, 2}}},
      {6, 10, {}},  // only the deletion
      {11, 100, {{10, 2}}},
      {12, 12, {}},
      {0, 1, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mode.PlacesWithin(c.from, c.to), c.within) << c.from << "-" << c.to;
  }
}

// Places behind the edit shift by newLength - (end - start): replacing 2 to 5 by one byte moves 7
// to 5 and 10 to 8. A place that starts where the replaced range ends shifts as well, but a
// deletion exactly at a pure insertion stays.
TEST_F(SmiledPlacesTest, PlacesMoveWithAnEdit) {
  SmileWith("xAxAxBxxxA", {{"A", "XY"}, {"B", ""}});
  const struct {
    std::size_t start, end, newLength;
    std::vector<SSmiledPlace> moved;
  } cases[] = {
      {0, 1, 1, kFourPlaces},                         // same length before them all
      {3, 4, 0, {{1, 2}, {3, 2}, {6, 0}, {9, 2}}},    // a byte between two goes
      {2, 5, 1, {{5, 0}, {8, 2}}},                    // the two it overlaps go
      {7, 7, 3, {{1, 2}, {4, 2}, {7, 0}, {13, 2}}},   // inserted at the deletion
      {6, 7, 4, {{1, 2}, {4, 2}, {10, 0}, {13, 2}}},  // right behind a place
      {0, 12, 0, {}},                                 // the whole text
  };
  for (const auto& c : cases) {
    // The move changes the list itself, so each case needs a fresh copy of the four places.
    CSmileMode edited;
    edited.CopyPlacesFrom(mode);
    edited.MovePlacesWithEdit(c.start, c.end, c.newLength);
    EXPECT_EQ(edited.Places(), c.moved) << c.start << "-" << c.end << " by " << c.newLength;
  }
}

}  // namespace
}  // namespace grinmark::testing
