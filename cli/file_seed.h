// The seed of one file in a run with -d or --in-place: it follows from the
// run's seed and the file's base name alone, so that a run over a folder, a run
// per file and a run spread over machines give each file the same seed.
#pragma once

#include <cstdint>
#include <string_view>

namespace grinmark {

// The 32-bit FNV-1a hash of bytes.
constexpr std::uint32_t Fnv1a32(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// MurmurHash3's finaliser: every bit of x reaches every bit of the result.
constexpr std::uint32_t Mix32(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

// Mix32(runSeed XOR Fnv1a32(baseName)).
constexpr std::uint32_t FileSeed(std::uint32_t runSeed, std::string_view baseName) {
  return Mix32(runSeed ^ Fnv1a32(baseName));
}

}  // namespace grinmark
