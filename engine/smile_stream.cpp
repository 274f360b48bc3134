// The smile pass as a stream. The steps of the whole-text pass, run as the
// text's pieces become final:
//  1. the scan of a piece runs on the thread that makes the last of the bytes
//     it reads final (its own and a few past its end);
//  2. the walk, on the caller's thread, goes on through the pieces scanned
//     from the first on, pausing at that bound and a little past the stretch
//     it gathers; a pause takes no draw, so the draws are the whole pass's;
//  3. the replacements become the edits of stretches, each handed on once the
//     walk is past a place where it may end.
#include "engine/smile_stream.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

#include "base/shift_jis.h"
#include "engine/candidate_index.h"
#include "engine/progress_sink.h"
#include "engine/replacement_writer.h"
#include "engine/smile_mode.h"
#include "engine/smile_walk.h"
#include "engine/stop_scan.h"

namespace grinmark {

std::size_t SSmiledStretch::OutLength() const {
  std::size_t length = end - begin;
  for (const SEdit& edit : edits) length += edit.replacement.size() - edit.matched;
  return length;
}

void SSmiledStretch::AppendResult(std::string_view text, std::string& out) const {
  std::size_t from = begin;
  for (const SEdit& edit : edits) {
    out.append(text.data() + from, edit.pos - from);
    out.append(edit.replacement);
    from = edit.pos + edit.matched;
  }
  out.append(text.data() + from, end - from);
}

void SSmiledStretch::AppendPlaces(std::vector<SSmiledPlace>& places) const {
  std::size_t shift = outBegin - begin;  // output position minus input position, mod 2^64
  for (const SEdit& edit : edits) {
    places.push_back({edit.pos + shift, edit.replacement.size()});
    shift += edit.replacement.size() - edit.matched;
  }
}

namespace {

// Whether a stretch may end at pos, before the edit next (if any): the byte
// before is final as a character's last byte in input and result alike, is
// not a CR, and no edit touches pos.
bool MayCutAt(std::string_view text, std::size_t pos, const SSmiledStretch::SEdit* next) {
  const auto before = static_cast<unsigned char>(text[pos - 1]);
  return !IsLeadByte(before) && before != '\r' && (next == nullptr || next->pos > pos);
}

// Cuts the walk's replacements into stretches of about stretchBytes of input
// and hands each on as soon as no later replacement can reach it. Each
// replacement is written once, as an edit of the stretch being gathered.
class CStretchCutter {
 public:
  CStretchCutter(std::string_view text, const CCandidateIndex& candidates, std::size_t stretchBytes,
                 const std::function<void(SSmiledStretch&&)>& take)
      : m_strText(text),
        m_nStep(std::max<std::size_t>(stretchBytes, 1)),
        m_take(take),
        m_nCutFrom(FirstCut(0)) {
    m_replacements.reserve(candidates.SlotCount());
    for (std::uint32_t slot = 0; slot < candidates.SlotCount(); ++slot)
      m_replacements.push_back(candidates.Rule(slot).Replacement());
  }

  // Takes over the replacements that the walk listed, leaving the lists empty
  // with their room for the walk to use again.
  void Take(std::vector<SReplacement>& replacements, std::vector<SSmiledPlace>& places) {
    std::vector<SSmiledStretch::SEdit>& edits = m_gathered.edits;
    const std::size_t count = replacements.size();
    const std::size_t first = edits.size();
    if (edits.capacity() - first < count)
      edits.reserve(std::max({first + count, 2 * edits.capacity(), m_nExpected}));
    edits.resize(first + count);
    // Through plain pointers and locals, which the writes to the edits cannot
    // alias, so that the loop keeps its state in registers.
    SSmiledStretch::SEdit* out = edits.data() + first;
    const SReplacement* listed = replacements.data();
    const SSmiledPlace* at = places.data();
    const std::string_view* texts = m_replacements.data();
    std::size_t shift = m_nShift;
    for (std::size_t j = 0; j < count; ++j) {
      const std::string_view replacement = texts[listed[j].slot];
      const std::size_t matched = listed[j].matched;
      out[j] = {at[j].start - shift, matched, replacement};
      shift += replacement.size() - matched;
    }
    m_nShift = shift;
    replacements.clear();
    places.clear();
  }

  // Hands on every stretch that can end before settled, before which the
  // walk makes no more replacements; with done, the rest of the text too.
  void Cut(std::size_t settled, bool done) {
    const std::size_t n = m_strText.size();
    for (;;) {
      const std::vector<SSmiledStretch::SEdit>& edits = m_gathered.edits;
      std::size_t cut = m_nCutFrom;
      std::size_t k = m_nPassed;
      bool found = false;
      while (cut < n && (done || cut < settled)) {
        // Edits do not overlap, so their ends ascend.
        k = static_cast<std::size_t>(
            std::partition_point(
                edits.begin() + static_cast<std::ptrdiff_t>(k), edits.end(),
                [cut](const auto& edit) { return edit.pos + edit.matched < cut; }) -
            edits.begin());
        const SSmiledStretch::SEdit* next = k < edits.size() ? &edits[k] : nullptr;
        if (MayCutAt(m_strText, cut, next)) {
          found = true;
          break;
        }
        cut = next != nullptr && next->pos <= cut ? next->pos + next->matched + 1 : cut + 1;
      }
      m_nCutFrom = cut;
      m_nPassed = k;
      if (!found) {
        if (!done) return;
        cut = n;
        k = edits.size();
      }
      Hand(cut, k);
      if (cut == n) return;
    }
  }

  // Where the next stretch begins.
  std::size_t Begin() const { return m_gathered.begin; }

 private:
  // The first place where a stretch that begins at begin may end.
  std::size_t FirstCut(std::size_t begin) const {
    return m_nStep > m_strText.size() - begin ? m_strText.size() : begin + m_nStep;
  }

  // Hands on the gathered stretch up to end with its first k edits; the
  // edits after them go on to the next stretch.
  void Hand(std::size_t end, std::size_t k) {
    SSmiledStretch next;
    next.begin = end;
    next.outBegin = m_gathered.outBegin;
    std::vector<SSmiledStretch::SEdit>& edits = m_gathered.edits;
    m_nExpected = k + k / 4;
    next.edits.reserve(std::max(edits.size() - k, m_nExpected));
    next.edits.assign(edits.begin() + static_cast<std::ptrdiff_t>(k), edits.end());
    edits.resize(k);
    m_gathered.end = end;
    next.outBegin += m_gathered.OutLength();
    m_nPassed = 0;
    m_nCutFrom = FirstCut(end);
    SSmiledStretch handed = std::exchange(m_gathered, std::move(next));
    m_take(std::move(handed));
  }

  const std::string_view m_strText;
  const std::size_t m_nStep;
  const std::function<void(SSmiledStretch&&)>& m_take;
  std::vector<std::string_view> m_replacements;  // by the rules' slots
  SSmiledStretch m_gathered;  // the next stretch, with the edits taken over so far
  // The search for the end of m_gathered goes on from m_nCutFrom, every place
  // before which was tried, and the first m_nPassed edits end before it.
  std::size_t m_nCutFrom;
  std::size_t m_nPassed = 0;
  std::size_t m_nExpected = 0;  // edits a stretch is given room for
  std::size_t m_nShift = 0;     // output position minus input position, mod 2^64
};

enum class EScan : unsigned char { kWaiting, kClaimed, kDone };

}  // namespace

struct CSmileStream::SState {
  SState(const CRuleSet& rules, int frequency, std::string_view text,
         const std::vector<std::size_t>& starts, CRandomSource& random)
      : frequency(frequency),
        text(text),
        random(random),
        candidates(rules.Groups()),
        scan(text, candidates, starts),
        lastRead(starts.size()),
        ready(starts.size()),
        scanned(starts.size(), EScan::kWaiting) {
    // The pieces whose bytes a piece's scan reads reach ReadsAfter() past its
    // end, the last piece (with the end marker) if that passes the text's end.
    const std::size_t count = starts.size();
    for (std::size_t k = 0, last = 0; k < count; ++k) {
      const std::size_t readEnd = scan.PieceStart(k + 1) + scan.ReadsAfter();
      last = std::max(last, k);
      while (last + 1 < count && (readEnd > text.size() || scan.PieceStart(last + 1) < readEnd))
        ++last;
      lastRead[k] = last;
    }
  }

  // Whether piece k can be scanned and no one has begun to. Requires mutex.
  bool Scannable(std::size_t k) const {
    if (scanned[k] != EScan::kWaiting) return false;
    for (std::size_t j = k; j <= lastRead[k]; ++j) {
      if (!ready[j]) return false;
    }
    return true;
  }

  const int frequency;
  const std::string_view text;
  CRandomSource& random;
  const CCandidateIndex candidates;
  CStopScan scan;
  std::vector<std::size_t> lastRead;  // by piece: the last piece whose bytes its scan reads

  std::mutex mutex;  // guards what follows
  std::condition_variable changed;
  std::vector<bool> ready;
  std::vector<EScan> scanned;
  std::size_t scannedPrefix = 0;  // pieces scanned from the first on
  std::size_t generation = 0;     // counts the pieces scanned and the failure
  std::exception_ptr error;
};

CSmileStream::CSmileStream(const CRuleSet& rules, int frequency, std::string_view text,
                           std::vector<std::size_t> pieceStarts, CRandomSource& random)
    : m_pState(std::make_unique<SState>(rules, frequency, text, pieceStarts, random)) {}

CSmileStream::CSmileStream(const CSmileMode& mode, std::string_view text,
                           std::vector<std::size_t> pieceStarts, CRandomSource& random)
    : CSmileStream(mode.Rules(), mode.Frequency(), text, std::move(pieceStarts), random) {}

CSmileStream::~CSmileStream() = default;

void CSmileStream::PieceReady(std::size_t k) {
  SState& s = *m_pState;
  std::vector<std::size_t> claimed;
  {
    const std::lock_guard lock(s.mutex);
    s.ready[k] = true;
    // The pieces whose scan reads piece k.
    for (std::size_t j = k + 1; j-- > 0 && s.lastRead[j] >= k;) {
      if (!s.Scannable(j)) continue;
      s.scanned[j] = EScan::kClaimed;
      claimed.push_back(j);
    }
  }
  // The first pieces first: the walk needs them first.
  for (auto it = claimed.rbegin(); it != claimed.rend(); ++it) {
    const std::size_t j = *it;
    try {
      s.scan.ScanPiece(j);
    } catch (...) {
      Fail(std::current_exception());
      throw;
    }
    {
      const std::lock_guard lock(s.mutex);
      s.scanned[j] = EScan::kDone;
      while (s.scannedPrefix < s.scanned.size() && s.scanned[s.scannedPrefix] == EScan::kDone)
        ++s.scannedPrefix;
      ++s.generation;
    }
    s.changed.notify_all();
  }
}

void CSmileStream::Fail(std::exception_ptr error) {
  {
    const std::lock_guard lock(m_pState->mutex);
    if (!m_pState->error) m_pState->error = std::move(error);
    ++m_pState->generation;
  }
  m_pState->changed.notify_all();
}

void CSmileStream::Walk(const std::function<void(SSmiledStretch&&)>& take, std::size_t stretchBytes,
                        const std::function<bool()>& help) {
  SState& s = *m_pState;
  const std::size_t n = s.text.size();
  std::vector<SReplacement> replacements;
  std::vector<SSmiledPlace> places;
  CNullProgressSink quiet;
  CSmileWalk walk(s.text, s.candidates, s.scan, s.frequency,
                  std::numeric_limits<std::size_t>::max(), quiet, s.random, replacements, places);
  CStretchCutter cutter(s.text, s.candidates, stretchBytes, take);
  // The walk pauses a little past where the stretch being gathered may end,
  // so that what it lists stays in proportion to a stretch.
  const std::size_t step = std::max<std::size_t>(stretchBytes, 1);
  const std::size_t slack = std::max<std::size_t>(64, step / 8);
  auto boundFrom = [&](std::size_t from) {
    return slack > n || from > n - slack ? n + 1 : from + slack;
  };
  std::size_t bound = boundFrom(step > n ? n : step);
  std::size_t allowed = 0;
  for (;;) {
    std::size_t seen = 0;
    {
      const std::lock_guard lock(s.mutex);
      if (s.error) std::rethrow_exception(s.error);
      allowed = s.scannedPrefix;
      seen = s.generation;
    }
    walk.AllowPieces(allowed);
    const bool done = walk.WalkUntil(bound) == CSmileWalk::EEnd::kDone;
    const std::size_t settled = walk.Settled();
    cutter.Take(replacements, places);
    if (done) {
      const std::lock_guard lock(s.mutex);
      if (s.error) std::rethrow_exception(s.error);
    }
    cutter.Cut(settled, done);
    if (done) return;
    const bool atBound = bound < s.scan.PieceStart(allowed);
    const std::size_t begin = cutter.Begin();
    bound = boundFrom(std::max(step > n - begin ? n : begin + step, settled));
    if (atBound || help()) continue;
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&] { return s.generation != seen; });
  }
}

}  // namespace grinmark
