// The smile pass. The in-place walk is reproduced in three steps, so that the
// long, serial part touches only the places where a rule may match:
//  1. a scan, in pieces on several threads, lists the character starts at which
//     some rule may match (with their index among all character starts);
//  2. the walk goes from candidate to candidate, consuming the frequency draws
//     of the positions between them at once, and lists the replacements;
//  3. the result is built, in the text's own buffer when it has room.
// The walk never looks behind itself, so every match is tried on original text.
#include "engine/smile_pass.h"

#include <string_view>
#include <vector>

#include "engine/candidate_index.h"
#include "engine/replacement_writer.h"
#include "engine/smile_walk.h"
#include "engine/stop_scan.h"
#include "engine/texts.h"

namespace grinmark {

bool CSmilePass::Smile(std::string& text, std::size_t capacity, CProgressSink& sink,
                       CRandomSource& random, std::vector<SSmiledPlace>& places) const {
  sink.SetCaption(texts::kCaptionSmile);
  const std::string_view in = text;
  const CCandidateIndex candidates(m_rules.Groups());
  const CStopScan scan(in, candidates, m_nScanPieceSize, true);

  std::vector<SReplacement> replacements;
  const std::size_t firstPlace = places.size();
  std::size_t length = 0;
  bool succeeded = false;
  {
    CSmileWalk walk(in, candidates, scan, m_nFrequency, capacity, sink, random, replacements,
                    places);
    succeeded = walk.Walk();
    length = walk.ResultLength();
  }

  CReplacementWriter(places.data() + firstPlace, replacements, candidates)
      .Apply(text, length, m_nScanPieceSize);
  return succeeded;
}

}  // namespace grinmark
