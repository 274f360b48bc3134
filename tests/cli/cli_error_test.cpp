// How a failure ends a job: its message and exit code, from the one place
// that shows them; and running out of memory in a smile reaching that place
// as it was thrown, untold on the way.
#include "cli/cli_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "engine/texts.h"

namespace grinmark::testing {
namespace {

class CMessageLog final : public CMessageSink {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

// Runs out of memory at the first position that the pass reports.
class CExhaustedProgress final : public CProgressSink {
 public:
  void SetCaption(const std::string&) override {}
  void SetPos(int) override { throw std::bad_alloc(); }
};

// The exit code and messages of ShowFailure over what thrower throws; -1
// when it rethrew.
int ShownFailure(const std::function<void()>& thrower, const std::string& name,
                 std::vector<std::string>& messages) {
  CMessageLog log;
  int code = -1;
  try {
    try {
      thrower();
    } catch (const std::exception&) {
      code = ShowFailure(log, name);
    }
  } catch (const std::runtime_error&) {
  }
  messages = log.messages;
  return code;
}

TEST(CliErrorTest, FailuresAreShownWithTheirExitCodes) {
  const std::string oom = texts::kOutOfMemory;
  const struct {
    const char* name;
    std::function<void()> thrower;
    std::string file;
    int code;
    std::vector<std::string> messages;
  } cases[] = {
      {"run error", [] { throw CCliError(EExitCode::kCapacity, "said"); }, "", 3, {"said"}},
      {"file error", [] { throw CCliError(EExitCode::kModeFile, "said"); }, "a.txt", 2, {"said"}},
      {"run out of memory", [] { throw std::bad_alloc(); }, "", 1, {cli_texts::Failure(oom)}},
      {"file out of memory",
       [] { throw std::bad_alloc(); },
       "a.txt",
       1,
       {cli_texts::FileFailure("a.txt", oom)}},
      {"broken installation",
       [] { throw std::runtime_error("no tables"); },
       "",
       1,
       {cli_texts::Failure("no tables")}},
      {"broken installation in a file's job, which ends the run",
       [] { throw std::runtime_error("no tables"); },
       "a.txt",
       -1,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> messages;
    EXPECT_EQ(ShownFailure(c.thrower, c.file, messages), c.code);
    EXPECT_EQ(messages, c.messages);
  }
}

// Memory running out in a smile, in the whole-text pass or while the
// pipelined one hands on its result, leaves the command as std::bad_alloc,
// with nothing said through the command's sink.
TEST(CliErrorTest, SmileOutOfMemoryLeavesTheCommandUntold) {
  SRunSettings settings;
  settings.returnCode = false;  // no filter: the pass reports first
  CMessageLog log;
  CFileCommand command(settings, log, false);
  CExhaustedProgress progress;
  CRandomSource random(1);
  CEncodedText whole = CEncodedText::FromFile("\x82\xA0\x81\x42", nullptr);
  EXPECT_THROW(command.Run("in", whole, random, progress), std::bad_alloc);
  CEncodedText pieces = CEncodedText::FromFile("\x82\xA0\x81\x42", nullptr);
  ASSERT_TRUE(command.TakesInPieces(pieces));
  CNullProgressSink quiet;
  EXPECT_THROW(command.SmileInPieces("in", std::move(pieces), random, quiet,
                                     [](std::string_view) { throw std::bad_alloc(); }),
               std::bad_alloc);
  EXPECT_TRUE(log.messages.empty());
}

}  // namespace
}  // namespace grinmark::testing
