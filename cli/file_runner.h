// Runs the file jobs of one grinmark-cli run: one after another, or side by
// side on a pool of --jobs workers, each holding one text at a time. A file
// that fails is reported and the others are still worked on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/file_job.h"
#include "cli/input_file.h"
#include "cli/run_settings.h"
#include "cli/terminal_encoding.h"
#include "cli/terminal_message_sink.h"

namespace grinmark {

class CProgressLine;

class CFileRunner {
 public:
  // settings, terminal and sink are not owned and must outlive the runner.
  CFileRunner(const SRunSettings& settings, const CTerminalEncoding& terminal,
              CTerminalMessageSink& sink)
      : m_settings(settings), m_terminal(terminal), m_sink(sink) {}

  // Runs every job with the run's seed (that of --seed, else a fresh one) and
  // returns the exit code: the highest that a job ended with, 0 when all
  // succeeded. Throws CCliError for what stops the whole run before any file
  // is read: a smile-mode file that does not load, -d's folder that cannot be
  // made, --places naming -o's file.
  int Run(const std::vector<SFileJob>& jobs);

 private:
  // Smiles the job's input straight from its bytes (read under a
  // CGuardedReading), decoded ahead piece by piece, where command takes it
  // so; false, having done nothing, where the input is to be decoded whole first.
  bool SmileAhead(const CInputFile& file, const SFileJob& job, const std::string& name,
                  CFileCommand& command, CRandomSource& random, CProgressSink& steps);
  // Runs command on the job's decoded input and writes the result.
  void RunDecoded(const SFileJob& job, const std::string& name, CEncodedText&& input,
                  CFileCommand& command, CRandomSource& random, CProgressSink& steps);
  // Runs job, whose input held inputBytes when the run began, and returns its
  // exit code, having reported its failure. A lone job (the run's only one)
  // maps its input and shows its steps on the progress line.
  int RunJob(const SFileJob& job, std::size_t inputBytes, CFileCommand& command,
             std::uint32_t runSeed, bool lone);
  // Runs jobs one after another on this thread; returns the highest exit code.
  int RunInTurn(const std::vector<SFileJob>& jobs, CFileCommand& command, std::uint32_t runSeed);
  // Runs jobs on workers threads, the first with command; returns the highest exit code.
  int RunPool(const std::vector<SFileJob>& jobs, std::size_t workers, CFileCommand& command,
              std::uint32_t runSeed);

  const SRunSettings& m_settings;
  const CTerminalEncoding& m_terminal;
  CTerminalMessageSink& m_sink;
  CProgressLine* m_pProgress = nullptr;   // while Run draws one
  std::vector<std::size_t> m_inputBytes;  // of each job of the current run
};

}  // namespace grinmark
