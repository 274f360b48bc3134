// Each function walks the text in place, removing and inserting bytes with
// erase and insert, exactly in the order of the steps it imitates.
#include "tests/transforms/reference_transforms.h"

#include "base/shift_jis.h"
#include "engine/random_source.h"
#include "transforms/transforms_texts.h"

namespace grinmark::testing {
namespace {

// The byte at p, or the 0 byte that ends the text when p is at or past its end.
char At(const std::string& text, std::size_t p) { return p < text.size() ? text[p] : '\0'; }

// The length test comes first because compare throws when p lies past the end; with it, a text
// that is too short simply does not match.
bool StartsAt(const std::string& text, std::size_t p, const std::string& what) {
  return p + what.size() <= text.size() && text.compare(p, what.size(), what) == 0;
}

// Needs a length above 0, which the callers ensure by reporting only while p is inside the text.
// Multiplying before dividing keeps the percentage: p 1 of 3 gives 33, not 0.
void Report(CProgressSink& sink, std::size_t p, std::size_t length) {
  sink.SetPos(static_cast<int>(100 * p / length));
}

}  // namespace

bool ReferenceCutHTML(std::string& text, CProgressSink& sink) {
  sink.SetCaption(transforms_texts::kCaptionHTMLCut);
  for (std::size_t p = 0; p < text.size(); ++p) {
    Report(sink, p, text.size());
    // Erasing a tag moves the next one to p, so adjacent tags go in one step: "<b><i>x" becomes
    // "x". The text may end at p afterwards, which is why At is used.
    while (At(text, p) == '<') {
      const std::size_t close = text.find('>', p + 1);
      // A '<' without a later '>' is kept as text.
      if (close == std::string::npos) break;
      text.erase(p, close - p + 1);
    }
    const std::pair<std::string, char> entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
    // The loop goes on after a replacement, so "&amp;" must come last: "&amp;lt;" becomes "&lt;"
    // and stays so. Tested first, its '&' would be decoded again into '<'.
    for (const auto& [name, decoded] : entities) {
      if (At(text, p) == '&' && StartsAt(text, p, name)) text.replace(p, name.size(), 1, decoded);
    }
  }
  return true;
}

bool ReferenceCutCPPComments(std::string& text, CProgressSink& sink) {
  sink.SetCaption(transforms_texts::kCaptionCPPCut);
  // Written as p + 1 < size because size - 1 would wrap round on an empty text.
  for (std::size_t p = 0; p + 1 < text.size(); ++p) {
    Report(sink, p, text.size());
    if (At(text, p) != '/') continue;
    while (At(text, p) == '/' && At(text, p + 1) == '*') {
      const std::size_t close = text.find("*/", p + 2);
      if (close == std::string::npos) break;
      text.erase(p, close + 2 - p);
    }
    if (At(text, p) == '/' && At(text, p + 1) == '/') {
      const std::size_t lineEnd = text.find("\r\n", p + 2);
      // The CR LF itself stays, and a line comment with no CR LF after it is kept whole.
      if (lineEnd != std::string::npos) text.erase(p, lineEnd - p);
    }
  }
  return true;
}

bool ReferenceFixReturnCode(std::string& text, std::size_t capacity, CProgressSink& sink) {
  sink.SetCaption(transforms_texts::kCaptionReturnCode);
  for (std::size_t p = 0; p < text.size();) {
    // Checked before every step; as a step inserts at most one byte, the text can reach capacity
    // but not pass it. The rest then stays as it is.
    if (text.size() >= capacity) break;
    Report(sink, p, text.size());
    if (text[p] == '\r') {
      if (At(text, p + 1) == '\n' && p + 1 < text.size()) {
        p += 1;
      } else {
        text.insert(p + 1, 1, '\n');
        p += 2;
      }
    } else if (text[p] == '\n') {
      // The LF of a pair is seen here one step after its CR, and also an LF whose CR stands just
      // before it is left alone.
      if (p > 0 && text[p - 1] == '\r') {
        p += 1;
      } else {
        text.insert(p, 1, '\r');
        p += 2;
      }
    } else {
      p += 1;
    }
  }
  return true;
}

bool ReferenceConvertToHTML(std::string& text, std::size_t capacity, CProgressSink& sink,
                            const std::string& charset) {
  sink.SetCaption(transforms_texts::kCaptionToHTML);
  const std::string header =
      "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset +
      "\">\n<title>Untitled</title>\n</head>\r\n<body>\n<pre>\n";
  const std::string footer = "\n</pre>\n</body>\n</html>\n";
  const std::size_t limit = 3 * capacity;
  if (header.size() + text.size() + footer.size() > limit) return false;
  // The work is done on a copy, so that a later return of false leaves text unchanged.
  std::string page = header + text;
  for (std::size_t p = header.size(); p < page.size();) {
    Report(sink, p, page.size());
    std::string escape;
    switch (page[p]) {
      case '<':
        escape = "&lt;";
        break;
      case '>':
        escape = "&gt;";
        break;
      case '&':
        escape = "&amp;";
        break;
      case '"':
        escape = "&quot;";
        break;
      default:
        break;
    }
    if (!escape.empty()) {
      // An escape replaces one byte, so '"' as "&quot;" adds 5. The footer is counted in although
      // it is appended last.
      if (page.size() + escape.size() - 1 + footer.size() > limit) return false;
      page.replace(p, 1, escape);
      // Steps over the whole escape; otherwise its own '&' would be escaped again.
      p += escape.size();
    } else if (page[p] == '\r' && p + 1 < page.size() && page[p + 1] == '\n') {
      page.erase(p, 1);
      // The LF has moved to p, and this steps over it.
      p += 1;
    } else {
      p += 1;
    }
  }
  text = page + footer;
  return true;
}

std::uint32_t ReferenceMask(std::string& text, int frequency, const std::string& zenkaku,
                            const std::string& hankaku, std::uint32_t seed) {
  CRandomSource random(seed);
  for (std::size_t p = 0; p < text.size();) {
    const char c = text[p];
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
      p += 1;
    } else if (IsLeadByte(c) && p + 1 < text.size()) {
      // The draw comes before the test for the full-width space, so that character uses up a
      // number though it is never masked. Swapping the two would shift all later draws and the
      // returned state.
      if (random.Draw() % 100 <= frequency && !StartsAt(text, p, "\x81\x40")) {
        text.replace(p, 2, zenkaku);
      }
      // Holds for a replaced character only if zenkaku is two bytes long.
      p += 2;
    } else {
      if (random.Draw() % 100 <= frequency) text.replace(p, 1, hankaku);
      p += 1;
    }
  }
  return random.State();
}

std::uint32_t ReferenceRandomDelete(std::string& text, int frequency, std::uint32_t seed) {
  CRandomSource random(seed);
  for (std::size_t p = 0; p < text.size();) {
    const char c = text[p];
    const std::size_t length = IsLeadByte(c) && p + 1 < text.size() ? 2 : 1;
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
      p += 1;
    } else if (random.Draw() % 100 <= frequency) {
      // p stays where it is, since the next character has moved there.
      text.erase(p, length);
    } else {
      p += length;
    }
  }
  return random.State();
}

}  // namespace grinmark::testing
