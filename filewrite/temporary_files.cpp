#include "filewrite/temporary_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace grinmark {
namespace {

// RemoveAll skips kFilling, so a signal that arrives while Note is copying never acts on half a
// name.
enum ESlotState : int { kFree = 0, kFilling = 1, kNoted = 2 };

// A file to remove (folderFd and name) or a regular file to cut back (the
// writer's fd, length; keptFd writes it once fd is made unwritable by putting
// blockFd, open for reading only, in its place).
struct SSlot {
  std::atomic<int> state{kFree};
  int folderFd = -1;
  char name[CTemporaryFiles::kNameSize] = {};
  int fd = -1;
  int keptFd = -1;
  int blockFd = -1;
  off_t length = 0;
};

SSlot g_slots[CTemporaryFiles::kSlots];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads slot states");

void OnEndingSignal(int signal) {
  const int saved = errno;
  CTemporaryFiles::RemoveAll();
  // The handler was installed with SA_RESETHAND, so the default action applies
  // to the signal raised here once the handler returns and unblocks it.
  ::raise(signal);
  errno = saved;
}

// Takes a free slot, fills it with fill(slot) (false: gives it back) and
// notes it: its index, or -1.
template <typename Fill>
int Take(const Fill& fill) {
  for (int i = 0; i < CTemporaryFiles::kSlots; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    if (!fill(g_slots[i])) {
      g_slots[i].state.store(kFree);
      return -1;
    }
    g_slots[i].state.store(kNoted);
    return i;
  }
  return -1;
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

int CTemporaryFiles::Note(int folderFd, const char* name) {
  if (std::strlen(name) >= static_cast<std::size_t>(kNameSize)) return -1;
  return Take([&](SSlot& slot) {
    slot.folderFd = folderFd;
    std::strcpy(slot.name, name);
    return true;
  });
}

int CTemporaryFiles::NoteCutBack(int fd, off_t length) {
  return Take([&](SSlot& slot) {
    slot.name[0] = '\0';
    slot.fd = fd;
    slot.length = length;
    slot.keptFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    slot.blockFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (slot.keptFd >= 0 && slot.blockFd >= 0) return true;
    CloseIfOpen(slot.keptFd);
    CloseIfOpen(slot.blockFd);
    return false;
  });
}

void CTemporaryFiles::Forget(int& slot) {
  const int forgotten = slot;
  slot = -1;
  if (forgotten < 0 || forgotten >= kSlots) return;
  SSlot& noted = g_slots[forgotten];
  // Taken out of RemoveAll's sight before its descriptors go.
  noted.state.store(kFilling);
  CloseIfOpen(noted.keptFd);
  CloseIfOpen(noted.blockFd);
  noted.fd = -1;
  noted.state.store(kFree);
}

void CTemporaryFiles::RemoveAll() {
  for (SSlot& slot : g_slots) {
    if (slot.state.load() != kNoted) continue;
    if (slot.name[0] != '\0') {
      ::unlinkat(slot.folderFd, slot.name, 0);
    } else if (::dup2(slot.blockFd, slot.fd) >= 0) {
      ::ftruncate(slot.keptFd, slot.length);
    }
  }
}

void CTemporaryFiles::RemoveOnSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    // The null action only queries the current one.
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace grinmark
