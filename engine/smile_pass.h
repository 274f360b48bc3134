// One smile pass: applies a rule set to a text at positions drawn with a
// frequency, and lists the places it smiled.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/progress_sink.h"
#include "engine/random_source.h"
#include "engine/rule_set.h"
#include "engine/smiled_place.h"

namespace grinmark {

class CSmilePass {
 public:
  // rules must outlive the pass and stay unchanged while Smile runs.
  // scanPieceSize is the size of the pieces that the scan reads side by side;
  // 0 cuts a long text into a few pieces per thread, a short one not at all.
  CSmilePass(const CRuleSet& rules, int frequency, std::size_t scanPieceSize = 0)
      : m_rules(rules), m_nFrequency(frequency), m_nScanPieceSize(scanPieceSize) {}

  // Walks text once and, at positions drawn with the frequency, replaces a
  // matching rule's place by its replacement, appending a smiled place for
  // each to places. Draws from random, which is not seeded here. False when a
  // replacement would make the text longer than capacity; the text then holds
  // the replacements made before that point. Throws std::bad_alloc when memory
  // runs out.
  bool Smile(std::string& text, std::size_t capacity, CProgressSink& sink, CRandomSource& random,
             std::vector<SSmiledPlace>& places) const;

 private:
  const CRuleSet& m_rules;
  int m_nFrequency;
  std::size_t m_nScanPieceSize;
};

}  // namespace grinmark
