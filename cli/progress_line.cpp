/*
 * Draws the progress of a run from a thread of its own, which wakes at a fixed interval, reads the
 * counters and hands a finished line to the sink. Workers only add to atomic counters, while the
 * caption and the stop flag are shared under m_lock.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace grinmark {
namespace {

// A single input of more than this shows the line too.
constexpr std::size_t kLargeInput = std::size_t(64) << 20;
constexpr auto kRedraw = std::chrono::milliseconds(250);

std::string MiB(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", bytes / (1024.0 * 1024.0));
  return text;
}

}  // namespace

bool CProgressLine::Wanted(bool quiet, std::size_t files, std::size_t bytes) {
  return !quiet && ::isatty(STDERR_FILENO) == 1 && (files > 1 || bytes > kLargeInput);
}

CProgressLine::CProgressLine(CTerminalMessageSink& sink, std::size_t files, std::size_t bytes)
    : m_sink(sink),
      m_nFiles(files),
      m_nBytes(bytes),
      m_start(std::chrono::steady_clock::now()),
      m_drawer([this] { Draw(); }) {}

CProgressLine::~CProgressLine() {
  {
    // Setting the flag under the lock keeps the drawer from missing the wake-up between testing
    // m_bStop and going to sleep.
    const std::lock_guard<std::mutex> lock(m_lock);
    m_bStop = true;
  }
  m_wake.notify_all();
  m_drawer.join();
  // Comes after the join, so no late redraw can bring the line back.
  m_sink.ClearProgress();
}

void CProgressLine::SetCaption(const std::string& caption) {
  const std::lock_guard<std::mutex> lock(m_lock);
  m_strStep = caption;
}

std::string CProgressLine::Line(std::size_t filesDone, std::size_t files, std::size_t bytesDone,
                                std::size_t bytes, double seconds, const std::string& step) {
  const double rate = seconds > 0 ? static_cast<double>(bytesDone) / seconds : 0;
  return "grinmark-cli: " + std::to_string(filesDone) + "/" + std::to_string(files) + " files, " +
         MiB(static_cast<double>(bytesDone)) + "/" + MiB(static_cast<double>(bytes)) + " MiB, " +
         MiB(rate) + " MiB/s" + (step.empty() ? "" : ", " + step);
}

void CProgressLine::Draw() {
  std::unique_lock<std::mutex> lock(m_lock);
  // A timeout gives false and draws; a stop gives true and ends the loop. A run shorter than
  // kRedraw draws nothing.
  while (!m_wake.wait_for(lock, kRedraw, [this] { return m_bStop; })) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
    m_sink.ShowProgress(
        Line(m_nFilesDone, m_nFiles, m_nBytesDone, m_nBytes, elapsed.count(), m_strStep));
  }
}

}  // namespace grinmark
