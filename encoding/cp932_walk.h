// Walks over the characters of a code page 932 text for the encoders: a
// search for the first character that a test picks, and the loop that writes
// each character in another encoding. Internal to encoding/.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/byte_words.h"
#include "encoding/cp932_bulk.h"

namespace grinmark {

// The offset of the first character of cp932 (cut as CCp932Bulk::CodeAt cuts
// it) past ASCII for which picked(code, length, offset) holds, or npos. ASCII
// characters are never shown to picked, nor are runs of four double-byte
// characters whose codes fine(code) passes (fine must pass no code that
// picked picks; a fine that passes nothing shows picked every character).
template <class Picked, class Fine>
std::size_t FindCharacter(std::string_view cp932, Picked picked, Fine fine) {
  using namespace cp932_detail;
  const auto* const begin = reinterpret_cast<const unsigned char*>(cp932.data());
  const auto* const end = begin + cp932.size();
  for (const unsigned char* p = begin; p < end;) {
    if (end - p >= 8 && byte_words::IsAsciiWord(p)) {
      p += 8;
      continue;
    }
    if (end - p >= 8) {
      bool all = true;
      for (int k = 0; k < 4; ++k) {
        all &= (kByteClass[p[2 * k]] & kLeadClass) != 0;
        all &= (kByteClass[p[2 * k + 1]] & kTrailClass) != 0;
        all &= fine((unsigned(p[2 * k]) << 8) | p[2 * k + 1]);
      }
      if (all) {
        p += 8;
        continue;
      }
    }
    std::size_t length;
    const unsigned code = CCp932Bulk::CodeAt(p, end, length);
    if (code >= 0x80 && picked(code, length, std::size_t(p - begin))) {
      return std::size_t(p - begin);
    }
    p += length;
  }
  return std::string_view::npos;
}

template <class Picked>
std::size_t FindCharacter(std::string_view cp932, Picked picked) {
  return FindCharacter(cp932, picked, [](unsigned) { return false; });
}

// How many double-byte characters a run of EncodeEach takes at once.
inline constexpr std::size_t kEncodeRun = 4;

// Appends cp932 to out in an encoding that writes at most maxPerByte bytes
// for each code page 932 byte: ascii8(p, o) writes eight ASCII bytes at o and
// returns where it stopped; run(p, o) the kEncodeRun characters at p when
// they are the common double-byte ones of prose, returning where it stopped,
// or null, writing nothing, when they are not; put(code, length, o) one character,
// returning where it stopped, or null when the encoding cannot hold it.
// offsets as for CFileEncoding::Encode. Returns the offset of the first
// character it could not write (out then holds what came before it), or npos.
template <class Ascii8, class Run, class Put>
std::size_t EncodeEach(std::string_view cp932, std::size_t maxPerByte, std::string& out,
                       std::size_t* offsets, Ascii8 ascii8, Run run, Put put) {
  const std::size_t start = out.size();
  out.resize(start + maxPerByte * cp932.size());
  char* const first = out.data() + start;
  char* o = first;
  const auto* const begin = reinterpret_cast<const unsigned char*>(cp932.data());
  const auto* const end = begin + cp932.size();
  std::size_t bad = std::string_view::npos;
  for (const unsigned char* p = begin; p < end;) {
    if (!offsets && end - p >= 8 && byte_words::IsAsciiWord(p)) {
      o = ascii8(p, o);
      p += 8;
      continue;
    }
    if (!offsets && std::size_t(end - p) >= 2 * kEncodeRun) {
      if (char* const next = run(p, o)) {
        o = next;
        p += 2 * kEncodeRun;
        continue;
      }
    }
    std::size_t length;
    const unsigned code = CCp932Bulk::CodeAt(p, end, length);
    if (offsets) {
      const std::size_t at = std::size_t(p - begin);
      offsets[at] = std::size_t(o - first);
      if (length == 2) offsets[at + 1] = offsets[at];
    }
    char* const next = put(code, length, o);
    if (!next) {
      bad = std::size_t(p - begin);
      break;
    }
    o = next;
    p += length;
  }
  out.resize(start + std::size_t(o - first));
  if (offsets && bad == std::string_view::npos) offsets[cp932.size()] = out.size() - start;
  return bad;
}

}  // namespace grinmark
