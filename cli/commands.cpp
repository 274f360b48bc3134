#include "cli/commands.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "base/shift_jis.h"
#include "cli/cli_error.h"
#include "cli/cli_texts.h"
#include "cli/input_file.h"
#include "cli/input_pieces.h"
#include "cli/whole_text_pieces.h"
#include "encoding/cp932_codec.h"
#include "encoding/file_encoding.h"
#include "engine/texts.h"
#include "transforms/filter_and_smile.h"
#include "transforms/html_export.h"
#include "transforms/selection_effects.h"

namespace grinmark {
namespace {

// Keeps the messages of the smile-mode loader, to be shown in one line with the file's name.
class CKeptMessages final : public CMessageSink {
 public:
  void ShowMessage(const std::string& text) override { m_strText += text; }
  const std::string& Text() const { return m_strText; }

 private:
  std::string m_strText;
};

// Shows the engine's messages about one file as "grinmark-cli: NAME: TEXT".
class CFileMessages final : public CMessageSink {
 public:
  CFileMessages(const std::string& name, CMessageSink& out) : m_strName(name), m_out(out) {}
  void ShowMessage(const std::string& text) override {
    m_out.ShowMessage(cli_texts::FileFailure(m_strName, text));
  }

 private:
  const std::string& m_strName;
  CMessageSink& m_out;
};

// Loads the rules of path into mode. A file that does not load throws the
// smile-mode file error in one line: the file, the loader's message or the
// reason, and what to do. A file without rules is said so once with report.
void LoadRules(CSmileMode& mode, const std::string& path, CMessageSink& messages, bool report) {
  CKeptMessages kept;
  mode.SetMessageSink(&kept);
  const CModeLoadResult loaded = mode.LoadModeFile(path);
  mode.SetMessageSink(&messages);  // kept ends here
  if (loaded) {
    if (report && mode.RuleCount() == 0)
      messages.ShowMessage(cli_texts::FileFailure(path, cli_texts::kNoRules));
    return;
  }
  const std::string text =
      loaded.BadLineNumber() != 0
          ? kept.Text() + texts::kModeLoadFailed + cli_texts::BadLineHint(loaded.BadLineNumber())
          : texts::kModeLoadFailed + cli_texts::ModeUnreadableHint(loaded.Reason());
  throw CCliError(EExitCode::kModeFile, cli_texts::FileFailure(path, text));
}

// Moves the input's stand-ins off the codes that mode's masks and rules use,
// so that what it inserts comes out as itself.
void KeepStandInsApart(CEncodedText& input, const CSmileMode& mode, const std::string& name) {
  try {
    input.KeepStandInsApartFrom(mode.RuleAndMaskTexts(), {&input.Text()});
  } catch (const CEncodingError& error) {
    throw CCliError(EExitCode::kInput, cli_texts::FileFailure(name, error.what()));
  }
}

// The lines of --places: each place's offset and length in the written file.
// Only the places' own ends are converted, so that the cost follows the
// count of places, not the length of the text. The places of one pass lie in
// order and apart, so their ends come ascending, as the conversion takes them.
std::string PlacesText(const std::vector<SSmiledPlace>& places, const CEncodedText& input) {
  std::vector<std::size_t> ends;
  ends.reserve(2 * places.size());
  for (const SSmiledPlace& place : places) {
    ends.push_back(place.start);
    ends.push_back(place.start + place.length);
  }
  input.FileOffsets(input.Text(), ends);
  std::string lines;
  for (std::size_t i = 0; i < places.size(); ++i) {
    lines +=
        std::to_string(ends[2 * i]) + ' ' + std::to_string(ends[2 * i + 1] - ends[2 * i]) + '\n';
  }
  return lines;
}

// Sets what the result is written as: the encoding of --to (without a
// byte-order mark) and the line ends of --line-ends, where given.
void TakeOutputForm(const SRunSettings& settings, CEncodedText& input) {
  if (settings.to) input.SetEncoding(*settings.to, false);
  if (settings.lineEnds) input.SetLineEnds(*settings.lineEnds);
}

// The capacity error of a result that would pass what (of the limit).
CCliError PastCapacity(const std::string& name, const std::string& what, std::size_t limit) {
  return CCliError(EExitCode::kCapacity,
                   cli_texts::FileFailure(
                       name, texts::kCapacityExceeded + cli_texts::CapacityHint(what, limit)));
}

// Character boundaries of a code page 932 text, as the effects step over it.
bool IsBoundary(const std::string& text, std::size_t offset) {
  std::size_t pos = 0;
  while (pos < offset) pos += StepAt(text, pos);
  return pos == offset || offset == text.size();
}

// The engine-text offset of a byte offset of a UTF-8 input file, given the
// file offset of every engine byte; nullopt when it is not at a character
// boundary.
std::optional<std::size_t> EngineOffset(const std::vector<std::size_t>& fileOffsets,
                                        std::size_t fileOffset) {
  if (fileOffset == 0) return 0;
  const auto it = std::lower_bound(fileOffsets.begin(), fileOffsets.end(), fileOffset);
  if (it == fileOffsets.end() || *it != fileOffset) return std::nullopt;
  return static_cast<std::size_t>(it - fileOffsets.begin());
}

// The engine-text range of --range (whole text when none). Offsets of a
// code page 932 file are those of the engine text.
std::pair<std::size_t, std::size_t> EngineRange(const SRunSettings& settings,
                                                const CEncodedText& input) {
  const std::string& text = input.Text();
  if (!settings.range) return {0, text.size()};
  const SByteRange range = *settings.range;
  std::optional<std::size_t> begin = range.begin;
  std::optional<std::size_t> end = range.end;
  std::size_t fileSize = text.size();
  if (!input.Encoding().IsIdentity()) {
    std::vector<std::size_t> fileOffsets;
    input.ToFile(text, fileOffsets);
    fileSize = fileOffsets.back();
    begin = EngineOffset(fileOffsets, range.begin);
    end = EngineOffset(fileOffsets, range.end);
  }
  if (range.end > fileSize)
    throw UsageError(cli_texts::RangePastEnd(range.begin, range.end, fileSize));
  if (!begin || !end || !IsBoundary(text, *begin) || !IsBoundary(text, *end)) {
    throw UsageError(cli_texts::RangeOffBoundaries(range.begin, range.end, fileSize));
  }
  return {*begin, *end};
}

void ApplyEffect(CSmileMode& mode, ECommand command, std::string& piece, CRandomSource& random) {
  switch (command) {
    case ECommand::kMask:
      ApplySelectionEffect(ESelectionEffect::kMask, mode, piece, random);
      break;
    case ECommand::kDelete:
      ApplySelectionEffect(ESelectionEffect::kRandomDelete, mode, piece, random);
      break;
    case ECommand::kReverse:
      ApplySelectionEffect(ESelectionEffect::kReverse, mode, piece, random);
      break;
    case ECommand::kSmile:
    case ECommand::kHtml:
      break;  // not effects: Run hands them to their own steps
  }
}

}  // namespace

CFileCommand::CFileCommand(const SRunSettings& settings, CMessageSink& messages, bool report)
    : m_settings(settings), m_messages(messages) {
  m_mode.Prepare(&messages, &CCp932Codec::Instance());
  m_mode.SetFrequency(settings.frequency);
  if (!settings.zenkaku.empty()) m_mode.SetZenkaku(settings.zenkaku);
  if (!settings.hankaku.empty()) m_mode.SetHankaku(settings.hankaku);
  if (settings.command == ECommand::kSmile) LoadRules(m_mode, settings.modeFile, messages, report);
}

SCommandOutput CFileCommand::Run(const std::string& name, CEncodedText& input,
                                 CRandomSource& random, CProgressSink& progress) {
  CFileMessages messages(name, m_messages);
  m_mode.SetMessageSink(&messages);
  m_mode.ClearPlaces();
  switch (m_settings.command) {
    case ECommand::kSmile:
      return RunSmile(name, input, random, progress);
    case ECommand::kHtml:
      return RunHtml(name, input, progress);
    case ECommand::kMask:
    case ECommand::kDelete:
    case ECommand::kReverse:
      break;
  }
  return RunEffect(name, input, random);
}

bool CFileCommand::TakesInPieces(CEncodedText& input) const {
  if (!SmilesWithoutLimit()) return false;
  TakeOutputForm(m_settings, input);
  return input.WritesAnyResult();
}

SCommandOutput CFileCommand::SmileInPieces(const std::string& name, CEncodedText&& input,
                                           CRandomSource& random, CProgressSink& progress,
                                           const ByteSink& write, const SPipelineSizes& sizes) {
  TakeOutputForm(m_settings, input);
  KeepStandInsApart(input, m_mode, name);
  RunInputFilters({m_settings.htmlCut, m_settings.cppCut, m_settings.returnCode}, input.Text(),
                  m_settings.limit, progress);
  // The text, decoded and filtered before the pass, is the one source; a source
  // that decodes ahead is SourceAhead's.
  CWholeTextPieces source(std::move(input), sizes.pieceBytes);
  return SmileOver(name, source, random, progress, write, sizes);
}

std::unique_ptr<CTextPieces> CFileCommand::SourceAhead(std::string_view bytes,
                                                       const std::string& name,
                                                       const SPipelineSizes& sizes) {
  if (!SmilesWithoutLimit()) return nullptr;
  std::unique_ptr<CDecodedPieces> pieces =
      PlanInputPieces(bytes, name, m_settings, m_mode, sizes.pieceBytes);
  if (!pieces || !TakesInPieces(pieces->Form())) return nullptr;
  return pieces;
}

SCommandOutput CFileCommand::SmileOver(const std::string& name, CTextPieces& source,
                                       CRandomSource& random, CProgressSink& progress,
                                       const ByteSink& write, const SPipelineSizes& sizes) {
  CFileMessages messages(name, m_messages);
  m_mode.SetMessageSink(&messages);
  m_mode.ClearPlaces();
  progress.SetCaption(texts::kCaptionSmile);
  SCommandOutput output;
  output.places = grinmark::SmileInPieces(source, m_mode, random, write, !m_settings.places.empty(),
                                          sizes, progress);
  return output;
}

SCommandOutput CFileCommand::RunSmile(const std::string& name, CEncodedText& input,
                                      CRandomSource& random, CProgressSink& progress) {
  TakeOutputForm(m_settings, input);
  KeepStandInsApart(input, m_mode, name);
  const SInputFilters filters{m_settings.htmlCut, m_settings.cppCut, m_settings.returnCode};
  switch (FilterAndSmile(m_mode, filters, input.Text(), m_settings.limit, progress, random)) {
    case ESmileResult::kSmiled:
      break;
    case ESmileResult::kPastCapacity:
      throw PastCapacity(name, "half of", m_settings.limit);
  }

  if (m_settings.places.empty()) return {};
  SCommandOutput output;
  output.places = PlacesText(m_mode.Places(), input);
  return output;
}

SCommandOutput CFileCommand::RunEffect(const std::string& name, CEncodedText& input,
                                       CRandomSource& random) {
  if (m_settings.command == ECommand::kMask) KeepStandInsApart(input, m_mode, name);
  const auto [begin, end] = EngineRange(m_settings, input);
  TakeOutputForm(m_settings, input);
  std::string& text = input.Text();
  if (begin == 0 && end == text.size()) {
    ApplyEffect(m_mode, m_settings.command, text, random);
  } else {
    std::string piece = text.substr(begin, end - begin);
    ApplyEffect(m_mode, m_settings.command, piece, random);
    text.replace(begin, end - begin, piece);
  }
  return {};
}

// The page's line ends are CR LF, as a text-mode file writes them, unless the
// result is written with LF line ends.
SCommandOutput CFileCommand::RunHtml(const std::string& name, CEncodedText& input,
                                     CProgressSink& progress) {
  TakeOutputForm(m_settings, input);
  if (!ConvertToHTMLFile(input.Text(), m_settings.limit, progress, input.Encoding().HtmlCharset(),
                         input.LineEnds() == ELineEnds::kCrLf)) {
    throw PastCapacity(name, "three times", m_settings.limit);
  }
  return {};
}

}  // namespace grinmark
