// Runs the built grinmark-cli in a fresh temporary folder and computes, through
// the libraries in this process, what its operations must give.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "encoding/encoded_text.h"
#include "tests/encoding/named_encoding.h"

namespace grinmark::testing {

struct SCliRun {
  int exit = -1;
  std::string out;
  std::string err;
};

// The settings of a smile run, as the command line gives them.
struct SSmileSettings {
  std::uint32_t seed = 1;
  int frequency = 80;
  bool htmlCut = false;
  bool cppCut = false;
  bool returnCode = true;
  std::size_t limit = 1048575;
};

// The usage line that follows every usage error.
inline constexpr char kUsageLine[] =
    "usage: grinmark-cli smile|mask|delete|reverse|html [options] [INPUT]  (--help for more)\n";

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs grinmark-cli with args and input on standard input.
  SCliRun Run(const std::vector<std::string>& args, const std::string& input = "") const;
  // Runs command with /bin/sh in the working folder, with $GRINMARK_CLI naming
  // the program and an empty file on standard input.
  SCliRun RunShell(const std::string& command) const;
  std::string Path(const std::string& name) const { return (m_dir / name).string(); }
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  // Names in the temporary folder, sorted.
  std::vector<std::string> Entries() const;

  std::filesystem::path m_root;  // holds files/ (the working folder) and io/
  std::filesystem::path m_dir;

 private:
  // Runs argv (a path first) in the working folder under env, with standard
  // input from io/stdin and the outputs into io/.
  SCliRun Spawn(std::vector<std::string> argv, std::vector<std::string> env) const;
};

// The corpus folder, or empty when it is missing.
bool HasCorpus();
std::string CorpusFile(const std::string& relativePath);

// What `smile` writes for bytes read as choice, and its places lines.
std::string EngineSmile(const std::string& bytes, const CFileEncoding* choice,
                        const SSmileSettings& settings, std::string* places = nullptr);
// The --encoding argument for choice.
std::string EncodingArg(const CFileEncoding* choice);
// Arguments of a smile run with settings (the subcommand first).
std::vector<std::string> SmileArgs(const SSmileSettings& settings);

std::size_t CountOf(const std::string& haystack, const std::string& needle);

}  // namespace grinmark::testing
