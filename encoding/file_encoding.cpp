/*
 * Builds the user's messages about encodings and gives the default Write and Offsets, which both
 * run Encode over the whole text into a temporary string: one hands on the bytes, the other keeps
 * just the positions.
 */
#include "encoding/file_encoding.h"

#include "encoding/encoding_error.h"
#include "encoding/encoding_texts.h"

namespace grinmark {

std::string InvalidBytesMessage(const CFileEncoding& encoding, std::size_t offset) {
  return std::string(encoding.DisplayName()) + encoding_texts::kInvalidBytesBefore +
         std::to_string(offset) + encoding_texts::kInvalidBytesAfter;
}

std::string UnencodableMessage(const CFileEncoding& encoding, std::size_t offset) {
  return std::string(encoding.DisplayName()) + encoding_texts::kUnencodableBefore +
         std::to_string(offset) + encoding_texts::kUnencodableAfter;
}

std::string BadBytesPassedMessage(const CFileEncoding& encoding, std::size_t offset) {
  return std::string(encoding.DisplayName()) + encoding_texts::kBadBytesPassedBefore +
         std::to_string(offset) + encoding_texts::kBadBytesPassedAfter;
}

std::string NoEncodingFitsMessage() { return encoding_texts::kNoEncodingFits; }

void CFileEncoding::Write(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                          const std::string& escapes, const ByteSink& write, std::size_t) const {
  std::string out;
  // A first guess at the room, 150 bytes for 100 of input; a longer result makes the string grow.
  out.reserve(cp932.size() + cp932.size() / 2);
  // Encoding ends before write is called, so a failure throws with nothing written. The offset
  // reported is the length of the output so far, not the cp932 offset that Encode returns.
  if (Encode(cp932, userArea, escapes, out, nullptr) != std::string_view::npos) {
    throw CEncodingError(UnencodableMessage(*this, out.size()), out.size());
  }
  write(out);
}

void CFileEncoding::Offsets(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                            const std::string& escapes, std::vector<std::size_t>& positions) const {
  // The extra entry lets a position equal to cp932.size() find the length written.
  std::vector<std::size_t> offsets(cp932.size() + 1, 0);
  std::string out;
  Encode(cp932, userArea, escapes, out, offsets.data());
  for (std::size_t& position : positions) position = offsets[position];
}

}  // namespace grinmark
