#include "cli/file_runner.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <random>

#include "base/parallel_pieces.h"
#include "cli/cli_error.h"
#include "cli/cli_texts.h"
#include "cli/file_seed.h"
#include "cli/input_file.h"
#include "cli/output_clash.h"
#include "cli/output_file.h"
#include "cli/progress_line.h"
#include "cli/read_guard.h"
#include "encoding/file_encoding.h"
#include "encoding/read_pages.h"

namespace grinmark {
namespace {

// How much more than twice the input the text's room holds, for small inputs.
constexpr std::size_t kCapacitySlack = std::size_t(64) << 10;

// The capacity that the input's text is given up front, so that the smile
// pass can grow it in place: its own capacity, but no more than about twice
// the input, so that the memory a run takes follows the input, not the limit.
// (Prose grows by a tenth with the built-in rules; a pass that grows the text
// further builds it anew.)
std::size_t InputCapacity(const SRunSettings& settings, std::size_t inputBytes) {
  if (settings.command != ECommand::kSmile) return 0;
  return std::min(settings.limit / 2 + 1, 2 * inputBytes + kCapacitySlack);
}

// Turns a character that the output cannot hold into the failure of job's output.
template <typename Action>
void ReportingUnencodable(const SFileJob& job, const Action& action) {
  try {
    action();
  } catch (const CEncodingError& error) {
    throw CCliError(EExitCode::kInput,
                    cli_texts::FileFailure(OutputName(job.output), error.what()));
  }
}

// Writes the places, if asked for, and puts text and places in place.
void CommitOutputs(const SRunSettings& settings, COutputFile& text, const SCommandOutput& output) {
  if (settings.places.empty()) {
    text.Commit();
    return;
  }
  COutputFile places(settings.places);
  places.Write(output.places);
  text.Commit();
  places.Commit();
}

// Writes the result only once the command has succeeded, so that a failed run
// writes nothing.
void WriteOutputs(const SRunSettings& settings, const SFileJob& job, const CEncodedText& input,
                  const SCommandOutput& output) {
  COutputFile text(job.output);
  ReportingUnencodable(job, [&] {
    input.WriteFile(input.Text(), [&text](std::string_view bytes) { text.Write(bytes); });
  });
  CommitOutputs(settings, text, output);
}

// Has smile write the result while the pass walks; the places once it has
// ended. A run that fails after writing began leaves a replaced file as it
// was and cuts standard output that is a regular file back (CFileWriter).
template <typename Smile>
void SmileAndWrite(const SRunSettings& settings, const SFileJob& job, const Smile& smile) {
  COutputFile text(job.output);
  SCommandOutput output;
  ReportingUnencodable(
      job, [&] { output = smile([&text](std::string_view bytes) { text.Write(bytes); }); });
  CommitOutputs(settings, text, output);
}

// While it lives, reading a mapped input is guarded: a file that another
// program shortens meanwhile is reported as unreadable, and the conversions
// let its pages go as they are done with them.
class CGuardedReading {
 public:
  CGuardedReading(const CInputFile& file, const SFileJob& job, const CTerminalEncoding& terminal,
                  bool guarded) {
    if (guarded) {
      m_guard.emplace(
          file.Bytes(),
          terminal.FromUtf8(CannotReadMessage(job.input, cli_texts::kShortened)) + '\n');
    }
    if (file.IsMapped()) m_pages.emplace(file.Bytes());
  }

 private:
  std::optional<CReadGuard> m_guard;
  std::optional<CReadPages> m_pages;
};

// Decodes the input file, read under a CGuardedReading.
CEncodedText Decode(const CInputFile& file, const SRunSettings& settings, const SFileJob& job) {
  try {
    return CEncodedText::FromFile(file.Bytes(), settings.encoding,
                                  InputCapacity(settings, file.Bytes().size()));
  } catch (const CEncodingError& error) {
    throw CCliError(EExitCode::kInput,
                    cli_texts::FileFailure(DisplayName(job.input), error.what()));
  }
}

// Says on standard error what reading in no named encoding let through: the
// first bad byte of a text taken in the encoding that came closest, or that
// no encoding fitted.
void WarnAboutReading(const CEncodedText& input, const std::string& name, CMessageSink& sink) {
  if (input.FirstBadOffset() != std::string_view::npos) {
    sink.ShowMessage(cli_texts::FileFailure(
        name, BadBytesPassedMessage(input.Encoding(), input.FirstBadOffset())));
  }
  if (input.IsGuess()) sink.ShowMessage(cli_texts::FileFailure(name, NoEncodingFitsMessage()));
}

// Refuses, before any file is read, a job whose outputs would replace the
// smile-mode file or each other, or whose places would replace its input. A
// result that replaces its own input (--in-place) is a write in place.
void RefuseClashesOfJobs(const SRunSettings& settings, const std::vector<SFileJob>& jobs) {
  for (const SFileJob& job : jobs)
    RefuseClashingOutputs(job.input, settings.modeFile, {settings.OutputOption(), job.output},
                          settings.places);
}

// --in-place replaces regular files only: a pipe or a device would block the
// read or take the result as more input. Asked before opening, which blocks on a FIFO.
void RefuseToReplaceInPlace(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw CCliError(EExitCode::kInput, cli_texts::FileFailure(path, cli_texts::kNotRegularInPlace));
}

void MakeOutputFolder(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    throw CCliError(EExitCode::kInput,
                    cli_texts::FileFailure(dir, "cannot make the folder: " + error.message()));
  }
}

// The bytes of each input as far as the system tells them (0 for one that is
// not a regular file), taken once before any file is worked on.
std::vector<std::size_t> InputBytes(const std::vector<SFileJob>& jobs) {
  std::vector<std::size_t> bytes;
  bytes.reserve(jobs.size());
  for (const SFileJob& job : jobs) {
    struct stat st;
    const int rc = job.input == "-" ? ::fstat(STDIN_FILENO, &st) : ::stat(job.input.c_str(), &st);
    bytes.push_back(rc == 0 && S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0);
  }
  return bytes;
}

// A run over several files gives the memory that one file frees to the next:
// big blocks come from the heap and stay there, where by default each is a
// fresh mapping whose pages the system zeroes again for every file. Blocks
// past kHeapBlockMax (a file of a few hundred MiB) are still mapped afresh.
void KeepFreedMemoryForTheNextFiles() {
  constexpr int kHeapBlockMax = 256 << 20;
  constexpr int kTrimAbove = 1 << 30;
  mallopt(M_MMAP_THRESHOLD, kHeapBlockMax);
  mallopt(M_TRIM_THRESHOLD, kTrimAbove);
}

void RaiseTo(std::atomic<int>& worst, int code) {
  int seen = worst.load();
  while (code > seen && !worst.compare_exchange_weak(seen, code)) {
  }
}

}  // namespace

int CFileRunner::Run(const std::vector<SFileJob>& jobs) {
  RefuseClashesOfJobs(m_settings, jobs);
  const std::uint32_t runSeed = m_settings.seed ? *m_settings.seed : std::random_device()();
  if (m_settings.verbose) m_sink.ShowMessage(cli_texts::RunSeed(runSeed));
  if (m_settings.jobs > 0) SetThreadLimit(m_settings.jobs);
  CFileCommand command(m_settings, m_sink, true);
  if (!m_settings.outputDir.empty()) MakeOutputFolder(m_settings.outputDir);

  std::optional<CProgressLine> progress;
  m_inputBytes = InputBytes(jobs);
  if (const std::size_t bytes =
          std::accumulate(m_inputBytes.begin(), m_inputBytes.end(), std::size_t(0));
      CProgressLine::Wanted(m_settings.quiet, jobs.size(), bytes)) {
    progress.emplace(m_sink, jobs.size(), bytes);
    m_pProgress = &*progress;
  }
  if (jobs.size() > 1) KeepFreedMemoryForTheNextFiles();
  const std::size_t workers = std::min(jobs.size(), ThreadLimit());
  const int code =
      workers > 1 ? RunPool(jobs, workers, command, runSeed) : RunInTurn(jobs, command, runSeed);
  m_pProgress = nullptr;
  return code;
}

int CFileRunner::RunInTurn(const std::vector<SFileJob>& jobs, CFileCommand& command,
                           std::uint32_t runSeed) {
  int worst = 0;
  // A lone input is mapped, under the guard that one mapping at a time can have.
  for (std::size_t i = 0; i < jobs.size(); ++i)
    worst = std::max(worst, RunJob(jobs[i], m_inputBytes[i], command, runSeed, jobs.size() == 1));
  return worst;
}

int CFileRunner::RunPool(const std::vector<SFileJob>& jobs, std::size_t workers,
                         CFileCommand& command, std::uint32_t runSeed) {
  std::atomic<std::size_t> next{0};
  std::atomic<int> worst{0};
  // Each worker takes the next file until none is left; a worker's own
  // nested jobs (the engine's pieces) run on its own thread.
  RunPieces(workers, [&](std::size_t k) {
    std::unique_ptr<CFileCommand> own;
    if (k != 0) own = std::make_unique<CFileCommand>(m_settings, m_sink, false);
    CFileCommand& mine = k == 0 ? command : *own;
    for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      RaiseTo(worst, RunJob(jobs[i], m_inputBytes[i], mine, runSeed, false));
    }
  });
  return worst;
}

void CFileRunner::RunDecoded(const SFileJob& job, const std::string& name, CEncodedText&& input,
                             CFileCommand& command, CRandomSource& random, CProgressSink& steps) {
  if (command.TakesInPieces(input)) {
    SmileAndWrite(m_settings, job, [&](const ByteSink& write) {
      return command.SmileInPieces(name, std::move(input), random, steps, write);
    });
    return;
  }
  const SCommandOutput output = command.Run(name, input, random, steps);
  steps.SetCaption(cli_texts::kStepWriting);
  WriteOutputs(m_settings, job, input, output);
}

bool CFileRunner::SmileAhead(const CInputFile& file, const SFileJob& job, const std::string& name,
                             CFileCommand& command, CRandomSource& random, CProgressSink& steps) {
  const std::unique_ptr<CTextPieces> source = command.SourceAhead(file.Bytes(), name);
  if (!source) return false;
  SmileAndWrite(m_settings, job, [&](const ByteSink& write) {
    return command.SmileOver(name, *source, random, steps, write);
  });
  return true;
}

int CFileRunner::RunJob(const SFileJob& job, std::size_t inputBytes, CFileCommand& command,
                        std::uint32_t runSeed, bool lone) {
  const std::string name = DisplayName(job.input);
  const std::uint32_t seed =
      m_settings.ManyFiles()
          ? FileSeed(runSeed, std::filesystem::path(job.input).filename().string())
          : runSeed;
  if (m_settings.verbose && m_settings.ManyFiles())
    m_sink.ShowMessage(cli_texts::FileSeed(name, seed));
  int code = static_cast<int>(EExitCode::kSuccess);
  try {
    CRandomSource random(seed);
    CNullProgressSink noSteps;
    CProgressSink& steps =
        lone && m_pProgress != nullptr ? static_cast<CProgressSink&>(*m_pProgress) : noSteps;
    if (m_settings.inPlace) RefuseToReplaceInPlace(job.input);
    steps.SetCaption(cli_texts::kStepReading);
    std::optional<CInputFile> file(CInputFile::Read(job.input, m_settings.limit, lone));
    std::optional<CEncodedText> input;
    {
      // One guard over the reading, smiled ahead or decoded whole.
      const CGuardedReading reading(*file, job, m_terminal, lone);
      if (!SmileAhead(*file, job, name, command, random, steps))
        input.emplace(Decode(*file, m_settings, job));
    }
    if (input) {
      file.reset();  // the text holds all of the input's bytes
      WarnAboutReading(*input, name, m_sink);
      RunDecoded(job, name, std::move(*input), command, random, steps);
    }
  } catch (const std::exception&) {
    code = ShowFailure(m_sink, name);
  }
  if (m_pProgress != nullptr) m_pProgress->FileDone(inputBytes);
  return code;
}

}  // namespace grinmark
