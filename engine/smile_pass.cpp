// The smile pass. The text is walked as the in-place algorithm walks it, but
// built in one forward pass: everything behind the walk position is original,
// not yet visited text, so the result is the output so far followed by the
// unvisited rest of the input, and a replacement never moves the rest.
#include <algorithm>
#include <new>

#include "random_source.h"
#include "shift_jis.h"
#include "smile_mode.h"
#include "texts.h"

namespace grinmark {

namespace {

// Reports b * 100 / a at each visited position, calling the sink only when the
// value differs from the last one reported (repeats have no visible effect).
class CPassProgress {
 public:
  explicit CPassProgress(CProgressSink& sink) : m_sink(sink) {}

  void Report(std::size_t b, std::size_t a) {
    if (b < m_nNextB) return;
    const int percent = a == 0 ? 100 : static_cast<int>(b * 100 / a);
    if (percent != m_nLast) {
      m_sink.SetPos(percent);
      m_nLast = percent;
    }
    // The first b at which b * 100 / a exceeds percent.
    m_nNextB = a == 0 ? static_cast<std::size_t>(-1) : ((percent + 1) * a + 99) / 100;
  }
  // The length changed: the next position recomputes its percentage.
  void LengthChanged() { m_nNextB = 0; }

 private:
  CProgressSink& m_sink;
  int m_nLast = -1;
  std::size_t m_nNextB = 0;
};

}  // namespace

bool CSmileMode::Smile(std::string& text, std::size_t capacity, CProgressSink& sink) {
  sink.SetCaption(texts::kCaptionSmile);

  std::string out;
  try {
    out.reserve(std::max(capacity, text.size()) + 1);
  } catch (const std::bad_alloc&) {
    MessageSink().ShowMessage(texts::kOutOfMemory);
    throw;
  }

  const std::string_view in = text;
  const std::size_t n = in.size();
  CRandomSource& random = CRandomSource::Shared();
  CPassProgress progress(sink);
  const int frequency = m_nFrequency;

  std::size_t i = 0;         // walk position in the input
  std::size_t copyFrom = 0;  // in[copyFrom, i) is visited but not yet copied to out
  std::size_t a = n;         // length of the text as the walk sees it
  bool succeeded = true;

  while (i <= n) {
    const std::size_t b = out.size() + (i - copyFrom);
    progress.Report(b, a);
    const unsigned char c = i < n ? static_cast<unsigned char>(in[i]) : 0;
    const std::size_t step = IsLeadByte(c) ? 2 : 1;
    if (static_cast<int>(static_cast<unsigned>(random.Draw()) % 100u) >= frequency) {
      i += step;
      continue;
    }
    RuleGroup& group = m_groups[c];
    if (group.empty()) {
      i += step;
      continue;
    }

    CSmileRule* chosen = nullptr;
    unsigned d = 1;
    for (CSmileRule& rule : group) {
      if (i + rule.Pattern().size() / 2 > n) continue;
      if (!rule.MatchAt(in, i)) continue;
      if (static_cast<unsigned>(random.Draw()) % d == 0) chosen = &rule;
      ++d;
    }
    if (!chosen) {
      i += step;
      continue;
    }

    const std::size_t m = chosen->MatchedLength();
    const std::string& replacement = chosen->Replacement();
    const std::size_t r = replacement.size();
    if (m == 0 && r == 0) {  // changes nothing: step on so that the walk ends
      i += step;
      continue;
    }
    const std::size_t newLength = a - m + r;
    if (newLength > capacity) {
      succeeded = false;
      break;
    }
    out.append(in.substr(copyFrom, i - copyFrom));
    AppendPlace(out.size(), r);
    out.append(replacement);
    i += m;
    copyFrom = i;
    a = newLength;
    progress.LengthChanged();
  }

  if (copyFrom < n) out.append(in.substr(copyFrom));
  text = std::move(out);
  return succeeded;
}

}  // namespace grinmark
