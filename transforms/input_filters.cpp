// The filters walk the text once: a read position i over the input bytes and
// a write position o over the result. At every step the text, as an in-place
// walk would hold it, is result[0, o) followed by input[i, n): its position is
// o and its length o + n - i, and progress is reported from those. A removal
// or insertion thus never moves the rest of the text.
#include "transforms/input_filters.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "base/line_end_pairing.h"
#include "base/parallel_pieces.h"
#include "engine/progress_meter.h"
#include "transforms/forward_finder.h"
#include "transforms/transforms_texts.h"

namespace grinmark {
namespace {

// A walk that only shortens the text, writing the result over the input as
// it goes (the write position never passes the read position).
class CShorteningWalk {
 public:
  // Reports caption to sink, which then gets the walk's positions. text and
  // sink are not owned and must outlive the walk.
  CShorteningWalk(std::string& text, CProgressSink& sink, const std::string& caption)
      : m_strText(text), m_strIn(text), m_meter(sink) {
    sink.SetCaption(caption);
  }

  std::string_view In() const { return m_strIn; }

  // Walks while the read position is before end: keeps the bytes up to the
  // next special position (nextSpecial(i), the first at or after i), where a
  // step is reported and atSpecial(i) drops or writes what starts there; then
  // finishes.
  template <typename NextSpecial, typename AtSpecial>
  void Run(std::size_t end, const NextSpecial& nextSpecial, const AtSpecial& atSpecial) {
    while (m_nRead < end) {
      const std::size_t i = m_nRead;
      const std::size_t special = nextSpecial(i);
      if (special > i) {
        KeepUpTo(special);
        continue;
      }
      Step();
      atSpecial(i);
    }
    Finish();
  }

  // Drops the bytes from the read position up to end.
  void DropUpTo(std::size_t end) { m_nRead = end; }
  // Writes c for the bytes from the read position up to end.
  void WriteFor(char c, std::size_t end) {
    m_strText[m_nWritten++] = c;
    m_nRead = end;
  }

 private:
  // Keeps the bytes from the read position up to end, one step each.
  void KeepUpTo(std::size_t end) {
    const std::size_t run = end - m_nRead;
    m_meter.Steps(m_nWritten, m_nWritten + run, Length());
    MoveDown(run);
    m_nWritten += run;
    m_nRead = end;
  }
  // Reports a step at the read position.
  void Step() { m_meter.Step(m_nWritten, Length()); }
  // Keeps the rest without further steps and cuts the text to the result.
  void Finish() {
    const std::size_t rest = m_strIn.size() - m_nRead;
    MoveDown(rest);
    m_strText.resize(m_nWritten + rest);
  }
  // The length of the text as an in-place walk would hold it now.
  std::size_t Length() const { return m_nWritten + m_strIn.size() - m_nRead; }
  void MoveDown(std::size_t count) {
    if (m_nWritten != m_nRead && count > 0) {
      std::memmove(m_strText.data() + m_nWritten, m_strText.data() + m_nRead, count);
    }
  }

  std::string& m_strText;
  const std::string_view m_strIn;  // the same bytes; only those from m_nRead on are read
  CProgressMeter m_meter;
  std::size_t m_nRead = 0;
  std::size_t m_nWritten = 0;
};

struct SEntity {
  std::string_view name;
  char decoded;
};

// Tested in this order; only "&amp;" decodes to '&', so one entity at most.
constexpr std::array<SEntity, 4> kEntities{{
    {"&lt;", '<'},
    {"&gt;", '>'},
    {"&quot;", '"'},
    {"&amp;", '&'},
}};

}  // namespace

bool CutHTML(std::string& text, std::size_t /*capacity*/, CProgressSink& sink) {
  CShorteningWalk walk(text, sink, transforms_texts::kCaptionHTMLCut);
  const std::string_view in = walk.In();
  const std::size_t n = in.size();
  CForwardFinder tagOpen(in, "<"), tagClose(in, ">"), entity(in, "&");
  const auto nextSpecial = [&](std::size_t i) {
    return std::min(tagOpen.NextFrom(i), entity.NextFrom(i));
  };
  walk.Run(n, nextSpecial, [&](std::size_t i) {
    // Adjacent tags go one after the other; a '<' with no later '>' stays.
    while (i < n && in[i] == '<') {
      const std::size_t close = tagClose.NextFrom(i + 1);
      if (close == n) break;
      i = close + 1;
    }
    walk.DropUpTo(i);
    if (i == n) return;
    const auto hit = std::find_if(kEntities.begin(), kEntities.end(), [&](const SEntity& e) {
      return in.substr(i).starts_with(e.name);
    });
    if (hit != kEntities.end()) {
      walk.WriteFor(hit->decoded, i + hit->name.size());
    } else {
      walk.WriteFor(in[i], i + 1);
    }
  });
  return true;
}

namespace {

// Skips the comments that start at i: block comments one after the other,
// then one line comment up to its CR LF. Returns the first byte kept.
class CCommentSkipper {
 public:
  explicit CCommentSkipper(std::string_view in)
      : m_strIn(in), m_blockEnd(in, "*/"), m_lineEnd(in, "\r\n") {}

  std::size_t SkipFrom(std::size_t i) {
    while (OpensWith(i, '*')) {
      const std::size_t close = m_blockEnd.NextFrom(i + 2);
      if (close == m_strIn.size()) break;
      i = close + 2;
    }
    if (OpensWith(i, '/')) {
      const std::size_t lineEnd = m_lineEnd.NextFrom(i + 2);
      if (lineEnd != m_strIn.size()) i = lineEnd;
    }
    return i;
  }

 private:
  bool OpensWith(std::size_t i, char second) const {
    return i + 1 < m_strIn.size() && m_strIn[i] == '/' && m_strIn[i + 1] == second;
  }

  std::string_view m_strIn;
  CForwardFinder m_blockEnd;
  CForwardFinder m_lineEnd;
};

}  // namespace

bool CutCPPComments(std::string& text, std::size_t /*capacity*/, CProgressSink& sink) {
  CShorteningWalk walk(text, sink, transforms_texts::kCaptionCPPCut);
  const std::string_view in = walk.In();
  const std::size_t n = in.size();
  CForwardFinder slash(in, "/");
  CCommentSkipper skipper(in);
  // Every opener has two bytes, so the last byte is never a step.
  const std::size_t end = n == 0 ? 0 : n - 1;
  const auto nextSpecial = [&](std::size_t i) { return std::min(slash.NextFrom(i), end); };
  walk.Run(end, nextSpecial, [&](std::size_t i) {
    const std::size_t kept = skipper.SkipFrom(i);
    walk.DropUpTo(kept);
    if (kept < n) walk.WriteFor(in[kept], kept + 1);
  });
  return true;
}

namespace {

// The size of the blocks that FixReturnCode without positions works in.
constexpr std::size_t kLineEndBlock = std::size_t(64) << 10;

// FixReturnCode when no position is to be reported: whether a line end is
// lone depends only on its neighbours, so the text's blocks are counted, then
// written, side by side on all threads. Of the lone line ends only as many
// are paired as fit below capacity (n < capacity), the first ones, as the
// walk stops where the text reaches its capacity. The result is built in the
// text's own buffer when it has room: each block first moved to where its
// result starts (one move a run of blocks with the same shift, the last
// first), then each finished where it lies.
void PairLineEndsInBlocks(std::string& text, std::size_t capacity) {
  const std::size_t n = text.size();
  const std::size_t blocks = (n + kLineEndBlock - 1) / kLineEndBlock;
  // Runs of blocks, one for each thread that the text is worth.
  const std::size_t pieces = PieceCount(n);
  const auto forEachBlock = [&](const std::function<void(std::size_t)>& work) {
    RunPieces(pieces, [&](std::size_t k) {
      for (std::size_t b = blocks * k / pieces; b < blocks * (k + 1) / pieces; ++b) work(b);
    });
  };
  const auto start = [&](std::size_t b) { return std::min(n, b * kLineEndBlock); };
  std::vector<std::size_t> before(blocks + 1, 0);
  std::vector<SBlockEdges> edges(blocks);
  forEachBlock([&](std::size_t b) {
    edges[b] = EdgesOf(text, start(b), start(b + 1));
    before[b + 1] = CountLoneLineEnds({text.data() + start(b), start(b + 1) - start(b)}, edges[b]);
  });
  for (std::size_t b = 0; b < blocks; ++b) before[b + 1] += before[b];
  const std::size_t paired = std::min(before[blocks], capacity - n);
  if (paired == 0) return;
  const auto shift = [&](std::size_t b) { return std::min(before[b], paired); };
  const auto pairs = [&](std::size_t b) { return shift(b + 1) - shift(b); };
  if (text.capacity() >= n + paired) {
    text.resize(n + paired);
    char* const data = text.data();
    for (std::size_t last = blocks; last > 0;) {
      std::size_t first = last - 1;
      while (first > 0 && shift(first - 1) == shift(last - 1)) --first;
      if (shift(first) > 0) {
        std::memmove(data + start(first) + shift(first), data + start(first),
                     start(last) - start(first));
      }
      last = first;
    }
    forEachBlock([&](std::size_t b) {
      if (pairs(b) == 0) return;
      char* const at = data + start(b) + shift(b);
      WriteBlockPaired(at, at, start(b + 1) - start(b), edges[b], pairs(b));
    });
    return;
  }
  std::string out;
  out.reserve(std::min(capacity, 2 * n));
  out.resize(n + paired);
  forEachBlock([&](std::size_t b) {
    WriteBlockPaired(text.data() + start(b), out.data() + start(b) + shift(b),
                     start(b + 1) - start(b), edges[b], pairs(b));
  });
  text.swap(out);
}

// FixReturnCode with its positions reported: the line ends in turn, the run
// before each first, while the result stays below capacity. The result is
// built only from the first insertion on; before it, it is the input itself.
class CPairingWalk {
 public:
  // text and sink are not owned and must outlive the walk.
  CPairingWalk(std::string& text, std::size_t capacity, CProgressSink& sink)
      : m_strText(text), m_strIn(text), m_nCapacity(capacity), m_meter(sink) {}

  std::string_view In() const { return m_strIn; }

  // Walks up to the line end at at and over it, pairing it when lone; false,
  // with nothing done, once the text has reached its capacity.
  bool LineEnd(std::size_t at, bool lone) {
    const std::size_t length = Length();
    if (length >= m_nCapacity) return false;
    if (at > m_nRead) {
      const std::size_t run = at - m_nRead;
      m_meter.Steps(m_nWritten, m_nWritten + run, length);
      Keep(run);
    }
    m_meter.Step(m_nWritten, length);
    if (lone) {
      Insert("\r\n");
    } else {
      Keep(1);
    }
    return true;
  }

  // Walks over the run after the last line end, unless the text reached its
  // capacity, and puts the result in place of the text.
  void Finish() {
    const std::size_t rest = m_strIn.size() - m_nRead;
    if (rest > 0 && Length() < m_nCapacity) {
      m_meter.Steps(m_nWritten, m_nWritten + rest, Length());
      Keep(rest);
    }
    if (m_bBuilding) {
      m_strOut.append(m_strIn.substr(m_nRead));
      m_strText.swap(m_strOut);
    }
  }

 private:
  // The length of the text as an in-place walk would hold it now.
  std::size_t Length() const { return m_nWritten + m_strIn.size() - m_nRead; }
  // Keeps the next count bytes of the input.
  void Keep(std::size_t count) {
    if (m_bBuilding) m_strOut.append(m_strIn.substr(m_nRead, count));
    m_nRead += count;
    m_nWritten += count;
  }
  // Writes pair for the next byte of the input.
  void Insert(std::string_view pair) {
    if (!m_bBuilding) {
      m_strOut.reserve(std::min(m_nCapacity, 2 * m_strIn.size()));
      m_strOut.assign(m_strIn.substr(0, m_nRead));
      m_bBuilding = true;
    }
    m_strOut.append(pair);
    m_nRead += 1;
    m_nWritten += pair.size();
  }

  std::string& m_strText;
  const std::string_view m_strIn;  // the text's bytes, until Finish replaces them
  const std::size_t m_nCapacity;
  CProgressMeter m_meter;
  std::string m_strOut;
  bool m_bBuilding = false;
  std::size_t m_nRead = 0;
  std::size_t m_nWritten = 0;
};

}  // namespace

bool FixReturnCode(std::string& text, std::size_t capacity, CProgressSink& sink) {
  sink.SetCaption(transforms_texts::kCaptionReturnCode);
  if (text.size() >= capacity) return true;
  if (!sink.WantsPositions()) {
    PairLineEndsInBlocks(text, capacity);
    return true;
  }
  CPairingWalk walk(text, capacity, sink);
  ForEachLineEnd(walk.In(), {},
                 [&walk](std::size_t at, bool lone) { return walk.LineEnd(at, lone); });
  walk.Finish();
  return true;
}

}  // namespace grinmark
