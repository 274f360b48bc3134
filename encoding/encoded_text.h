// A text file's content as the engine works on it (code page 932 bytes), with
// what is needed to write it back in the file's own encoding without loss.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace grinmark {

enum class ETextEncoding { kCp932, kUtf8 };
enum class EEncodingChoice { kAuto, kCp932, kUtf8 };

// A file whose bytes cannot be taken as the encoding it is read in. what() is
// a UTF-8 message for the user; ByteOffset() the first offending byte, if any.
class CEncodingError : public std::runtime_error {
 public:
  static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);
  explicit CEncodingError(const std::string& message, std::size_t offset = kNoOffset)
      : std::runtime_error(message), m_nOffset(offset) {}
  std::size_t ByteOffset() const { return m_nOffset; }

 private:
  std::size_t m_nOffset;
};

// Receives the bytes of an output in order, one piece per call.
using ByteSink = std::function<void(std::string_view)>;

// UTF-8 when the bytes start with a UTF-8 byte-order mark, or are valid UTF-8
// holding a byte of 0x80 or more; code page 932 otherwise (pure ASCII is both).
ETextEncoding DetectEncoding(std::string_view bytes);

class CEncodedText {
 public:
  CEncodedText() = default;

  // Converts a file's bytes. Code page 932 passes byte for byte. UTF-8 is
  // converted; a character that code page 932 cannot hold (or holds only
  // through a one-way best fit) is replaced by an unused user-defined character
  // (lead bytes 0xF0-0xF9) that ToFile turns back. Throws CEncodingError for
  // invalid UTF-8 (with its offset) or when the stand-ins run out. The text
  // gets room for capacity bytes at least, so that it can grow in place; that
  // room is reserved, not written. The work is cut into pieces pieces at
  // character starts (0: as many as UnevenPieceCount picks for its size), shared by
  // the threads of RunPieces; the result is the same for any count.
  static CEncodedText FromFile(std::string_view bytes,
                               EEncodingChoice choice = EEncodingChoice::kAuto,
                               std::size_t capacity = 0, std::size_t pieces = 0);

  ETextEncoding Encoding() const { return m_encoding; }
  bool HasByteOrderMark() const { return m_bByteOrderMark; }
  // The engine's text: code page 932 bytes.
  const std::string& Text() const { return m_strText; }
  std::string& Text() { return m_strText; }

  // The bytes of a file holding cp932Text in this text's encoding: code page
  // 932 unchanged; UTF-8 with every stand-in restored and the byte-order mark
  // kept. A code page 932 byte sequence that does not decode is written as U+FFFD.
  std::string ToFile(std::string_view cp932Text) const;
  // The same, and fills offsets with cp932Text.size() + 1 entries: the offset
  // in the result of each byte of cp932Text (a byte inside a character gets its
  // character's offset), then the result's length.
  std::string ToFile(std::string_view cp932Text, std::vector<std::size_t>& offsets) const;
  // Replaces each of positions (ascending, none past cp932Text.size()) with
  // its entry in those offsets, without making them or the result.
  void FileOffsets(std::string_view cp932Text, std::vector<std::size_t>& positions) const;
  // Hands the bytes of ToFile(cp932Text) to write, in order and one call at a
  // time, without making them all at once: code page 932 text as it is, a
  // UTF-8 file converted piece by piece on several threads, the calls made
  // from the calling thread. The text is cut into pieces pieces at character starts (0:
  // as many as OutputPieceCount picks for its size); the bytes are the same
  // for any count.
  void WriteFile(std::string_view cp932Text, const ByteSink& write, std::size_t pieces = 0) const;

  // Stand-ins in use: the 2-byte code page 932 code (lead << 8 | trail) to the
  // Unicode code point it stands for. Shared with the display decoding.
  const std::map<std::uint16_t, char32_t>& StandIns() const { return m_standIns; }

  // Keeps the stand-ins apart from what the program puts into the text: every
  // stand-in whose code a character of one of inserted uses (masks, rules) moves
  // to a user-defined code that no inserted text, no other stand-in and no
  // character of texts uses, in the map and in every text of texts (the text
  // shown and any copy of it, such as an undo text) alike. True when a stand-in
  // moved. Throws CEncodingError with the message for too many characters, and
  // changes nothing, when too few codes are free.
  bool KeepStandInsApartFrom(const std::vector<std::string_view>& inserted,
                             const std::vector<std::string*>& texts);

 private:
  ETextEncoding m_encoding = ETextEncoding::kCp932;
  bool m_bByteOrderMark = false;
  std::string m_strText;
  std::map<std::uint16_t, char32_t> m_standIns;
};

}  // namespace grinmark
