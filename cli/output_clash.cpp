#include "cli/output_clash.h"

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

}  // namespace

void RefuseClashingOutputs(const std::string& input, const std::string& modeFile,
                           const std::string& output, const std::string& places) {
  std::vector<SRunFile> readByPlaces;  // what --places must not name
  std::vector<SRunFile> readByOutput;  // what -o must not name
  readByPlaces.push_back({cli_texts::InputName(input), input});
  if (modeFile != keys::kBuiltInModePath) {
    const SRunFile mode{"--mode '" + modeFile + "'", modeFile};
    readByPlaces.push_back(mode);
    readByOutput.push_back(mode);
  }
  const SRunFile text{"-o '" + output + "'", output};
  const SRunFile placesFile{"--places '" + places + "'", places};
  if (!places.empty() && places != "-") {
    if (output != "-") readByPlaces.push_back(text);
    for (const SRunFile& other : readByPlaces) {
      if (Clash(placesFile, other)) {
        throw UsageError(cli_texts::SameFile(placesFile.what, other.what));
      }
    }
  }
  if (output == "-") return;
  for (const SRunFile& other : readByOutput) {
    if (Clash(text, other)) throw UsageError(cli_texts::SameFile(text.what, other.what));
  }
}

}  // namespace grinmark
