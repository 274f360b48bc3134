#include "encoding/encoded_text.h"

#include <algorithm>
#include <unordered_map>

#include "encoding/cp932_bulk.h"
#include "encoding/encoding_table.h"
#include "encoding/encoding_texts.h"
#include "encoding/file_encoding.h"
#include "encoding/stand_in_codes.h"

namespace grinmark {

namespace {

// Writes a stand-in over each unmapped character's placeholder in text (see
// ChooseStandIns). sourceBase is where the converted UTF-8 starts in the file,
// for the offset of the error.
void PlaceStandIns(const std::vector<CCp932Bulk::SUnmapped>& unmapped,
                   const CCp932Bulk::UserAreaSet& used, std::size_t sourceBase, std::string& text,
                   std::map<std::uint16_t, char32_t>& standIns) {
  // Codes are picked after decoding, when the codes used in the whole text are known. Repeats of a
  // character share one code, hence the map turned round.
  standIns = ChooseStandIns(unmapped, used, sourceBase);
  std::unordered_map<char32_t, std::uint16_t> codeOf;
  for (const auto& [code, cp] : standIns) codeOf.emplace(cp, code);
  for (const auto& character : unmapped) {
    WriteCode(text.data() + character.textOffset, codeOf[character.cp]);
  }
}

// Calls convert with the user-area map of standIns, or with null when there
// are none.
template <class Convert>
void WithUserArea(const std::map<std::uint16_t, char32_t>& standIns, Convert convert) {
  CCp932Bulk::UserAreaMap userArea;
  convert(CCp932Bulk::UserAreaOf(&standIns, userArea));
}

// Takes off the mark of encoding that bytes start with; true when there was one.
bool TakeByteOrderMark(const CFileEncoding& encoding, std::string_view& bytes) {
  const std::string_view mark = encoding.ByteOrderMark();
  if (mark.empty() || !bytes.starts_with(mark)) return false;
  bytes.remove_prefix(mark.size());
  return true;
}

// True when text has a line end and each is a lone LF (CR and LF are never
// part of a double-byte character).
bool HasOnlyLfLineEnds(std::string_view text) {
  return text.find('\r') == std::string_view::npos && text.find('\n') != std::string_view::npos;
}

// text with each CR of a CR LF pair dropped.
std::string WithLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  // The LF stays as the first byte of the next piece, and the search resumes past the pair. A CR
  // with no LF after it is copied like any other byte.
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
       at = text.find("\r\n", at + 2)) {
    out.append(text.substr(from, at - from));
    from = at + 1;
  }
  out.append(text.substr(from));
  return out;
}

// Turns positions in text (ascending) into positions in WithLfLineEnds(text):
// a dropped CR goes with its LF.
void ToLfPositions(std::string_view text, std::vector<std::size_t>& positions) {
  // One walk serves all positions, since i and dropped carry over from each to the next; that is
  // why they must ascend. In "a", CR, LF, "b", positions 0 to 4 become 0, 1, 1, 2, 3.
  std::size_t dropped = 0;
  std::size_t i = 0;
  for (std::size_t& position : positions) {
    for (; i < position && i < text.size(); ++i) {
      dropped += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    }
    position -= dropped;
  }
}

}  // namespace

CEncodedText::CEncodedText() : m_pEncoding(&CEncodingTable::Identity()) {}

CEncodedText::CEncodedText(const CFileEncoding& encoding, bool byteOrderMark, bool rawCodes,
                           ELineEnds lineEnds, std::map<std::uint16_t, char32_t> standIns)
    : m_pEncoding(&encoding),
      m_bByteOrderMark(byteOrderMark),
      m_lineEnds(lineEnds),
      m_bRawCodes(rawCodes),
      m_standIns(std::move(standIns)) {}

// The result views either the caller's bytes or buffer, so buffer must outlive it. Callers compare
// data() of the two views to learn whether positions need mapping.
std::string_view CEncodedText::AsWritten(std::string_view cp932Text, std::string& buffer) const {
  if (m_lineEnds == ELineEnds::kCrLf || cp932Text.find("\r\n") == std::string_view::npos) {
    return cp932Text;
  }
  buffer = WithLfLineEnds(cp932Text);
  return buffer;
}

CEncodedText CEncodedText::FromFile(std::string_view bytes, const CFileEncoding* encoding,
                                    std::size_t capacity, std::size_t pieces) {
  CEncodedText text;
  SDecodeFindings found;
  std::size_t skipped = 0;
  // Sets the mark, encoding and raw flag again on each try, so a failed candidate's values do not
  // linger. Decoding sees only the bytes after the mark; adding skipped gives file offsets: with a
  // 3-byte mark, body offset 10 is 13 in the file.
  auto decode = [&](const CFileEncoding& candidate, bool lenient) {
    std::string_view body = bytes;
    text.m_bByteOrderMark = TakeByteOrderMark(candidate, body);
    skipped = bytes.size() - body.size();
    text.m_pEncoding = &candidate;
    text.m_bRawCodes = lenient && candidate.IsIdentity();
    found = candidate.Decode(body, lenient, text.m_strText, capacity, pieces);
    return found.invalid == std::string_view::npos;
  };
  if (encoding) {
    if (!decode(*encoding, encoding->IsIdentity())) {
      throw CEncodingError(InvalidBytesMessage(*encoding, skipped + found.invalid),
                           skipped + found.invalid);
    }
  } else {
    bool decoded = false;
    // Ranked scores only a sample, so a high score is no proof: the first candidate that strictly
    // decodes the whole file wins.
    for (const CFileEncoding* candidate : CEncodingTable::Ranked(bytes)) {
      if ((decoded = decode(*candidate, false))) break;
    }
    // This last try is lenient and its result is not tested. When a closest encoding exists, the
    // first raw byte among the unmapped gives m_nFirstBad; characters that merely lack a code are
    // passed over.
    if (!decoded) {
      const CFileEncoding* closest = CEncodingTable::Closest(bytes);
      text.m_bGuess = closest == nullptr;
      decode(closest ? *closest : CEncodingTable::Identity(), true);
      if (!found.unmapped.empty() && closest) {
        for (const CCp932Bulk::SUnmapped& character : found.unmapped) {
          if (IsRawByte(character.cp)) {
            text.m_nFirstBad = skipped + character.sourceOffset;
            break;
          }
        }
      }
    }
  }
  text.m_strEscapes = std::move(found.escapes);
  if (!found.unmapped.empty()) {
    PlaceStandIns(found.unmapped, found.usedCodes, skipped, text.m_strText, text.m_standIns);
  }
  // Tested on the converted text, where LF is one byte whatever the file's encoding. Mixed line
  // ends leave kCrLf, which writes the text as it stands, so both kinds survive.
  if (HasOnlyLfLineEnds(text.m_strText)) text.m_lineEnds = ELineEnds::kLf;
  return text;
}

std::string CEncodedText::EncodingLabel() const {
  std::string label(m_pEncoding->DisplayName());
  if (m_bByteOrderMark) label += encoding_texts::kWithByteOrderMark;
  return label;
}

void CEncodedText::SetEncoding(const CFileEncoding& encoding, bool byteOrderMark) {
  // The escapes belong to the encoding that was read, so a change drops them, and changing back
  // does not restore them. Encodings are compared by address: the table holds one instance of
  // each.
  if (&encoding != m_pEncoding) m_strEscapes.clear();
  m_pEncoding = &encoding;
  m_bByteOrderMark = byteOrderMark && !encoding.ByteOrderMark().empty();
}

std::string CEncodedText::ToFile(std::string_view cp932Text) const {
  std::string out;
  AppendFileBytes(cp932Text, true, out);
  return out;
}

void CEncodedText::AppendFileBytes(std::string_view cp932Stretch, bool first,
                                   std::string& out) const {
  // out may already hold earlier stretches, so an error's offset counts from here, mark included.
  // Nothing trims out back to this size after a failure.
  const std::size_t start = out.size();
  if (first && m_bByteOrderMark) out.append(m_pEncoding->ByteOrderMark());
  std::string buffer;
  const std::string_view written = AsWritten(cp932Stretch, buffer);
  WithUserArea(m_standIns, [&](const CCp932Bulk::UserAreaMap* userArea) {
    if (m_pEncoding->Encode(written, userArea, m_strEscapes, out, nullptr) !=
        std::string_view::npos) {
      throw CEncodingError(UnencodableMessage(*m_pEncoding, out.size() - start),
                           out.size() - start);
    }
  });
}

bool CEncodedText::WritesTextAsIs() const {
  return m_pEncoding->IsIdentity() && m_standIns.empty() && m_lineEnds == ELineEnds::kCrLf;
}

// SetEncoding leaves m_bRawCodes as it was, so a text taken in raw and then switched to another
// encoding gives false.
bool CEncodedText::WritesAnyResult() const {
  // Bytes taken as they are write back as themselves only in code page 932.
  return (m_pEncoding->IsIdentity() || !m_bRawCodes) &&
         m_pEncoding->WritesEveryCharacter(m_standIns);
}

std::string CEncodedText::ToFile(std::string_view cp932Text,
                                 std::vector<std::size_t>& offsets) const {
  std::string out;
  if (m_bByteOrderMark) out.assign(m_pEncoding->ByteOrderMark());
  std::string buffer;
  const std::string_view written = AsWritten(cp932Text, buffer);
  const bool converted = written.data() != cp932Text.data();
  // The offsets of the written text, straight into offsets unless line ends change.
  std::vector<std::size_t> lfOffsets;
  std::vector<std::size_t>& encoded = converted ? lfOffsets : offsets;
  encoded.resize(written.size() + 1);
  WithUserArea(m_standIns, [&](const CCp932Bulk::UserAreaMap* userArea) {
    if (m_pEncoding->Encode(written, userArea, m_strEscapes, out, encoded.data()) !=
        std::string_view::npos) {
      throw CEncodingError(UnencodableMessage(*m_pEncoding, out.size()), out.size());
    }
  });
  // Goes from cp932Text through the LF text to the file. For "a", CR, LF, "b" with ASCII written
  // as single bytes, offsets becomes 0, 1, 1, 2, 3; a 3-byte mark then makes it 3, 4, 4, 5, 6.
  if (converted) {
    offsets.resize(cp932Text.size() + 1);
    for (std::size_t i = 0; i < offsets.size(); ++i) offsets[i] = i;
    ToLfPositions(cp932Text, offsets);
    for (std::size_t& offset : offsets) offset = encoded[offset];
  }
  if (m_bByteOrderMark) {
    for (std::size_t& offset : offsets) offset += m_pEncoding->ByteOrderMark().size();
  }
  return out;
}

void CEncodedText::FileOffsets(std::string_view cp932Text,
                               std::vector<std::size_t>& positions) const {
  StretchFileOffsets(cp932Text, true, positions);
}

void CEncodedText::StretchFileOffsets(std::string_view cp932Stretch, bool first,
                                      std::vector<std::size_t>& positions) const {
  std::string buffer;
  const std::string_view written = AsWritten(cp932Stretch, buffer);
  if (written.data() != cp932Stretch.data()) ToLfPositions(cp932Stretch, positions);
  WithUserArea(m_standIns, [&](const CCp932Bulk::UserAreaMap* userArea) {
    m_pEncoding->Offsets(written, userArea, m_strEscapes, positions);
  });
  if (first && m_bByteOrderMark) {
    for (std::size_t& position : positions) position += m_pEncoding->ByteOrderMark().size();
  }
}

void CEncodedText::WriteFile(std::string_view cp932Text, const ByteSink& write,
                             std::size_t pieces) const {
  std::string buffer;
  const std::string_view written = AsWritten(cp932Text, buffer);
  const std::string_view mark = m_bByteOrderMark ? m_pEncoding->ByteOrderMark() : "";
  WithUserArea(m_standIns, [&](const CCp932Bulk::UserAreaMap* userArea) {
    bool marked = mark.empty();
    // The mark goes first, once the encoding has found nothing it cannot hold.
    try {
      m_pEncoding->Write(
          written, userArea, m_strEscapes,
          [&](std::string_view bytes) {
            if (!marked) write(mark);
            marked = true;
            write(bytes);
          },
          pieces);
    } catch (const CEncodingError& error) {
      // The encoding counts from its own first byte, after the mark, so the error is made anew
      // with the mark's size added, in its message too.
      if (mark.empty()) throw;
      const std::size_t at = mark.size() + error.ByteOffset();
      throw CEncodingError(UnencodableMessage(*m_pEncoding, at), at);
    }
    // Still unmarked here means that the encoding handed over no bytes, as can happen for an empty
    // text; the file gets its mark all the same.
    if (!marked) write(mark);
  });
}

bool CEncodedText::KeepStandInsApartFrom(const std::vector<std::string_view>& inserted,
                                         const std::vector<std::string*>& texts) {
  if (m_standIns.empty()) return false;
  const CCp932Bulk::UserAreaSet reserved = UserAreaCodesOf(inserted);
  // The texts are walked only when a stand-in has to move.
  if (std::none_of(m_standIns.begin(), m_standIns.end(), [&](const auto& entry) {
        return reserved[entry.first - CCp932Bulk::kUserAreaFirst];
      })) {
    return false;
  }
  CCp932Bulk::UserAreaSet held;
  for (const std::string* text : texts) MarkUserAreaCodes(*text, held);
  StandInMoves newCode;
  if (!MoveStandIns(m_standIns, reserved, held, newCode)) return false;
  // A zero in newCode means that the code stays. Codes are overwritten in place, so lengths and
  // offsets hold. This object's own text changes only when the caller lists it in texts.
  for (std::string* text : texts) {
    ForEachUserAreaCharacter(text->data(), text->size(), [&](unsigned index, char* at) {
      if (const std::uint16_t moved = newCode[index]) WriteCode(at, moved);
    });
  }
  return true;
}

}  // namespace grinmark
