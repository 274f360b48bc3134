// Arbitrary bytes read as a file, in the encoding they show or in any named
// one, and written back must give the same bytes (or, for a stateful
// encoding, the same characters), also after an edit and converted to every
// encoding that can hold them; their display decoding must have monotone maps
// within range, and the view's one-pass decoding must equal the plain one. Read and written in
// pieces, they must give what reading and writing in one piece gives; decoded
// piece by piece ahead, the text and form of the whole-text path.
#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/shift_jis.h"
#include "encoding/encoded_text.h"
#include "encoding/encoding_table.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/one_thread.h"
#include "tests/encoding/decoded_pieces_check.h"
#include "tests/encoding/display_text.h"
#include "tests/encoding/named_encoding.h"
#include "tests/encoding/shown_text_reference.h"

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
  Check(ShownFast(text.Text(), &text.StandIns()) ==
        ShownByReference(text.Text(), &text.StandIns()));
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
  std::optional<CEncodedText> whole;
  std::optional<std::size_t> wholeError;
  try {
    whole = CEncodedText::FromFile(bytes, nullptr, 0, 1);
  } catch (const grinmark::CEncodingError& error) {
    wholeError = error.ByteOffset();
  }
  try {
    const CEncodedText piecewise = CEncodedText::FromFile(bytes, nullptr, 0, pieces);
    Check(whole && piecewise.Text() == whole->Text() && piecewise.StandIns() == whole->StandIns() &&
          &piecewise.Encoding() == &whole->Encoding());
    std::string written;
    piecewise.WriteFile(
        piecewise.Text(), [&](std::string_view piece) { written.append(piece); }, pieces);
    Check(written == whole->ToFile(whole->Text()));
  } catch (const grinmark::CEncodingError& error) {
    Check(wholeError && *wholeError == error.ByteOffset());
  }
}

// What a text shows: its characters, stand-ins included.
std::u16string Shown(const CEncodedText& text) {
  return CDisplayText::Decode(text.Text(), &text.StandIns()).Utf16();
}

// text with each CR LF as LF, where it is written so.
CEncodedText AsWritten(CEncodedText text) {
  if (text.LineEnds() == grinmark::ELineEnds::kCrLf) return text;
  std::string& bytes = text.Text();
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at)) {
    bytes.erase(at, 1);
  }
  return text;
}

// Written in to (or refused for a character it cannot hold), a text reads back
// in to as the same characters, its line ends as written.
void CheckConverts(const CEncodedText& text, const CFileEncoding& to) {
  CEncodedText target = text;
  target.SetEncoding(to, text.HasByteOrderMark());
  std::string written;
  try {
    written = target.ToFile(target.Text());
  } catch (const grinmark::CEncodingError&) {
    return;
  }
  const CEncodedText back = CEncodedText::FromFile(written, &to);
  Check(Shown(back) == Shown(AsWritten(text)));
}

// Read in a named encoding, the bytes come back as they were (a stateful
// encoding may write its escapes more sparingly, but the same characters),
// also after an edit, and in every other encoding that can hold them.
void CheckNamed(std::string_view bytes, const CFileEncoding& encoding) {
  std::optional<CEncodedText> text;
  try {
    text = CEncodedText::FromFile(bytes, &encoding);
  } catch (const grinmark::CEncodingError& error) {
    Check(error.ByteOffset() <= bytes.size());
    return;
  }
  const std::string written = text->ToFile(text->Text());
  Check(written == bytes || Shown(CEncodedText::FromFile(written, &encoding)) == Shown(*text));
  CEncodedText edited = *text;
  std::size_t at = edited.Text().size() / 2;
  while (!IsSureCharStart(edited.Text(), at)) --at;
  edited.Text().insert(at, "\x81\x69\x8F\xCE\x81\x6A\r\n");  // "（笑）" and a line end
  CheckConverts(edited, encoding);
  for (const CFileEncoding* other : CEncodingTable::All()) CheckConverts(*text, *other);
}

// Decoded in pieces of a few bytes, with or without the line ends paired, in
// the encoding shown and in the two named ones that the pieces handle.
void CheckDecodedPieces(std::string_view bytes) {
  const std::string input(bytes);  // with the 0 after its end
  CDecodedPieces::SOptions options;
  options.pieceBytes = 1 + bytes.size() % 13;
  options.pairLineEnds = bytes.size() % 2 == 0;
  options.inserted = {"\xF0\x40\xF0\x41"};  // where the first stand-ins go
  for (const CFileEncoding* encoding : {kAutoDetect, Named("utf-8"), Named("cp932")}) {
    Check(PiecesDiffer(input, encoding, options, false).empty());
  }
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  UseOneThread();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const CEncodedText cp932 = CEncodedText::FromFile(bytes, Named("cp932"));
  Check(cp932.Text() == bytes);
  CheckWritesBack(bytes, cp932);
  CheckDisplay(cp932);

  try {
    const CEncodedText text = CEncodedText::FromFile(bytes, nullptr);
    if (text.Encoding().DisplayName() != "ISO-2022-JP") CheckWritesBack(bytes, text);
    CheckDisplay(text);
    if (&text.Encoding() == Named("utf-8") && !text.HasByteOrderMark() &&
        text.FirstBadOffset() == std::string_view::npos) {
      CheckDisplayMatchesIcu(bytes, text);
    }
  } catch (const grinmark::CEncodingError& error) {
    Check(error.ByteOffset() < size);
  }
  for (const CFileEncoding* encoding : CEncodingTable::All()) CheckNamed(bytes, *encoding);
  CheckPiecewise(bytes, 2 + size % 7);
  CheckDecodedPieces(bytes);
  return 0;
}

}  // namespace
}  // namespace grinmark::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return grinmark::testing::TestOneInput(data, size);
}
