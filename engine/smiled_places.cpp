// Searching the smiled places of the last pass from a caret offset.
#include <algorithm>

#include "engine/smile_mode.h"
#include "engine/texts.h"

namespace grinmark {

// Passes over a place that starts at the caret itself; the first hit is the nearest because the
// pass lists its places from front to back.
std::optional<SSmiledPlace> CSmileMode::FindNextPlace(std::size_t caret) const {
  const auto found =
      std::find_if(m_places.begin(), m_places.end(),
                   [caret](const SSmiledPlace& place) { return place.start > caret; });
  if (found == m_places.end()) {
    MessageSink().ShowMessage(texts::kNoNextPlace);
    return std::nullopt;
  }
  return *found;
}

// Searches from the back, so the first hit is the closest: with places at 2, 5 and 9, caret 5
// gives 2.
std::optional<SSmiledPlace> CSmileMode::FindPrevPlace(std::size_t caret) const {
  const auto found =
      std::find_if(m_places.rbegin(), m_places.rend(),
                   [caret](const SSmiledPlace& place) { return place.start < caret; });
  if (found == m_places.rend()) {
    MessageSink().ShowMessage(texts::kNoPrevPlace);
    return std::nullopt;
  }
  return *found;
}

}  // namespace grinmark
