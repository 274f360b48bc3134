// The progress line of a long run on a terminal: files and bytes done and the
// rate, redrawn a few times a second on standard error and cleared at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "cli/terminal_message_sink.h"

namespace grinmark {

class CProgressLine {
 public:
  // Whether a run over files files of bytes bytes in all shows the line: when
  // standard error is a terminal, quiet is off, and the work is large.
  static bool Wanted(bool quiet, std::size_t files, std::size_t bytes);

  // Starts drawing on sink (not owned, must outlive this object).
  CProgressLine(CTerminalMessageSink& sink, std::size_t files, std::size_t bytes);
  // Stops drawing and clears the line.
  ~CProgressLine();
  CProgressLine(const CProgressLine&) = delete;
  CProgressLine& operator=(const CProgressLine&) = delete;

  // A file of bytes bytes is done (or has failed). Any thread.
  void FileDone(std::size_t bytes) {
    m_nBytesDone += bytes;
    ++m_nFilesDone;
  }

  // The line for files and bytes done after seconds seconds, of the totals.
  static std::string Line(std::size_t filesDone, std::size_t files, std::size_t bytesDone,
                          std::size_t bytes, double seconds);

 private:
  void Draw();

  CTerminalMessageSink& m_sink;
  const std::size_t m_nFiles;
  const std::size_t m_nBytes;
  const std::chrono::steady_clock::time_point m_start;
  std::atomic<std::size_t> m_nFilesDone{0};
  std::atomic<std::size_t> m_nBytesDone{0};
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_bStop = false;
  std::thread m_drawer;  // last: starts once the rest is set
};

}  // namespace grinmark
