/*
 * Runs the two checks where the failures they report are captured instead of counted, then
 * inspects what was captured. The first test feeds ExpectThrowsWithMessage a table of callables
 * and compares the number, place and text of the failures with each row. The second makes sure
 * that an exception handed back by ExpectThrows still has the fields of its own type.
 */
#include "tests/expect_throw_message.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace grinmark::testing {
namespace {

// The failures that check reports, kept from failing this test.
std::vector<::testing::TestPartResult> FailuresOf(const std::function<void()>& check) {
  ::testing::TestPartResultArray reported;
  {
    // Failures of this thread go into reported only while reporter lives, so the inner block has
    // to end before the caller's own EXPECT lines run.
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reported);
    check();
  }
  std::vector<::testing::TestPartResult> failures;
  for (int k = 0; k < reported.size(); ++k) failures.push_back(reported.GetTestPartResult(k));
  return failures;
}

TEST(ExpectThrowsWithMessageTest, FailsAtTheCallersLineUnlessTheTypeAndMessageMatch) {
  struct SCase {
    const char* name;
    std::function<void()> call;
    // Empty when the check must pass; else texts that its failure must contain.
    std::vector<std::string> failureTexts;
    bool caught;
  };
  // range_error derives from runtime_error, so the handler takes it too, and the copy handed back
  // is a plain runtime_error with the same message.
  const SCase cases[] = {
      {"same type and message", [] { throw std::runtime_error("disk full"); }, {}, true},
      {"derived type", [] { throw std::range_error("disk full"); }, {}, true},
      {"another message",
       [] { throw std::runtime_error("disk gone"); },
       {"\"disk gone\"", "\"disk full\""},
       true},
      {"another type", [] { throw std::logic_error("bad"); }, {"logic_error", "bad"}, false},
      {"nothing thrown", [] {}, {"nothing was thrown"}, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::runtime_error> error;
    int line = 0;
    const std::vector<::testing::TestPartResult> failures = FailuresOf([&] {
      // source_location::current() is a default argument and gives the line of the call, so the
      // call must stay directly below this statement.
      line = __LINE__ + 1;
      error = ExpectThrowsWithMessage<std::runtime_error>(c.call, "disk full");
    });
    EXPECT_EQ(error.has_value(), c.caught);
    ASSERT_EQ(failures.size(), c.failureTexts.empty() ? 0u : 1u);
    if (c.failureTexts.empty()) {
      EXPECT_EQ(std::string(error->what()), "disk full");
      continue;
    }
    const ::testing::TestPartResult& failure = failures[0];
    EXPECT_TRUE(failure.nonfatally_failed());
    EXPECT_STREQ(failure.file_name(), __FILE__);
    EXPECT_EQ(failure.line_number(), line);
    for (const std::string& text : c.failureTexts) {
      EXPECT_NE(std::string(failure.message()).find(text), std::string::npos)
          << failure.message() << "\nlacks " << text;
    }
  }
}

TEST(ExpectThrowsTest, HandsBackTheExceptionWithItsFields) {
  // The code is kept outside what(), so it survives only if the whole derived object is copied
  // out.
  struct SCodedError : std::runtime_error {
    SCodedError(int code) : std::runtime_error("coded"), code(code) {}
    int code;
  };
  std::optional<SCodedError> error;
  const std::vector<::testing::TestPartResult> failures =
      FailuresOf([&] { error = ExpectThrows<SCodedError>([] { throw SCodedError(28); }); });
  EXPECT_TRUE(failures.empty());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, 28);
}

}  // namespace
}  // namespace grinmark::testing
