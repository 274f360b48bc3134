// The progress line of a long run on a terminal: files and bytes done, the
// rate and, for a lone file, the step it is in; redrawn a few times a second
// on standard error and cleared at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "cli/terminal_message_sink.h"
#include "engine/progress_sink.h"

namespace grinmark {

class CProgressLine final : public CProgressSink {
 public:
  // Whether a run over files files of bytes bytes in all shows the line: when
  // standard error is a terminal, quiet is off, and the work is large.
  static bool Wanted(bool quiet, std::size_t files, std::size_t bytes);

  // Starts drawing on sink (not owned, must outlive this object).
  CProgressLine(CTerminalMessageSink& sink, std::size_t files, std::size_t bytes);
  // Stops drawing and clears the line.
  ~CProgressLine() override;
  CProgressLine(const CProgressLine&) = delete;
  CProgressLine& operator=(const CProgressLine&) = delete;

  // A file of bytes bytes is done (or has failed). Any thread.
  void FileDone(std::size_t bytes) {
    m_nBytesDone += bytes;
    ++m_nFilesDone;
  }

  // The step now running (UTF-8), shown behind the figures; any thread.
  void SetCaption(const std::string& caption) override;
  void SetPos(int) override {}
  bool WantsPositions() const override { return false; }

  // The line for files and bytes done after seconds seconds, of the totals,
  // in step (none when empty).
  static std::string Line(std::size_t filesDone, std::size_t files, std::size_t bytesDone,
                          std::size_t bytes, double seconds, const std::string& step = "");

 private:
  void Draw();

  CTerminalMessageSink& m_sink;
  const std::size_t m_nFiles;
  const std::size_t m_nBytes;
  const std::chrono::steady_clock::time_point m_start;
  std::atomic<std::size_t> m_nFilesDone{0};
  std::atomic<std::size_t> m_nBytesDone{0};
  std::mutex m_lock;  // guards m_bStop and m_strStep
  std::condition_variable m_wake;
  bool m_bStop = false;
  std::string m_strStep;
  std::thread m_drawer;  // last: starts once the rest is set
};

}  // namespace grinmark
