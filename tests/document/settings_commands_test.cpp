// The document and the settings store, the settings command and the HTML save.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "document/document_texts.h"
#include "encoding/encoded_text.h"
#include "engine/texts.h"
#include "tests/document/document_fixture.h"
#include "transforms/transforms_texts.h"

namespace grinmark::testing {
namespace {

namespace dt = document_texts;

// --- Settings store: read when the document is made, written when it goes.

class DocSettings : public DocumentTest {
 protected:
  // The working directory belongs to the whole process, and making a document can change it, so it
  // is saved before a test makes one.
  void SetUp() override {
    DocumentTest::SetUp();
    m_startDir = std::filesystem::current_path();
  }
  // Goes back before the base class tears down, so that neither its clean-up nor the next test
  // runs with a test folder as the working directory.
  void TearDown() override {
    std::filesystem::current_path(m_startDir);
    DocumentTest::TearDown();
  }
  // Puts the value straight into the fake store's map, as if an earlier run had left it. The
  // document reads the store while it is being made, so call this before MakeDoc. A second value
  // for the same key replaces the first.
  void Store(const std::string& key, CFakeSettingsStore::Value value) {
    m_host.m_store.m_values[{keys::kSettings, key}] = std::move(value);
  }
  // Gives null for a key that is not in the store, so a test can tell a missing key from an empty
  // value. The pointer leads into the map and is good only until that entry is erased.
  const CFakeSettingsStore::Value* Stored(const std::string& key) const {
    const auto found = m_host.m_store.m_values.find({keys::kSettings, key});
    return found == m_host.m_store.m_values.end() ? nullptr : &found->second;
  }
  std::filesystem::path m_startDir;
};

// Follows one document from an empty store through a settings change to its destruction. The store
// is checked before and after the last step, so a write made too early fails as well as one left
// out.
TEST_F(DocSettings, EmptyStoreGivesDefaultsWrittenOnlyAtTheEnd) {
  MakeDoc();
  EXPECT_EQ(m_doc->SmileMode().Frequency(), 80);
  EXPECT_FALSE(m_doc->SmileMode().HTMLCut());
  EXPECT_FALSE(m_doc->SmileMode().CPPCut());
  EXPECT_TRUE(m_doc->SmileMode().ReturnCode());
  EXPECT_EQ(m_doc->SmileMode().ModeName(), texts::kBuiltInModeName);
  EXPECT_EQ(std::filesystem::current_path(), m_startDir);

  m_host.m_settingsScript = [](CSmileMode&, SSettingsValues& values) {
    values.frequency = 55;
    values.htmlCut = 2;
    return true;
  };
  m_doc->OnSettings();
  EXPECT_TRUE(m_host.m_store.m_written.empty()) << "nothing is written during the run";

  m_doc.reset();
  ASSERT_NE(Stored(keys::kFrequency), nullptr);
  EXPECT_EQ(*Stored(keys::kFrequency), CFakeSettingsStore::Value(55));
  // The dialog gave 2, but the mode holds a yes or no: 2 becomes true, and true is stored as 1.
  EXPECT_EQ(*Stored(keys::kHTMLCut), CFakeSettingsStore::Value(1));
  EXPECT_EQ(*Stored(keys::kModeFilePath), CFakeSettingsStore::Value(std::string("????")));
  // The key was missing at the start and stays missing: saving does not add the current folder.
  EXPECT_EQ(Stored(keys::kCurrentDirectory), nullptr);
}

TEST_F(DocSettings, StoredDirectoryIsMadeCurrentBeforeTheModeFileIsRead) {
  WriteFile("rel.sml", "n Relative\n");
  // Only a folder that exists changes the working directory. A missing key, the exact word noSet,
  // a name that is no folder and an empty string all leave it where it was.
  const struct {
    std::optional<std::string> stored;
    std::filesystem::path expected;
  } cases[] = {
      {std::nullopt, m_startDir},         {std::string("noSet"), m_startDir},
      {std::string("NOSET"), m_startDir},  // tried as a folder name; the failure is ignored
      {std::string(""), m_startDir},      {m_dir.string(), m_dir},
  };
  for (const auto& c : cases) {
    // Without this and the cleared store, the folder or the keys left by the case before could
    // decide the result of this one.
    std::filesystem::current_path(m_startDir);
    m_host.m_store.m_values.clear();
    if (c.stored) Store(keys::kCurrentDirectory, *c.stored);
    MakeDoc();
    EXPECT_EQ(std::filesystem::current_path(), c.expected) << c.stored.value_or("(missing)");
  }
  // A relative smile-mode path is found in that folder.
  Store(keys::kCurrentDirectory, m_dir.string());
  // The file lies in m_dir while the working directory goes back to m_startDir below, so the name
  // is found only if the stored directory takes effect before the mode file is opened.
  Store(keys::kModeFilePath, std::string("rel.sml"));
  std::filesystem::current_path(m_startDir);
  MakeDoc();
  EXPECT_EQ(m_doc->SmileMode().ModeName(), "Relative");
  m_doc.reset();
  // Alternative 0 of the stored value is the string that the next line reads. The document has
  // just written its settings, and this key still holds what the test put there.
  EXPECT_EQ(Stored(keys::kCurrentDirectory)->index(), 0u);
  EXPECT_EQ(std::get<std::string>(*Stored(keys::kCurrentDirectory)), m_dir.string())
      << "never written by the program";
}

// A stored smile-mode path that the loader refuses is reported like a file
// that does not load, and the document is made; a missing file stays silent.
TEST_F(DocSettings, StoredModeFileThatIsRefusedIsReportedAtStartUp) {
  // Opening a pipe for reading blocks until a writer comes, and /dev/zero never ends. A loader
  // that simply opened and read the stored path would hang at start-up on the first and read
  // without end on the second.
  ASSERT_EQ(::mkfifo(Path("pipe.sml").c_str(), 0600), 0);
  const struct {
    std::string path;
    std::vector<std::string> messages;
  } cases[] = {
      {Path("pipe.sml"), {texts::kModeLoadFailed}},
      {"/dev/zero", {texts::kModeLoadFailed}},
      {Path("missing.sml"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The message box belongs to the host and outlives each document, so the messages of the case
    // before are still in it.
    m_host.m_messageBox.m_messages.clear();
    Store(keys::kModeFilePath, c.path);
    MakeDoc();
    EXPECT_EQ(Messages(), c.messages);
    // Refused or missing, the file leaves the mode without rules, though the mode goes on naming
    // it.
    EXPECT_EQ(m_doc->SmileMode().RuleCount(), 0u);
    EXPECT_EQ(m_doc->SmileMode().ModeFilePath(), c.path) << "kept for the next start";
  }
}

// --- The settings command.

class SettingsCommand : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ReadyDoc();
  }
};

TEST_F(SettingsCommand, OkCopiesTheValuesBackWithoutAQuestionForANewDocument) {
  CSmileMode& mode = m_doc->SmileMode();
  mode.SetFrequency(30);
  mode.SetCPPCut(true);
  mode.SetHankaku("#");
  m_host.m_settingsScript = [](CSmileMode&, SSettingsValues& values) {
    // The order is HTML cut, C++ cut, return code, frequency, hankaku mask, zenkaku mask. Every
    // one differs from what the mode held, so a value that is not copied back shows up below.
    values = {1, 0, 0, 90, "-", Sjis("■")};
    return true;
  };
  Show("shown");
  m_doc->OnSettings();

  ASSERT_TRUE(m_host.m_seenSettings.has_value());
  // These are the values as the dialog received them: the frequency is the 30 set above, not the
  // 90 that the script filled in.
  const SSettingsValues& seen = *m_host.m_seenSettings;
  EXPECT_EQ((std::tuple(seen.htmlCut, seen.cppCut, seen.returnCode, seen.frequency)),
            std::tuple(0, 1, 1, 30));
  EXPECT_EQ(seen.hankaku, "#");
  EXPECT_EQ(seen.zenkaku, Sjis("●"));

  EXPECT_TRUE(mode.HTMLCut());
  EXPECT_FALSE(mode.CPPCut());
  EXPECT_FALSE(mode.ReturnCode());
  EXPECT_EQ(mode.Frequency(), 90);
  EXPECT_EQ(mode.Hankaku(), "-");
  EXPECT_EQ(mode.Zenkaku(), Sjis("■"));
  // The document has no path, so there is no file to read again and nothing to ask.
  EXPECT_TRUE(Questions().empty());
  EXPECT_EQ(Shown(), "shown");
}

TEST_F(SettingsCommand, OkAsksToReloadAndYesReadsTheFileAgain) {
  UseRules("r a XY\n");
  const std::string path = WriteFile("t.txt", "a");
  ASSERT_TRUE(Open(path));
  // Gives the document a path, which is what makes OK ask about reloading.
  m_doc->SetPathName(path, true);
  m_host.m_settingsScript = [](CSmileMode&, SSettingsValues&) { return true; };  // no change
  // The file changes behind the document's back, so the shown text tells whether it was read
  // again: XY if not, XYb if so. The question comes although the dialog changed no value.
  WriteFile("t.txt", "ab");

  m_host.m_messageBox.m_answers = {false};
  m_doc->OnSettings();
  EXPECT_EQ(Questions(), std::vector<std::string>{document_texts::kReloadQuestion});
  EXPECT_EQ(Shown(), "XY");

  m_host.m_messageBox.m_answers = {true};
  m_doc->OnSettings();
  EXPECT_EQ(Questions(), std::vector<std::string>(2, dt::kReloadQuestion));
  EXPECT_EQ(Shown(), "XYb");
}

TEST_F(SettingsCommand, CancelPutsBackTheRulesNameAndPathOfBefore) {
  const std::string first = WriteFile("first.sml", "n First\nr a 1\n");
  const std::string second = WriteFile("second.sml", "n Second\nr a 2\n");
  // The name line is valid and comes before the bad one, so a load that changes the name before it
  // fails is caught by the name check below.
  const std::string bad = WriteFile("bad.sml", "n Bad\nq nonsense\n");
  // Each time the dialog's load button loads a file, good or bad, and the
  // file that was active changes on disk before Cancel.
  const struct {
    const char* name;
    std::string before;  // the active mode's path when the dialog opens
    std::string loaded;
  } cases[] = {
      {"bad file over the built-in rules", keys::kBuiltInModePath, bad},  // the path as made
      {"good file over a file", first, second},
      {"bad file over a file", first, bad},
  };
  for (const auto& c : cases) {
    // Makes c.before the active mode first; its name and rule count are then noted as what Cancel
    // has to bring back.
    ASSERT_TRUE(m_doc->SmileMode().LoadModeFile(c.before)) << c.name;
    const std::string name = m_doc->SmileMode().ModeName();
    const std::size_t rules = m_doc->SmileMode().RuleCount();
    m_doc->SmileMode().SetFrequency(100);
    // Counted inside the script, right after the load. A bad file may report itself there, and
    // only messages that come later would be Cancel's own.
    std::size_t loadMessages = 0;
    m_host.m_settingsScript = [&](CSmileMode& mode, SSettingsValues& values) {
      mode.LoadModeFile(c.loaded);  // the dialog's load button
      loadMessages = Messages().size();
      // Cancel must not restore the mode by reading its file again: that would bring in the name
      // FirstAgain, while the rule count would be 1 either way.
      WriteFile("first.sml", "n FirstAgain\nr a 3\n");
      values.frequency = 0;
      return false;
    };
    m_doc->OnSettings();
    EXPECT_EQ(m_doc->SmileMode().ModeFilePath(), c.before) << c.name;
    EXPECT_EQ(m_doc->SmileMode().ModeName(), name) << c.name;
    EXPECT_EQ(m_doc->SmileMode().RuleCount(), rules) << c.name;
    EXPECT_EQ(m_doc->SmileMode().Frequency(), 100) << c.name;
    EXPECT_EQ(Messages().size(), loadMessages) << c.name << ": Cancel itself says nothing";
    // Puts the file back, because the next case may load it and expects the name First.
    WriteFile("first.sml", "n First\nr a 1\n");
  }
  // The rules are those the mode had, not those now on disk.
  ASSERT_TRUE(m_doc->SmileMode().LoadModeFile(first));
  m_host.m_settingsScript = [&](CSmileMode& mode, SSettingsValues&) {
    mode.LoadModeFile(second);
    WriteFile("first.sml", "n FirstAgain\nr a 3\n");
    return false;
  };
  m_doc->OnSettings();
  Show("a");
  m_doc->OnSmileAgain();
  // The digit names the source of the rule: 1 is the mode as it was, 2 the file loaded in the
  // dialog, 3 the file as it is now on disk.
  EXPECT_EQ(Shown(), "1");
}

TEST_F(SettingsCommand, CancelAfterAFailedLoadKeepsTheBadFileOutOfTheStore) {
  m_host.m_settingsScript = [&](CSmileMode& mode, SSettingsValues&) {
    EXPECT_FALSE(mode.LoadModeFile(WriteFile("bad.sml", "q nonsense\n")));
    return false;
  };
  m_doc->OnSettings();
  m_doc.reset();  // writes the settings
  // A mode keeps the path of a file that failed to load, as the start-up test above shows. Unless
  // Cancel restores the path as well, the bad file would be stored here and tried again at the
  // next start.
  EXPECT_EQ(std::get<std::string>(m_host.m_store.m_values[{keys::kSettings, keys::kModeFilePath}]),
            keys::kBuiltInModePath);
}

// --- The text limit.

TEST_F(SettingsCommand, OkGivesTheViewTheNewTextLimitAndItsCapacities) {
  UseRules("r a XY\n");
  m_doc->SmileMode().SetReturnCode(false);
  m_host.m_view.m_nLimit = 20;  // the pass may grow a text to 10 bytes
  // Six letters become 12 bytes, 2 more than the pass may produce, so the whole pass is refused.
  Show("aaaaaa");
  EXPECT_FALSE(m_doc->DoSmile(m_doc->SmileMode()));
  EXPECT_EQ(Messages(), std::vector<std::string>{texts::kCapacityExceeded});

  // Cancel keeps the limit, whatever the dialog held.
  m_host.m_settingsScript = [](CSmileMode&, SSettingsValues& values) {
    values.textLimit = 100;
    return false;
  };
  m_doc->OnSettings();
  EXPECT_EQ(m_host.m_seenSettings->textLimit, 20u) << "the dialog is given the limit";
  EXPECT_EQ(m_host.m_view.m_nLimit, 20u);

  m_host.m_settingsScript = [](CSmileMode&, SSettingsValues& values) {
    values.textLimit = 24;  // now 12 bytes for the pass
    return true;
  };
  m_doc->OnSettings();
  EXPECT_EQ(m_host.m_view.m_nLimit, 24u);
  // The 12 bytes now fit exactly, which shows that a result equal to the capacity is accepted and
  // that the new limit reaches the document's pass, not just the view.
  EXPECT_TRUE(m_doc->DoSmile(m_doc->SmileMode()));
  EXPECT_EQ(Shown(), "XYXYXYXYXYXY");
}

// A novel longer than half the default limit: refused by the smile pass until
// the limit is raised.
TEST_F(SettingsCommand, ARaisedLimitSmilesALongNovel) {
  GRINMARK_SKIP_WITHOUT_CORPUS();
  const std::string path = CorpusFile("sjis/2093_dogura_magura.txt").string();
  ASSERT_TRUE(Open(path));
  m_doc->SetPathName(path, true);
  // Opening runs the smile pass, which gives up, so the text appears just as it is in the file.
  EXPECT_EQ(Messages(), std::vector<std::string>{texts::kCapacityExceeded});
  EXPECT_EQ(Shown(), ReadBytes(path));

  m_host.m_settingsScript = [](CSmileMode&, SSettingsValues& values) {
    // Half of this, about a million bytes, is what the pass may then fill.
    values.textLimit = 2 * 1048576 - 1;
    return true;
  };
  // A new limit does not smile the text already shown; the pass runs again because the file is
  // reloaded.
  m_host.m_messageBox.m_answers = {true};  // read the file again
  m_doc->OnSettings();
  // The list was not cleared, so the one message is that of the first opening.
  EXPECT_EQ(Messages().size(), 1u) << "no second capacity message";
  EXPECT_GT(Shown().size(), ReadBytes(path).size());
  EXPECT_FALSE(Places().empty());
}

// --- The HTML save.

constexpr char kSjisHeader[] =
    "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=x-sjis\">\r\n<title>Untitled</title>\r\n</head>\r\r\n<body>\r\n<pre>\r\n";
// Starts with a line break, so the closing tag gets its own line even when the text does not end
// with one.
constexpr char kFooter[] = "\r\n</pre>\r\n</body>\r\n</html>\r\n";

class HtmlSave : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ReadyDoc();
    // The whole path is searched for a dot, folders included. One in the temporary folder's name
    // would keep .htm from being appended in any of these tests.
    ASSERT_EQ(m_dir.string().find('.'), std::string::npos) << "the cases need a folder without '.'";
  }
  // Makes the fake dialog return this path and runs the command. The path stays set for later
  // saves in the same test.
  void SaveAs(const std::string& chosen) {
    m_host.m_fileDialogs.m_savePath = chosen;
    m_doc->OnSaveHtml();
  }
};

TEST_F(HtmlSave, WritesThePageInTextModeAndChangesNothingElse) {
  UseRules("r a XY\n");
  const std::string path = WriteFile("t.txt", Sjis("猫a<b\r\nc"));
  ASSERT_TRUE(Open(path));
  m_doc->SetPathName(path, false);
  // Bytes 0 and 1 are the single character 猫. Reversing one character changes nothing in the text,
  // so the command leaves an undo step without disturbing the text or the place behind it.
  Select(0, 2);
  m_doc->OnReverse();  // leaves an undo snapshot
  const std::vector<SSmiledPlace> places = Places();
  const std::string shown = Shown();

  SaveAs(Path("page.html"));
  // Only the page holds the escaped &lt;. The text in the view keeps its plain character, as the
  // checks below confirm.
  EXPECT_EQ(ReadBytes(Path("page.html")), kSjisHeader + Sjis("猫XY&lt;b\r\nc") + kFooter);
  ASSERT_EQ(m_host.m_fileDialogs.m_saveCalls.size(), 1u);
  EXPECT_EQ(m_host.m_fileDialogs.m_saveCalls[0].title, document_texts::kHtmlSaveTitle);
  EXPECT_EQ(m_host.m_fileDialogs.m_saveCalls[0].filter, document_texts::kHtmlSaveFilter);
  EXPECT_EQ(m_host.m_fileDialogs.m_saveCalls[0].initial, m_dir.string() + "/")
      << "the dialog opens in the document's folder";
  EXPECT_EQ(m_host.m_progress.titles.front(), document_texts::kCaptionGetText);
  EXPECT_EQ(m_host.m_progress.titles.back(), transforms_texts::kCaptionToHTML);
  EXPECT_EQ(m_host.m_progress.open, 0);
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(Places(), places);
  // The save is an export: the earlier undo step, the document's path and its unmodified state all
  // survive it.
  EXPECT_TRUE(m_doc->OnUpdateUndo());
  EXPECT_EQ(m_doc->GetPathName(), path);
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(HtmlSave, HtmAppendedOnlyWhenThePathHasNoDot) {
  // The folder must exist, or the third save would fail for a reason that has nothing to do with
  // its name. Its dot counts as the path's dot, so that name gets no ending.
  std::filesystem::create_directory(m_dir / "dir.d");
  const struct {
    std::string chosen;
    std::string written;
  } cases[] = {{"page", "page.htm"}, {"page.html", "page.html"}, {"dir.d/page", "dir.d/page"}};
  Show("x");
  for (const auto& c : cases) {
    SaveAs(Path(c.chosen));
    EXPECT_TRUE(std::filesystem::exists(Path(c.written))) << c.chosen;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("page")));
  EXPECT_FALSE(std::filesystem::exists(Path("dir.d/page.htm")));
  EXPECT_TRUE(Questions().empty());
}

TEST_F(HtmlSave, AppendedNameOfAnExistingFileIsReplacedOnlyAfterYes) {
  Show("new");
  const std::string target = WriteFile("page.htm", "old");
  m_host.m_messageBox.m_answers = {false};
  // The dialog saw only the name page, which does not exist, so it could not warn about page.htm.
  // The document therefore has to ask by itself once the ending is added.
  SaveAs(Path("page"));
  EXPECT_EQ(Questions(), std::vector<std::string>{dt::ReplaceQuestion(target)});
  EXPECT_EQ(ReadBytes(target), "old");

  m_host.m_messageBox.m_answers = {true};
  SaveAs(Path("page"));
  EXPECT_EQ(ReadBytes(target), kSjisHeader + std::string("new") + kFooter);

  SaveAs(target);  // the name as chosen: the dialog has asked already
  EXPECT_EQ(Questions(), std::vector<std::string>(2, dt::ReplaceQuestion(target)));
}

TEST_F(HtmlSave, RefusedPastThreeTimesTheLimit) {
  // With the header and footer above, 100 letters make a page of 264 bytes, within the 300. A
  // double quote grows when it is escaped: 100 of them take 600 bytes as &quot;.
  m_host.m_view.m_nLimit = 100;  // a page of at most 300 bytes
  const struct {
    std::string text;
    bool written;
  } cases[] = {{std::string(100, 'x'), true}, {std::string(100, '"'), false}};
  for (const auto& c : cases) {
    // A page left by the case before would make a refused save look like a written one.
    std::filesystem::remove(Path("page.htm"));
    m_host.m_messageBox.m_messages.clear();
    Show(c.text);
    SaveAs(Path("page.htm"));
    EXPECT_EQ(std::filesystem::exists(Path("page.htm")), c.written);
    EXPECT_EQ(Messages(), c.written ? std::vector<std::string>{}
                                    : std::vector<std::string>{texts::kCapacityExceeded});
  }
}

TEST_F(HtmlSave, WriteErrorNamesTheFile) {
  Show("x");
  const std::string target = Path("no-such-folder/page.htm");
  SaveAs(target);
  EXPECT_EQ(Messages(), std::vector<std::string>{dt::WriteFailed(target, std::strerror(ENOENT))});
  // The progress window must close on the error path too.
  EXPECT_EQ(m_host.m_progress.open, 0);
}

TEST_F(HtmlSave, CancelledDialogWritesNothing) {
  Show("x");
  // No save path was set, which the fake dialog treats as cancelled. The command has to stop
  // there, before it makes a progress window or a file.
  m_doc->OnSaveHtml();
  EXPECT_EQ(m_host.m_fileDialogs.m_saveCalls.size(), 1u);
  EXPECT_EQ(m_host.m_progress.made, 0);
  EXPECT_TRUE(std::filesystem::is_empty(m_dir));
}

TEST_F(HtmlSave, Utf8DocumentGivesAUtf8PageWithEveryCharacter) {
  GRINMARK_SKIP_WITHOUT_CORPUS();
  // At frequency 0 no letter a is replaced, so the page can be compared with the bytes of the
  // source file.
  UseRules("r a XY\n", 0);
  m_doc->SmileMode().SetReturnCode(false);
  const std::filesystem::path source = CorpusFile("utf8/emoji-ja_README.md");
  ASSERT_TRUE(Open(source.string()));
  SaveAs(Path("page.htm"));
  // The file's lone LF line ends stay, in the header and footer too.
  std::string header = kSjisHeader;
  // The two headers differ only in the charset. The source goes into the expected page unescaped,
  // so this comparison holds only for a file without characters that HTML must escape.
  header.replace(header.find("x-sjis"), 6, "utf-8");
  std::string page = header + ReadBytes(source) + kFooter;
  std::erase(page, '\r');
  EXPECT_EQ(ReadBytes(Path("page.htm")), page);
}

}  // namespace
}  // namespace grinmark::testing
