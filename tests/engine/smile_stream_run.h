// The smile pass as a stream over a text whose pieces are made while it
// walks, for the tests and fuzzing that compare it with the whole-text pass.
#pragma once

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/parallel_pieces.h"
#include "base/shift_jis.h"
#include "engine/random_source.h"
#include "engine/smile_mode.h"
#include "engine/smile_stream.h"
#include "tests/engine/test_support.h"

namespace grinmark::testing {

// How the pieces of the text get made while the stream walks.
enum class EFill {
  kByHelp,     // only by the walk's help, in a shuffled order, on one thread
  kOnThreads,  // by workers in a shuffled order; help does nothing
};

// A text cut into pieces of about pieceBytes (0: one piece) at sure character
// starts, whose buffer is filled piece by piece. Before that it holds lead
// bytes and full stops, so that reading a byte too early changes the result.
class CPiecedText {
 public:
  CPiecedText(std::string source, std::size_t pieceBytes)
      : m_source(std::move(source)), m_buffer(m_source.size(), '\x81') {
    for (std::size_t k = 1; k < m_buffer.size(); k += 2) m_buffer[k] = kMaru[1];
    m_starts.push_back(0);
    for (std::size_t at = pieceBytes; pieceBytes > 0 && at < m_source.size(); at += pieceBytes) {
      std::size_t start = std::max(at, m_starts.back() + 1);
      while (start < m_source.size() && !IsSureCharStart(m_source, start)) ++start;
      if (start < m_source.size()) m_starts.push_back(start);
      at = start;
    }
  }

  std::string_view Text() const { return m_buffer; }
  const std::vector<std::size_t>& Starts() const { return m_starts; }
  std::size_t End(std::size_t k) const {
    return k + 1 < m_starts.size() ? m_starts[k + 1] : m_source.size();
  }
  std::size_t Count() const { return m_starts.size(); }
  // Copies piece k into place.
  void Make(std::size_t k) {
    std::memcpy(m_buffer.data() + m_starts[k], m_source.data() + m_starts[k], End(k) - m_starts[k]);
  }

 private:
  std::string m_source;
  std::string m_buffer;
  std::vector<std::size_t> m_starts;
};

// What the stream gave: its stretches and, made from them, the result, the
// places and the random state after the walk.
struct SStreamResult {
  std::string text;
  std::vector<SSmiledPlace> places;
  std::uint32_t state = 0;
  std::vector<SSmiledStretch> stretches;
};

// Runs the stream of mode over text from seed, the pieces made as fill says.
inline SStreamResult RunStream(const CSmileMode& mode, const std::string& text, std::uint32_t seed,
                               std::size_t pieceBytes, std::size_t stretchBytes, EFill fill,
                               std::uint32_t orderSeed) {
  CPiecedText pieced(text, pieceBytes);
  std::vector<std::size_t> order(pieced.Starts().size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), std::mt19937(orderSeed));

  CRandomSource random(seed);
  SStreamResult result;
  {
    CSmileStream stream(mode, pieced.Text(), pieced.Starts(), random);
    auto makeOne = [&](std::size_t k) {
      pieced.Make(order[k]);
      stream.PieceReady(order[k]);
    };
    std::size_t made = 0;
    auto help = [&] {
      if (fill != EFill::kByHelp || made == order.size()) return false;
      makeOne(made++);
      return true;
    };
    std::thread workers;
    if (fill == EFill::kOnThreads) workers = std::thread([&] { RunPieces(order.size(), makeOne); });
    stream.Walk([&](SSmiledStretch&& stretch) { result.stretches.push_back(std::move(stretch)); },
                stretchBytes, help);
    if (workers.joinable()) workers.join();
  }
  for (const SSmiledStretch& stretch : result.stretches) {
    stretch.AppendResult(pieced.Text(), result.text);
    stretch.AppendPlaces(result.places);
  }
  result.state = random.State();
  return result;
}

}  // namespace grinmark::testing
