#include "encoding/decoded_pieces.h"

#include <algorithm>

#include "base/memory_policy.h"
#include "base/parallel_pieces.h"
#include "base/shift_jis.h"
#include "base/uninitialized_array.h"
#include "encoding/cp932_bulk.h"
#include "encoding/cp932_encoding.h"
#include "encoding/encoding_table.h"
#include "encoding/read_pages.h"
#include "encoding/stand_in_codes.h"
#include "encoding/utf8.h"

namespace grinmark {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// True when a piece of UTF-8 may start at at: the end, or a character start
// whose character before converts to a last byte that is not a lead byte and
// is known before any stand-in is handed out.
bool IsUtf8Cut(std::string_view body, std::size_t at) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(body.data());
  if (at == 0 || at == body.size()) return true;
  if (utf8::IsContinuation(bytes[at])) return false;
  if (bytes[at - 1] < 0x80) return true;
  std::size_t start = at - 1;
  while (start > 0 && at - start < 4 && utf8::IsContinuation(bytes[start])) --start;
  char32_t cp = 0;
  if (utf8::Decode(bytes + start, bytes + at, cp) != at - start || cp >= 0x10000) return false;
  const std::uint16_t code = CCp932Bulk::Instance().CodeOf(cp);
  return code != CCp932Bulk::kNoCode && !IsLeadByte(static_cast<unsigned char>(code & 0xFF));
}

// The ascending starts of pieces of body of PieceLength(k, pieceBytes) bytes
// at least where isCut holds, then body.size(): at least one piece, none
// empty but the one of an empty body.
std::vector<std::size_t> CutsOf(std::string_view body, std::size_t pieceBytes,
                                bool (*isCut)(std::string_view, std::size_t)) {
  std::vector<std::size_t> cuts{0};
  for (std::size_t at = PieceLength(0, pieceBytes); at < body.size();
       at = cuts.back() + PieceLength(cuts.size() - 1, pieceBytes)) {
    while (at < body.size() && !isCut(body, at)) ++at;
    if (at == body.size()) break;
    cuts.push_back(at);
  }
  cuts.push_back(body.size());
  return cuts;
}

}  // namespace

struct CDecodedPieces::SSurvey {
  std::size_t bytes = 0;        // of the engine's text, before line ends are paired
  std::size_t lone = 0;         // lone line ends
  bool cr = false;              // a CR anywhere
  bool lf = false;              // an LF anywhere
  std::size_t invalid = kNone;  // the first byte that does not decode, in the input
  // UTF-8: the characters waiting for a stand-in and the user-defined codes.
  CCp932Bulk::SEncodeFindings found;

  // Measures body[from, to) decoded as UTF-8 (else as code page 932, checked
  // when strict).
  void Measure(bool utf8, bool strict, std::string_view body, std::size_t from, std::size_t to,
               SBlockEdges edges) {
    const std::string_view piece = body.substr(from, to - from);
    if (utf8) {
      bytes = CCp932Bulk::Instance().SurveyUtf8(body, from, to, found);
      invalid = found.invalid;
    } else {
      bytes = piece.size();
      const std::size_t bad = strict ? CCp932Encoding::FirstUndecodable(piece) : kNone;
      if (bad != kNone) invalid = from + bad;
    }
    ForEachLineEnd(piece, edges, [&](std::size_t i, bool single) {
      cr |= piece[i] == '\r';
      lf |= piece[i] == '\n';
      lone += single;
      return true;
    });
  }
};

std::unique_ptr<CDecodedPieces> CDecodedPieces::Plan(std::string_view bytes,
                                                     const CFileEncoding* encoding,
                                                     const SOptions& options) {
  const CFileEncoding* const utf8 = CEncodingTable::Find("utf-8");
  const CFileEncoding* const cp932 = &CEncodingTable::Identity();
  const std::vector<const CFileEncoding*> candidates =
      encoding ? std::vector<const CFileEncoding*>{encoding} : CEncodingTable::Ranked(bytes);
  for (const CFileEncoding* candidate : candidates) {
    if (candidate != utf8 && candidate != cp932) return nullptr;
    const bool isUtf8 = candidate == utf8;
    // A named code page 932 takes any bytes as they are.
    const bool strict = !(encoding && encoding->IsIdentity());

    std::unique_ptr<CDecodedPieces> plan(new CDecodedPieces);
    plan->m_bUtf8 = isUtf8;
    const std::string_view mark = candidate->ByteOrderMark();
    const bool marked = !mark.empty() && bytes.starts_with(mark);
    const std::size_t skipped = marked ? mark.size() : 0;
    plan->m_body = bytes.substr(skipped);
    const std::string_view body = plan->m_body;

    const std::vector<std::size_t> cuts =
        CutsOf(body, options.pieceBytes, isUtf8 ? IsUtf8Cut : IsSureCharStart);
    const std::size_t count = cuts.size() - 1;
    plan->m_pieces.resize(count);
    std::vector<SSurvey> surveys(count);
    RunPieces(count, [&](std::size_t k) {
      SPiece& piece = plan->m_pieces[k];
      piece.from = cuts[k];
      piece.to = cuts[k + 1];
      piece.edges = EdgesOf(body, piece.from, piece.to);
      surveys[k].Measure(isUtf8, strict, body, piece.from, piece.to, piece.edges);
      CReadPages::LetGo(body.substr(piece.from, piece.to - piece.from));
    });
    // Each piece starts a character as long as those before it decode, so
    // the first piece that finds a bad byte has the first one.
    const auto flawed = std::find_if(surveys.begin(), surveys.end(),
                                     [](const SSurvey& survey) { return survey.invalid != kNone; });
    if (flawed != surveys.end()) {
      const std::size_t at = skipped + flawed->invalid;
      if (encoding) throw CEncodingError(InvalidBytesMessage(*encoding, at), at);
      continue;
    }
    plan->Lay(*candidate, marked, skipped, strict, surveys, options);
    return plan;
  }
  return nullptr;
}

void CDecodedPieces::Lay(const CFileEncoding& encoding, bool marked, std::size_t skipped,
                         bool strict, const std::vector<SSurvey>& surveys,
                         const SOptions& options) {
  bool cr = false, lf = false;
  std::size_t length = 0, lone = 0;
  std::vector<CCp932Bulk::SUnmapped> unmapped;
  CCp932Bulk::UserAreaSet used;
  for (const SSurvey& survey : surveys) {
    cr |= survey.cr;
    lf |= survey.lf;
    length += survey.bytes;
    lone += survey.lone;
    used |= survey.found.usedCodes;
    unmapped.insert(unmapped.end(), survey.found.unmapped.begin(), survey.found.unmapped.end());
  }
  std::map<std::uint16_t, char32_t> standIns;
  if (!unmapped.empty()) {
    standIns = ChooseStandIns(unmapped, used, skipped);
    StandInMoves moves;
    MoveStandIns(standIns, UserAreaCodesOf(options.inserted), used, moves);
    for (const auto& [code, cp] : standIns) m_standInOf.emplace(cp, code);
  }
  m_form = CEncodedText(encoding, marked, !strict && encoding.IsIdentity(),
                        !cr && lf ? ELineEnds::kLf : ELineEnds::kCrLf, std::move(standIns));
  // Of the lone line ends only the first ones that fit below capacity.
  const std::size_t paired = options.pairLineEnds && length < options.capacity
                                 ? std::min(lone, options.capacity - length)
                                 : 0;
  m_starts.resize(surveys.size());
  std::size_t at = 0, before = 0;
  for (std::size_t k = 0; k < surveys.size(); ++k) {
    const std::size_t shift = std::min(before, paired);
    before += surveys[k].lone;
    m_pieces[k].pairs = std::min(before, paired) - shift;
    m_starts[k] = at + shift;
    at += surveys[k].bytes;
  }
  if (!m_bUtf8 && paired == 0) {
    m_text = m_body;
    return;
  }
  m_pBuffer = MakeUninitializedArray<char>(length + paired + 1);
  m_pBuffer[length + paired] = 0;
  m_text = {m_pBuffer.get(), length + paired};
}

void CDecodedPieces::Make(std::size_t k) {
  const SPiece& piece = m_pieces[k];
  const std::string_view input = m_body.substr(piece.from, piece.to - piece.from);
  // The plan let the piece's pages go; one request maps them in again.
  CReadPages::MapIn(input);
  if (!m_pBuffer) return;
  char* const at = m_pBuffer.get() + m_starts[k];
  const std::size_t end = k + 1 < m_starts.size() ? m_starts[k + 1] : m_text.size();
  MapInPiece(at, m_pBuffer.get() + end, 0, 1);
  if (m_bUtf8) {
    CCp932Bulk::SEncodeFindings found;
    const std::size_t written = CCp932Bulk::Instance().EncodeUtf8(
        m_body, piece.from, piece.to, m_pBuffer.get(), m_starts[k], found);
    for (const CCp932Bulk::SUnmapped& character : found.unmapped) {
      WriteCode(m_pBuffer.get() + character.textOffset, m_standInOf.at(character.cp));
    }
    WriteBlockPaired(at, at, written - m_starts[k], piece.edges, piece.pairs);
  } else {
    WriteBlockPaired(m_body.data() + piece.from, at, piece.to - piece.from, piece.edges,
                     piece.pairs);
  }
  CReadPages::LetGo(input);
}

}  // namespace grinmark
