#include "cli/smile_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "base/parallel_pieces.h"
#include "cli/cli_texts.h"
#include "encoding/file_encoding.h"
#include "encoding/read_pages.h"
#include "engine/smile_stream.h"

namespace grinmark {
namespace {

// A stretch of this many bytes or more is written as it is (a write call
// costs little beside it); smaller ones are gathered into writes of about this size.
constexpr std::size_t kWriteBytes = std::size_t(128) << 10;
// Stretches in flight (handed on by the walk, not yet written): two a thread,
// but no more than the single writer needs to keep busy while the walk goes on.
constexpr std::size_t kStretchesPerThread = 2;
constexpr std::size_t kMostInFlight = 8;
// How many pieces each thread may make ahead of the walk: enough for the
// scan, a few times slower a byte than the walk, to keep ahead of it, few
// enough that the scan's findings waiting for the walk stay small.
constexpr std::size_t kPiecesAheadPerThread = 1;

// One run of the pipeline. Its state is guarded by one lock, held only to
// hand out work and to take in what is done: the making, converting and
// writing themselves run without it.
class CSmilePipeline {
 public:
  CSmilePipeline(CTextPieces& source, const CSmileMode& mode, CRandomSource& random,
                 const ByteSink& write, bool places, const SPipelineSizes& sizes,
                 CProgressSink& progress)
      : m_source(source),
        m_form(source.Form()),
        m_text(source.Text()),
        m_starts(source.PieceStarts()),
        m_stream(mode, source.Text(), source.PieceStarts(), random),
        m_write(write),
        m_bPlaces(places),
        m_sizes(sizes),
        m_progress(progress) {}

  std::string Run() {
    RunBeside([this](std::size_t helpers) { Walk(helpers); }, [this] { Help(); });
    return std::move(m_strPlaces);
  }

 private:
  // A stretch from the walk on its way to the file.
  struct SJob {
    SSmiledStretch stretch;
    std::string bytes;                      // its bytes in the file
    std::vector<std::size_t> ends;          // its places' ends within bytes, two a place
    std::size_t badAt = std::string::npos;  // within bytes: a character the form cannot hold
    bool converted = false;
  };
  using Lock = std::unique_lock<std::mutex>;

  // The walk and what follows it, on the calling thread, with helpers workers beside it.
  void Walk(std::size_t helpers) {
    {
      const Lock lock(m_lock);
      m_nMaxInFlight =
          helpers == 0 ? 1 : std::min(kStretchesPerThread * (helpers + 1), kMostInFlight);
      m_nAheadBytes =
          kPiecesAheadPerThread * (helpers + 1) * std::max<std::size_t>(m_sizes.pieceBytes, 1);
      m_work.notify_all();
    }
    try {
      m_stream.Walk([this](SSmiledStretch&& stretch) { Take(std::move(stretch)); },
                    m_sizes.stretchBytes, [this] { return HelpTheWalk(); });
      Drain();
    } catch (...) {
      Finish();
      throw;
    }
    Finish();
  }

  // A worker beside the walk: does what is pending until the run is over.
  void Help() {
    Lock lock(m_lock);
    while (!m_bDone && !m_failure) {
      if (!DoWork(lock, false)) m_work.wait(lock);
    }
  }

  // The walk waits for a piece: makes one, or does other pending work.
  bool HelpTheWalk() {
    Lock lock(m_lock);
    ThrowIfFailed();
    return DoWork(lock, true);
  }

  // A stretch from the walk: queued; with too many in flight the walk helps
  // or waits until one is written.
  void Take(SSmiledStretch&& stretch) {
    const std::size_t walked = stretch.end;
    {
      Lock lock(m_lock);
      ThrowIfFailed();
      m_jobs.emplace_back();
      m_jobs.back().stretch = std::move(stretch);
      ++m_nInFlight;
      m_nWalked = walked;
      m_work.notify_one();
      // And one for a piece that has come within reach.
      if (PieceWithinReach()) m_work.notify_one();
      while (m_nInFlight >= m_nMaxInFlight) {
        ThrowIfFailed();
        if (!DoWork(lock, false)) m_room.wait(lock);
      }
      ThrowIfFailed();
    }
    m_progress.SetCaption(cli_texts::StepSmiling(walked, m_text.size()));
  }

  // After the walk: helps until every stretch is written, then writes what is gathered.
  void Drain() {
    {
      Lock lock(m_lock);
      while (!m_jobs.empty() || m_bWriting) {
        ThrowIfFailed();
        if (!DoWork(lock, false)) m_room.wait(lock);
      }
      ThrowIfFailed();
    }
    // Even an empty text hands on one stretch, which writes the mark.
    if (!m_gather.empty()) m_write(m_gather);
  }

  void Finish() {
    const Lock lock(m_lock);
    m_bDone = true;
    m_work.notify_all();
  }

  // Requires the lock.
  void ThrowIfFailed() const {
    if (m_failure) std::rethrow_exception(m_failure);
  }

  // Notes the run's failure (the lock held), and tells the walk.
  void Fail(Lock& lock, std::exception_ptr failure) {
    if (m_failure) return;
    m_failure = failure;
    m_work.notify_all();
    m_room.notify_all();
    lock.unlock();
    m_stream.Fail(failure);
    lock.lock();
  }

  // Does one pending task, the lock held before and after: makes the next
  // piece, writes the stretches next in turn or converts the next stretch.
  // The helpers write first and make only pieces within the walk's reach;
  // the walk, which waits for a piece, makes any. (The walk must not wait
  // while a piece is left that no helper will make: only a finished scan
  // wakes it.) False when there is none.
  bool DoWork(Lock& lock, bool forWalk) {
    if (forWalk) return MakePiece(lock) || Convert(lock) || WriteInTurn(lock);
    return WriteInTurn(lock) || (PieceWithinReach() && MakePiece(lock)) || Convert(lock);
  }

  // Requires the lock: whether a helper may make the next piece.
  bool PieceWithinReach() const {
    return m_nNextPiece < m_starts.size() && m_starts[m_nNextPiece] <= m_nWalked + m_nAheadBytes;
  }

  // Makes the next piece; false when every piece is made.
  bool MakePiece(Lock& lock) {
    if (m_nNextPiece == m_starts.size()) return false;
    const std::size_t k = m_nNextPiece++;
    lock.unlock();
    std::exception_ptr failure;
    try {
      m_source.Make(k);
      m_stream.PieceReady(k);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure) Fail(lock, failure);
    return true;
  }

  bool Convert(Lock& lock) {
    if (m_nNextConvert == m_nFirst + m_jobs.size()) return false;
    const std::size_t seq = m_nNextConvert++;
    SJob& job = m_jobs[seq - m_nFirst];  // stays in place while others are queued or written
    std::string result = TakeSpare();
    std::string bytes = TakeSpare();
    lock.unlock();
    std::exception_ptr failure;
    try {
      ConvertJob(job, seq == 0, result, bytes);
      // A text that is the mapped input itself is read no more there.
      CReadPages::LetGo(m_text.substr(job.stretch.begin, job.stretch.end - job.stretch.begin));
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    m_spare.push_back(std::move(result));
    job.bytes = std::move(bytes);
    job.converted = true;
    if (failure) Fail(lock, failure);
    return true;
  }

  // Builds the stretch's result in result and its file bytes in bytes (the
  // result itself where the form writes the text as it is).
  void ConvertJob(SJob& job, bool first, std::string& result, std::string& bytes) const {
    const SSmiledStretch& stretch = job.stretch;
    const bool asIs = m_form.WritesTextAsIs();
    std::string& built = asIs ? bytes : result;
    built.clear();
    stretch.AppendResult(m_text, built);
    if (!asIs) {
      bytes.clear();
      try {
        m_form.AppendFileBytes(result, first, bytes);
      } catch (const CEncodingError& error) {
        job.badAt = error.ByteOffset();
        return;
      }
    }
    if (!m_bPlaces) return;
    std::vector<SSmiledPlace> places;
    stretch.AppendPlaces(places);
    job.ends.reserve(2 * places.size());
    for (const SSmiledPlace& place : places) {
      job.ends.push_back(place.start - stretch.outBegin);
      job.ends.push_back(place.start + place.length - stretch.outBegin);
    }
    if (!asIs) m_form.StretchFileOffsets(built, first, job.ends);
  }

  // Writes the converted stretches next in turn, when no other thread holds the turn.
  bool WriteInTurn(Lock& lock) {
    if (m_bWriting || m_jobs.empty() || !m_jobs.front().converted) return false;
    m_bWriting = true;
    std::vector<std::string> ready;
    std::exception_ptr failure;
    while (!m_jobs.empty() && m_jobs.front().converted) {
      SJob& job = m_jobs.front();
      if (job.badAt != std::string::npos) {
        const std::size_t at = m_nWritten + job.badAt;
        failure =
            std::make_exception_ptr(CEncodingError(UnencodableMessage(m_form.Encoding(), at), at));
        break;
      }
      AddPlaces(job.ends);
      m_nWritten += job.bytes.size();
      ready.push_back(std::move(job.bytes));
      m_jobs.pop_front();
      ++m_nFirst;
    }
    lock.unlock();
    try {
      for (const std::string& bytes : ready) Gather(bytes);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    for (std::string& bytes : ready) m_spare.push_back(std::move(bytes));
    m_nInFlight -= ready.size();
    m_bWriting = false;
    m_room.notify_all();
    // A stretch converted meanwhile is not left waiting for the next one.
    if (!m_jobs.empty() && m_jobs.front().converted) m_work.notify_one();
    if (failure) Fail(lock, failure);
    return true;
  }

  // Writes bytes, gathering small ones. Only the holder of the writing turn calls it.
  void Gather(const std::string& bytes) {
    if (bytes.size() >= kWriteBytes) {
      if (!m_gather.empty()) m_write(m_gather);
      m_gather.clear();
      m_write(bytes);
      return;
    }
    m_gather += bytes;
    if (m_gather.size() < kWriteBytes) return;
    m_write(m_gather);
    m_gather.clear();
  }

  // Requires the lock: the places of a stretch whose bytes start at m_nWritten.
  void AddPlaces(const std::vector<std::size_t>& ends) {
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
      m_strPlaces +=
          std::to_string(m_nWritten + ends[i]) + ' ' + std::to_string(ends[i + 1] - ends[i]) + '\n';
    }
  }

  // Requires the lock: a buffer to reuse, or a new one.
  std::string TakeSpare() {
    if (m_spare.empty()) return {};
    std::string spare = std::move(m_spare.back());
    m_spare.pop_back();
    return spare;
  }

  CTextPieces& m_source;
  const CEncodedText& m_form;
  const std::string_view m_text;
  const std::vector<std::size_t>& m_starts;
  CSmileStream m_stream;
  const ByteSink& m_write;
  const bool m_bPlaces;
  const SPipelineSizes m_sizes;
  CProgressSink& m_progress;

  std::mutex m_lock;               // guards everything below
  std::condition_variable m_work;  // for the helpers: work was added, or the run is over
  std::condition_variable m_room;  // for the walk: a stretch was written, or the run failed
  std::size_t m_nMaxInFlight = 1;
  std::size_t m_nAheadBytes = 0;
  std::size_t m_nNextPiece = 0;
  std::size_t m_nWalked = 0;       // the text's bytes handed on by the walk
  std::deque<SJob> m_jobs;         // in flight and not yet written, in order
  std::size_t m_nFirst = 0;        // the number of m_jobs.front() in the run
  std::size_t m_nNextConvert = 0;  // the number of the next stretch to convert
  std::size_t m_nInFlight = 0;     // queued, converting, converted or being written
  bool m_bWriting = false;         // a thread holds the writing turn
  std::size_t m_nWritten = 0;      // the file's bytes in turn so far
  std::string m_gather;            // the writing turn's: small stretches not yet written
  std::string m_strPlaces;
  std::vector<std::string> m_spare;
  std::exception_ptr m_failure;
  bool m_bDone = false;
};

}  // namespace

std::string SmileInPieces(CTextPieces& source, const CSmileMode& mode, CRandomSource& random,
                          const ByteSink& write, bool places, const SPipelineSizes& sizes,
                          CProgressSink& progress) {
  return CSmilePipeline(source, mode, random, write, places, sizes, progress).Run();
}

}  // namespace grinmark
