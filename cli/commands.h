// The operations of grinmark-cli on a decoded input: smile, the three
// selection effects and the HTML export, each leaving its result in the input's text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cli/run_settings.h"
#include "cli/smile_pipeline.h"
#include "encoding/encoded_text.h"
#include "engine/message_sink.h"
#include "engine/progress_sink.h"
#include "engine/random_source.h"
#include "engine/smile_mode.h"

namespace grinmark {

struct SCommandOutput {
  std::string places;  // "START LENGTH" lines; empty unless asked for
};

// The subcommand of a run, ready to work on one file after another on one
// thread: the smile mode with the run's settings and, for smile, its rules.
class CFileCommand {
 public:
  // Prepares the subcommand of settings, which must outlive this object. For
  // smile, loads the smile-mode file; a file that does not load throws
  // CCliError (smile-mode file) with the message naming it. With report, a
  // file without rules is said so on messages.
  CFileCommand(const SRunSettings& settings, CMessageSink& messages, bool report);
  // Not copyable: the mode holds the rules.
  CFileCommand(const CFileCommand&) = delete;
  CFileCommand& operator=(const CFileCommand&) = delete;

  // Runs the subcommand on input, read from the file name names in messages
  // (changing its text, which then holds the result), drawing from random as
  // the caller seeded it.
  // Messages of the engine go to messages, naming the file; the captions of
  // its steps to progress. Throws CCliError for a result past its capacity
  // and a range that does not fit the input.
  SCommandOutput Run(const std::string& name, CEncodedText& input, CRandomSource& random,
                     CProgressSink& progress);

  // Whether input goes through SmileInPieces: a smile without --limit whose
  // result is written in an encoding that holds every character it may
  // contain, so that writing cannot fail halfway. A smile's input is given
  // the form it is written in (--to, --line-ends) here already.
  bool TakesInPieces(CEncodedText& input) const;
  // Runs the smile as Run does, but hands the result's file bytes to write
  // while the pass walks (see smile_pipeline.h, whose sizes are used). Throws
  // CCliError for stand-ins that cannot be kept apart, CEncodingError for a
  // character the output cannot hold (its offset in the output), what write
  // throws and std::bad_alloc.
  SCommandOutput SmileInPieces(const std::string& name, CEncodedText&& input, CRandomSource& random,
                               CProgressSink& progress, const ByteSink& write,
                               const SPipelineSizes& sizes = {});
  // The source of a smile that goes through SmileInPieces straight from the
  // input's bytes (the file name names, read as 0 right after its end), its
  // text decoded and filtered ahead piece by piece, in the form it is written
  // in; null where the input is decoded whole first. Throws CCliError naming
  // the file, before any piece is made, for bytes that do not decode and
  // stand-ins that cannot be kept apart.
  std::unique_ptr<CTextPieces> SourceAhead(std::string_view bytes, const std::string& name,
                                           const SPipelineSizes& sizes = {});
  // SmileInPieces over source, whose text is final as its pieces are made.
  SCommandOutput SmileOver(const std::string& name, CTextPieces& source, CRandomSource& random,
                           CProgressSink& progress, const ByteSink& write,
                           const SPipelineSizes& sizes = {});

 private:
  // A smile without --limit: the runs that may go through SmileInPieces.
  bool SmilesWithoutLimit() const {
    return m_settings.command == ECommand::kSmile && !m_settings.HasLimit();
  }
  SCommandOutput RunSmile(const std::string& name, CEncodedText& input, CRandomSource& random,
                          CProgressSink& progress);
  SCommandOutput RunEffect(const std::string& name, CEncodedText& input, CRandomSource& random);
  SCommandOutput RunHtml(const std::string& name, CEncodedText& input, CProgressSink& progress);

  const SRunSettings& m_settings;
  CMessageSink& m_messages;
  CSmileMode m_mode;
};

}  // namespace grinmark
