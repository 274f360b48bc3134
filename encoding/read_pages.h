// The pages of an input file mapped for reading, which the conversions let the
// system take back once they have read them for the last time: the file keeps
// the bytes, so that reading there again only reads them from the file anew.
#pragma once

#include <string_view>

namespace grinmark {

class CReadPages {
 public:
  // Until destroyed, bytes are a read-only mapping of a file, never written,
  // whose pages LetGo may drop. One at a time.
  explicit CReadPages(std::string_view bytes);
  ~CReadPages();
  CReadPages(const CReadPages&) = delete;
  CReadPages& operator=(const CReadPages&) = delete;

  // Drops from this process's memory the whole pages of read that lie in the
  // mapping of the CReadPages that lives; nothing for any other memory.
  static void LetGo(std::string_view read);
  // Has the system map in, ahead of their reading, the pages of read that lie
  // in the mapping of the CReadPages that lives; nothing for any other memory
  // or where the system cannot.
  static void MapIn(std::string_view read);
};

}  // namespace grinmark
