/*
 * Checks the planning of input pieces from both sides: which settings yield a plan and what text
 * its pieces join into, and the error thrown when the bytes don't decode.
 */
#include "cli/input_pieces.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/cli_error.h"
#include "cli/cli_texts.h"
#include "encoding/encoding_table.h"
#include "tests/expect_throw_message.h"

namespace grinmark::testing {
namespace {

// Pieces for a smile run whose only filter is the line-end one; the whole
// text for the other commands and filters, which work on the whole text.
TEST(InputPiecesTest, PlannedForSmileRunsWithOnlyTheLineEndFilter) {
  // One bare \n and one \r\n, so the line-end filter has one ending to change and one to leave
  // alone.
  const std::string bytes = "あい\nう\r\n";
  const struct {
    const char* name;
    void (*change)(SRunSettings&);
    bool planned;
  } cases[] = {
      {"line-end filter", [](SRunSettings&) {}, true},
      {"no filter", [](SRunSettings& s) { s.returnCode = false; }, true},
      {"HTML cut", [](SRunSettings& s) { s.htmlCut = true; }, false},
      {"comment cut", [](SRunSettings& s) { s.cppCut = true; }, false},
      {"mask", [](SRunSettings& s) { s.command = ECommand::kMask; }, false},
      {"EUC-JP", [](SRunSettings& s) { s.encoding = CEncodingTable::Find("euc-jp"); }, false},
  };
  const CSmileMode mode;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SRunSettings settings;
    // Set before change runs, so that the "no filter" case can switch it off again.
    settings.returnCode = true;
    c.change(settings);
    const auto pieces = PlanInputPieces(bytes, "in.txt", settings, mode);
    ASSERT_EQ(pieces != nullptr, c.planned);
    if (!pieces) continue;
    // Every piece is made before Text() is read.
    for (std::size_t k = 0; k < pieces->PieceStarts().size(); ++k) pieces->Make(k);
    // The expected bytes are Shift_JIS: あ is 82 A0. With the filter the bare \n becomes \r\n, and
    // the existing \r\n gains no second \r.
    EXPECT_EQ(pieces->Text(), settings.returnCode ? "\x82\xA0\x82\xA2\r\n\x82\xA4\r\n"
                                                  : "\x82\xA0\x82\xA2\n\x82\xA4\r\n");
  }
}

TEST(InputPiecesTest, UndecodableInputNamesTheFile) {
  SRunSettings settings;
  settings.encoding = CEncodingTable::Find("utf-8");
  const auto error =
      ExpectThrows<CCliError>([&] { PlanInputPieces("ab\xFF", "in.txt", settings, CSmileMode()); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Code(), EExitCode::kInput);
  // The 2 is the zero-based offset of FF, after a and b; FF never occurs in UTF-8.
  EXPECT_EQ(error->what(),
            cli_texts::FileFailure("in.txt", InvalidBytesMessage(*settings.encoding, 2)));
}

}  // namespace
}  // namespace grinmark::testing
