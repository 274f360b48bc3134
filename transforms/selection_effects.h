// The selection effects: masking, random deletion and reversal of a piece of
// code page 932 text, as the document's commands and the batch front end apply
// them to a selection or a range. Tab, LF, CR and space are never masked or
// deleted and draw no number; a lead byte at the very end is one character.
#pragma once

#include <string>
#include <string_view>

#include "engine/random_source.h"
#include "engine/smile_mode.h"

namespace grinmark {

// Draws a number (0..32767) from random, as the caller seeded it, for each other
// character and masks it when the number modulo 100 is at most frequency: a
// double-byte character by zenkaku (two bytes; the full-width space is spared
// but still draws), any other by hankaku (one byte). False, with text unchanged
// and nothing drawn, when a mask has another length (CSmileMode::RepairMasks
// puts the defaults in their place).
bool Mask(std::string& text, std::string_view zenkaku, std::string_view hankaku, int frequency,
          CRandomSource& random);

// Deletes each other character whose number drawn from random modulo 100 is
// at most frequency. Always true.
bool RandomDelete(std::string& text, int frequency, CRandomSource& random);

// Reverses the order of the characters, keeping CR LF line ends in their
// order. Draws nothing. Always true.
bool Reverse(std::string& text);

// Mask and RandomDelete as the commands run them: with mode's masks and
// frequency. Masks of the wrong length are first repaired in mode, which keeps them.
bool MaskWith(CSmileMode& mode, std::string& text, CRandomSource& random);
bool RandomDeleteWith(const CSmileMode& mode, std::string& text, CRandomSource& random);

enum class ESelectionEffect { kMask, kRandomDelete, kReverse };

// Applies effect to text as the front ends run it on a selection or a range:
// nothing on an empty text, which the effects do not take; mask and random
// deletion with mode's masks and frequency, drawing from random.
void ApplySelectionEffect(ESelectionEffect effect, CSmileMode& mode, std::string& text,
                          CRandomSource& random);

}  // namespace grinmark
