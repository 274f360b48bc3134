// Letting go of the pages of a mapped input: the mapping still reads the
// file's bytes afterwards, a decoding that lets its pieces go (and maps them
// in again) gives the same text, and memory that is not the mapping is never
// touched.
#include "encoding/read_pages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "encoding/decoded_pieces.h"
#include "encoding/encoded_text.h"
#include "tests/encoding/named_encoding.h"

namespace grinmark::testing {
namespace {

// A few pages of Shift_JIS prose with line ends, whose pieces' edges fall
// inside pages.
std::string Prose() {
  std::string text;
  while (text.size() < 5 * 4096 + 123) text += "\x82\xA0\x8A\xBF\x81\x42 abc\r\n";
  return text;
}

// A file holding bytes, mapped read-only for the test's life.
class CMappedTemp {
 public:
  explicit CMappedTemp(const std::string& bytes)
      : m_path(std::filesystem::temp_directory_path() /
               ("read_pages_test_" + std::to_string(::getpid()))) {
    std::ofstream(m_path, std::ios::binary) << bytes;
    const int fd = ::open(m_path.c_str(), O_RDONLY);
    m_pData = ::mmap(nullptr, bytes.size(), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    m_nSize = bytes.size();
  }
  ~CMappedTemp() {
    ::munmap(m_pData, m_nSize);
    std::filesystem::remove(m_path);
  }
  std::string_view Bytes() const { return {static_cast<const char*>(m_pData), m_nSize}; }

 private:
  std::filesystem::path m_path;
  void* m_pData;
  std::size_t m_nSize;
};

TEST(ReadPages, TheMappingStillReadsTheFileOnceLetGo) {
  const std::string prose = Prose();
  const CMappedTemp file(prose);
  ASSERT_EQ(file.Bytes(), prose);
  const CReadPages pages(file.Bytes());
  CReadPages::LetGo(file.Bytes());
  EXPECT_EQ(file.Bytes(), prose);
}

TEST(ReadPages, DecodingInPiecesThatLetGoGivesTheWholeText) {
  CEncodedText utf8 = CEncodedText::FromFile(Prose(), Named("Shift_JIS"));
  utf8.SetEncoding(*Named("UTF-8"), false);
  const std::string files[] = {Prose(), utf8.ToFile(utf8.Text())};
  for (const std::string& bytes : files) {
    const CFileEncoding* encoding = &bytes == &files[0] ? Named("Shift_JIS") : Named("UTF-8");
    const std::string whole = CEncodedText::FromFile(bytes, encoding, 0, 1).Text();
    const CMappedTemp file(bytes);
    for (const std::size_t pieces : {2, 7, 61}) {
      const CReadPages pages(file.Bytes());
      EXPECT_EQ(CEncodedText::FromFile(file.Bytes(), encoding, 0, pieces).Text(), whole)
          << encoding->DisplayName() << ", " << pieces << " pieces";
      CDecodedPieces::SOptions options;
      options.pieceBytes = bytes.size() / pieces;
      const auto ahead = CDecodedPieces::Plan(file.Bytes(), encoding, options);
      ASSERT_TRUE(ahead);
      for (std::size_t k = 0; k < ahead->PieceStarts().size(); ++k) ahead->Make(k);
      EXPECT_EQ(ahead->Text(), whole) << encoding->DisplayName() << ", decoded ahead";
      EXPECT_EQ(file.Bytes(), bytes);
    }
  }
}

TEST(ReadPages, OtherMemoryIsNeverLetGo) {
  const std::string prose = Prose();
  const std::string copy = prose;
  CReadPages::LetGo(copy);  // no mapping registered
  EXPECT_EQ(copy, prose);
  const CMappedTemp file(prose);
  const CReadPages pages(file.Bytes());
  CReadPages::LetGo(copy);  // another mapping registered
  EXPECT_EQ(copy, prose);
}

}  // namespace
}  // namespace grinmark::testing
