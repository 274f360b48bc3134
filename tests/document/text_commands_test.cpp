// The commands on the selection: effects, their enabling, and the searches.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/texts.h"
#include "tests/document/document_fixture.h"
#include "tests/param_names.h"

namespace grinmark::testing {
namespace {

class TextCommands : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ReadyDoc();
  }
  // Shows "xaxaxxxxa" smiled into "xXYxXYxxxxXY": places at 1, 4 and 10, each 2 long.
  void ShowSmiledText() {
    // Each a grows by one byte, which pushes the later places along: the letters at 1, 3 and 8
    // become places at 1, 4 and 10.
    UseRules("r a XY\n");
    Show("xaxaxxxxa");
    // A failed assertion here ends only this helper; the test that called it runs on.
    ASSERT_TRUE(m_doc->DoSmile(m_doc->SmileMode()));
    ASSERT_EQ(Places(), (std::vector<SSmiledPlace>{{1, 2}, {4, 2}, {10, 2}}));
  }
};

// --- Selection effects.

struct SEffectCase {
  const char* name;
  void (CGrinmarkDoc::*command)();
  const char* text;  // UTF-8
  // Offsets count bytes of the Shift_JIS text that is shown, not of the UTF-8 text above: each
  // kana is 2 bytes there, not 3.
  std::size_t start;
  std::size_t end;
  const char* expected;  // UTF-8
};

void PrintTo(const SEffectCase& c, std::ostream* os) {
  *os << c.name << " of [" << c.start << ", " << c.end << ") in " << Quoted(c.text) << " gives "
      << Quoted(c.expected);
}

// TextCommands already derives from the GoogleTest fixture class, so only the parameter interface
// is added; TestWithParam would bring in that base a second time.
class SelectionEffect : public TextCommands, public ::testing::WithParamInterface<SEffectCase> {};

TEST_P(SelectionEffect, ReplacesTheSelectionAndCanBeUndone) {
  const SEffectCase& c = GetParam();
  UseRules("r a XY\n", 100);
  Show(Sjis(c.text));
  Select(c.start, c.end);
  // Set beforehand so that the check below proves the command clears the flag, not merely that it
  // was never set.
  m_doc->SetModifiedFlag(true);
  (m_doc.get()->*c.command)();
  EXPECT_EQ(Shown(), Sjis(c.expected));
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_EQ(m_host.m_view.m_nFits, 1);
  EXPECT_FALSE(m_doc->OnUpdateSelectionEffect()) << "the caret ends behind the new text";

  m_doc->OnUndo();
  EXPECT_EQ(Shown(), Sjis(c.text));
}

// Reversing works on whole characters: a CR LF pair keeps its order, and bytes 2 to 6 of the kana
// text are いう, which become ういand not scrambled bytes. Masking leaves both kinds of space and the
// line ends. Random delete at frequency 100 keeps the plain space and the line end but removes the
// wide space.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionEffect,
    ::testing::Values(
        SEffectCase{"Reverse", &CGrinmarkDoc::OnReverse, "<ab\r\ncd>", 1, 7, "<dc\r\nba>"},
        SEffectCase{"ReverseDoubleByte", &CGrinmarkDoc::OnReverse, "あいうえ", 2, 6, "あういえ"},
        SEffectCase{"Mask", &CGrinmarkDoc::OnMask, "[aあ b\r\n　c]", 1, 11, "[*● *\r\n　*]"},
        SEffectCase{"RandomDelete", &CGrinmarkDoc::OnRandomDelete, "[aあ b\r\n　c]", 1, 11,
                    "[ \r\n]"}),
    [](const auto& info) { return info.param.name; });

TEST_F(TextCommands, MaskRepairsTheMasksOfTheActiveModeAndKeepsThem) {
  UseRules("r a XY\n", 100);
  // A one-byte mask cannot stand for a double-byte character, and the empty one below would
  // shorten the text. The command replaces both with the defaults and leaves those in the mode, so
  // later masks use them too.
  m_doc->SmileMode().SetZenkaku("x");
  m_doc->SmileMode().SetHankaku("");
  Show(Sjis("aあ"));
  Select(0, 3);
  m_doc->OnMask();
  EXPECT_EQ(Shown(), Sjis("*●"));
  EXPECT_EQ(m_doc->SmileMode().Zenkaku(), Sjis("●"));
  EXPECT_EQ(m_doc->SmileMode().Hankaku(), "*");
}

TEST_F(TextCommands, EffectsMoveThePlacesWithTheEdit) {
  ShowSmiledText();  // "xXYxXYxxxxXY"
  Select(0, 6);
  m_doc->OnRandomDelete();  // frequency 100: all six bytes go
  EXPECT_EQ(Shown(), "xxxxXY");
  // The places at 1 and 4 lay inside the deleted bytes and are gone. The one at 10 moves down by
  // the 6 bytes removed, to 4.
  EXPECT_EQ(Places(), (std::vector<SSmiledPlace>{{4, 2}}));
  // The search selects the place where it is now.
  Select(0, 0);
  m_doc->OnSearchDown();
  EXPECT_EQ(Selection(), std::make_pair(std::size_t{4}, std::size_t{6}));
  m_doc->OnUndo();
  EXPECT_EQ(Shown(), "xXYxXYxxxxXY");
  EXPECT_EQ(Places(), (std::vector<SSmiledPlace>{{1, 2}, {4, 2}, {10, 2}}));
}

TEST_F(TextCommands, EffectsAreEnabledOnlyForASelection) {
  Show("abcdef");
  const struct {
    std::size_t start, end;
    bool enabled;
  } cases[] = {{0, 0, false}, {3, 3, false}, {6, 6, false},
               {0, 1, true},  {2, 5, true},  {0, 6, true}};
  // An empty selection is tried at the start, in the middle and at the end of the text, a filled
  // one at both edges and between.
  for (const auto& c : cases) {
    Select(c.start, c.end);
    EXPECT_EQ(m_doc->OnUpdateSelectionEffect(), c.enabled) << c.start << "-" << c.end;
  }
}

// --- Searches for smiled places.

struct SSearchCase {
  std::size_t caret;
  bool down;
  std::size_t selStart;  // expected selection after the search
  std::size_t selEnd;
  const char* message;  // nullptr: none
};

void PrintTo(const SSearchCase& c, std::ostream* os) {
  *os << "caret " << c.caret << (c.down ? " down" : " up") << ": selects [" << c.selStart << ", "
      << c.selEnd << ")";
  if (c.message) *os << ", tells " << Quoted(c.message);
}

class SmiledPlaceSearch : public TextCommands, public ::testing::WithParamInterface<SSearchCase> {};

TEST_P(SmiledPlaceSearch, SelectsTheNeighbouringPlace) {
  const SSearchCase& c = GetParam();
  ShowSmiledText();
  Select(c.caret, c.caret);
  if (c.down) {
    m_doc->OnSearchDown();
  } else {
    m_doc->OnSearchUp();
  }
  EXPECT_EQ(Selection(), std::make_pair(c.selStart, c.selEnd));
  EXPECT_EQ(Messages(),
            c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  // The view scrolls once to a place that is found. A search without a result only tells so and
  // leaves the caret where it was.
  EXPECT_EQ(m_host.m_view.m_nScrolls, c.message ? 0 : 1);
}

// A place counts by its start, and the caret's own position is left out: down from 1 goes to 4,
// and up from 4 goes to 1. From 5, inside a place, up selects that same place.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmiledPlaceSearch,
    ::testing::Values(SSearchCase{0, true, 1, 3, nullptr}, SSearchCase{1, true, 4, 6, nullptr},
                      SSearchCase{4, false, 1, 3, nullptr}, SSearchCase{5, false, 4, 6, nullptr},
                      SSearchCase{12, false, 10, 12, nullptr},
                      SSearchCase{10, true, 10, 10, texts::kNoNextPlace},
                      SSearchCase{1, false, 1, 1, texts::kNoPrevPlace}),
    [](const auto& info) {
      // GoogleTest needs a distinct name for each case, so caret and direction together must not
      // repeat in the table.
      return "Caret" + std::to_string(info.param.caret) + (info.param.down ? "Down" : "Up");
    });

TEST_F(TextCommands, SearchesWalkThePlacesOneByOne) {
  ShowSmiledText();
  std::vector<std::size_t> starts;
  for (int i = 0; i < 3; ++i) {
    m_doc->OnSearchDown();
    starts.push_back(Selection().first);
  }
  // The selection is now 10 to 12. The search starts from its beginning and finds 4; from its end
  // it would select the place at 10 again.
  m_doc->OnSearchUp();
  starts.push_back(Selection().first);
  EXPECT_EQ(starts, (std::vector<std::size_t>{1, 4, 10, 4}));
}

TEST_F(TextCommands, SearchReachesPlacesBeyondSixteenBits) {
  UseRules("r a XY\n");
  m_doc->SmileMode().SetReturnCode(false);
  Show(std::string(70000, 'x') + "a");
  ASSERT_TRUE(m_doc->DoSmile(m_doc->SmileMode()));
  // A place start cut to 16 bits would also be 4464, which is not behind the caret, so the search
  // would find nothing.
  Select(4464, 4464);  // 70000 - 65536: where a 16-bit caret would think it is
  m_doc->OnSearchDown();
  EXPECT_EQ(Selection(), std::make_pair(std::size_t{70000}, std::size_t{70002}));
  // One byte into the last place, so nothing starts behind it. A caret cut to 16 bits would be
  // 4465 and would find the place again.
  Select(70001, 70001);
  m_doc->OnSearchDown();
  EXPECT_EQ(Messages(), std::vector<std::string>{texts::kNoNextPlace});
}

// --- Marks of the smiled places.

// A view that shows 10 bytes at a time and asks for the marks as it scrolls.
class PlaceMarks : public TextCommands {
 protected:
  static constexpr std::size_t kShown = 10;

  void SetUp() override {
    TextCommands::SetUp();
    m_host.m_view.m_nVisibleBytes = kShown;
    // Looks up m_doc when the view scrolls, so the marks come from the document that is current at
    // that moment.
    m_host.m_view.m_onScrolled = [this] { m_doc->MarkPlacesInView(); };
  }
  // The places with text that overlap the bytes in view.
  std::vector<SSmiledPlace> PlacesInView() const {
    std::size_t from = 0;
    std::size_t to = 0;
    m_host.m_view.GetVisibleRange(from, to);
    std::vector<SSmiledPlace> in;
    for (const SSmiledPlace& place : Places()) {
      // Both ranges leave out their end: with bytes 0 to 10 in view, a place that starts at 10 is
      // out, and so is one that ends where the view begins. A place cut by an edge still counts.
      if (place.length > 0 && place.start < to && place.start + place.length > from) {
        in.push_back(place);
      }
    }
    return in;
  }
  // How many places overlap the bytes from start up to end.
  std::size_t PlacesOverlapping(std::size_t start, std::size_t end) const {
    std::size_t count = 0;
    for (const SSmiledPlace& place : Places()) {
      if (place.start < end && place.start + place.length > start) ++count;
    }
    return count;
  }
  // Every place still lies on the text its smile put there.
  void ExpectPlacesOnSmiledText(const char* step) const {
    for (const SSmiledPlace& place : Places()) {
      // An effect that touches even one byte of a place has to drop the place, or the text found
      // here would no longer be XY.
      EXPECT_EQ(Shown().substr(place.start, place.length), "XY") << step << " at " << place.start;
    }
  }
};

TEST_F(PlaceMarks, TheViewMarksThePlacesInViewAfterEveryMoveAndEffect) {
  UseRules("r a XY\n", 100);
  m_doc->SmileMode().SetReturnCode(false);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "xxa";  // smiled: "xxXY" 40 times, places at 4k + 2
  Show(text);

  // These three helpers run nothing themselves; they return actions for the table. The arguments
  // are captured by value because they are gone by the time a step runs.
  const auto select = [this](std::size_t start, std::size_t end) {
    return [this, start, end] { Select(start, end); };
  };
  const auto scrollTo = [this](std::size_t top) {
    return [this, top] { m_host.m_view.ScrollTo(top); };
  };
  using Command = void (CGrinmarkDoc::*)();
  const auto run = [this](Command command) {
    return [this, command] { (m_doc.get()->*command)(); };
  };
  // The steps share one document and build on each other, so their order matters. The first three
  // edits go from high offsets to low ones, so none shifts the text that the next one selects. The
  // last selection ends at 200, beyond the at most 160 bytes of text, and so covers every place.
  const struct {
    const char* step;
    std::function<void()> prepare;  // a selection for an effect; none for a move
    std::function<void()> act;
    bool edits;  // an effect on the selection
  } steps[] = {
      {"smile", {}, [this] { m_doc->OnSmileAgain(); }, false},
      {"search down", {}, run(&CGrinmarkDoc::OnSearchDown), false},
      {"search down again", select(40, 40), run(&CGrinmarkDoc::OnSearchDown), false},
      {"page down", {}, scrollTo(50), false},
      {"to the end", {}, scrollTo(150), false},
      {"search up", select(100, 100), run(&CGrinmarkDoc::OnSearchUp), false},
      {"mask", select(93, 103), run(&CGrinmarkDoc::OnMask), true},
      {"random delete", select(81, 91), run(&CGrinmarkDoc::OnRandomDelete), true},
      {"reverse", select(71, 76), run(&CGrinmarkDoc::OnReverse), true},
      {"undo", {}, run(&CGrinmarkDoc::OnUndo), false},
      {"back to the top", {}, scrollTo(0), false},
      {"mask everything", select(0, 200), run(&CGrinmarkDoc::OnMask), true},
  };
  for (const auto& s : steps) {
    if (s.prepare) s.prepare();
    const std::size_t placesBefore = Places().size();
    // Has to be counted before the step, which changes both the places and the selection. The mask
    // of 93 to 103 touches the places at 94, 98 and 102, the last only in part, and so leaves 37
    // of 40.
    const std::size_t overlapping = PlacesOverlapping(Selection().first, Selection().second);
    s.act();
    if (s.edits) {
      EXPECT_EQ(Places().size(), placesBefore - overlapping) << s.step;
    }
    ExpectPlacesOnSmiledText(s.step);
    EXPECT_EQ(m_host.m_view.m_marked, PlacesInView()) << s.step;
    // Keeps the comparison above from passing on two empty lists: only the last step may leave the
    // view without marks.
    EXPECT_EQ(m_host.m_view.m_marked.empty(), std::string_view(s.step) == "mask everything")
        << s.step;
  }
}

TEST_F(PlaceMarks, UndoBringsBackTheMarksOfTheSnapshot) {
  ShowSmiledText();  // "xXYxXYxxxxXY"
  // A copy, because the view's own list changes with the commands below.
  const std::vector<SSmiledPlace> marked = m_host.m_view.m_marked;
  ASSERT_EQ(marked, (std::vector<SSmiledPlace>{{1, 2}, {4, 2}}));  // the first 10 bytes
  // Covers the place at 10 as well, which is out of view, so the reversal drops every place and
  // the marks can come back only from the undo snapshot.
  Select(0, 12);
  m_doc->OnReverse();
  EXPECT_TRUE(m_host.m_view.m_marked.empty());
  m_doc->OnUndo();
  EXPECT_EQ(m_host.m_view.m_marked, marked);
}

}  // namespace
}  // namespace grinmark::testing
