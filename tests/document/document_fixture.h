// A document over fake host parts, in a temporary folder of its own, with the
// clock that seeds its random sources fixed; helper verbs for the tests of the
// commands.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "document/grinmark_doc.h"
#include "encoding/cp932_codec.h"
#include "engine/settings_keys.h"
#include "tests/document/document_fakes.h"

namespace grinmark::testing {

// Code page 932 bytes of a UTF-8 literal.
inline std::string Sjis(std::string_view utf8) {
  return CCp932Codec::Instance().Utf8ToCp932(utf8).value();
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path CorpusFile(const std::string& relative) {
  return std::filesystem::path(GRINMARK_CORPUS_DIR) / relative;
}

// Skips the calling test when the corpus of Japanese texts is not beside the checkout.
#define GRINMARK_SKIP_WITHOUT_CORPUS()                           \
  if (!std::filesystem::is_directory(GRINMARK_CORPUS_DIR)) {     \
    GTEST_SKIP() << "corpus not found: " << GRINMARK_CORPUS_DIR; \
  }

class DocumentTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kClock = 1766200000u;

  void SetUp() override {
    std::random_device device;
    m_dir = std::filesystem::temp_directory_path() /
            ("grinmark-document-" + std::to_string(device()) + "-" + std::to_string(device()));
    std::filesystem::create_directories(m_dir);
  }

  void TearDown() override {
    m_doc.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

  // Makes the document over the host as it stands (store included).
  CGrinmarkDoc& MakeDoc(CGrinmarkDoc::SeedClock clock = [] { return kClock; }) {
    m_doc = std::make_unique<CGrinmarkDoc>(m_host, std::move(clock));
    return *m_doc;
  }
  // A document that is past start-up: view ready, nothing shown.
  CGrinmarkDoc& ReadyDoc() {
    MakeDoc().SetViewReady();
    return *m_doc;
  }

  std::string Path(const std::string& name) const { return (m_dir / name).string(); }
  std::string WriteFile(const std::string& name, std::string_view bytes) const {
    std::ofstream(m_dir / name, std::ios::binary) << bytes;
    return Path(name);
  }
  // The active mode with the rules of lines, at frequency percent.
  void UseRules(std::string_view lines, int percent = 100) {
    ASSERT_TRUE(m_doc->SmileMode().LoadModeFile(WriteFile("active.sml", lines)));
    m_doc->SmileMode().SetFrequency(percent);
  }

  // Turns the active mode's input filters on or off.
  void UseFilters(bool htmlCut, bool cppCut, bool returnCode) {
    m_doc->SmileMode().SetHTMLCut(htmlCut);
    m_doc->SmileMode().SetCPPCut(cppCut);
    m_doc->SmileMode().SetReturnCode(returnCode);
  }

  bool Open(const std::string& path) { return m_doc->OnOpenDocument(path); }
  // Shows text as if it had been opened, without a file.
  void Show(std::string_view text) { m_host.m_view.SetText(std::string(text)); }
  void Select(std::size_t start, std::size_t end) { m_host.m_view.SetSel(start, end); }
  std::string Shown() const { return m_host.m_view.m_strText; }
  std::pair<std::size_t, std::size_t> Selection() const {
    return {m_host.m_view.m_nSelStart, m_host.m_view.m_nSelEnd};
  }
  const std::vector<SSmiledPlace>& Places() const { return m_doc->SmileMode().Places(); }
  const std::vector<std::string>& Messages() const { return m_host.m_messageBox.m_messages; }
  const std::vector<std::string>& Questions() const { return m_host.m_messageBox.m_questions; }

  std::filesystem::path m_dir;
  CFakeHost m_host;
  std::unique_ptr<CGrinmarkDoc> m_doc;
};

}  // namespace grinmark::testing
