#include "cli/read_guard.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "filewrite/temporary_files.h"

namespace grinmark {

namespace {

// What the handler needs, set before it is installed: it may run on any thread.
std::atomic<const char*> g_begin{nullptr};
std::atomic<const char*> g_end{nullptr};
std::atomic<const char*> g_message{nullptr};
std::atomic<std::size_t> g_messageLength{0};
std::atomic<bool> g_ending{false};  // a thread is ending the program
struct sigaction g_previous;

void OnBusError(int, siginfo_t* info, void*) {
  const auto* at = static_cast<const char*>(info->si_addr);
  if (at >= g_begin.load() && at < g_end.load()) {
    // Threads reading the bytes fault together: one of them ends the
    // program, the others wait for it, so that the message comes once.
    if (g_ending.exchange(true)) {
      for (;;) ::pause();
    }
    // Only async-signal-safe calls here. What the run has written so far is
    // taken back first: a named temporary file goes, an output written
    // directly is cut back to where it began.
    CTemporaryFiles::RemoveAll();
    const ssize_t written = ::write(STDERR_FILENO, g_message.load(), g_messageLength.load());
    (void)written;
    ::_exit(1);
  }
  // Not the guarded bytes: the access is retried under the handling there was.
  ::sigaction(SIGBUS, &g_previous, nullptr);
}

}  // namespace

CReadGuard::CReadGuard(std::string_view bytes, std::string message)
    : m_strMessage(std::move(message)) {
  g_begin = bytes.data();
  g_end = bytes.data() + bytes.size();
  g_message = m_strMessage.data();
  g_messageLength = m_strMessage.size();
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &g_previous);
}

CReadGuard::~CReadGuard() {
  ::sigaction(SIGBUS, &g_previous, nullptr);
  g_begin = nullptr;
  g_end = nullptr;
}

}  // namespace grinmark
