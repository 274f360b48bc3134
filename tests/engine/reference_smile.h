// The smile pass as a plain in-place walk over one buffer, kept in test code
// only, as the reference that the linear pass is compared against.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/shift_jis.h"
#include "engine/random_source.h"
#include "engine/smile_mode.h"

namespace grinmark::testing {

struct SReferenceResult {
  std::string text;
  std::vector<SSmiledPlace> places;
  std::vector<int> positions;  // consecutive repeats folded
  bool succeeded = true;
};

// The rule that the draws choose among those of group matching at b of the
// first a bytes of buffer (each match takes a draw; the k-th wins when its draw
// % k is 0), with the length it matched; null when none matches.
inline const CSmileRule* ReferenceChoose(const CSmileMode::RuleGroup& group,
                                         const std::vector<char>& buffer, std::size_t a,
                                         std::size_t b, CRandomSource& random, std::size_t& m) {
  const CSmileRule* chosen = nullptr;
  int d = 1;
  for (const CSmileRule& rule : group) {
    if (b + rule.Pattern().size() / 2 > a) continue;
    const SRuleMatch match = rule.MatchAt(std::string_view(buffer.data(), a), b);
    if (!match.matched) continue;
    if (random.Draw() % d == 0) {
      chosen = &rule;
      m = match.length;
    }
    ++d;
  }
  return chosen;
}

// Walks text in place exactly as described for the pass: moves the rest of the
// buffer for every replacement. Uses mode's rules and frequency and draws from random.
inline SReferenceResult ReferenceSmile(const CSmileMode& mode, std::string text,
                                       std::size_t capacity, CRandomSource& random) {
  SReferenceResult result;
  std::size_t a = text.size();
  std::vector<char> buffer(std::max(capacity, a) + 1, '\0');
  std::memcpy(buffer.data(), text.data(), a);
  buffer[a] = '\0';
  auto report = [&](int percent) {
    if (result.positions.empty() || result.positions.back() != percent)
      result.positions.push_back(percent);
  };

  std::size_t b = 0;
  while (b <= a) {
    report(a == 0 ? 100 : static_cast<int>(b * 100 / a));
    std::size_t m = 0;
    const CSmileRule* chosen = nullptr;
    if (random.Draw() % 100 < mode.Frequency()) {
      const auto& group = mode.Rules().Groups()[static_cast<unsigned char>(buffer[b])];
      chosen = ReferenceChoose(group, buffer, a, b, random, m);
    }
    const std::size_t r = chosen ? chosen->Replacement().size() : 0;
    if (m == 0 && r == 0) {  // nothing chosen, or nothing changes: the next character
      b += CharLength(static_cast<unsigned char>(buffer[b]));
      continue;
    }
    const std::size_t n = a - m + r;
    if (n > capacity) {
      result.succeeded = false;
      break;
    }
    std::memmove(buffer.data() + b + r, buffer.data() + b + m, a - b - m + 1);
    std::memcpy(buffer.data() + b, chosen->Replacement().data(), r);
    result.places.push_back({b, r});
    b += r;
    a = n;
  }
  result.text.assign(buffer.data(), a);
  return result;
}

}  // namespace grinmark::testing
