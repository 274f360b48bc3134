// A text file's content as the engine works on it (code page 932 bytes), with
// what is needed to write it back in the file's own encoding without loss.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_sink.h"
#include "encoding/encoding_error.h"

namespace grinmark {

class CFileEncoding;

// How the line ends of a text are written: as the text holds them, or with
// each CR LF pair as a lone LF.
enum class ELineEnds { kCrLf, kLf };

class CEncodedText {
 public:
  // An empty code page 932 text.
  CEncodedText();
  // The form of a text that was decoded elsewhere (in pieces), with an empty
  // text of its own: written back in encoding, with a byte-order mark when
  // byteOrderMark, with lineEnds and under standIns; rawCodes when its bytes
  // were taken as code page 932 as they are, undecodable bytes and all.
  CEncodedText(const CFileEncoding& encoding, bool byteOrderMark, bool rawCodes, ELineEnds lineEnds,
               std::map<std::uint16_t, char32_t> standIns);

  // Converts a file's bytes in encoding, or, when it is null, in the encoding
  // that they show: the likeliest under which the whole file decodes (see
  // CEncodingTable::Ranked); else the one that decodes it but for a few bad
  // sequences, which go through as raw bytes (FirstBadOffset); else code page
  // 932 as it is (IsGuess). A named encoding decodes strictly, or throws
  // CEncodingError with the offset of the first byte that does not decode;
  // code page 932 takes any bytes as they are. A byte-order mark of the
  // encoding is taken off and kept. A character that code page 932 cannot
  // hold (or holds only through a one-way best fit) is replaced by an unused
  // user-defined character (lead bytes 0xF0-0xF9) that ToFile turns back;
  // CEncodingError when the stand-ins run out. The text gets room for
  // capacity bytes at least, so that it can grow in place; that room is
  // reserved, not written. pieces is how many pieces the work is cut into
  // where an encoding shares it among the threads of RunPieces (0: as many
  // as UnevenPieceCount picks for its size); the result is the same for any count.
  static CEncodedText FromFile(std::string_view bytes, const CFileEncoding* encoding = nullptr,
                               std::size_t capacity = 0, std::size_t pieces = 0);

  const CFileEncoding& Encoding() const { return *m_pEncoding; }
  bool HasByteOrderMark() const { return m_bByteOrderMark; }
  // The encoding's name as the user sees it, with " (BOM)" after a marked one.
  std::string EncodingLabel() const;
  // What ToFile writes from now on: encoding, with a byte-order mark when
  // byteOrderMark is true and the encoding has one. The stand-ins stay.
  void SetEncoding(const CFileEncoding& encoding, bool byteOrderMark);
  // LF when the file had line ends and each was a lone LF; CR LF otherwise.
  ELineEnds LineEnds() const { return m_lineEnds; }
  void SetLineEnds(ELineEnds lineEnds) { m_lineEnds = lineEnds; }
  // Reading in no named encoding: the offset in the file of the first byte
  // that went through undecoded, or npos.
  std::size_t FirstBadOffset() const { return m_nFirstBad; }
  // Reading in no named encoding: true when no encoding fitted and the bytes
  // were taken as code page 932 as they are.
  bool IsGuess() const { return m_bGuess; }

  // The engine's text: code page 932 bytes.
  const std::string& Text() const { return m_strText; }
  std::string& Text() { return m_strText; }

  // The bytes of a file holding cp932Text in this text's encoding, its
  // byte-order mark first when it has one, every stand-in restored, with the
  // line ends LineEnds() says. Throws CEncodingError, naming the offset in the
  // result, for a character that the encoding cannot hold: nothing is
  // replaced by another character.
  std::string ToFile(std::string_view cp932Text) const;
  // The same, and fills offsets with cp932Text.size() + 1 entries: the offset
  // in the result of each byte of cp932Text (a byte inside a character gets its
  // character's offset), then the result's length.
  std::string ToFile(std::string_view cp932Text, std::vector<std::size_t>& offsets) const;
  // Replaces each of positions (ascending, none past cp932Text.size()) with
  // its entry in those offsets, without making them or the result where the
  // encoding can.
  void FileOffsets(std::string_view cp932Text, std::vector<std::size_t>& positions) const;

  // A text written stretch by stretch: each stretch ends where the byte
  // before cannot be a lead byte and not right after a CR, so that the
  // stretches' bytes, one after another, are ToFile's bytes of the whole.
  // Appends the bytes of one stretch to out, the byte-order mark before the
  // first. Throws CEncodingError as ToFile does, its offset counted from
  // where this call began to append.
  void AppendFileBytes(std::string_view cp932Stretch, bool first, std::string& out) const;
  // As FileOffsets for one stretch: offsets within its bytes (mark included for the first).
  void StretchFileOffsets(std::string_view cp932Stretch, bool first,
                          std::vector<std::size_t>& positions) const;
  // True when the bytes of any text are the text as it is.
  bool WritesTextAsIs() const;
  // True when writing cannot fail, whatever the smile pass makes of the text:
  // the encoding holds every character of code page 932 and every stand-in,
  // and the text holds only characters that decode.
  bool WritesAnyResult() const;
  // Hands the bytes of ToFile(cp932Text) to write, in order and one call at a
  // time, from the calling thread; throws as ToFile does before it writes
  // anything. Where the encoding can, without making them all at once:
  // the text is cut into pieces pieces at character starts (0: as many as
  // OutputPieceCount picks for its size); the bytes are the same for any count.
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
  // cp932Text with the line ends as written: itself, or a copy in buffer.
  std::string_view AsWritten(std::string_view cp932Text, std::string& buffer) const;

  const CFileEncoding* m_pEncoding;
  bool m_bByteOrderMark = false;
  ELineEnds m_lineEnds = ELineEnds::kCrLf;
  std::size_t m_nFirstBad = std::string_view::npos;
  bool m_bGuess = false;
  bool m_bRawCodes = false;  // taken as code page 932 as they are, undecodable bytes and all
  std::string m_strEscapes;  // what the encoding kept of the input's form
  std::string m_strText;
  std::map<std::uint16_t, char32_t> m_standIns;
};

}  // namespace grinmark
