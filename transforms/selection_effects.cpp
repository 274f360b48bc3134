#include "transforms/selection_effects.h"

#include <cstddef>
#include <string>

#include "base/shift_jis.h"

namespace grinmark {
namespace {

// Tab, LF, CR and space are never masked or deleted and draw no number.
bool IsPassedOver(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool IsFullWidthSpace(const std::string& text, std::size_t p) {
  return text[p] == '\x81' && text[p + 1] == '\x40';
}

// Bytes of the character at p: 2 at a lead byte that has a byte after it,
// else 1 (a lead byte at the very end counts as a single-byte character).
std::size_t CharLength(const std::string& text, std::size_t p) {
  return IsLeadByte(text[p]) && p + 1 < text.size() ? 2 : 1;
}

}  // namespace

bool Mask(std::string& text, std::string_view zenkaku, std::string_view hankakuMask, int frequency,
          CRandomSource& random) {
  if (zenkaku.size() != 2 || hankakuMask.size() != 1) return false;
  const char hankaku = hankakuMask[0];
  for (std::size_t p = 0; p < text.size();) {
    if (IsPassedOver(text[p])) {
      ++p;
      continue;
    }
    const std::size_t length = CharLength(text, p);
    // The draw comes first, so a full-width space uses up a number too.
    const bool hit = random.Draw() % 100 <= frequency;
    if (length == 2) {
      if (hit && !IsFullWidthSpace(text, p)) {
        text[p] = zenkaku[0];
        text[p + 1] = zenkaku[1];
      }
    } else if (hit) {
      text[p] = hankaku;
    }
    p += length;
  }
  return true;
}

bool RandomDelete(std::string& text, int frequency, CRandomSource& random) {
  // Kept characters are compacted towards the start: o is where the next one goes.
  std::size_t o = 0;
  for (std::size_t p = 0; p < text.size();) {
    const std::size_t length = IsPassedOver(text[p]) ? 1 : CharLength(text, p);
    const bool keep = IsPassedOver(text[p]) || random.Draw() % 100 > frequency;
    if (keep) {
      for (std::size_t k = 0; k < length; ++k) text[o++] = text[p + k];
    }
    p += length;
  }
  text.resize(o);
  return true;
}

bool Reverse(std::string& text) {
  const std::size_t n = text.size();
  std::string reversed(n, '\0');
  for (std::size_t p = 0; p < n;) {
    const std::size_t length = CharLength(text, p);
    reversed.replace(n - p - length, length, text, p, length);
    p += length;
  }
  // Reversed CR LF line ends read LF CR: turn each such pair back, left to right.
  for (std::size_t p = 0; p + 1 < n;) {
    if (reversed[p] == '\n' && reversed[p + 1] == '\r') {
      reversed[p] = '\r';
      reversed[p + 1] = '\n';
      p += 2;
    } else {
      ++p;
    }
  }
  text.swap(reversed);
  return true;
}

bool MaskWith(CSmileMode& mode, std::string& text, CRandomSource& random) {
  mode.RepairMasks();
  return Mask(text, mode.Zenkaku(), mode.Hankaku(), mode.Frequency(), random);
}

bool RandomDeleteWith(const CSmileMode& mode, std::string& text, CRandomSource& random) {
  return RandomDelete(text, mode.Frequency(), random);
}

void ApplySelectionEffect(ESelectionEffect effect, CSmileMode& mode, std::string& text,
                          CRandomSource& random) {
  if (text.empty()) return;
  switch (effect) {
    case ESelectionEffect::kMask:
      MaskWith(mode, text, random);
      break;
    case ESelectionEffect::kRandomDelete:
      RandomDeleteWith(mode, text, random);
      break;
    case ESelectionEffect::kReverse:
      Reverse(text);
      break;
  }
}

}  // namespace grinmark
