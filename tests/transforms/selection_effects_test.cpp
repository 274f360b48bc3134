/*
 * Checks masking, random deletion and reversal on code page 932 text, where one character takes
 * one or two bytes. The fixture's helpers work on a copy of the text, and those for masking and
 * deletion seed the source anew on each call, so their results repeat. Tests that look at the
 * source's state or at refused masks call the effects directly or set the source themselves. Texts
 * with half-width, full-width and blank characters serve as common input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/shift_jis.h"
#include "engine/random_source.h"
#include "engine/smile_mode.h"
#include "transforms/selection_effects.h"

namespace grinmark::testing {
namespace {

// Characters of a code page 932 text; a lead byte at the very end is one.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> characters;
  for (std::size_t p = 0; p < text.size();) {
    const std::size_t length = IsLeadByte(text[p]) && p + 1 < text.size() ? 2 : 1;
    characters.push_back(text.substr(p, length));
    p += length;
  }
  return characters;
}

// The effects with a mode's masks at a given frequency, each from a source
// seeded with a fixed seed; masking repairs the mode's masks first, as the
// callers do.
class SelectionEffectsTest : public ::testing::Test {
 protected:
  std::string Masked(std::string text, int frequency) {
    // The repair changes m_mode itself, so a test can read the repaired masks back afterwards.
    m_mode.RepairMasks();
    m_random = CRandomSource(m_nSeed);
    EXPECT_TRUE(Mask(text, m_mode.Zenkaku(), m_mode.Hankaku(), frequency, m_random));
    return text;
  }
  std::string Deleted(std::string text, int frequency) {
    m_random = CRandomSource(m_nSeed);
    EXPECT_TRUE(RandomDelete(text, frequency, m_random));
    return text;
  }
  std::string Reversed(std::string text) {
    EXPECT_TRUE(Reverse(text));
    return text;
  }

  // Declared before m_random, whose initialiser reads it. A test may change it to get other draws
  // from the helpers.
  std::uint32_t m_nSeed = 12345;
  CRandomSource m_random{m_nSeed};
  CSmileMode m_mode;
};

// «aあ b\r\n　c»
const std::string kMixed =
    "a\x82\xA0 b\r\n\x81\x40"
    "c";
const std::string kProse =
    "\x8D\xA1\x93\xFA\x82\xCD \x90\xB0\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x81\x42\r\n"
    "\x81\x40\x96\xBE\x93\xFA\x82\xE0\t\x90\xB0\x82\xEA\x82\xE9\x81\x42"
    "abc def\r\n";

// --- Mask

TEST_F(SelectionEffectsTest, MaskAtFullFrequencySparesBlanksAndFullWidthSpace) {
  m_mode.SetZenkaku("\x81\x9C");
  m_mode.SetHankaku("*");
  // The two-byte character takes the zenkaku mask and each letter the hankaku one; the space, CR
  // LF and the full-width space 81 40 stay.
  EXPECT_EQ(Masked(kMixed, 100), "*\x81\x9C *\r\n\x81\x40*");
}

TEST_F(SelectionEffectsTest, MaskRepairsMasksOfTheWrongByteLength) {
  struct SCase {
    std::string zenkaku, hankaku;
    std::string expected;  // of masking «あb» at frequency 100
    std::string zenkakuAfter, hankakuAfter;
  };
  // Each mask is judged by itself and by its byte count alone: "ab" passes as a zenkaku mask
  // because it has two bytes, while "ab" as hankaku is replaced by "*".
  const SCase cases[] = {
      {"*", "*", "\x81\x9C*", "\x81\x9C", "*"},
      {"\x81\x9C", "ab", "\x81\x9C*", "\x81\x9C", "*"},
      {"ab", "#", "ab#", "ab", "#"},
      {"", "", "\x81\x9C*", "\x81\x9C", "*"},
      {"\x81\x9C\x81\x9C", "\x81\x9C", "\x81\x9C*", "\x81\x9C", "*"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.zenkaku + " / " + c.hankaku);
    m_mode.SetZenkaku(c.zenkaku);
    m_mode.SetHankaku(c.hankaku);
    // The literal is split because a hex escape takes in every hex digit that follows, and 'b' is
    // one.
    EXPECT_EQ(Masked("\x82\xA0"
                     "b",
                     100),
              c.expected);
    EXPECT_EQ(m_mode.Zenkaku(), c.zenkakuAfter);
    EXPECT_EQ(m_mode.Hankaku(), c.hankakuAfter);
  }
}

TEST_F(SelectionEffectsTest, MaskRefusesMasksOfTheWrongByteLength) {
  struct SCase {
    std::string zenkaku, hankaku;
  };
  const SCase cases[] = {{"*", "*"}, {"\x81\x9C", "ab"}, {"", ""}, {"\x81\x9C\x81\x9C", ""}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.zenkaku + " / " + c.hankaku);
    // Mask is called without the repair here. The state equals the seed until the first draw, so
    // 777 at the end shows that a refusal draws nothing.
    m_random = CRandomSource(777);
    std::string text = kMixed;
    EXPECT_FALSE(Mask(text, c.zenkaku, c.hankaku, 100, m_random));
    EXPECT_EQ(text, kMixed);
    EXPECT_EQ(m_random.State(), 777u);
  }
}

TEST_F(SelectionEffectsTest, MaskTreatsALeadByteAtTheEndAsOneByte) {
  // A lead byte with no byte after it takes the one-byte mask; the two-byte mask would lengthen
  // the text.
  EXPECT_EQ(Masked("a\x82", 100), "**");
  EXPECT_EQ(Masked("\x82\xA0\x82", 100), "\x81\x9C*");
}

TEST_F(SelectionEffectsTest, MaskKeepsLengthAndMasksWholeCharacters) {
  const std::string masked = Masked(kProse, 50);
  ASSERT_EQ(masked.size(), kProse.size());
  const auto before = Characters(kProse), after = Characters(masked);
  // Must stop the test on a mismatch, as the loop indexes both lists with the same k.
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t k = 0; k < before.size(); ++k) {
    if (after[k] != before[k]) {
      EXPECT_EQ(after[k], before[k].size() == 2 ? "\x81\x9C" : "*");
    }
  }
  // The loop also accepts unchanged characters, so without this a Mask that did nothing would
  // pass.
  EXPECT_NE(masked, kProse);
}

TEST_F(SelectionEffectsTest, MaskRepeatsItselfForTheSameSeedOnly) {
  const std::string first = Masked(kProse, 50);
  EXPECT_EQ(Masked(kProse, 50), first);
  m_nSeed += 1;
  EXPECT_NE(Masked(kProse, 50), first);
}

// The effects go on from the source's state and do not seed it again: after
// a few draws they give what a source seeded with the state then gives.
TEST_F(SelectionEffectsTest, EffectsDrawOnFromTheSourceAsGiven) {
  m_mode.RepairMasks();
  const std::function<void(std::string&, CRandomSource&)> effects[] = {
      [this](std::string& text, CRandomSource& random) {
        Mask(text, m_mode.Zenkaku(), m_mode.Hankaku(), 50, random);
      },
      [](std::string& text, CRandomSource& random) { RandomDelete(text, 50, random); }};
  for (const auto& effect : effects) {
    CRandomSource drawn(m_nSeed);
    for (int i = 0; i < 5; ++i) drawn.Draw();
    // Starts at the point that drawn has reached after its five draws.
    CRandomSource fresh(drawn.State());
    std::string fromDrawn = kProse, fromFresh = kProse, fromSeed = kProse;
    effect(fromDrawn, drawn);
    effect(fromFresh, fresh);
    CRandomSource seeded(m_nSeed);
    effect(fromSeed, seeded);
    EXPECT_EQ(fromDrawn, fromFresh);
    // An effect that seeded the source again with a fixed value would pass the comparison above,
    // but not this one.
    EXPECT_NE(fromDrawn, fromSeed);
    EXPECT_EQ(drawn.State(), fresh.State());
  }
}

// --- RandomDelete

TEST_F(SelectionEffectsTest, RandomDeleteAtFullFrequencyKeepsOnlyBlanks) {
  // Unlike Mask, RandomDelete does not spare the full-width space, so only the one-byte blanks
  // remain.
  EXPECT_EQ(Deleted(kMixed, 100), " \r\n");
  EXPECT_EQ(Deleted("ab\x82", 100), "");
  EXPECT_EQ(Deleted("\t\x82", 100), "\t");
}

TEST_F(SelectionEffectsTest, RandomDeleteKeepsBlanksAndWholeCharacters) {
  for (const int frequency : {5, 50, 95}) {
    SCOPED_TRACE(frequency);
    const std::string deleted = Deleted(kProse, frequency);
    const auto before = Characters(kProse), after = Characters(deleted);
    // What is left is a subsequence of the characters, with every blank.
    auto next = before.begin();
    for (const std::string& c : after) {
      // The search goes on behind the last match, so order and repeats count. Half of a split
      // character would normally find no match.
      next = std::find(next, before.end(), c);
      // Has to stop the test before next is advanced, since end must not be incremented.
      ASSERT_NE(next, before.end()) << "not a whole character of the text: " << c;
      ++next;
    }
    for (const char blank : {' ', '\t', '\r', '\n'}) {
      // Counting bytes is enough, because the second byte of a Shift_JIS character is 0x40 or
      // above and cannot equal a blank.
      EXPECT_EQ(std::count(deleted.begin(), deleted.end(), blank),
                std::count(kProse.begin(), kProse.end(), blank));
    }
  }
}

// --- Reverse

TEST_F(SelectionEffectsTest, ReverseSwapsCharactersAndKeepsCRLF) {
  struct SCase {
    std::string input, expected;
  };
  // CR LF moves as one unit: LF, CR LF, CR turns into CR, CR LF, LF. An LF CR is no pair, so its
  // two bytes swap and form one.
  const SCase cases[] = {
      {"ab\r\ncd", "dc\r\nba"},
      {"\x82\xA0\x82\xA2\x82\xA4", "\x82\xA4\x82\xA2\x82\xA0"},  // あいう -> ういあ
      {"a\n\rb", "b\r\na"},
      {"\r\r\n", "\r\n\r"},
      {"\n\r\n\r", "\r\r\n\n"},
      {"x", "x"},
      {"ab\x82",
       "\x82"
       "ba"},
      {"\x82\xA0\r\n\x81", "\x81\r\n\x82\xA0"},
      {std::string("a\0b", 3), std::string("b\0a", 3)},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input));
    EXPECT_EQ(Reversed(c.input), c.expected);
  }
  EXPECT_EQ(Reversed(Reversed("ab\r\ncd")), "ab\r\ncd");
  // Reversing twice restores only texts in which the first pass forms no new pair: "a\n\rb" gives
  // "b\r\na", which reverses to "a\r\nb".
  EXPECT_EQ(Reversed(Reversed(kProse)), kProse);
}

TEST_F(SelectionEffectsTest, ReverseDrawsNothing) {
  m_random = CRandomSource(777);
  Reversed("ab\x82\xA0");
  EXPECT_EQ(m_random.State(), 777u);
}

}  // namespace
}  // namespace grinmark::testing
