// Finds the next occurrence of a short pattern in a text that is walked
// forwards, remembering the last answer so that the walk scans each byte for a
// given pattern at most once, whether the searches succeed or fail.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace grinmark {

class CForwardFinder {
 public:
  // Neither text nor pattern is owned; both must outlive the finder, and the
  // bytes of text from the walk position on must not change while it is used.
  // pattern is not empty.
  CForwardFinder(std::string_view text, std::string_view pattern)
      : m_strText(text), m_strPattern(pattern) {}

  // Index of the first occurrence that starts at or after from, or the text's
  // size when there is none. from must not decrease from one call to the next.
  std::size_t NextFrom(std::size_t from) {
    if (m_bKnown && m_nHit >= from) return m_nHit;
    m_bKnown = true;
    m_nHit = Search(from);
    return m_nHit;
  }

 private:
  std::size_t Search(std::size_t from) const {
    if (from >= m_strText.size()) return m_strText.size();
    if (m_strPattern.size() == 1) {
      const void* hit =
          std::memchr(m_strText.data() + from, m_strPattern[0], m_strText.size() - from);
      return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - m_strText.data())
                 : m_strText.size();
    }
    const std::size_t hit = m_strText.find(m_strPattern, from);
    return hit == std::string_view::npos ? m_strText.size() : hit;
  }

  std::string_view m_strText;
  std::string_view m_strPattern;
  std::size_t m_nHit = 0;
  bool m_bKnown = false;  // m_nHit answers every from up to itself
};

}  // namespace grinmark
