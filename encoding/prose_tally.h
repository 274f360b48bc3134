// How much a decoded sample reads like Japanese prose, for telling apart the
// encodings whose bytes another one also decodes (EUC-JP read as Shift_JIS
// decodes as half-width katakana). Internal to encoding/.
#pragma once

#include <cstddef>

#include "encoding/file_encoding.h"

namespace grinmark {

class CProseTally {
 public:
  // A JIS X 0208 character (its JIS code): kana and the symbols of prose
  // weigh most, then the first and the second level of kanji, then the rest.
  void AddJis(unsigned jis) {
    const unsigned row = (jis >> 8) - 0x20;
    if (row == 1 || row == 4 || row == 5) {
      Add(4);
    } else if (row >= 16 && row <= 47) {
      Add(3);
    } else if (row >= 48 && row <= 84) {
      Add(2);
    } else {
      Add(1);
    }
  }
  // Anything else past ASCII that decodes (half-width katakana, JIS X 0212).
  void AddOther() { Add(1); }

  // 1 (ASCII alone) to kScoreLikely.
  int Points() const {
    if (m_nCharacters == 0) return 1;
    return 1 + static_cast<int>((kScoreLikely - 1) * m_nWeight / (4 * m_nCharacters));
  }

 private:
  void Add(std::size_t weight) {
    m_nWeight += weight;
    ++m_nCharacters;
  }

  std::size_t m_nWeight = 0;
  std::size_t m_nCharacters = 0;
};

}  // namespace grinmark
