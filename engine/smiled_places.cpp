// Searching the smiled places of the last pass from a caret offset, the
// places within a range, and moving them with an edit of the text.
#include <algorithm>
#include <utility>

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

// The pass never moves the text before a replacement it made, so places
// neither overlap nor go backwards: their ends never decrease either.
std::vector<SSmiledPlace> CSmileMode::PlacesWithin(std::size_t from, std::size_t to) const {
  std::vector<SSmiledPlace> within;
  auto place =
      std::partition_point(m_places.begin(), m_places.end(),
                           [from](const SSmiledPlace& p) { return p.start + p.length <= from; });
  for (; place != m_places.end() && place->start < to; ++place) {
    if (place->length > 0) within.push_back(*place);
  }
  return within;
}

void CSmileMode::MovePlacesWithEdit(std::size_t start, std::size_t end, std::size_t newLength) {
  std::vector<SSmiledPlace> moved;
  moved.reserve(m_places.size());
  for (SSmiledPlace place : m_places) {
    if (place.start + place.length <= start) {
      moved.push_back(place);
    } else if (place.start >= end) {
      place.start = place.start - (end - start) + newLength;
      moved.push_back(place);
    }
  }
  m_places = std::move(moved);
}

}  // namespace grinmark
