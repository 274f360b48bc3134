// The last step of the smile pass: the text with the walk's replacements made
// at their places, in the text's own buffer when it has room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/candidate_index.h"
#include "engine/smiled_place.h"

namespace grinmark {

// What the walk replaced at a smiled place: the rule, by its slot in the
// candidate index (its replacement is as long as the place), and how many
// bytes of the input it took the place of. Eight bytes, as a long text holds
// millions; the index refuses rules that would not fit.
struct SReplacement {
  std::uint32_t slot;
  std::uint32_t matched;
};

// Makes the replacements at places (output positions, in order). In the
// text's buffer, grown first if need be, when no replacement leaves the rest
// of the text to the left of where it was: moving the parts of the text from
// the last to the first then never overwrites one not yet moved. Else in a new
// buffer.
class CReplacementWriter {
 public:
  // places holds a place for each replacement, rules the slots of their
  // rules; all must outlive the writer.
  CReplacementWriter(const SSmiledPlace* places, const std::vector<SReplacement>& replacements,
                     const CCandidateIndex& rules)
      : m_pPlaces(places), m_replacements(replacements), m_rules(rules) {}

  // Makes text length bytes long with the replacements made. pieceSize as for
  // the scan: 0 for one stretch of replacements a thread on a long text.
  void Apply(std::string& text, std::size_t length, std::size_t pieceSize) const;

 private:
  const std::string& Replacement(std::size_t j) const {
    return m_rules.Rule(m_replacements[j].slot).Replacement();
  }
  std::ptrdiff_t Grows(std::size_t j) const {
    return static_cast<std::ptrdiff_t>(m_pPlaces[j].length) -
           static_cast<std::ptrdiff_t>(m_replacements[j].matched);
  }

  // Makes replacements [first, last) from the last to the first. The input
  // from the first one's place to segmentEnd lies offset bytes right of where
  // it was; shift is the output position minus the input position after the last.
  void MoveBack(char* data, std::size_t first, std::size_t last, std::size_t segmentEnd,
                std::size_t offset, std::size_t shift) const;

  // With every replacement growing the text, the shifts only grow: each
  // stretch of replacements first moves its whole input by the shift at its
  // start (one big move a stretch, the last stretch first), and then the
  // stretches, which now write only their own part of the result, are
  // finished side by side.
  void MoveInStretches(char* data, std::size_t n, std::size_t totalShift,
                       std::size_t stretches) const;

  void ApplyToNewText(std::string& text, std::size_t length) const;

  const SSmiledPlace* m_pPlaces;
  const std::vector<SReplacement>& m_replacements;
  const CCandidateIndex& m_rules;
};

}  // namespace grinmark
