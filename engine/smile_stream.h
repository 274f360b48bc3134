// The smile pass over a text that other threads fill piece by piece: each piece
// is scanned as soon as it and the bytes after it are final, the walk follows
// on the calling thread, and every finished stretch of the result is handed on
// while the rest is still walked. For the same rules, frequency and draws the
// result is byte for byte CSmilePass::Smile's on the whole text, whatever the
// pieces and stretches.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/random_source.h"
#include "engine/smiled_place.h"

namespace grinmark {

class CRuleSet;
class CSmileMode;

// A finished stretch of the result: the input bytes [begin, end) of the text
// with the replacements the walk made in them. Consecutive stretches join
// without a gap; the first begins at 0, the last ends at the text's length.
// A stretch ends only where the position is a character start of the input
// and of the result alike whatever came before (the byte before it cannot
// be a lead byte), is not right after a CR, and is neither inside nor at either
// end of a replacement, so that each stretch can be converted on its own.
struct SSmiledStretch {
  struct SEdit {
    std::size_t pos;               // where the replaced bytes begin in the input
    std::size_t matched;           // how many input bytes they are
    std::string_view replacement;  // what replaces them (a view into the mode's rules)
  };
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t outBegin = 0;  // where the stretch begins in the result
  // In order, each beginning within [begin, end); the last stretch's may also
  // begin at end (a rule of no bytes matches at the text's end).
  std::vector<SEdit> edits;

  // The stretch's length in the result.
  std::size_t OutLength() const;
  // Appends the stretch's result (text's bytes [begin, end) with the edits made) to out.
  void AppendResult(std::string_view text, std::string& out) const;
  // The smiled places of the stretch's edits, as the whole pass lists them (result offsets).
  void AppendPlaces(std::vector<SSmiledPlace>& places) const;
};

class CSmileStream {
 public:
  // The pass of rules at frequency over text, whose bytes other
  // threads write piece by piece: text.size() is its final length, and
  // text.data()[text.size()] must read as 0 once the last piece is final.
  // pieceStarts are the ascending starts of the pieces (the first 0), each a
  // position where the byte before cannot be a lead byte, and each piece
  // shorter than 2 GiB (else std::length_error). rules and random must outlive
  // the stream, and the rules must not change; the draws are taken from
  // random, and random holds the state after the last draw once Walk has returned.
  CSmileStream(const CRuleSet& rules, int frequency, std::string_view text,
               std::vector<std::size_t> pieceStarts, CRandomSource& random);
  // The same with mode's rules and frequency.
  CSmileStream(const CSmileMode& mode, std::string_view text, std::vector<std::size_t> pieceStarts,
               CRandomSource& random);
  ~CSmileStream();
  CSmileStream(const CSmileStream&) = delete;
  CSmileStream& operator=(const CSmileStream&) = delete;

  // Says that the bytes of piece k are final; once a piece. Safe from any
  // thread; scans, on the calling thread, the pieces that this makes
  // scannable (a piece, and the bytes that the pass reads after it: a few
  // more than the longest pattern). Throws std::bad_alloc, failing the
  // stream as Fail does.
  void PieceReady(std::size_t k);
  // Says that filling the text failed: Walk, waiting or not, throws error
  // (the first one given) before it returns.
  void Fail(std::exception_ptr error);

  // Walks the whole text on the calling thread as its pieces become ready and
  // hands each finished stretch (about stretchBytes of input long, more where
  // a cut cannot be made) to take, in order, from the calling thread. Where the
  // walk must wait for a piece it first calls help, which does some pending work
  // (filling a piece, converting a stretch) and returns false when there is none,
  // so that the pass also runs when there are no other threads. Throws what take,
  // help or Fail throw, and std::bad_alloc; the walk ends there.
  void Walk(const std::function<void(SSmiledStretch&&)>& take, std::size_t stretchBytes,
            const std::function<bool()>& help);

 private:
  struct SState;
  std::unique_ptr<SState> m_pState;
};

}  // namespace grinmark
