// One smiled place: where a replacement of the smile pass starts in the text
// it left, and how many bytes long the replacement is (0 for a deletion).
#pragma once

#include <cstddef>

namespace grinmark {

struct SSmiledPlace {
  std::size_t start = 0;
  std::size_t length = 0;
  friend bool operator==(const SSmiledPlace&, const SSmiledPlace&) = default;
};

}  // namespace grinmark
