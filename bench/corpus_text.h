// Benchmark input: the corpus's real texts, joined and sampled to a size.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace grinmark::bench {

namespace fs = std::filesystem;

// The files of a corpus folder with the given ending, in name order, joined.
inline std::string Joined(const char* folder, const char* ending) {
  const fs::path dir = fs::path(GRINMARK_CORPUS_DIR) / folder;
  std::vector<fs::path> files;
  if (fs::is_directory(dir)) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().string().ends_with(ending)) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::string joined;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    joined.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return joined;
}

// size bytes that sample source evenly: whole copies of it, then pieces of
// about 4 KiB taken at even steps, each starting after a line end. A plain
// prefix would make the smaller sizes a different text from the larger ones.
inline std::string Sized(const std::string& source, std::size_t size) {
  std::string text;
  text.reserve(size);
  while (size - text.size() >= source.size()) text += source;
  constexpr std::size_t kPiece = 4096;
  const std::size_t pieces = (size - text.size() + kPiece - 1) / kPiece;
  for (std::size_t k = 0; k < pieces; ++k) {
    const std::size_t lineEnd = source.find('\n', k * (source.size() / pieces));
    const std::size_t start = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    text.append(source, start, std::min(kPiece, size - text.size()));
  }
  while (text.size() < size) text.append(source, 0, size - text.size());
  return text;
}

}  // namespace grinmark::bench
