// The bytes of a file of the shared corpus, for the tests of the encoding layer.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace grinmark::testing {

// The file at relativePath under the corpus folder; empty when it cannot be read.
inline std::string CorpusFile(const std::string& relativePath) {
  std::ifstream in(std::filesystem::path(GRINMARK_CORPUS_DIR) / relativePath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace grinmark::testing
