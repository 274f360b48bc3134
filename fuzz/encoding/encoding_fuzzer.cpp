// Arbitrary bytes read as a file and written back must give the same bytes,
// and their display decoding must have monotone maps within range. Read and
// written in pieces, they must give what reading and writing in one piece gives.
#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/display_text.h"
#include "encoding/encoded_text.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/one_thread.h"

namespace grinmark::testing {
namespace {

// Besides the bytes, this checks the offset map: one entry for each byte of the text plus one for
// its end, which must equal the file's size. Neighbours may be equal, since both bytes of a
// two-byte character map to the start of its output. The first entry is not required to be 0,
// because a byte-order mark pushes it to 3.
void CheckWritesBack(std::string_view bytes, const CEncodedText& text) {
  Check(text.ToFile(text.Text()) == bytes);
  std::vector<std::size_t> offsets;
  Check(text.ToFile(text.Text(), offsets) == bytes);
  Check(offsets.size() == text.Text().size() + 1 && offsets.back() == bytes.size());
  for (std::size_t i = 1; i < offsets.size(); ++i) Check(offsets[i - 1] <= offsets[i]);
}

// The two maps need not be exact inverses. An offset inside a character goes back to its start, so
// a round trip may lose ground but never gain: with a two-byte character at 0 shown as one unit,
// byte 1 gives unit 0 and then byte 0.
void CheckDisplay(const CEncodedText& text) {
  const CDisplayText display = CDisplayText::Decode(text.Text(), &text.StandIns());
  const std::size_t bytes = text.Text().size();
  const std::size_t units = display.Utf16().size();
  Check(display.ByteToUnit(0) == 0 && display.ByteToUnit(bytes) == units);
  Check(display.UnitToByte(0) == 0 && display.UnitToByte(units) == bytes);
  for (std::size_t i = 1; i <= bytes; ++i) {
    Check(display.ByteToUnit(i - 1) <= display.ByteToUnit(i));
    Check(display.UnitToByte(display.ByteToUnit(i)) <= i);
  }
  for (std::size_t u = 1; u <= units; ++u) {
    Check(display.UnitToByte(u - 1) <= display.UnitToByte(u));
    Check(display.ByteToUnit(display.UnitToByte(u)) <= u);
  }
}

// A UTF-8 text without a byte-order mark shows exactly its characters.
void CheckDisplayMatchesIcu(std::string_view bytes, const CEncodedText& text) {
  // UTF-8 never yields more UTF-16 units than it has bytes (four bytes give two at most), so this
  // size suffices, with one unit over for the terminator.
  std::u16string expected(bytes.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strFromUTF8(expected.data(), int32_t(expected.size()), &length, bytes.data(),
                int32_t(bytes.size()), &error);
  Check(U_SUCCESS(error));
  expected.resize(std::size_t(length));
  Check(CDisplayText::Decode(text.Text(), &text.StandIns()).Utf16() == expected);
}

// The piecewise reading and the piecewise writing against the one-piece ones.
void CheckPiecewise(std::string_view bytes, std::size_t pieces) {
  // Just one of these two is set, so a reading in pieces that succeeds where the whole one failed,
  // or the reverse, fails its check.
  std::optional<CEncodedText> whole;
  std::optional<std::size_t> wholeError;
  try {
    whole = CEncodedText::FromFile(bytes, EEncodingChoice::kAuto, 0, 1);
  } catch (const grinmark::CEncodingError& error) {
    wholeError = error.ByteOffset();
  }
  try {
    const CEncodedText piecewise = CEncodedText::FromFile(bytes, EEncodingChoice::kAuto, 0, pieces);
    Check(whole && piecewise.Text() == whole->Text() && piecewise.StandIns() == whole->StandIns() &&
          piecewise.Encoding() == whole->Encoding());
    std::string written;
    piecewise.WriteFile(
        piecewise.Text(), [&](std::string_view piece) { written.append(piece); }, pieces);
    Check(written == bytes);
  } catch (const grinmark::CEncodingError& error) {
    Check(wholeError && *wholeError == error.ByteOffset());
  }
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  UseOneThread();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // This reading stands outside the try because code page 932 must accept any bytes unchanged.
  const CEncodedText cp932 = CEncodedText::FromFile(bytes, EEncodingChoice::kCp932);
  Check(cp932.Text() == bytes);
  CheckWritesBack(bytes, cp932);
  CheckDisplay(cp932);

  try {
    const CEncodedText text = CEncodedText::FromFile(bytes, EEncodingChoice::kAuto);
    Check(text.Encoding() == grinmark::DetectEncoding(bytes));
    CheckWritesBack(bytes, text);
    CheckDisplay(text);
    // With a mark in front, ICU would yield an extra U+FEFF that the text does not hold.
    if (text.Encoding() == ETextEncoding::kUtf8 && !text.HasByteOrderMark()) {
      CheckDisplayMatchesIcu(bytes, text);
    }
  } catch (const grinmark::CEncodingError& error) {
    // Empty input may not fail, as no offset is below 0.
    Check(grinmark::DetectEncoding(bytes) == ETextEncoding::kUtf8 && error.ByteOffset() < size);
  }
  // Gives 2 to 8 pieces, more than there are bytes for tiny inputs: one byte is split for 3.
  CheckPiecewise(bytes, 2 + size % 7);
  return 0;
}

}  // namespace
}  // namespace grinmark::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return grinmark::testing::TestOneInput(data, size);
}
