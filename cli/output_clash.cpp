#include "cli/output_clash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "cli/cli_error.h"
#include "cli/cli_texts.h"
#include "engine/settings_keys.h"
#include "filewrite/file_writer.h"

namespace grinmark {
namespace {

// A file of the run: how a message names it, and its path.
struct SRunFile {
  std::string what;
  std::string path;
};

bool Clash(const SRunFile& output, const SRunFile& other) {
  if (other.path == "-") return CFileWriter::SameReplacedFile(STDIN_FILENO, output.path);
  return CFileWriter::SameReplacedFile(output.path, other.path);
}

// Whether path names the file open as standard output, whatever kind of file
// it is (a pipe, a terminal, a regular file); a device that keeps nothing
// (/dev/null) mixes nothing and may take both.
bool NamesStandardOutput(const std::string& path) {
  struct stat out {};
  struct stat named {};
  struct stat null {};
  if (::fstat(STDOUT_FILENO, &out) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  if (out.st_dev != named.st_dev || out.st_ino != named.st_ino) return false;
  return !(S_ISCHR(named.st_mode) && ::stat("/dev/null", &null) == 0 &&
           named.st_rdev == null.st_rdev);
}

}  // namespace

void RefuseClashingOutputs(const std::string& input, const std::string& modeFile,
                           const STextOutput& output, const std::string& places) {
  std::vector<SRunFile> readByPlaces;  // what --places must not name
  std::vector<SRunFile> readByOutput;  // what -o must not name
  readByPlaces.push_back({cli_texts::InputName(input), input});
  if (modeFile != keys::kBuiltInModePath) {
    const SRunFile mode{"--mode '" + modeFile + "'", modeFile};
    readByPlaces.push_back(mode);
    readByOutput.push_back(mode);
  }
  const SRunFile text{output.option + " '" + output.path + "'", output.path};
  const SRunFile placesFile{"--places '" + places + "'", places};
  if (!places.empty() && places != "-") {
    if (output.path == "-" && NamesStandardOutput(places))
      throw UsageError(cli_texts::PlacesOnTextOutput(placesFile.what));
    if (output.path != "-") readByPlaces.push_back(text);
    for (const SRunFile& other : readByPlaces) {
      if (Clash(placesFile, other)) {
        throw UsageError(cli_texts::SameFile(placesFile.what, other.what));
      }
    }
  }
  if (output.path == "-") return;
  for (const SRunFile& other : readByOutput) {
    if (Clash(text, other)) throw UsageError(cli_texts::SameFile(text.what, other.what));
  }
}

}  // namespace grinmark
