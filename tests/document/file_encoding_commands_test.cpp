// The document in every encoding: a file is opened in the encoding it shows
// and saved back byte for byte, its LF line ends kept; what the reading let
// through is said; reopening in another encoding and saving in one change the
// file's encoding, or, refused, change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/grinmark_doc.h"
#include "tests/document/document_fixture.h"
#include "tests/encoding/icu_conversion.h"
#include "tests/encoding/named_encoding.h"

namespace grinmark::testing {
namespace {

using FileEncodingCommands = DocumentTest;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(FileEncodingCommands, AFileInEveryEncodingIsShownAndSavedBackAsItWas) {
  ReadyDoc();
  UseRules("r 。 （笑）。\n", 0);  // nothing smiled; the line-end filter still runs
  for (const SIcuForm& form : kIcuForms) {
    SCOPED_TRACE(TraceOf(form));
    const std::string file = FileIn(form, "晴れ。\n雨のち曇り。\n");
    ASSERT_TRUE(Open(WriteFile("in.txt", file)));
    EXPECT_EQ(Shown(),
              "\x90\xB0\x82\xEA\x81\x42\r\n\x89\x4A\x82\xCC\x82\xBF\x93\xDC\x82\xE8\x81\x42\r\n");
    EXPECT_EQ(m_doc->FileEncodingLabel(),
              std::string(Named(form.name)->DisplayName()) + (form.mark.empty() ? "" : " (BOM)"));
    ASSERT_TRUE(m_doc->OnSaveDocument(Path("out.txt")));
    EXPECT_TRUE(ReadBytes(Path("out.txt")) == file);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FileEncodingCommands, BadBytesLetThroughAreSaid) {
  ReadyDoc();
  const std::string path = WriteFile("cut.txt", "あいうえお、かきくけこ。\n\xE3\x81");
  ASSERT_TRUE(Open(path));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0],
            "「" + path +
                "」\nUTF-8 として正しくないバイトをそのまま通しました（最初はオフセット "
                "37）。");
}

// Start-up opens a file before the view is ready and again at its first
// update: the note is said once; a later open of the file says it again.
TEST_F(FileEncodingCommands, TheNoteOfAFileOpenedAtStartUpIsSaidOnce) {
  MakeDoc();
  const std::string path = WriteFile("cut.txt", "あいうえお、かきくけこ。\n\xE3\x81");
  ASSERT_TRUE(Open(path));
  m_doc->SetViewReady();
  ASSERT_TRUE(Open(path));
  EXPECT_EQ(Messages().size(), 1u);
  ASSERT_TRUE(Open(path));
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(FileEncodingCommands, ReopeningInAnEncodingThatDoesNotDecodeChangesNothing) {
  ReadyDoc();
  UseRules("r 。 （笑）。\n", 0);
  const std::string path = WriteFile("euc.txt", "\xA4\xA2\xA4\xA4\n");
  ASSERT_TRUE(Open(path));
  m_doc->SetPathName(path, false);
  EXPECT_EQ(m_doc->FileEncodingLabel(), "EUC-JP");
  ASSERT_TRUE(m_doc->OnReopenWithEncoding(*Named("cp932")));
  EXPECT_EQ(m_doc->FileEncodingLabel(), "Shift_JIS");
  EXPECT_EQ(Shown(), "\xA4\xA2\xA4\xA4\r\n");
  m_doc->OnReload();  // keeps the encoding chosen
  EXPECT_EQ(m_doc->FileEncodingLabel(), "Shift_JIS");
  EXPECT_FALSE(m_doc->OnReopenWithEncoding(*Named("iso-2022-jp")));
  EXPECT_EQ(Messages().back(), "「" + path +
                                   "」を読み込めませんでした。\nISO-2022-JP "
                                   "として正しくないバイトがあります（オフセット 0）。");
  EXPECT_EQ(m_doc->FileEncodingLabel(), "Shift_JIS");
  EXPECT_EQ(Shown(), "\xA4\xA2\xA4\xA4\r\n");
  // Opened anew, the file is told from its bytes again.
  ASSERT_TRUE(Open(path));
  m_doc->OnReload();
  EXPECT_EQ(m_doc->FileEncodingLabel(), "EUC-JP");
}

TEST_F(FileEncodingCommands, SavingInAnEncodingConvertsOrIsRefused) {
  ReadyDoc();
  UseRules("r 。 （笑）。\n", 0);
  const std::string path = WriteFile("emoji.txt", "あ😀\n");
  ASSERT_TRUE(Open(path));
  // EUC-JP cannot hold the emoji: a message, no file, the encoding kept.
  EXPECT_FALSE(m_doc->OnSaveDocumentIn(Path("euc.txt"), *Named("euc-jp")));
  EXPECT_EQ(Messages().back(), "「" + Path("euc.txt") +
                                   "」に書き込めませんでした。\nEUC-JP で表せない文字があります"
                                   "（書き出しのオフセット 2）。別の文字コードを選んでください。");
  EXPECT_FALSE(std::filesystem::exists(Path("euc.txt")));
  EXPECT_EQ(m_doc->FileEncodingLabel(), "UTF-8");
  // UTF-16 can, and gets its byte-order mark; the file takes the new encoding.
  ASSERT_TRUE(m_doc->OnSaveDocumentIn(Path("u16.txt"), *Named("utf-16be")));
  EXPECT_EQ(ReadBytes(Path("u16.txt")), std::string("\xFE\xFF\x30\x42\xD8\x3D\xDE\x00\x00\n", 10));
  EXPECT_EQ(m_doc->FileEncodingLabel(), "UTF-16BE (BOM)");
  EXPECT_EQ(m_doc->GetPathName(), Path("u16.txt"));
}

}  // namespace
}  // namespace grinmark::testing
