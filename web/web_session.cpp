/*
 * Keeps one text with its smile rules and a single undo step, and runs opening, smiling, effects
 * and saving on them. Operations that can fail return a message, empty on success, while notes
 * that don't stop the work gather in m_messages until taken. The text is held as bytes, but
 * callers speak in UTF-16 units, so a lazily built table translates between the two. Whatever
 * replaces the text must call ForgetShown, or positions would be looked up in the old table.
 * Smiled places are byte ranges in m_mode and have to change together with the text.
 */
#include "web/web_session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <utility>

#include "encoding/cp932_codec.h"
#include "encoding/encoding_table.h"
#include "encoding/file_encoding.h"
#include "encoding/shown_text.h"
#include "engine/settings_keys.h"
#include "engine/texts.h"
#include "transforms/filter_and_smile.h"
#include "transforms/html_export.h"
#include "transforms/selection_effects.h"

namespace grinmark {
namespace {

// No limit on the text but memory, as grinmark-cli runs without --limit.
constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

// Where a dropped smile-mode file is put for the loader, which reads a path.
const char kRulesFolder[] = "/rules";
const char kRulesFile[] = "dropped.sml";

}  // namespace

// Messages are joined by line feeds, with none before the first, so several from one operation
// survive until Take.
void CKeptMessages::ShowMessage(const std::string& text) {
  if (!m_strText.empty()) m_strText += '\n';
  m_strText += text;
}

// The swap leaves the store empty, so each message is handed out once.
std::string CKeptMessages::Take() {
  std::string text;
  text.swap(m_strText);
  return text;
}

CWebSession::CWebSession()
    : m_bHtmlCut(keys::kDefaultHTMLCut != 0),
      m_bCppCut(keys::kDefaultCPPCut != 0),
      m_bReturnCode(keys::kDefaultReturnCode != 0) {
  // Both modes report to the same store; they are prepared before UseBuiltInRules loads anything
  // into m_mode.
  for (CSmileMode* mode : {&m_mode, &m_undoMode})
    mode->Prepare(&m_messages, &CCp932Codec::Instance());
  m_mode.SetFrequency(keys::kDefaultFrequency);
  UseBuiltInRules();
  ForgetShown();
}

std::string CWebSession::OpenFile(std::string_view bytes) {
  if (std::string failure = Open(bytes, nullptr); !failure.empty()) return failure;
  // npos means that no bad byte was met. These notes go to m_messages rather than the return
  // value, because the text has been opened all the same.
  if (m_text.FirstBadOffset() != std::string_view::npos) {
    m_messages.ShowMessage(BadBytesPassedMessage(m_text.Encoding(), m_text.FirstBadOffset()));
  }
  if (m_text.IsGuess()) m_messages.ShowMessage(NoEncodingFitsMessage());
  return "";
}

std::string CWebSession::OpenTyped(std::string_view utf8) {
  return Open(utf8, CEncodingTable::Find("UTF-8"));
}

std::string CWebSession::Open(std::string_view bytes, const CFileEncoding* encoding) {
  try {
    // FromFile finishes before Take starts, so when it throws, the previous text, its places and
    // its undo step remain.
    Take(CEncodedText::FromFile(bytes, encoding));
  } catch (const CEncodingError& error) {
    return error.what();
  } catch (const std::bad_alloc&) {
    return texts::kOutOfMemory;
  }
  return "";
}

void CWebSession::Take(CEncodedText&& text) {
  m_text = std::move(text);
  m_strUndoText.clear();
  m_bCanUndo = false;
  // The old places are byte offsets into the replaced text and would point at unrelated
  // characters.
  m_mode.ClearPlaces();
  ForgetShown();
}

std::string CWebSession::LoadRules(std::string_view bytes) {
  std::error_code ignored;
  std::filesystem::create_directories(kRulesFolder, ignored);
  const std::string path = std::string(kRulesFolder) + "/" + kRulesFile;
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Loaded into a mode of its own, so that a file that fails leaves the rules in use.
  CSmileMode loaded;
  CKeptMessages lineMessages;
  loaded.Prepare(&lineMessages, &CCp932Codec::Instance());
  const CModeLoadResult result = loaded.LoadModeFile(path);
  // Removed before the result is examined, so the file goes after a failed load as well as a good
  // one.
  std::filesystem::remove(path, ignored);
  if (!result) {
    std::string text = lineMessages.Take();
    if (!text.empty()) text += '\n';
    text += texts::kModeLoadFailed;
    // The system's reason where no line is to blame (a file that cannot be stored here).
    if (result.BadLineNumber() == 0) text += "\n" + result.Reason();
    return text;
  }
  m_mode.CopyRulesFrom(loaded);
  return "";
}

void CWebSession::UseBuiltInRules() { m_mode.LoadModeFile(keys::kBuiltInModePath); }

std::string CWebSession::ModeName() const {
  return CCp932Codec::Instance().Cp932ToUtf8(m_mode.ModeName());
}

void CWebSession::SetFilters(bool htmlCut, bool cppCut, bool returnCode) {
  m_bHtmlCut = htmlCut;
  m_bCppCut = cppCut;
  m_bReturnCode = returnCode;
}

bool CWebSession::SetMasks(std::string_view zenkaku, std::string_view hankaku) {
  const CCp932Codec& codec = CCp932Codec::Instance();
  const std::optional<std::string> full =
      zenkaku.empty() ? keys::kDefaultZenkakuCp932 : codec.Utf8ToCp932(zenkaku);
  const std::optional<std::string> half =
      hankaku.empty() ? keys::kDefaultHankaku : codec.Utf8ToCp932(hankaku);
  // Both masks are converted before either is set, so a failed conversion changes neither. Length
  // is not checked here; MaskWith repairs the masks before using them.
  if (!full || !half) return false;
  m_mode.SetZenkaku(*full);
  m_mode.SetHankaku(*half);
  return true;
}

std::string CWebSession::KeepStandInsApart() {
  try {
    m_text.KeepStandInsApartFrom(m_mode.RuleAndMaskTexts(), {&m_text.Text(), &m_strUndoText});
  } catch (const CEncodingError& error) {
    return error.what();
  }
  return "";
}

void CWebSession::TakeUndoSnapshot() {
  m_strUndoText = m_text.Text();
  m_undoMode.CopyPlacesFrom(m_mode);
  m_bCanUndo = true;
}

std::string CWebSession::Smile(std::uint32_t seed, CProgressSink& progress) {
  // Runs before the working copy is made, so the pass starts from the text as this call leaves it.
  if (std::string failure = KeepStandInsApart(); !failure.empty()) return failure;
  CSmileMode places;  // the places before, kept until the pass has succeeded
  places.CopyPlacesFrom(m_mode);
  m_mode.ClearPlaces();
  std::string text;
  ESmileResult result = ESmileResult::kPastCapacity;
  try {
    // The pass works on a copy, so a failure needs only the places put back.
    text = m_text.Text();
    CRandomSource random(seed);
    result = FilterAndSmile(m_mode, {m_bHtmlCut, m_bCppCut, m_bReturnCode}, text, kNoLimit,
                            progress, random);
  } catch (const std::bad_alloc&) {
    m_mode.CopyPlacesFrom(places);
    return texts::kOutOfMemory;
  }
  if (result != ESmileResult::kSmiled) {
    m_mode.CopyPlacesFrom(places);
    return texts::kCapacityExceeded;
  }
  // Two swaps rotate the strings without copying: the old text becomes the undo text, the smiled
  // one becomes current, and the former undo text ends up in the local and is dropped.
  m_strUndoText.swap(m_text.Text());
  m_undoMode.CopyPlacesFrom(places);
  m_bCanUndo = true;
  m_text.Text().swap(text);
  ForgetShown();
  return "";
}

std::string CWebSession::ApplyEffect(ESelectionEffect effect, std::size_t from, std::size_t to,
                                     std::uint32_t seed) {
  if (effect == ESelectionEffect::kMask) {
    if (std::string failure = KeepStandInsApart(); !failure.empty()) return failure;
  }
  // The ends may come in either order: from 7, to 3 gives the range 3 to 7.
  const std::size_t start = ByteAt(std::min(from, to));
  const std::size_t end = ByteAt(std::max(from, to));
  // An empty range returns before the snapshot, so the earlier undo step stays available.
  if (start == end) return "";
  try {
    std::string& text = m_text.Text();
    std::string piece = text.substr(start, end - start);
    CRandomSource random(seed);
    ApplySelectionEffect(effect, m_mode, piece, random);
    // Taken after the effect has run on the piece but before the text changes, so it holds the
    // state to return to.
    TakeUndoSnapshot();
    text.replace(start, end - start, piece);
    // start and end are offsets before the edit; the piece may be shorter after random deletion,
    // so later places have to shift by the difference.
    m_mode.MovePlacesWithEdit(start, end, piece.size());
  } catch (const std::bad_alloc&) {
    return texts::kOutOfMemory;  // the text is as it was
  }
  ForgetShown();
  return "";
}

// One level deep: a second call in a row returns false. Text and places come back, but rules,
// masks and frequency stay as they are now.
bool CWebSession::Undo() {
  if (!m_bCanUndo) return false;
  m_text.Text().swap(m_strUndoText);
  m_mode.CopyPlacesFrom(m_undoMode);
  m_strUndoText.clear();
  m_bCanUndo = false;
  ForgetShown();
  return true;
}

void CWebSession::ForgetShown() { m_bShown = false; }

void CWebSession::DecodeShown() const {
  if (m_bShown) return;
  m_bShown = true;
  const std::string& text = m_text.Text();
  // Sized for the worst case of one unit per byte, then trimmed. "A" plus one double-byte
  // character is 3 bytes: room for 3 units and 4 offsets, cut to 2 units with offsets 0, 1, 3.
  m_units.resize(text.size());
  m_posByte.resize(text.size() + 1);
  const std::size_t units =
      CShownText::Decode(text, &m_text.StandIns(), m_units.data(), m_posByte.data());
  m_units.resize(units);
  m_posByte.resize(units + 1);
}

const std::vector<char16_t>& CWebSession::ShownUnits() const {
  DecodeShown();
  return m_units;
}

std::size_t CWebSession::ByteAt(std::size_t unit) const {
  DecodeShown();
  // A unit past the end is clamped to the extra last entry, the end of the text.
  return m_posByte[std::min(unit, m_units.size())];
}

std::size_t CWebSession::UnitAt(std::size_t byte) const {
  DecodeShown();
  return CShownText::PosOf(m_posByte.data(), m_units.size(), byte);
}

std::vector<std::uint32_t> CWebSession::PlaceUnits() const {
  std::vector<std::uint32_t> units;
  units.reserve(2 * m_mode.Places().size());
  // Start and end alternate in one flat list: in that 3-byte text, a place at byte 1 of length 2
  // gives 1, 2.
  for (const SSmiledPlace& place : m_mode.Places()) {
    units.push_back(static_cast<std::uint32_t>(UnitAt(place.start)));
    units.push_back(static_cast<std::uint32_t>(UnitAt(place.start + place.length)));
  }
  return units;
}

bool CWebSession::NextPlace(std::size_t at, bool down, std::size_t& from, std::size_t& to) {
  const std::size_t caret = ByteAt(at);
  const std::optional<SSmiledPlace> place =
      down ? m_mode.FindNextPlace(caret) : m_mode.FindPrevPlace(caret);
  // from and to are left untouched when no place is found.
  if (!place) return false;
  from = UnitAt(place->start);
  to = UnitAt(place->start + place->length);
  return true;
}

std::string CWebSession::FileBytes() const { return m_text.ToFile(m_text.Text()); }

// The page's line ends are CR LF, as a text-mode file writes them, unless the
// text is written with LF line ends.
std::string CWebSession::HtmlBytes(CProgressSink& progress) const {
  // The conversion changes its argument, so it gets a copy and the session's text stays as it is.
  std::string page = m_text.Text();
  ConvertToHTMLFile(page, kNoLimit, progress, m_text.Encoding().HtmlCharset(),
                    m_text.LineEnds() == ELineEnds::kCrLf);
  return m_text.ToFile(page);
}

}  // namespace grinmark
