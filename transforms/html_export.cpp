// The page is built in one forward pass into a buffer reserved once. At every
// step the page, as an in-place conversion would hold it, is the bytes written
// so far followed by text[i, n); positions and the limit checks use that.
#include "transforms/html_export.h"

#include <algorithm>
#include <limits>

#include "base/byte_scan.h"
#include "engine/progress_meter.h"
#include "transforms/transforms_texts.h"

namespace grinmark {
namespace {

constexpr std::string_view kFooter = "\n</pre>\n</body>\n</html>\n";

// The "</head>" line alone ends in CR LF.
std::string PageHeader(std::string_view charset) {
  std::string header =
      "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
  header += charset;
  header += "\">\n<title>Untitled</title>\n</head>\r\n<body>\n<pre>\n";
  return header;
}

// c is one of '<', '>', '&' and the double quote.
std::string_view EscapeOf(char c) {
  switch (c) {
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '&':
      return "&amp;";
    default:
      return "&quot;";
  }
}

}  // namespace

bool ConvertToHTML(std::string& text, std::size_t capacity, CProgressSink& sink,
                   std::string_view charset) {
  sink.SetCaption(transforms_texts::kCaptionToHTML);
  const std::size_t limit = capacity > std::numeric_limits<std::size_t>::max() / 3
                                ? std::numeric_limits<std::size_t>::max()
                                : 3 * capacity;
  const std::string_view in(text);
  const std::size_t n = in.size();
  std::string page = PageHeader(charset);
  if (n > limit || page.size() + kFooter.size() > limit - n) return false;
  // Room for every byte escaped at most six-fold, but never past the limit.
  const std::size_t room = limit - (page.size() + n + kFooter.size());
  page.reserve(page.size() + n + kFooter.size() + std::min(room, 5 * n));

  CProgressMeter meter(sink);
  std::size_t i = 0;
  while (i < n) {
    const std::size_t pageEnd = page.size() + n - i;
    // The bytes that are not written as themselves.
    const std::size_t next = FindFirstOfBytes<'<', '>', '&', '"', '\r'>(in, i);
    if (next > i) {
      const std::size_t run = next - i;
      meter.Steps(page.size(), page.size() + run, pageEnd);
      page.append(in.substr(i, run));
      i = next;
      continue;
    }
    meter.Step(page.size(), pageEnd);
    if (in[i] == '\r') {
      const bool pair = i + 1 < n && in[i + 1] == '\n';
      page += pair ? '\n' : '\r';
      i += pair ? 2 : 1;
      continue;
    }
    const std::string_view escape = EscapeOf(in[i]);
    if (pageEnd + escape.size() - 1 + kFooter.size() > limit) return false;
    page.append(escape);
    ++i;
  }
  page.append(kFooter);
  text.swap(page);
  return true;
}

std::string ToTextModeFile(std::string_view page) {
  std::string file;
  file.reserve(page.size() + static_cast<std::size_t>(std::count(page.begin(), page.end(), '\n')));
  for (const char c : page) {
    if (c == '\n') file += '\r';
    file += c;
  }
  return file;
}

}  // namespace grinmark
