#include "random_source.h"

#include <ctime>

namespace grinmark {

CRandomSource& CRandomSource::Shared() {
  static CRandomSource source;
  return source;
}

void CRandomSource::SeedFromClock() {
  Seed(m_clock ? m_clock() : static_cast<std::uint32_t>(std::time(nullptr)));
}

}  // namespace grinmark
