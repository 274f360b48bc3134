// One encoding that text files are read in and written back in: its names, its
// byte-order mark, how much a sample looks like it, and the conversions
// between its bytes and the engine's code page 932 text. CEncodingTable lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_sink.h"
#include "encoding/cp932_bulk.h"

namespace grinmark {

// The value a stand-in holds for a byte that went through undecoded (raw byte
// b is kRawByte + b); such a stand-in is written back as that byte.
inline constexpr char32_t kRawByte = 0x110000;
inline constexpr bool IsRawByte(char32_t cp) { return cp >= kRawByte && cp < kRawByte + 0x100; }

// What a text's bytes tell of their encoding, from the surest to "does not
// decode". Points between 0 and kScoreLikely rank a text that decodes by how
// much it reads like Japanese prose; points below 0 and above kScoreNone mark a
// text that decodes but for a few bad sequences (the fewer, the higher).
inline constexpr int kScoreMarked = 3000;   // starts with the encoding's byte-order mark
inline constexpr int kScoreCertain = 2000;  // has what only this encoding has
inline constexpr int kScoreValid = 1000;    // decodes, and could hardly by chance
inline constexpr int kScoreLikely = 999;    // the most that prose alone earns
inline constexpr int kScoreNone = -1000;    // does not decode

// What reading a file in an encoding found beside the text it wrote.
struct SDecodeFindings {
  std::size_t invalid = std::string_view::npos;  // the first byte that does not decode
  std::size_t badSequences = 0;                  // when lenient: how many went through raw
  std::vector<CCp932Bulk::SUnmapped> unmapped;   // characters waiting for a stand-in, in order
  CCp932Bulk::UserAreaSet usedCodes;             // user-defined codes of the input's own text
  std::string escapes;                           // what a stateful encoding keeps of the input
};

class CFileEncoding {
 public:
  virtual ~CFileEncoding() = default;

  // The names that choose it, compared without regard to case; the first is
  // the one the program writes ("euc-jp").
  virtual std::vector<std::string_view> Names() const = 0;
  // How the user sees it named ("EUC-JP").
  virtual std::string_view DisplayName() const = 0;
  // The charset named in an HTML page written in it.
  virtual std::string_view HtmlCharset() const = 0;
  // The byte-order mark that may start a file, or empty.
  virtual std::string_view ByteOrderMark() const { return {}; }
  // True when a file that the desktop program converts into it gets its
  // byte-order mark, so that it is told apart when opened again.
  virtual bool MarksNewFiles() const { return false; }
  // True for the one encoding whose bytes are the engine's text as they are.
  virtual bool IsIdentity() const { return false; }
  // True when Encode writes every text of code page 932 codes that decode and
  // of stand-ins under standIns without failing, whatever the text holds.
  virtual bool WritesEveryCharacter(const std::map<std::uint16_t, char32_t>& standIns) const {
    return standIns.empty() && IsIdentity();
  }

  // How much sample (the start of a file, the whole of it when whole is
  // true, byte-order mark included) looks like this encoding, on the scale
  // above. A sample that is cut may end in the middle of a character.
  virtual int Score(std::string_view sample, bool whole) const = 0;

  // Writes the code page 932 form of bytes (a byte-order mark already taken
  // off) into text, with room for capacity bytes at least. A character that
  // code page 932 lacks is written as two placeholder bytes outside the
  // user-defined area and listed in unmapped, for the caller to put a
  // stand-in there. Strict: stops at the first sequence that does not
  // decode (invalid; the text is then not the conversion). Lenient: lets such
  // sequences through as raw-byte characters and counts them, where the
  // encoding can (otherwise lenient is strict). pieces is a hint for
  // splitting the work (0: the encoding picks).
  virtual SDecodeFindings Decode(std::string_view bytes, bool lenient, std::string& text,
                                 std::size_t capacity, std::size_t pieces) const = 0;

  // Appends the bytes of cp932 in this encoding (no byte-order mark) to out:
  // a code under userArea (may be null) as the character it stands for.
  // escapes is what Decode kept of the input (empty: the encoding's usual
  // form). When offsets is not null it receives cp932.size() + 1 entries:
  // for each byte the position in out, counted from where this call starts
  // writing, at which its character's bytes start, then the length written.
  // Returns the offset in cp932 of the first character that this encoding
  // cannot hold (out is then not complete), or npos.
  virtual std::size_t Encode(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                             const std::string& escapes, std::string& out,
                             std::size_t* offsets) const = 0;

  // Hands the bytes that Encode writes to write, in order, or throws
  // CEncodingError with the offset of a character it cannot hold before it
  // writes anything. pieces as for Decode.
  virtual void Write(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                     const std::string& escapes, const ByteSink& write, std::size_t pieces) const;
  // Replaces each of positions (ascending, none past cp932.size()) with its
  // entry in the offsets of Encode.
  virtual void Offsets(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                       const std::string& escapes, std::vector<std::size_t>& positions) const;
};

// The user's messages: bytes at offset that do not decode in encoding; a
// character that encoding cannot hold, where writing stopped at offset.
std::string InvalidBytesMessage(const CFileEncoding& encoding, std::size_t offset);
std::string UnencodableMessage(const CFileEncoding& encoding, std::size_t offset);
// The warnings of reading in no named encoding: bad bytes let through from
// offset on; no encoding fitted.
std::string BadBytesPassedMessage(const CFileEncoding& encoding, std::size_t offset);
std::string NoEncodingFitsMessage();

}  // namespace grinmark
