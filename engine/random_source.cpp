#include "engine/random_source.h"

namespace grinmark {

void CRandomSource::SkipLong(std::uint32_t& state, std::size_t count) {
  // 2^j steps of the generator are state * a + c, squared from one step.
  std::uint32_t a = 214013u;
  std::uint32_t c = 2531011u;
  for (; count != 0; count >>= 1) {
    if (count & 1) state = state * a + c;
    c = c * (a + 1);
    a = a * a;
  }
}

}  // namespace grinmark
