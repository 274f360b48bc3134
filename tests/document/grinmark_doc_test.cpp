// The document: files, the smile driver and the commands that replace the
// whole text.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <ostream>
#include <string>

#include "document/document_texts.h"
#include "encoding/encoded_text.h"
#include "engine/random_source.h"
#include "engine/texts.h"
#include "tests/document/document_fixture.h"
#include "tests/encoding/named_encoding.h"
#include "tests/expect_throw_message.h"
#include "transforms/filter_and_smile.h"
#include "transforms/selection_effects.h"
#include "transforms/transforms_texts.h"

namespace grinmark::testing {
namespace {

namespace dt = document_texts;

// Every 'a' becomes "XY" at frequency 100: a rule with a known outcome.
constexpr char kAToXY[] = "r a XY\n";

using Doc = DocumentTest;

// --- Opening files.

TEST_F(Doc, OpenBeforeTheViewIsReadyShowsTheFileUnsmiled) {
  // MakeDoc alone leaves the view not ready, so the first open takes the path that shows the text
  // without running the smile pass, even though the rules would match.
  MakeDoc();
  UseRules(kAToXY);
  const std::string path = WriteFile("t.txt", "banana");
  // The flag is raised beforehand so that the check below proves the open clears it, not that it
  // happened to be clear.
  m_doc->SetModifiedFlag(true);
  EXPECT_TRUE(Open(path));
  EXPECT_EQ(Shown(), "banana");
  EXPECT_FALSE(m_doc->IsModified());
  // No progress window was made, which shows that no smile pass was started at all, rather than
  // one that found nothing.
  EXPECT_EQ(m_host.m_progress.made, 0);

  // Start-up with a file: the view's first update opens it again and smiles it once.
  m_doc->SetViewReady();
  EXPECT_TRUE(Open(path));
  EXPECT_EQ(Shown(), "bXYnXYnXY");
  // Places are offset and length in the smiled text. The letters 'a' stand at 1, 3 and 5 in
  // "banana"; each replacement adds one byte, so the second moves to 3 + 1 = 4 and the third to 5
  // + 2 = 7.
  EXPECT_EQ(Places(), (std::vector<SSmiledPlace>{{1, 2}, {4, 2}, {7, 2}}));
  EXPECT_EQ(m_host.m_progress.made, 1);
  // Undo shows the file as read, with no smiled places.
  ASSERT_TRUE(m_doc->OnUpdateUndo()) << "an open that smiled can be undone";
  // The undo snapshot was taken between reading the file and smiling it, so it holds "banana" and
  // an empty list of places.
  m_doc->OnUndo();
  EXPECT_EQ(Shown(), "banana");
  EXPECT_TRUE(Places().empty());
}

// Once the view is ready an open puts the file into it only once: smiled, or
// as read where the smile run fails (shown so while its message is up).
TEST_F(Doc, OpenShowsTheFileOnceSmiledOrAsRead) {
  const std::string kRare = "\xF0\xA0\x80\x80";  // U+20000: shown through a stand-in
  const std::string kStandIn = "\xF0\x40" + Sjis("あ");
  const struct {
    const char* name;
    std::string file;
    // The pass may grow the text to half of this limit. With a limit of 8 that is 4 bytes: "aaaa"
    // still opens, but its smiled form "XYXYXYXY" needs 8, so the run fails.
    std::size_t limit;
    std::string asRead;
    std::vector<std::string> texts;  // what the view is given, in order
    std::vector<std::string> messages;
  } cases[] = {
      {"smiled", "banana", 1048575, "banana", {"bXYnXYnXY"}, {}},
      {"past capacity", "aaaa", 8, "aaaa", {"aaaa"}, {texts::kCapacityExceeded}},
      // Stand-ins are kept apart in the text shown, so it is shown as read first.
      {"with a stand-in",
       kRare + "あa",
       1048575,
       kStandIn + "a",
       {kStandIn + "a", kStandIn + "XY"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These lists are emptied for each case because the comparisons below are against whole lists,
    // and entries of an earlier case would make them differ.
    m_host.m_view.m_setTexts.clear();
    m_host.m_messageBox.m_messages.clear();
    m_host.m_messageBox.m_shownAtMessage.clear();
    ReadyDoc();
    UseRules(kAToXY);
    m_host.m_view.m_nLimit = c.limit;
    // The open succeeds in each case, the one past capacity included: a failed smile run costs the
    // smiling, not the opened file.
    EXPECT_TRUE(Open(WriteFile("t.txt", c.file)));
    EXPECT_EQ(m_host.m_view.m_setTexts, c.texts);
    EXPECT_EQ(Messages(), c.messages);
    // A message is shown over the file as read.
    EXPECT_EQ(m_host.m_messageBox.m_shownAtMessage,
              std::vector<std::string>(c.messages.size(), c.asRead));
    // Both sides flip together: a case without a message was smiled and has places, a case with
    // one was not and must have none.
    EXPECT_EQ(Places().empty(), !c.messages.empty());
    m_doc->OnUndo();
    EXPECT_EQ(Shown(), c.asRead) << "undo shows the file as read";
  }
}

struct SSizeCase {
  std::size_t bytes;
  bool opens;
};

// GoogleTest finds this overload by the argument's type and uses it to describe the parameter in
// its output. It has to stay in the namespace of SSizeCase to be found.
void PrintTo(const SSizeCase& c, std::ostream* os) {
  *os << c.bytes << " bytes, " << (c.opens ? "opens" : "refused");
}

// WithParamInterface adds the parameter to a fixture that already derives from ::testing::Test, so
// the document helpers and GetParam() are both at hand in the test body.
class DocOpenSize : public DocumentTest, public ::testing::WithParamInterface<SSizeCase> {};

TEST_P(DocOpenSize, FilesUpToTheViewsLimitOpen) {
  // The view is left not ready so that no smile pass runs. What is shown is then the file as read,
  // and a message can come from the size check alone.
  MakeDoc();
  m_host.m_view.m_nLimit = 16;
  Show("before");
  const std::string text(GetParam().bytes, 'x');
  // The limit is inclusive: with 16, a file of 16 bytes opens and one of 17 is refused.
  EXPECT_EQ(Open(WriteFile("t.txt", text)), GetParam().opens);
  if (GetParam().opens) {
    EXPECT_EQ(Shown(), text);
    EXPECT_TRUE(Messages().empty());
  } else {
    // A refused file must leave the earlier text in the view, so the size has to be judged before
    // the view is changed.
    EXPECT_EQ(Shown(), "before");
    EXPECT_EQ(Messages(), std::vector<std::string>{texts::kFileTooLarge});
  }
}

// Bytes that UTF-8 lets through become two-byte stand-ins, so a file within
// the limit can read as a longer text: that text is refused as well.
TEST_F(Doc, AFileThatReadsPastTheViewsLimitIsRefused) {
  MakeDoc();
  m_host.m_view.m_nLimit = 16;
  Show("before");
  // The mark takes 3 bytes, "ab" 2 and the rest 11, which is exactly the limit of 16, so the
  // file's own size does not refuse it. Read as text, the 11 bad bytes take 22 bytes and "ab" 2
  // more, which is at least 24.
  const std::string file =
      "\xEF\xBB\xBF"
      "ab" +
      std::string(11, '\xFF');
  ASSERT_EQ(file.size(), 16u);
  // This pins down the premise of the test. If the text were to read within the limit, the open
  // below would rightly succeed and the test would no longer be about the second check.
  ASSERT_GT(CEncodedText::FromFile(file).Text().size(), 16u);
  EXPECT_FALSE(Open(WriteFile("t.txt", file)));
  EXPECT_EQ(Shown(), "before");
  EXPECT_EQ(Messages(), std::vector<std::string>{texts::kFileTooLarge});
}

// The values stand on both sides of the limit of 16, with the empty file as the lower end, which
// opens and shows an empty text.
INSTANTIATE_TEST_SUITE_P(Cases, DocOpenSize,
                         ::testing::Values(SSizeCase{0, true}, SSizeCase{16, true},
                                           SSizeCase{17, false}, SSizeCase{4096, false}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them to be unique. The results are such as
                           // Bytes16Open and Bytes17AreRefused.
                           return "Bytes" + std::to_string(info.param.bytes) +
                                  (info.param.opens ? "Open" : "AreRefused");
                         });

TEST_F(Doc, OpenErrorsNameTheFileAndTheReason) {
  ReadyDoc();
  Show("before");
  // A named pipe without a writer would block an open that waits for one.
  ASSERT_EQ(::mkfifo(Path("pipe.txt").c_str(), 0600), 0);
  // A missing file and a folder are reported with the system's reason, the pipe and the device
  // with the document's own. The device would supply bytes without end, so it has to be turned
  // away by its type and not by reading it through.
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {Path("missing.txt"), std::strerror(ENOENT)},
      {m_dir.string(), std::strerror(EISDIR)},
      {Path("pipe.txt"), texts::kReasonNotRegularFile},
      {"/dev/zero", texts::kReasonNotRegularFile},
  };
  for (const auto& c : cases) {
    m_host.m_messageBox.m_messages.clear();
    EXPECT_FALSE(Open(c.path));
    EXPECT_EQ(Messages(), std::vector<std::string>{dt::ReadFailed(c.path, c.reason)});
    // The text from before the loop must survive each of the failures in turn.
    EXPECT_EQ(Shown(), "before");
  }
  EXPECT_EQ(m_host.m_progress.made, 0);
}

TEST_F(Doc, UndecodableFileIsRefusedWithTheEncodingMessage) {
  ReadyDoc();
  Show("before");
  // More distinct characters without a code page 932 form than there are stand-ins.
  std::string utf8;
  for (char32_t cp = 0x20000; cp < 0x20000 + 2000; ++cp) {
    utf8 += static_cast<char>(0xF0 | (cp >> 18));
    utf8 += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (cp & 0x3F));
  }
  // The reason is taken from decoding the same bytes directly, so the test does not repeat its
  // wording. The open must then pass that text on unchanged inside its own message.
  const auto error = ExpectThrows<CEncodingError>([&] { CEncodedText::FromFile(utf8); });
  ASSERT_TRUE(error.has_value());
  const std::string reason = error->what();
  ASSERT_FALSE(reason.empty());
  const std::string path = WriteFile("rare.txt", utf8);
  EXPECT_FALSE(Open(path));
  EXPECT_EQ(Messages(), std::vector<std::string>{dt::ReadFailed(path, reason)});
  EXPECT_EQ(Shown(), "before");
}

// --- Saving as text.

TEST_F(Doc, UnsmiledFileIsSavedByteForByte) {
  GRINMARK_SKIP_WITHOUT_CORPUS();
  ReadyDoc();
  // At frequency 0 the rule replaces nothing, and with the line-end filter off as well the run
  // leaves the text alone. Both are needed for a byte-for-byte comparison, since an open also
  // smiles.
  UseRules(kAToXY, 0);
  m_doc->SmileMode().SetReturnCode(false);
  const struct {
    const char* file;
    bool standIns;  // characters without a code page 932 form
  } cases[] = {{"sjis/127_rashomon.txt", false},
               {"utf8/624_sangetsuki.gaiji-unicode.lf.utf8.txt", true},
               {"utf8/emoji-ja_README.md", true}};
  for (const auto& c : cases) {
    const std::filesystem::path source = CorpusFile(c.file);
    ASSERT_TRUE(Open(source.string())) << c.file;
    ASSERT_NE(m_host.m_view.m_pStandIns, nullptr);
    EXPECT_EQ(!m_host.m_view.m_pStandIns->empty(), c.standIns) << c.file;
    const std::string target = Path(source.filename().string());
    EXPECT_TRUE(m_doc->OnSaveDocument(target));
    EXPECT_EQ(ReadBytes(target), ReadBytes(source)) << c.file;
    // A successful save makes the target the document's file: path name, title and the newest
    // recent entry all follow it.
    EXPECT_EQ(m_doc->GetPathName(), target);
    EXPECT_EQ(m_doc->GetTitle(), source.filename().string());
    EXPECT_EQ(m_host.m_recent.back(), target);
  }
}

TEST_F(Doc, SmiledUtf8FileKeepsEveryEmoji) {
  GRINMARK_SKIP_WITHOUT_CORPUS();
  ReadyDoc();  // built-in rules at the stored frequency, line ends normalised
  // The frequency is set before the open because the open itself runs the smile pass with the mode
  // as it then stands.
  m_doc->SmileMode().SetFrequency(100);
  const std::string original = ReadBytes(CorpusFile("utf8/emoji-ja_README.md"));
  ASSERT_TRUE(Open(CorpusFile("utf8/emoji-ja_README.md").string()));
  ASSERT_TRUE(m_doc->OnSaveDocument(Path("smiled.md")));
  const std::string saved = ReadBytes(Path("smiled.md"));
  // If nothing had been smiled, the counts below would hold trivially, so the saved bytes must
  // first differ from the original.
  EXPECT_NE(saved, original);
  EXPECT_EQ(DetectedEncoding(saved), Named("utf-8"));
  // Counts the places where what begins in text, moving on by one byte after each hit. Bytes are
  // enough here, since both texts are UTF-8 and the searched strings are whole characters.
  const auto occurrences = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(occurrences(saved, "📙"), occurrences(original, "📙"));
  // The line-end filter worked on CR LF; the file had lone LFs, and gets them back.
  EXPECT_EQ(occurrences(saved, "\r"), 0u);
  EXPECT_EQ(occurrences(saved, "\n"), occurrences(original, "\n"));
}

TEST_F(Doc, SaveErrorNamesTheFileAndKeepsThePathName) {
  ReadyDoc();
  Show("text");
  // The folder is missing, so the system reports ENOENT. The document must not take over the
  // target's name, or a later save would go to a path where nothing was written.
  const std::string target = Path("no-such-folder/out.txt");
  EXPECT_FALSE(m_doc->OnSaveDocument(target));
  EXPECT_EQ(Messages(), std::vector<std::string>{dt::WriteFailed(target, std::strerror(ENOENT))});
  EXPECT_EQ(m_doc->GetPathName(), "");
  EXPECT_EQ(m_doc->GetTitle(), "無題");
}

TEST_F(Doc, SaveReplacesAnExistingFileLeavingNothingElse) {
  ReadyDoc();
  Show("new text");
  // The old content is longer on purpose: a save that wrote over it without shortening the file
  // would leave its tail after "new text".
  const std::string target = WriteFile("out.txt", "old text, longer than the new one");
  EXPECT_TRUE(m_doc->OnSaveDocument(target));
  EXPECT_EQ(ReadBytes(target), "new text");
  std::vector<std::string> names;
  // Listing the folder would reveal a helper file left beside the target as a second name.
  for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"out.txt"});
}

// --- The smile driver.

TEST_F(Doc, SmileRunShowsItsStepsAndFitsTheFrame) {
  ReadyDoc();
  UseRules(kAToXY);
  UseFilters(true, true, true);
  Show("<b>a</b>/*c*/\na");
  EXPECT_TRUE(m_doc->DoSmile(m_doc->SmileMode()));
  EXPECT_EQ(Shown(), "XY\r\nXY");
  // The captions record the order of the run. The filters come between fetching the text and the
  // smile pass, so the rules see filtered text, and the view is written last.
  EXPECT_EQ(m_host.m_progress.titles,
            (std::vector<std::string>{
                document_texts::kCaptionGetText, transforms_texts::kCaptionHTMLCut,
                transforms_texts::kCaptionCPPCut, transforms_texts::kCaptionReturnCode,
                texts::kCaptionSmile, document_texts::kCaptionSetText}));
  EXPECT_EQ(m_host.m_progress.placements, (std::vector<std::pair<int, int>>{{300, 300}}));
  // Each progress window opened must be closed again by the time the run returns.
  EXPECT_EQ(m_host.m_progress.open, 0);
  EXPECT_EQ(m_host.m_view.m_nFits, 1);
}

TEST_F(Doc, FiltersRunOnlyWhenTheirFlagIsOn) {
  ReadyDoc();
  UseRules(kAToXY, 0);
  const struct {
    bool html, cpp, lineEnds;
    const char* expected;
  } cases[] = {{false, false, false, "<i>x</i>//c\r\n\ry"},
               {true, false, false, "x//c\r\n\ry"},
               {false, true, false, "<i>x</i>\r\n\ry"},
               {false, false, true, "<i>x</i>//c\r\n\r\ny"}};
  for (const auto& c : cases) {
    // The text is put back for each case because the run before has changed it. It ends in CR LF
    // followed by a lone CR, so the line-end filter has one end to leave alone and one to
    // complete.
    Show("<i>x</i>//c\r\n\ry");
    m_doc->SmileMode().SetHTMLCut(c.html);
    m_doc->SmileMode().SetCPPCut(c.cpp);
    m_doc->SmileMode().SetReturnCode(c.lineEnds);
    EXPECT_TRUE(m_doc->DoSmile(m_doc->SmileMode()));
    EXPECT_EQ(Shown(), c.expected) << c.html << c.cpp << c.lineEnds;
  }
}

TEST_F(Doc, SmileBeyondCapacityKeepsTextAndPlaces) {
  ReadyDoc();
  UseRules(kAToXY);
  m_doc->SmileMode().SetReturnCode(false);
  m_host.m_view.m_nLimit = 20;  // the pass may grow the text to 10 bytes
  // The letter at offset 1 becomes "XY", giving "xXY" with the place {1, 2}. At 3 bytes this is
  // well under the 10 allowed.
  Show("xa");
  ASSERT_TRUE(m_doc->DoSmile(m_doc->SmileMode()));
  const std::vector<SSmiledPlace> before = Places();
  // Six letters would grow to 12 bytes and pass the 10 allowed. The view's text is replaced
  // directly, so the document still holds the places of the first run when the failing run begins.
  Show("aaaaaa");
  EXPECT_FALSE(m_doc->DoSmile(m_doc->SmileMode()));
  EXPECT_EQ(Messages(), std::vector<std::string>{texts::kCapacityExceeded});
  EXPECT_EQ(Shown(), "aaaaaa");
  EXPECT_EQ(Places(), before);
  EXPECT_EQ(m_host.m_messageBox.m_progressUp, std::vector<int>{1})
      << "the message is shown while the progress window is up";
  EXPECT_EQ(m_host.m_view.m_marked, before) << "the view marks the places restored";
  // The first run had left a snapshot. The failed one withdraws the undo, so the command is off
  // rather than leading back to a text from before the first run.
  EXPECT_FALSE(m_doc->OnUpdateUndo());
  EXPECT_EQ(m_host.m_progress.open, 0);
  EXPECT_EQ(m_host.m_view.m_nFits, 1) << "only the first run fitted the frame";
  // The search finds the places from before the failed run.
  m_doc->OnSearchDown();
  // The restored place {1, 2} is shown as a selection from offset 1 to offset 3.
  EXPECT_EQ(Selection(), std::make_pair(std::size_t{1}, std::size_t{3}));
}

// Memory running out in the pass leaves the document as std::bad_alloc, as
// it was thrown and untold (the application shows it), with the progress
// window closed and the text shown as before the run: the earlier text for
// smile again, the file as read for an open.
TEST_F(Doc, PassOutOfMemoryGoesOnUntoldAndKeepsTheText) {
  const struct {
    const char* name;
    std::function<void()> run;
    std::string shown;
  } cases[] = {
      {"smile again", [this] { m_doc->OnSmileAgain(); }, "xa"},
      {"open", [this] { Open(WriteFile("t.txt", "banana")); }, "banana"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_host.m_messageBox.m_messages.clear();
    ReadyDoc();
    UseRules(kAToXY);
    Show("xa");
    // The throw comes at the caption of the smile pass, after the text has been fetched and before
    // the view would be given the result. That is the point where a half-done run could do the
    // most harm.
    m_host.m_progress.onTitle = [this] {
      if (m_host.m_progress.titles.back() == texts::kCaptionSmile) throw std::bad_alloc();
    };
    EXPECT_THROW(c.run(), std::bad_alloc);
    // The hook is removed before the document is used again, so that it cannot throw outside the
    // run under test.
    m_host.m_progress.onTitle = nullptr;
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(m_host.m_progress.open, 0);
    m_doc->OnUndo();
    EXPECT_EQ(Shown(), c.shown) << "undo shows the text before the run";
  }
}

TEST_F(Doc, OpenedFileDropsThePlacesOfTheEarlierText) {
  ReadyDoc();
  UseRules(kAToXY);
  m_host.m_view.m_nLimit = 8;  // the pass may grow the text to 4 bytes
  Show("xa");
  ASSERT_TRUE(m_doc->DoSmile(m_doc->SmileMode()));
  ASSERT_FALSE(Places().empty());
  // The file's 4 bytes are within the limit of 8, but smiled they would need 8 where 4 are
  // allowed. A failed run puts back the places from before it, so the open must have dropped the
  // old ones before the run starts.
  EXPECT_TRUE(Open(WriteFile("t.txt", "aaaa")));  // opens, but its smile run fails
  EXPECT_EQ(Shown(), "aaaa");
  EXPECT_TRUE(Places().empty());
  m_doc->OnSearchDown();
  EXPECT_EQ(Messages(), (std::vector<std::string>{texts::kCapacityExceeded, texts::kNoNextPlace}));
}

TEST_F(Doc, RunsWithTheSameClockGiveTheSameResult) {
  GRINMARK_SKIP_WITHOUT_CORPUS();
  ReadyDoc();  // built-in rules
  // At 50 the outcome depends on the random draws; at 0 or 100 equal results would say little
  // about the seed.
  m_doc->SmileMode().SetFrequency(50);
  const std::string text = ReadBytes(CorpusFile("sjis/127_rashomon.txt"));
  std::string results[2];
  std::vector<SSmiledPlace> places[2];
  for (int run = 0; run < 2; ++run) {
    // The same text is shown again so that the second run starts from the original and not from
    // the first run's result.
    Show(text);
    ASSERT_TRUE(m_doc->DoSmile(m_doc->SmileMode()));
    results[run] = Shown();
    places[run] = Places();
  }
  // The text must have changed, otherwise two runs that did nothing would count as equal.
  EXPECT_NE(results[0], text);
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(places[0], places[1]);
}

// What a command that draws makes of text with mode and a source, in a view
// of text limit limit: a smile pass, masking, random deletion.
using DrawnText = void (*)(CSmileMode& mode, std::size_t limit, std::string& text,
                           CRandomSource& random);

// Runs the same filters and smile pass as the document would, changing text in place, but with a
// progress sink that shows nothing.
void SmiledText(CSmileMode& mode, std::size_t limit, std::string& text, CRandomSource& random) {
  CNullProgressSink progress;
  FilterAndSmile(mode, InputFiltersOf(mode), text, limit, progress, random);
}
// The limit has no part in masking; the parameter is there so that the function fits DrawnText and
// can stand in the table of steps.
void MaskedText(CSmileMode& mode, std::size_t, std::string& text, CRandomSource& random) {
  MaskWith(mode, text, random);
}
void ThinnedText(CSmileMode& mode, std::size_t, std::string& text, CRandomSource& random) {
  RandomDeleteWith(mode, text, random);
}

// The smile pass and the two random effects each read the clock once as they
// start and draw from a source seeded with what it read; reversal reads nothing.
TEST_F(Doc, EachPassAndRandomEffectSeedsFromTheClock) {
  std::uint32_t now = 500;
  int reads = 0;
  // The clock counts its calls and gives a new value each time, 500, 501, 502, so a step that
  // reused an earlier seed would draw differently from its reference.
  MakeDoc([&] {
    ++reads;
    return now++;
  }).SetViewReady();
  UseRules("r a b\n", 50);
  // The reference is a mode object of its own, given the same rules and frequency, so the expected
  // text is worked out apart from the document.
  CSmileMode reference;
  ASSERT_TRUE(reference.LoadModeFile(Path("active.sml")));
  reference.SetFrequency(50);
  struct SStep {
    const char* name;
    std::function<void()> command;
    DrawnText expected;
    bool onSelection;  // else on the whole text
  };
  const SStep steps[] = {
      {"smile", [&] { m_doc->DoSmile(m_doc->SmileMode()); }, SmiledText, false},
      {"mask", [&] { m_doc->OnMask(); }, MaskedText, true},
      {"delete", [&] { m_doc->OnRandomDelete(); }, ThinnedText, true},
  };
  Show(std::string(400, 'a'));
  for (const SStep& step : steps) {
    SCOPED_TRACE(step.name);
    const int readsBefore = reads;
    // The source must be made before the command runs: now holds the value the command is about to
    // read, and reading it moves it on by one.
    CRandomSource random(now);
    std::string expected = Shown();
    if (step.onSelection) {
      Select(100, 300);
      // An effect sees the 200 selected bytes as its whole text. The draws therefore start at the
      // selection, and the result, whatever its length, is put back in place of those bytes.
      std::string piece = expected.substr(100, 200);
      step.expected(reference, m_host.m_view.m_nLimit, piece, random);
      expected.replace(100, 200, piece);
    } else {
      step.expected(reference, m_host.m_view.m_nLimit, expected, random);
    }
    step.command();
    EXPECT_EQ(reads, readsBefore + 1);
    EXPECT_EQ(Shown(), expected);
  }
  Select(0, 10);
  m_doc->OnReverse();
  // One read for each of the three steps above and none for the reversal.
  EXPECT_EQ(reads, 3);
}

TEST_F(Doc, NoOpenOrSmileRunsInsideARun) {
  ReadyDoc();
  UseRules(kAToXY);
  const std::string other = WriteFile("other.txt", "other");
  std::vector<bool> inner;
  // At each caption the hook calls back into the document, as a user could while the progress
  // window is up. Each of the three commands must see that a run is under way and do nothing.
  m_host.m_progress.onTitle = [&] {
    EXPECT_TRUE(m_doc->IsBusy());
    inner.push_back(m_doc->OnOpenDocument(other));
    inner.push_back(m_doc->DoSmile(m_doc->SmileMode()));
    m_doc->OnSaveHtml();
  };
  m_host.m_fileDialogs.m_savePath = Path("page.htm");
  Show("ba");
  EXPECT_TRUE(m_doc->DoSmile(m_doc->SmileMode()));
  m_host.m_progress.onTitle = nullptr;
  EXPECT_FALSE(m_doc->IsBusy());
  // Two results are noted per caption, so n captions must give 2n refusals. An uneven or longer
  // list would mean that an inner call had started a run with captions of its own.
  EXPECT_EQ(inner, std::vector<bool>(2 * m_host.m_progress.titles.size(), false))
      << "refused at every caption";
  EXPECT_EQ(Shown(), "bXY");
  EXPECT_EQ(m_doc->GetPathName(), "");
  EXPECT_EQ(m_host.m_progress.made, 1);
  EXPECT_TRUE(m_host.m_fileDialogs.m_saveCalls.empty()) << "the HTML save is refused too";
  // The refused inner runs must not have replaced the snapshot of the outer one, which still holds
  // "ba".
  m_doc->OnUndo();
  EXPECT_EQ(Shown(), "ba");
}

TEST_F(Doc, UndoAfterAFilteredSmileBringsBackTheUnfilteredText) {
  ReadyDoc();
  UseRules(kAToXY);
  UseFilters(true, true, true);
  // The filters take this to "a\r\na\r\nb": the tags and the comment go, and both the lone LF and
  // the lone CR become CR LF. The snapshot has to be taken before them, as the original cannot be
  // worked out from that.
  const std::string original = "<p>a</p>/* note */\na\rb";
  Show(original);
  ASSERT_TRUE(m_doc->DoSmile(m_doc->SmileMode()));
  ASSERT_EQ(Shown(), "XY\r\nXY\r\nb");
  m_doc->OnUndo();
  EXPECT_EQ(Shown(), original);
  EXPECT_TRUE(Places().empty());
}

TEST_F(Doc, TheViewIsToldThePlacesAfterEveryChange) {
  ReadyDoc();
  UseRules(kAToXY);
  m_doc->SmileMode().SetReturnCode(false);
  const std::vector<SSmiledPlace> smiled{{1, 2}};
  const struct {
    const char* step;
    std::function<void()> run;
    std::vector<SSmiledPlace> places;
  } steps[] = {
      {"smile",
       [&] {
         Show("ba");
         m_doc->OnSmileAgain();
       },
       smiled},
      {"effect",
       [&] {
         Select(0, 1);
         // Reversing the single byte before the smiled place changes neither the text nor the
         // place, so {1, 2} must still hold after the effect and after its undo.
         m_doc->OnReverse();
       },
       smiled},
      {"undo", [&] { m_doc->OnUndo(); }, smiled},
      {"open", [&] { Open(WriteFile("t.txt", "b")); }, {}},
  };
  for (const auto& s : steps) {
    // The effect and undo steps leave the places as they were, so comparing places alone would
    // pass even if the view had not been told. The count of updates must therefore rise as well.
    const int before = m_host.m_view.m_nMarkUpdates;
    s.run();
    EXPECT_GT(m_host.m_view.m_nMarkUpdates, before) << s.step;
    EXPECT_EQ(m_host.m_view.m_marked, s.places) << s.step;
    EXPECT_EQ(m_host.m_view.m_marked, Places()) << s.step;
  }
}

// --- Smiling with another smile-mode file.

TEST_F(Doc, SmileOtherFileRunsTheFiltersOfTheActiveMode) {
  ReadyDoc();
  UseRules("r q Q\n");
  UseFilters(true, false, true);
  // The other file's rules only; its own file sets no filters.
  m_host.m_fileDialogs.m_openPath = WriteFile("other.sml", "r b Z\n");
  // The active mode cuts the tags and mends the line end but leaves "//b", giving "b//b\r\nb". The
  // other file's rule then turns each 'b' into 'Z'; the active rule for 'q' has no part in it.
  Show("<i>b</i>//b\nb");
  m_doc->OnSmileOtherFile();
  EXPECT_EQ(Shown(), "Z//Z\r\nZ");
  m_doc->OnUndo();
  EXPECT_EQ(Shown(), "<i>b</i>//b\nb");
}

TEST_F(Doc, SmileOtherFileUsesItsRulesOnceWithTheActiveFrequency) {
  ReadyDoc();
  UseRules("n Active\nr a XY\n");
  m_host.m_fileDialogs.m_openPath = WriteFile("other.sml", "n Other\nr b Z\n");
  Show("ab");
  m_doc->OnSmileOtherFile();
  // Only the other file's rule has run: with the active one the 'a' would have become "XY" too.
  EXPECT_EQ(Shown(), "aZ");
  EXPECT_EQ(Places(), (std::vector<SSmiledPlace>{{1, 1}}));
  ASSERT_EQ(m_host.m_fileDialogs.m_openCalls.size(), 1u);
  EXPECT_EQ(m_host.m_fileDialogs.m_openCalls[0].title, dt::kSmileFileTitle);
  EXPECT_EQ(m_host.m_fileDialogs.m_openCalls[0].filter, dt::kSmileFileFilter);
  EXPECT_EQ(m_doc->SmileMode().ModeName(), "Active");

  m_doc->OnSmileAgain();  // the active rules again
  EXPECT_EQ(Shown(), "XYZ");

  m_doc->SmileMode().SetFrequency(0);  // the other file's pass follows it
  m_doc->OnSmileOtherFile();
  EXPECT_EQ(Shown(), "XYZ");
}

TEST_F(Doc, SmileOtherFileThatFailsChangesNothing) {
  ReadyDoc();
  UseRules(kAToXY);
  const struct {
    std::string path;
    std::vector<std::string> messages;
  } cases[] = {
      {Path("missing.sml"), {texts::kModeLoadFailed}},
      {WriteFile("bad.sml", "c fine\nq bad\n"),
       {"第2行で読み込みエラーが起きました。", texts::kModeLoadFailed}},
  };
  for (const auto& c : cases) {
    m_host.m_messageBox.m_messages.clear();
    Show("a");
    m_host.m_fileDialogs.m_openPath = c.path;
    m_doc->OnSmileOtherFile();
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(Shown(), "a");
  }
  // The file is loaded before anything else is touched, so a failure opens no progress window and
  // leaves no snapshot to undo.
  EXPECT_EQ(m_host.m_progress.made, 0);
  EXPECT_FALSE(m_doc->OnUpdateUndo());
}

TEST_F(Doc, SmileOtherFileCancelledDoesNothing) {
  ReadyDoc();
  Show("a");
  // No path was given to the file dialog, which stands for the user cancelling it.
  m_doc->OnSmileOtherFile();
  EXPECT_EQ(Shown(), "a");
  EXPECT_EQ(m_host.m_progress.made, 0);
  EXPECT_TRUE(Messages().empty());
}

// --- Reload.

TEST_F(Doc, ReloadReadsTheFileAgain) {
  ReadyDoc();
  UseRules(kAToXY);
  m_doc->OnReload();  // no path name: nothing
  EXPECT_EQ(m_host.m_progress.made, 0);

  const std::string path = WriteFile("t.txt", "a");
  ASSERT_TRUE(Open(path));
  // Opening does not set the path name; the caller does so afterwards, and reload depends on it.
  // With true the path also enters the recent list, which must then hold it once.
  m_doc->SetPathName(path, true);
  WriteFile("t.txt", "ba");
  m_doc->OnReload();
  EXPECT_EQ(Shown(), "bXY");
  EXPECT_EQ(m_host.m_recent, std::vector<std::string>{path}) << "reload adds no entry";
}

// --- Undo.

TEST_F(Doc, UndoRestoresTextAndPlacesOnce) {
  ReadyDoc();
  // The replacement contains the letter it replaces, so each run finds something again: "a"
  // becomes "ba" with the place {0, 2}, and that becomes "bba".
  UseRules("r a ba\n");
  Show("a");
  m_doc->OnSmileAgain();
  m_doc->OnSmileAgain();
  ASSERT_EQ(Shown(), "bba");
  ASSERT_TRUE(m_doc->OnUpdateUndo());
  m_host.m_view.m_nFits = 0;
  m_doc->OnUndo();
  // Undo goes back one step, to the text and place of the first run, and not to the original "a".
  // Using it also uses it up.
  EXPECT_EQ(Shown(), "ba");
  EXPECT_EQ(Places(), (std::vector<SSmiledPlace>{{0, 2}}));
  EXPECT_EQ(m_host.m_view.m_nFits, 1);
  EXPECT_FALSE(m_doc->OnUpdateUndo());
  Show("changed");
  m_doc->OnUndo();  // disabled: nothing happens
  EXPECT_EQ(Shown(), "changed");
}

TEST_F(Doc, UndoIsOfferedOnlyAfterASnapshot) {
  ReadyDoc();
  UseRules(kAToXY);
  const std::string path = WriteFile("t.txt", "a");
  m_host.m_view.m_nLimit = 4;  // a pass may reach 2 bytes
  // The steps build on one another, so their order matters. The failed smile comes right after an
  // effect that could be undone, which shows that it takes the offer away.
  const struct {
    const char* step;
    std::function<void()> run;
    bool canUndo;
  } steps[] = {
      {"start", [] {}, false},
      {"open", [&] { Open(path); }, true},
      {"smile",
       [&] {
         Show("a");
         m_doc->OnSmileAgain();
       },
       true},
      {"undo", [&] { m_doc->OnUndo(); }, false},
      {"effect",
       [&] {
         Select(0, 1);
         m_doc->OnReverse();
       },
       true},
      {"failed smile",
       [&] {
         // "aa" would need 4 bytes where 2 are allowed, while the single 'a' of the earlier step
         // just fits as "XY".
         Show("aa");
         m_doc->OnSmileAgain();
       },
       false},
  };
  for (const auto& s : steps) {
    s.run();
    EXPECT_EQ(m_doc->OnUpdateUndo(), s.canUndo) << s.step;
  }
}

// --- Without a main window or view.

TEST_F(Doc, CommandsDoNothingWithoutAView) {
  ReadyDoc();
  // A file, dialog answers and a settings script are prepared so that the commands would have
  // something to do. Without the check for a view, they would leave a trace in one of the records
  // below.
  const std::string path = WriteFile("t.txt", "a");
  m_doc->SetPathName(path, false);
  m_host.m_fileDialogs.m_openPath = WriteFile("other.sml", "r a b\n");
  m_host.m_fileDialogs.m_savePath = Path("page.htm");
  m_host.m_settingsScript = [](CSmileMode&, SSettingsValues&) { return true; };
  m_host.m_messageBox.m_answers = {true, true};
  m_host.m_bHasView = false;

  EXPECT_FALSE(Open(path));
  EXPECT_FALSE(m_doc->DoSmile(m_doc->SmileMode()));
  EXPECT_FALSE(m_doc->OnSaveDocument(Path("copy.txt")));
  EXPECT_FALSE(m_doc->OnUpdateSelectionEffect());
  // These commands return nothing, so they can be run through one member pointer type and are
  // judged by what they leave behind.
  for (void (CGrinmarkDoc::*command)() :
       {&CGrinmarkDoc::OnReload, &CGrinmarkDoc::OnSmileAgain, &CGrinmarkDoc::OnSmileOtherFile,
        &CGrinmarkDoc::OnUndo, &CGrinmarkDoc::OnMask, &CGrinmarkDoc::OnReverse,
        &CGrinmarkDoc::OnRandomDelete, &CGrinmarkDoc::OnSearchDown, &CGrinmarkDoc::OnSearchUp,
        &CGrinmarkDoc::OnSettings, &CGrinmarkDoc::OnSaveHtml}) {
    (m_doc.get()->*command)();
  }
  EXPECT_EQ(m_host.m_progress.made, 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Questions().empty());
  EXPECT_TRUE(m_host.m_fileDialogs.m_openCalls.empty());
  EXPECT_TRUE(m_host.m_fileDialogs.m_saveCalls.empty());
  EXPECT_FALSE(m_host.m_seenSettings.has_value());
  EXPECT_FALSE(std::filesystem::exists(Path("copy.txt")));
  EXPECT_FALSE(std::filesystem::exists(Path("page.htm")));
}

// --- Path name and title.

TEST_F(Doc, TitleIsUntitledOrTheFileName) {
  MakeDoc();
  EXPECT_EQ(m_doc->GetTitle(), "無題");
  m_doc->SetPathName(Path("story.txt"), false);
  EXPECT_EQ(m_doc->GetTitle(), "story.txt");
  EXPECT_EQ(m_doc->GetPathName(), Path("story.txt"));
  // With false as second argument the path name is set without an entry in the recent list.
  EXPECT_TRUE(m_host.m_recent.empty());
}

}  // namespace
}  // namespace grinmark::testing
