// Stand-ins of a UTF-8 document (user-defined codes for characters that code
// page 932 cannot hold) stay apart from the masks and rules, also when those
// change while the file is open.
#include <string>

#include "tests/document/document_fixture.h"

namespace grinmark::testing {
namespace {

// U+20000 has no code page 932 form and gets the first free user-defined
// code, F040, the code of U+E000.
const std::string kRare = "\xF0\xA0\x80\x80";  // U+20000
const std::string kUserE000 = "\xEE\x80\x80";  // U+E000

// The UTF-8 form of code point cp (U+10000 and up).
std::string Utf8Of(char32_t cp) {
  return {static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | (cp >> 12 & 0x3F)),
          static_cast<char>(0x80 | (cp >> 6 & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
}

class StandIns : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ReadyDoc();
    m_doc->SmileMode().SetFrequency(100);
    m_doc->SmileMode().SetReturnCode(false);
  }
  // Opens a UTF-8 file of utf8 with rules that change nothing in it.
  void OpenUtf8(const std::string& utf8) {
    UseRules("r x x\n");
    ASSERT_TRUE(Open(WriteFile("text.txt", utf8)));
  }
  std::string Saved() {
    EXPECT_TRUE(m_doc->OnSaveDocument(Path("saved.txt")));
    return ReadBytes(Path("saved.txt"));
  }
  // The settings dialog loads the smile-mode file of lines and ends with OK.
  void LoadRulesInTheSettingsDialog(const std::string& lines) {
    const std::string path = WriteFile("new.sml", lines);
    m_host.m_settingsScript = [path](CSmileMode& mode, SSettingsValues&) {
      return static_cast<bool>(mode.LoadModeFile(path));
    };
    m_doc->OnSettings();
  }
};

TEST_F(StandIns, RulesLoadedWhileTheFileIsOpenMoveTheStandInFirst) {
  OpenUtf8(kRare + "あ");
  ASSERT_EQ(Saved(), kRare + "あ");
  LoadRulesInTheSettingsDialog("r あ " + kUserE000 + "\n");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Saved(), kRare + "あ") << "moving the stand-in changes no character";
  m_doc->OnSmileAgain();
  EXPECT_EQ(Saved(), kRare + kUserE000);
  m_doc->OnUndo();  // the undo text moved with it
  EXPECT_EQ(Saved(), kRare + "あ");
}

TEST_F(StandIns, AnotherSmileModeFileBringingTheCodeIsKeptApart) {
  OpenUtf8("あ" + kRare);
  m_host.m_fileDialogs.m_openPath = WriteFile("other.sml", "r あ " + kUserE000 + "\n");
  m_doc->OnSmileOtherFile();
  EXPECT_EQ(Saved(), kUserE000 + kRare);
}

TEST_F(StandIns, MaskOfAUserDefinedCharacterIsKeptApart) {
  OpenUtf8(kRare + "あい");
  m_doc->SmileMode().SetZenkaku(Sjis(kUserE000));
  Select(2, 6);  // あい; the stand-in takes bytes 0 and 1
  m_doc->OnMask();
  EXPECT_EQ(Saved(), kRare + kUserE000 + kUserE000);
}

// With every user-defined code taken by a stand-in, a mask that needs one is
// refused with the message for too many characters, and nothing changes.
TEST_F(StandIns, NoFreeCodeRefusesTheCommandAndChangesNothing) {
  std::string text = "あい";
  for (char32_t cp = 0x20000; cp < 0x20000 + 1880; ++cp) text += Utf8Of(cp);
  OpenUtf8(text);
  const std::string shown = Shown();
  const std::string tooMany =
      "Shift_JIS で表せない文字が多すぎます（1880 種類。外字で代わりに表せるのは 1879 "
      "種類までです）。";

  m_doc->SmileMode().SetZenkaku(Sjis(kUserE000));
  Select(0, 4);
  m_doc->OnMask();
  EXPECT_EQ(Messages(), std::vector<std::string>{tooMany});
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{0, 4}));

  m_host.m_messageBox.m_messages.clear();
  m_host.m_settingsScript = [](CSmileMode&, SSettingsValues& values) {
    values.hankaku = "\xF0\x40";  // the code of U+E000
    values.frequency = 7;
    return true;
  };
  m_doc->OnSettings();
  EXPECT_EQ(Messages(), std::vector<std::string>{tooMany});
  EXPECT_EQ(m_doc->SmileMode().Hankaku(), "*") << "the settings stay as they were";
  EXPECT_EQ(m_doc->SmileMode().Frequency(), 100);
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(Saved(), text);
}

}  // namespace
}  // namespace grinmark::testing
