#include "engine/smile_stream.h"

#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>

#include "engine/candidate_index.h"
#include "engine/progress_sink.h"
#include "engine/replacement_writer.h"
#include "engine/shift_jis.h"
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

struct CSmileStream::SState {
  SState(const CSmileMode& mode, std::string_view text, std::vector<std::size_t> starts,
         CRandomSource& random)
      : mode(mode), text(text), pieceStarts(std::move(starts)), random(random) {}

  const CSmileMode& mode;
  const std::string_view text;
  const std::vector<std::size_t> pieceStarts;
  CRandomSource& random;

  std::mutex mutex;
  std::condition_variable changed;
  std::size_t readyCount = 0;  // guarded by mutex, as is error
  std::exception_ptr error;
};

CSmileStream::CSmileStream(const CSmileMode& mode, std::string_view text,
                           std::vector<std::size_t> pieceStarts, CRandomSource& random)
    : m_pState(std::make_unique<SState>(mode, text, std::move(pieceStarts), random)) {}

CSmileStream::~CSmileStream() = default;

void CSmileStream::PieceReady(std::size_t) {
  {
    const std::lock_guard lock(m_pState->mutex);
    ++m_pState->readyCount;
  }
  m_pState->changed.notify_all();
}

void CSmileStream::Fail(std::exception_ptr error) {
  {
    const std::lock_guard lock(m_pState->mutex);
    if (!m_pState->error) m_pState->error = std::move(error);
  }
  m_pState->changed.notify_all();
}

namespace {

// Whether a stretch may end at pos, before the replacement next (if any): the
// byte before is final as a character's last byte in input and result alike,
// is not a CR, and no replacement touches pos.
bool MayCutAt(std::string_view text, std::size_t pos, const SSmiledStretch::SEdit* next) {
  const auto before = static_cast<unsigned char>(text[pos - 1]);
  return !IsLeadByte(before) && before != '\r' && (next == nullptr || next->pos > pos);
}

}  // namespace

void CSmileStream::Walk(const std::function<void(SSmiledStretch&&)>& take, std::size_t stretchBytes,
                        const std::function<bool()>& help) {
  SState& s = *m_pState;
  const std::size_t pieces = s.pieceStarts.size();
  for (std::size_t seen = 0;;) {
    {
      const std::lock_guard lock(s.mutex);
      if (s.error) std::rethrow_exception(s.error);
      if (s.readyCount >= pieces) break;
      seen = s.readyCount;
    }
    if (help()) continue;
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&] { return s.error || s.readyCount != seen; });
  }

  const std::string_view text = s.text;
  const CCandidateIndex candidates(s.mode.Groups());
  const CStopScan scan(text, candidates, 0, true);
  std::vector<SReplacement> replacements;
  std::vector<SSmiledPlace> places;
  {
    CNullProgressSink sink;
    CSmileWalk walk(text, candidates, scan, s.mode.Frequency(),
                    std::numeric_limits<std::size_t>::max(), sink, s.random, replacements, places);
    walk.Walk();
  }

  std::vector<SSmiledStretch::SEdit> edits;
  edits.reserve(replacements.size());
  for (std::size_t j = 0, shift = 0; j < replacements.size(); ++j) {
    const std::string& replacement = candidates.Rule(replacements[j].slot).Replacement();
    edits.push_back({places[j].start - shift, replacements[j].matched, replacement});
    shift += replacement.size() - replacements[j].matched;
  }

  const std::size_t n = text.size();
  const std::size_t step = std::max<std::size_t>(stretchBytes, 1);
  std::size_t j = 0;
  std::size_t out = 0;
  std::size_t begin = 0;
  for (;;) {
    std::size_t cut = std::min(begin + step, n);
    std::size_t k = j;
    while (cut < n) {
      while (k < edits.size() && edits[k].pos + edits[k].matched < cut) ++k;
      const SSmiledStretch::SEdit* next = k < edits.size() ? &edits[k] : nullptr;
      if (MayCutAt(text, cut, next)) break;
      cut = next != nullptr && next->pos <= cut ? next->pos + next->matched + 1 : cut + 1;
    }
    if (cut >= n) {
      cut = n;
      k = edits.size();
    }
    SSmiledStretch piece;
    piece.begin = begin;
    piece.end = cut;
    piece.outBegin = out;
    piece.edits.assign(edits.begin() + static_cast<std::ptrdiff_t>(j),
                       edits.begin() + static_cast<std::ptrdiff_t>(k));
    out += piece.OutLength();
    j = k;
    begin = cut;
    take(std::move(piece));
    if (begin >= n) break;
  }
}

}  // namespace grinmark
