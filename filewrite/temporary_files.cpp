/*
 * Keeps a fixed table through which ordinary code tells a signal handler which files to unlink.
 * Note claims a slot and publishes it, Forget frees it, and the handler that RemoveOnSignals
 * installs walks the table before raising the signal again. They synchronise through each slot's
 * atomic state alone, without a lock.
 */
#include "filewrite/temporary_files.h"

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

struct SSlot {
  std::atomic<int> state{kFree};
  int folderFd = -1;
  char name[CTemporaryFiles::kNameSize] = {};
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

}  // namespace

int CTemporaryFiles::Note(int folderFd, const char* name) {
  // With kNameSize 64, a name of 63 characters still fits beside its terminating 0.
  if (std::strlen(name) >= static_cast<std::size_t>(kNameSize)) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    g_slots[i].folderFd = folderFd;
    std::strcpy(g_slots[i].name, name);
    // Stored last, so whoever reads kNoted also sees the finished folderFd and name.
    g_slots[i].state.store(kNoted);
    return i;
  }
  return -1;
}

void CTemporaryFiles::Forget(int slot) {
  if (slot >= 0 && slot < kSlots) g_slots[slot].state.store(kFree);
}

void CTemporaryFiles::RemoveAll() {
  for (SSlot& slot : g_slots) {
    if (slot.state.load() == kNoted) ::unlinkat(slot.folderFd, slot.name, 0);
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
