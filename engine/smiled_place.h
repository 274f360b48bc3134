// One smiled place: where a replacement of the smile pass starts in the text
// it left, and how many bytes long the replacement is (0 for a deletion).
#pragma once

#include <cstddef>

namespace grinmark {

struct SmiledPlace {
  std::size_t start = 0;
  std::size_t length = 0;
  friend bool operator==(const SmiledPlace&, const SmiledPlace&) = default;
};

}  // namespace grinmark
