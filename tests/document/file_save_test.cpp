// The document's two saves (as text, as HTML) over files that a plain
// replacement would harm: links, hard links, set-user-ID and private files,
// and a hard-linked file on a full disk.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "document/document_texts.h"
#include "tests/document/document_fixture.h"
#include "tests/small_disk.h"

namespace grinmark::testing {
namespace {

namespace dt = document_texts;

class FileSave : public DocumentTest {
 public:
  using DocumentTest::Path;
  using DocumentTest::WriteFile;

  void SetUp() override {
    DocumentTest::SetUp();
    m_nOldUmask = ::umask(022);
    ReadyDoc();
    Show("saved text\n");
  }
  void TearDown() override {
    ::umask(m_nOldUmask);
    DocumentTest::TearDown();
  }
  // Saves as text or as HTML to path; true when no message was shown.
  bool Save(bool html, const std::string& path) {
    if (html) {
      m_host.m_fileDialogs.m_savePath = path;
      m_doc->OnSaveHtml();
      return Messages().empty();
    }
    return m_doc->OnSaveDocument(path);
  }
  mode_t Mode(const std::string& name) const {
    struct stat st {};
    ::stat(Path(name).c_str(), &st);
    return st.st_mode & 07777;
  }
  bool IsLink(const std::string& name) const {
    return std::filesystem::is_symlink(std::filesystem::symlink_status(Path(name)));
  }

  mode_t m_nOldUmask = 0;
};

// Prepares a file of name and mode to save over.
std::function<std::string(FileSave&)> OldFile(const std::string& name, mode_t mode) {
  return [=](FileSave& t) {
    t.WriteFile(name, "old");
    ::chmod(t.Path(name).c_str(), mode);
    return t.Path(name);
  };
}

TEST_F(FileSave, LinksAndModesOfTheFileSavedOverAreKept) {
  struct SCase {
    const char* name;
    std::function<std::string(FileSave&)> prepare;  // gives the path to save to
    std::string written;                            // the file that must hold the saved bytes
    mode_t mode;                                    // its permission bits afterwards
    std::string other;                              // another name that must show the saved bytes
  };
  const SCase cases[] = {
      {"symbolic link",
       [](FileSave& t) {
         t.WriteFile("target.txt", "old");
         std::filesystem::create_symlink("target.txt", t.Path("link.txt"));
         return t.Path("link.txt");
       },
       "target.txt", 0644, "link.txt"},
      {"hard link",
       [](FileSave& t) {
         t.WriteFile("a.txt", "old");
         std::filesystem::create_hard_link(t.Path("a.txt"), t.Path("b.txt"));
         return t.Path("a.txt");
       },
       "a.txt", 0644, "b.txt"},
      {"set-user-ID file", OldFile("s.txt", 04755), "s.txt", 0755, ""},
      {"private file", OldFile("p.txt", 0600), "p.txt", 0600, ""},
  };
  for (const bool html : {false, true}) {
    // What the save writes, to a new file.
    ASSERT_TRUE(Save(html, Path("reference.txt")));
    const std::string expected = ReadBytes(Path("reference.txt"));
    ASSERT_FALSE(expected.empty());
    for (const SCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (html ? ", HTML" : ", text"));
      const std::string path = c.prepare(*this);
      EXPECT_TRUE(Save(html, path));
      EXPECT_EQ(ReadBytes(Path(c.written)), expected);
      EXPECT_EQ(Mode(c.written), c.mode);
      if (!c.other.empty()) {
        EXPECT_EQ(ReadBytes(Path(c.other)), expected);
      }
      EXPECT_EQ(IsLink("link.txt"), c.other == "link.txt");
      EXPECT_TRUE(Messages().empty());
      std::filesystem::remove_all(m_dir);
      std::filesystem::create_directories(m_dir);
    }
  }
}

TEST_F(FileSave, AFailedSaveNamesTheFileWithTheSystemsReason) {
  std::filesystem::create_directory(Path("folder.txt"));
  for (const bool html : {false, true}) {
    SCOPED_TRACE(html ? "HTML" : "text");
    m_host.m_messageBox.m_messages.clear();
    EXPECT_FALSE(Save(html, Path("folder.txt")));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{dt::WriteFailed(Path("folder.txt"), std::strerror(EISDIR))});
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder.txt")));
  }
}

TEST_F(FileSave, ASaveOverAHardLinkedFileOnAFullDiskLeavesItsOldText) {
  SmallDisk disk(Path("small"));
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  const std::string old(20000, 'o');
  WriteFile("small/a.txt", old);
  std::filesystem::create_hard_link(Path("small/a.txt"), Path("small/b.txt"));
  Show(std::string(100000, 'n'));
  for (const bool html : {false, true}) {
    SCOPED_TRACE(html ? "HTML" : "text");
    m_host.m_messageBox.m_messages.clear();
    EXPECT_FALSE(Save(html, Path("small/a.txt")));
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              dt::WriteFailed(Path("small/a.txt"), std::strerror(ENOSPC))});
    EXPECT_TRUE(ReadBytes(Path("small/a.txt")) == old);
    EXPECT_TRUE(ReadBytes(Path("small/b.txt")) == old);
  }
}

}  // namespace
}  // namespace grinmark::testing
