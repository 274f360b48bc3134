// The file encodings that the programs read and write, one row each, in the
// order that settles a tie of scores; the one place that lists them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "encoding/file_encoding.h"

namespace grinmark {

class CEncodingTable {
 public:
  static const std::vector<const CFileEncoding*>& All();
  // The encoding one of whose names is name, case aside; null when none.
  static const CFileEncoding* Find(std::string_view name);
  // Whether two names are the same, case aside, as Find compares them.
  static bool SameName(std::string_view a, std::string_view b);
  // Code page 932: the engine's own text, and what a file that no encoding
  // fits is read as.
  static const CFileEncoding& Identity();
  // Every encoding's first name, joined by ", ".
  static std::string NameList();

  // The encodings under which bytes decode as far as their start shows, the
  // likeliest first (a tie in table order).
  static std::vector<const CFileEncoding*> Ranked(std::string_view bytes);
  // The encoding under which the whole of bytes decodes but for a few bad
  // sequences, the fewest first; null when none comes close.
  static const CFileEncoding* Closest(std::string_view bytes);
};

}  // namespace grinmark
