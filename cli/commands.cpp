#include "cli/commands.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "cli/cli_error.h"
#include "cli/cli_texts.h"
#include "cli/input_file.h"
#include "encoding/cp932_codec.h"
#include "encoding/file_encoding.h"
#include "engine/shift_jis.h"
#include "engine/smile_mode.h"
#include "engine/texts.h"
#include "transforms/filter_and_smile.h"
#include "transforms/html_export.h"
#include "transforms/selection_effects.h"

namespace grinmark {
namespace {

// A smile mode that reports through sink, reads UTF-8 smile-mode files and
// takes the frequency and masks of the command line.
void Prepare(CSmileMode& mode, const SCliOptions& options, CMessageSink& sink) {
  mode.SetMessageSink(&sink);
  mode.SetTextCodec(&CCp932Codec::Instance());
  mode.SetFrequency(options.frequency);
  if (!options.zenkaku.empty()) mode.SetZenkaku(options.zenkaku);
  if (!options.hankaku.empty()) mode.SetHankaku(options.hankaku);
}

// Loads the rules of path; a failure shows the loader's messages (and, for a
// file that it could not or would not read, the reason), then the load message.
// A file that loads without a rule is said so once, and the run goes on.
void LoadRules(CSmileMode& mode, const std::string& path, CMessageSink& sink) {
  const CModeLoadResult loaded = mode.LoadModeFile(path);
  if (loaded) {
    if (mode.RuleCount() == 0) sink.ShowMessage(cli_texts::NoRules(path));
    return;
  }
  if (loaded.BadLineNumber() == 0)
    sink.ShowMessage(cli_texts::CannotReadModeFile(path, loaded.Reason()));
  throw CCliError(EExitCode::kModeFile, texts::kModeLoadFailed);
}

// Moves the input's stand-ins off the codes that mode's masks and rules use,
// so that what it inserts comes out as itself.
void KeepStandInsApart(CEncodedText& input, const CSmileMode& mode, const std::string& path) {
  try {
    input.KeepStandInsApartFrom(mode.RuleAndMaskTexts(), {&input.Text()});
  } catch (const CEncodingError& error) {
    throw CCliError(EExitCode::kInput, cli_texts::FileFailure(DisplayName(path), error.what()));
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
void TakeOutputForm(const SCliOptions& options, CEncodedText& input) {
  if (options.to) input.SetEncoding(*options.to, false);
  if (options.lineEnds) input.SetLineEnds(*options.lineEnds);
}

SCommandOutput RunSmile(const SCliOptions& options, CEncodedText& input, CMessageSink& sink) {
  TakeOutputForm(options, input);
  CSmileMode mode;
  Prepare(mode, options, sink);
  LoadRules(mode, options.modeFile, sink);
  KeepStandInsApart(input, mode, options.input);
  CNullProgressSink progress;
  const SInputFilters filters{options.htmlCut, options.cppCut, options.returnCode};
  switch (FilterAndSmile(mode, filters, input.Text(), options.limit, progress)) {
    case ESmileResult::kSmiled:
      break;
    case ESmileResult::kPastCapacity:
      throw CCliError(EExitCode::kCapacity, texts::kCapacityExceeded);
    case ESmileResult::kOutOfMemory:
      throw CCliError(EExitCode::kInput, "");  // the pass has shown its message
  }

  if (options.places.empty()) return {};
  SCommandOutput output;
  output.places = PlacesText(mode.Places(), input);
  return output;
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

// The engine-text range of options.range (whole text when none). Offsets of a
// code page 932 file are those of the engine text.
std::pair<std::size_t, std::size_t> EngineRange(const SCliOptions& options,
                                                const CEncodedText& input) {
  const std::string& text = input.Text();
  if (!options.range) return {0, text.size()};
  const SByteRange range = *options.range;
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
  if (range.end > fileSize || !begin || !end || !IsBoundary(text, *begin) ||
      !IsBoundary(text, *end)) {
    throw UsageError(cli_texts::RangeOffBoundaries(range.begin, range.end, fileSize));
  }
  return {*begin, *end};
}

void ApplyEffect(CSmileMode& mode, ECommand command, std::string& piece) {
  if (piece.empty()) return;  // the effects work on a text of one byte or more
  switch (command) {
    case ECommand::kMask:
      MaskWith(mode, piece);
      break;
    case ECommand::kDelete:
      RandomDeleteWith(mode, piece);
      break;
    default:
      Reverse(piece);
      break;
  }
}

SCommandOutput RunEffect(const SCliOptions& options, CEncodedText& input, CMessageSink& sink) {
  CSmileMode mode;
  Prepare(mode, options, sink);
  if (options.command == ECommand::kMask) KeepStandInsApart(input, mode, options.input);
  const auto [begin, end] = EngineRange(options, input);
  TakeOutputForm(options, input);
  std::string& text = input.Text();
  if (begin == 0 && end == text.size()) {
    ApplyEffect(mode, options.command, text);
  } else {
    std::string piece = text.substr(begin, end - begin);
    ApplyEffect(mode, options.command, piece);
    text.replace(begin, end - begin, piece);
  }
  return {};
}

// The page's line ends are CR LF, as a text-mode file writes them, unless the
// result is written with LF line ends.
SCommandOutput RunHtml(const SCliOptions& options, CEncodedText& input) {
  TakeOutputForm(options, input);
  std::string& text = input.Text();
  CNullProgressSink progress;
  if (!ConvertToHTML(text, options.limit, progress, input.Encoding().HtmlCharset())) {
    throw CCliError(EExitCode::kCapacity, texts::kCapacityExceeded);
  }
  if (input.LineEnds() == ELineEnds::kCrLf) text = ToTextModeFile(text);
  return {};
}

}  // namespace

SCommandOutput RunCommand(const SCliOptions& options, CEncodedText& input, CMessageSink& sink) {
  switch (options.command) {
    case ECommand::kSmile:
      return RunSmile(options, input, sink);
    case ECommand::kHtml:
      return RunHtml(options, input);
    default:
      return RunEffect(options, input, sink);
  }
}

}  // namespace grinmark
