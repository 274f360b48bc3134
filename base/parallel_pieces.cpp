#include "base/parallel_pieces.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/processors.h"

namespace grinmark {

namespace {

// Worker threads kept for the program's life: starting threads is slow enough
// on some machines to eat what a piecewise job gains, so every job shares these.
// A job's pieces are handed out one at a time to whoever is free, the calling
// thread included.
class CWorkerPool {
 public:
  static CWorkerPool& Shared() {
    static CWorkerPool pool;
    return pool;
  }

  ~CWorkerPool() {
    {
      const std::lock_guard<std::mutex> lock(m_lock);
      m_bStop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) thread.join();
  }

  void RunBeside(const std::function<void(std::size_t)>& main, const std::function<void()>& help) {
    const std::size_t helpers = ThreadLimit() - 1;
    if (helpers == 0 || t_bInPool) {
      main(0);
      return;
    }
    const std::function<void(std::size_t)> work = [&help](std::size_t) { help(); };
    const std::lock_guard<std::mutex> job(m_jobLock);
    Hand(work, helpers, helpers);
    std::exception_ptr failure;
    t_bInPool = true;  // main's own jobs run on its thread: the pool is taken
    try {
      main(std::min(helpers, m_threads.size()));
    } catch (...) {
      failure = std::current_exception();
    }
    t_bInPool = false;
    // Helpers that have not started by now would find nothing to do.
    m_nNext = helpers;
    const std::exception_ptr helped = AwaitWorkers();
    if (!failure) failure = helped;
    if (failure) std::rethrow_exception(failure);
  }

  void Run(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (count == 0) return;
    // One piece, a job from inside a job, or a limit of one thread: the job runs
    // where it is, without waking any worker.
    if (count == 1 || t_bInPool || ThreadLimit() == 1) {
      RunHere(count, work);
      return;
    }
    const std::lock_guard<std::mutex> job(m_jobLock);  // one job at a time
    Hand(work, count, std::min(count, ThreadLimit()) - 1);
    t_bInPool = true;
    TakePieces(work, count);
    t_bInPool = false;
    if (const std::exception_ptr failure = AwaitWorkers()) std::rethrow_exception(failure);
  }

 private:
  // Requires m_jobLock. Hands the count pieces of work to the pool, grown to
  // workers threads where it has fewer.
  void Hand(const std::function<void(std::size_t)>& work, std::size_t count, std::size_t workers) {
    {
      const std::lock_guard<std::mutex> lock(m_lock);
      AddWorkers(workers);
      m_pWork = &work;
      m_nCount = count;
      m_nNext = 0;
      m_failure = nullptr;
    }
    m_wake.notify_all();
  }

  // Requires m_jobLock. Waits until no worker is busy with the work handed
  // and gives the first failure of its pieces, if any.
  std::exception_ptr AwaitWorkers() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_done.wait(lock, [&] { return m_nBusy == 0; });
    m_pWork = nullptr;
    return m_failure;
  }

  // Requires m_lock. A thread that cannot be started leaves its share to the others.
  void AddWorkers(std::size_t wanted) {
    while (m_threads.size() < wanted) {
      try {
        m_threads.emplace_back([this] { Serve(); });
      } catch (const std::system_error&) {
        return;
      }
    }
  }

  static void RunHere(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::exception_ptr failure;
    for (std::size_t k = 0; k < count; ++k) {
      try {
        work(k);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
  }

  void TakePieces(const std::function<void(std::size_t)>& work, std::size_t count) {
    for (std::size_t k; (k = m_nNext.fetch_add(1)) < count;) {
      try {
        work(k);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (!m_failure) m_failure = std::current_exception();
      }
    }
  }

  void Serve() {
    t_bInPool = true;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      m_wake.wait(lock, [&] { return m_bStop || (m_pWork && m_nNext < m_nCount); });
      if (m_bStop) return;
      const std::function<void(std::size_t)>& work = *m_pWork;
      const std::size_t count = m_nCount;
      ++m_nBusy;
      lock.unlock();
      TakePieces(work, count);
      lock.lock();
      if (--m_nBusy == 0) m_done.notify_all();
    }
  }

  static thread_local bool t_bInPool;

  std::mutex m_jobLock;
  std::mutex m_lock;  // guards everything below but m_nNext
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::vector<std::thread> m_threads;
  const std::function<void(std::size_t)>* m_pWork = nullptr;
  std::size_t m_nCount = 0;
  std::atomic<std::size_t> m_nNext{0};
  std::size_t m_nBusy = 0;  // workers inside the job
  std::exception_ptr m_failure;
  bool m_bStop = false;
};

thread_local bool CWorkerPool::t_bInPool = false;

std::atomic<std::size_t> g_threadLimit{0};

// About how many code page 932 bytes go into one piece of an output.
constexpr std::size_t kOutputPieceBytes = std::size_t(256) << 10;

}  // namespace

void SetThreadLimit(std::size_t threads) { g_threadLimit = threads; }

std::size_t ThreadLimit() {
  static const std::size_t kProcessors = AvailableProcessors();
  const std::size_t limit = g_threadLimit;
  return limit > 0 ? limit : kProcessors;
}

std::size_t PieceCount(std::size_t bytes, std::size_t minPiece) {
  const std::size_t threads = ThreadLimit();
  return std::clamp<std::size_t>(bytes / std::max<std::size_t>(minPiece, 1), 1, threads);
}

std::size_t UnevenPieceCount(std::size_t bytes) {
  constexpr std::size_t kPiecesPerThread = 4;
  const std::size_t threads = PieceCount(bytes);
  return threads > 1 ? threads * kPiecesPerThread : 1;
}

std::size_t PieceLength(std::size_t k, std::size_t pieceBytes) {
  constexpr std::size_t kShorterPieces = 4;
  const std::size_t shift = kShorterPieces - std::min(k, kShorterPieces);
  return std::max<std::size_t>(pieceBytes >> shift, 1);
}

std::size_t OutputPieceCount(std::size_t bytes) {
  return (bytes + kOutputPieceBytes - 1) / kOutputPieceBytes;
}

void RunPieces(std::size_t count, const std::function<void(std::size_t)>& work) {
  CWorkerPool::Shared().Run(count, work);
}

void RunBeside(const std::function<void(std::size_t)>& main, const std::function<void()>& help) {
  CWorkerPool::Shared().RunBeside(main, help);
}

}  // namespace grinmark
