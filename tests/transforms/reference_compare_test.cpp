// The one-pass transforms against their literal in-place references on
// generated texts full of the bytes that the transforms react to.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/random_source.h"
#include "engine/smile_mode.h"
#include "tests/engine/recording_progress_sink.h"
#include "tests/transforms/reference_transforms.h"
#include "transforms/html_export.h"
#include "transforms/input_filters.h"
#include "transforms/selection_effects.h"

namespace grinmark::testing {
namespace {

constexpr int kTextsPerTest = 20000;

// Texts of up to 40 pieces drawn from markup, comment and line-end fragments,
// entity letters, lead and trail bytes and NUL.
class CTextGenerator {
 public:
  explicit CTextGenerator(std::uint32_t seed) : m_random(seed) {}

  std::string Next() {
    static const std::vector<std::string> kPieces = {"<",        ">",
                                                     "&",        "/",
                                                     "*",        "\r",
                                                     "\n",       ";",
                                                     "\"",       "\r\n",
                                                     "\n\r",     "&lt;",
                                                     "&gt;",     "&quot;",
                                                     "&amp;",    "&lt",
                                                     "/*",       "*/",
                                                     "//",       "l",
                                                     "t",        "g",
                                                     "q",        "u",
                                                     "o",        "a",
                                                     "m",        "p",
                                                     "x",        " ",
                                                     "\t",       "\x81",
                                                     "\x40",     "\x82\xA0",
                                                     "\x81\x40", "\x95\x5C",
                                                     "\x9C",     std::string(1, '\0'),
                                                     "\xE0",     "\xFC\xFC"};
    std::string text;
    const std::size_t pieces = Below(41);
    for (std::size_t k = 0; k < pieces; ++k) text += kPieces[Below(kPieces.size())];
    return text;
  }

  std::size_t Below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random);
  }

 private:
  std::mt19937 m_random;
};

using Transform = std::function<bool(std::string&, std::size_t, CProgressSink&)>;

struct SOutcome {
  bool result;
  std::string text;
  std::vector<std::string> captions;
  std::vector<int> positions;
};

SOutcome Observe(std::string text, std::size_t capacity, const Transform& run) {
  CRecordingProgressSink sink;
  const bool result = run(text, capacity, sink);
  return {result, text, sink.Captions(), sink.DistinctRuns()};
}

// A one-pass transform, its literal reference, and the capacities to try it
// with for a text of a given length.
struct SSubject {
  const char* name;
  Transform fast;
  Transform literal;
  std::function<std::size_t(std::size_t, CTextGenerator&)> capacity;
};

Transform WithCharset(const char* charset) {
  return [charset](std::string& t, std::size_t c, CProgressSink& s) {
    return ConvertToHTML(t, c, s, charset);
  };
}

Transform ReferenceWithCharset(const char* charset) {
  return [charset](std::string& t, std::size_t c, CProgressSink& s) {
    return ReferenceConvertToHTML(t, c, s, charset);
  };
}

// Three times the capacity from just below the unescaped page to past the page
// with every byte escaped.
std::size_t AroundThePageLimit(std::size_t length, CTextGenerator& generator) {
  return (129 + length + 24) / 3 - 1 + generator.Below(5 * length / 3 + 4);
}

// Passes captions on to another sink and throws positions away, saying so:
// the transforms then need not work them out.
class CQuietSink final : public CProgressSink {
 public:
  explicit CQuietSink(CProgressSink& captions) : m_captions(captions) {}
  void SetCaption(const std::string& caption) override { m_captions.SetCaption(caption); }
  void SetPos(int) override {}
  bool WantsPositions() const override { return false; }

 private:
  CProgressSink& m_captions;
};

Transform Quietly(Transform transform) {
  return [transform](std::string& t, std::size_t c, CProgressSink& s) {
    CQuietSink quiet(s);
    return transform(t, c, quiet);
  };
}

// The transform on a text with room to grow in its own buffer.
Transform WithRoom(Transform transform) {
  return [transform](std::string& t, std::size_t c, CProgressSink& s) {
    t.reserve(2 * t.size() + 1);
    return transform(t, c, s);
  };
}

const SSubject kSubjects[] = {
    {"CutHTML", CutHTML,
     [](std::string& t, std::size_t, CProgressSink& s) { return ReferenceCutHTML(t, s); },
     [](std::size_t, CTextGenerator&) -> std::size_t { return 0; }},
    {"CutCPPComments", CutCPPComments,
     [](std::string& t, std::size_t, CProgressSink& s) { return ReferenceCutCPPComments(t, s); },
     [](std::size_t, CTextGenerator&) -> std::size_t { return 0; }},
    // From below the length up to room for every line end to be paired.
    {"FixReturnCode", FixReturnCode, ReferenceFixReturnCode,
     [](std::size_t length, CTextGenerator& generator) {
       return length + generator.Below(length + 3) - 1;
     }},
    {"FixReturnCode without positions", Quietly(FixReturnCode), Quietly(ReferenceFixReturnCode),
     [](std::size_t length, CTextGenerator& generator) {
       return length + generator.Below(length + 3) - 1;
     }},
    {"FixReturnCode without positions, with room", WithRoom(Quietly(FixReturnCode)),
     Quietly(ReferenceFixReturnCode),
     [](std::size_t length, CTextGenerator& generator) {
       return length + generator.Below(length + 3) - 1;
     }},
    {"ConvertToHTML", WithCharset("x-sjis"), ReferenceWithCharset("x-sjis"), AroundThePageLimit},
    {"ConvertToHTML UTF-8", WithCharset("UTF-8"), ReferenceWithCharset("UTF-8"),
     AroundThePageLimit},
};

TEST(ReferenceCompareTest, SameTextsResultsAndProgressOnGeneratedTexts) {
  std::uint32_t seed = 1;
  for (const SSubject& subject : kSubjects) {
    CTextGenerator generator(seed++);
    for (int k = 0; k < kTextsPerTest && !HasFailure(); ++k) {
      const std::string input = generator.Next();
      const std::size_t capacity = subject.capacity(input.size(), generator);
      SCOPED_TRACE(std::string(subject.name) + " on " + ::testing::PrintToString(input) +
                   " capacity " + std::to_string(capacity));
      const SOutcome fast = Observe(input, capacity, subject.fast);
      const SOutcome literal = Observe(input, capacity, subject.literal);
      EXPECT_EQ(fast.result, literal.result);
      if (fast.result) {
        EXPECT_EQ(fast.text, literal.text);
      }
      EXPECT_EQ(fast.captions, literal.captions);
      EXPECT_EQ(fast.positions, literal.positions);
    }
  }
}

TEST(ReferenceCompareTest, FixReturnCodeOnBigTextsWithoutPositionsAsWithThem) {
  // Big enough to be cut into pieces on several threads; capacities from none
  // to spare up to room for every line end, so that the walk stops anywhere.
  CTextGenerator generator(9);
  for (int round = 0; round < 12; ++round) {
    std::string input;
    if (round % 2 == 0) {
      while (input.size() < (std::size_t(5) << 20)) input += generator.Next();
    } else {
      // Lines that are already CR LF but now and then, some pairs cut by the
      // edges of 64 KiB blocks, and stretches with no line end at all.
      while (input.size() < (std::size_t(5) << 20)) {
        const std::size_t pick = generator.Below(3000);
        input += pick == 0 ? "\n" : pick == 1 ? "\r" : pick < 2000 ? "\x82\xA0\r\n" : "\x82\xA0";
        if (generator.Below(200) == 0) input.append(generator.Below(200000), 'x');
      }
      for (std::size_t edge = 64 << 10; edge < input.size(); edge += std::size_t(64) << 10) {
        if (generator.Below(2) == 0) input.replace(edge - 1, 2, "\r\n");
      }
    }
    std::size_t lone = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
      lone += (input[i] == '\r' && (i + 1 == input.size() || input[i + 1] != '\n')) ||
              (input[i] == '\n' && (i == 0 || input[i - 1] != '\r'));
    }
    const std::size_t capacity = input.size() + (round < 2 ? lone + 1 : lone * (round / 2) / 5);
    SCOPED_TRACE("round " + std::to_string(round));
    const SOutcome withPositions = Observe(input, capacity, FixReturnCode);
    // In a new buffer, and in the text's own.
    for (const Transform& quiet : {Quietly(FixReturnCode), WithRoom(Quietly(FixReturnCode))}) {
      const SOutcome without = Observe(input, capacity, quiet);
      EXPECT_EQ(without.result, withPositions.result);
      EXPECT_TRUE(without.text == withPositions.text);
      EXPECT_NE(without.text, input);
      EXPECT_EQ(without.captions, withPositions.captions);
    }
  }
}

// --- Random effects: the same draws, in the same order, for the same characters.

class RandomEffectCompareTest : public ::testing::Test {
 protected:
  // Runs the literal walk (reference(k, text, seed), giving the state it leaves)
  // and the effect (effect(k, text, random)) on generated texts, the frequency
  // taking each of a few values in turn; both must give the same text and
  // leave the source in the same state.
  template <typename Reference, typename Effect>
  void CompareOnGeneratedTexts(std::uint32_t generatorSeed, std::uint32_t seedStep,
                               const Reference& reference, const Effect& effect) {
    CTextGenerator generator(generatorSeed);
    const int frequencies[] = {0, 5, 50, 99, 100};
    for (int k = 0; k < kTextsPerTest && !HasFailure(); ++k) {
      const std::string input = generator.Next();
      const auto seed = static_cast<std::uint32_t>(k) * seedStep;
      m_mode.SetFrequency(frequencies[k % 5]);
      std::string expected = input;
      const std::uint32_t state = reference(k, expected, seed);
      std::string text = input;
      CRandomSource random(seed);
      EXPECT_TRUE(effect(text, random));
      SCOPED_TRACE(::testing::PrintToString(input));
      EXPECT_EQ(text, expected);
      EXPECT_EQ(random.State(), state);
    }
  }

  CSmileMode m_mode;
};

TEST_F(RandomEffectCompareTest, MaskDrawsLikeTheLiteralWalk) {
  CompareOnGeneratedTexts(
      6, 7919,
      [&](int k, std::string& text, std::uint32_t seed) {
        m_mode.SetZenkaku(k % 2 ? "ab" : "\x81\x9C");
        m_mode.SetHankaku(k % 3 ? "#" : "*");
        const std::uint32_t state =
            ReferenceMask(text, m_mode.Frequency(), m_mode.Zenkaku(), m_mode.Hankaku(), seed);
        m_mode.RepairMasks();
        return state;
      },
      [&](std::string& text, CRandomSource& random) {
        return Mask(text, m_mode.Zenkaku(), m_mode.Hankaku(), m_mode.Frequency(), random);
      });
}

TEST_F(RandomEffectCompareTest, RandomDeleteDrawsLikeTheLiteralWalk) {
  CompareOnGeneratedTexts(
      7, 104729,
      [&](int, std::string& text, std::uint32_t seed) {
        return ReferenceRandomDelete(text, m_mode.Frequency(), seed);
      },
      [&](std::string& text, CRandomSource& random) {
        return RandomDelete(text, m_mode.Frequency(), random);
      });
}

}  // namespace
}  // namespace grinmark::testing
