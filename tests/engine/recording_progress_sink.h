// A progress sink for tests that records every caption and position.
#pragma once

#include <string>
#include <vector>

#include "engine/progress_sink.h"

namespace grinmark::testing {

class CRecordingProgressSink final : public CProgressSink {
 public:
  void SetCaption(const std::string& caption) override { m_captions.push_back(caption); }
  void SetPos(int percent) override { m_positions.push_back(percent); }

  const std::vector<std::string>& Captions() const { return m_captions; }
  const std::vector<int>& Positions() const { return m_positions; }
  // The positions with runs of equal values collapsed to one, as the progress
  // window shows them.
  std::vector<int> DistinctRuns() const {
    std::vector<int> runs;
    for (const int p : m_positions) {
      if (runs.empty() || runs.back() != p) runs.push_back(p);
    }
    return runs;
  }

 private:
  std::vector<std::string> m_captions;
  std::vector<int> m_positions;
};

}  // namespace grinmark::testing
