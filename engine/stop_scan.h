// The stops of the smile pass: the character starts of a text at which some
// rule may match, found in pieces on several threads, each with its index
// among all character starts and its candidates that match.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/candidate_index.h"
#include "engine/pair_filter.h"

namespace grinmark {

// A character start of the text and its index among all character starts.
struct SCharStart {
  std::size_t pos;
  std::size_t index;
};

// A stop of the walk: a character start, the candidates that match there, and
// the two bytes there (0 past the text's end), so that the walk need not read
// the text at its stops.
struct SStop {
  std::size_t pos;
  std::size_t index;
  std::uint32_t matches;
  unsigned char c;
  unsigned char next;
};

// The character starts at which the walk must stop, cut in pieces that
// start at character starts. The position after a byte that cannot be a lead
// byte is a character start however the text before it is cut, so every piece
// can be scanned on its own. Positions from n - 3 on (where the four-byte
// filter cannot be read) are always listed, and so is n when it is a start.
class CStopScan {
 public:
  static constexpr std::size_t kBlock = 4096;        // for the first start of every block
  static constexpr std::size_t kBatch = 256;         // starts gathered at a time
  static constexpr std::size_t kWideGroupBytes = 6;  // compared in bulk
  static constexpr std::size_t kTrialRounds = 16;    // of 64 bytes, before judging
  static constexpr std::size_t kDenseLookups = 12;   // a round, at most

  // Scans text in pieces of about pieceSize bytes (0: UnevenPieceCount's few
  // a thread for a long text, one piece for a short one). The scan keeps a view
  // of text and a reference to candidates: both must outlive it, and the text
  // must not change while it lives. With readOnce, one cursor reads the scan,
  // once: the stops of each piece that it leaves are let go, so that the
  // memory they took serves what the walk lists.
  CStopScan(std::string_view text, const CCandidateIndex& candidates, std::size_t pieceSize,
            bool readOnce = false);
  // The scan of a text whose pieces, starting at pieceStarts (ascending, the
  // first 0, each where the byte before cannot be a lead byte, none 2 GiB
  // long or more), are scanned one by one as ScanPiece asks; read once, as
  // with readOnce above. Throws std::length_error for a piece too long.
  CStopScan(std::string_view text, const CCandidateIndex& candidates,
            const std::vector<std::size_t>& pieceStarts);

  // Lists the stops of piece k; scans nothing twice. Reads the piece's bytes
  // and up to ReadsAfter() bytes after its end (with the 0 end marker): they
  // must be final. Safe from several threads at once for different pieces,
  // while a cursor reads pieces already scanned.
  void ScanPiece(std::size_t k);
  // How many bytes after a piece its scan and a walk within it read at most:
  // the longest pattern and the four bytes of the filter.
  std::size_t ReadsAfter() const { return m_nReadsAfter; }
  std::size_t PieceCount() const { return m_pieces.size(); }
  // Where piece k starts; n + 1 for k = PieceCount().
  std::size_t PieceStart(std::size_t k) const {
    return k < m_pieces.size() ? m_pieces[k].start : m_strText.size() + 1;
  }

 private:
  // A stop within its piece.
  struct SListed {
    std::uint32_t offset;
    std::uint32_t index;
    std::uint32_t matches;
    unsigned char c;
    unsigned char next;
  };
  struct SPiece {
    std::size_t start = 0;
    std::size_t end = 0;  // the next piece's start; n + 1 for the last
    std::size_t chars = 0;
    std::size_t base = 0;  // index of the piece's first start, once settled
    std::size_t firstBlock = 0;
    std::size_t endBlock = 0;
    bool settled = false;  // base known, block starts indexed from the text's first start
    std::vector<SListed> listed;
  };

 public:
  // The listed starts in order: a cursor that moves forward only. Keeps the
  // current piece's list at hand, so that a step to the next stop touches
  // only that list.
  class CCursor {
   public:
    // May read every piece of a scan made whole, none of one made piece by piece.
    explicit CCursor(const CStopScan& scan)
        : m_scan(scan), m_nLimit(scan.m_bWhole ? scan.m_pieces.size() : 0) {}
    // The first stop at or after pos among the pieces that the cursor may
    // read; else {n + 1, all starts, 0} when it may read all, else where the
    // first piece it may not read starts.
    SStop AtOrAfter(std::size_t pos) {
      for (;;) {
        while (m_pItem != m_pEnd && m_nStart + m_pItem->offset < pos) ++m_pItem;
        if (m_pItem != m_pEnd) {
          return {m_nStart + m_pItem->offset, m_nBase + m_pItem->index, m_pItem->matches,
                  m_pItem->c, m_pItem->next};
        }
        if (m_nPiece + 1 >= m_nLimit) break;
        Enter(m_nPiece + 1);
      }
      return {m_scan.PieceStart(m_nLimit), m_nNextBase, 0, 0, 0};
    }
    // Lets the cursor read the first count pieces, which must be scanned.
    void Allow(std::size_t count) { m_nLimit = count; }
    // Where the first piece that the cursor may not read starts; n + 1 when
    // it may read all.
    std::size_t LimitPos() const { return m_scan.PieceStart(m_nLimit); }

   private:
    void Enter(std::size_t piece) {
      if (m_scan.m_bReadOnce && m_nPiece != kBefore) m_scan.LetGo(m_nPiece);
      m_nPiece = piece;
      const SPiece& entered = m_scan.Settle(piece, m_nNextBase);
      m_pItem = entered.listed.data();
      m_pEnd = m_pItem + entered.listed.size();
      m_nStart = entered.start;
      m_nBase = entered.base;
      m_nNextBase = entered.base + entered.chars;
    }

    static constexpr std::size_t kBefore = ~std::size_t(0);  // no piece entered yet

    const CStopScan& m_scan;
    std::size_t m_nPiece = kBefore;
    std::size_t m_nLimit;
    const SListed* m_pItem = nullptr;
    const SListed* m_pEnd = nullptr;
    std::size_t m_nStart = 0;
    std::size_t m_nBase = 0;
    std::size_t m_nNextBase = 0;  // index of the next piece's first start
  };

  std::size_t StopCount() const { return m_nStops; }

  // The first character start at or after pos (n + 1 when there is none),
  // found from the start of pos's block or from the start from if that is
  // nearer (from.pos <= pos).
  SCharStart StartAtOrAfter(std::size_t pos, SCharStart from) const;

 private:
  // The next block whose first start a piece's scan has yet to record.
  struct SBlockCursor {
    std::size_t block;
    std::size_t Begin() const { return block * kBlock; }
  };
  // Records start as the first one at or after the next block's beginning.
  void Record(SBlockCursor& blocks, SCharStart start) const { m_syncs[blocks.block++] = start; }
  // The same once a start reached in order is at or past that beginning.
  void Reach(SBlockCursor& blocks, SCharStart start) const {
    if (start.pos >= blocks.Begin()) Record(blocks, start);
  }

  // Frees the list of piece k.
  void LetGo(std::size_t k) const { std::vector<SListed>().swap(m_pieces[k].listed); }

  // Piece k (scanned) with base as the index of its first start, and its
  // blocks' first starts indexed from the text's first start; once.
  const SPiece& Settle(std::size_t k, std::size_t base) const;

  // The longest pattern of candidates' rules and the filter's four bytes.
  static std::size_t LongestRead(const CCandidateIndex& candidates);

  // The first position from pos on where IsSureCharStart holds; n + 1 when
  // none does.
  std::size_t PieceStartFrom(std::size_t pos) const;

  // Walks the character starts from pos (one) to stop (at most a batch on
  // and at most n - 3, so that four bytes can be read at each) and lists those
  // where a rule may match; returns the first start at or after stop. Two starts
  // a round: the second one's lead byte is among the three bytes read at the
  // first, which keeps the chain of loads from start to start short. Stops are
  // gathered without branches in a local array and appended at the end.
  std::size_t ScanQuiet(std::size_t pos, std::size_t stop, std::size_t& index, SPiece& piece) const;

  // Lists a stop of piece with the candidates that match there.
  void List(SPiece& piece, std::size_t pos, std::size_t index) const;

  // The bulk of ScanQuiet's work 64 bytes a round, from pos (a start) while
  // the 64 bytes and the filter's four at each lie before quietEnd: the
  // character starts come from bit masks, and only starts whose byte files
  // rules are looked up. Records the blocks' first starts on the way; returns
  // where it stopped, a start.
  std::size_t ScanWide(SPiece& piece, std::size_t pos, std::size_t quietEnd, std::size_t& index,
                       SBlockCursor& blocks) const;

  void Flush(SPiece& piece, const SCharStart* found, std::size_t& count) const;

  // Lists the piece's stops and, for every block that begins in it, the first
  // character start at or after the block's beginning.
  void Scan(SPiece& piece) const;

  std::string_view m_strText;
  const CCandidateIndex& m_candidates;
  const CPairFilter m_pairs;
  mutable std::vector<SPiece> m_pieces;  // each list let go once read, with m_bReadOnce
  const bool m_bReadOnce;
  const bool m_bWhole;                      // scanned in the constructor
  mutable std::vector<SCharStart> m_syncs;  // by block; written by the pieces' scans
  std::size_t m_nStops = 0;
  std::size_t m_nReadsAfter = 0;
};

}  // namespace grinmark
