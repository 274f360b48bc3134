// Fuzz target: a run of document commands (open, smile again, undo, the three
// effects on a selection, search down and up, the HTML save) over the fakes of
// the document tests, its text view placing a selection as the desktop
// program's view does (inside the text, never inside a character). After every
// command: the smiled places lie inside the text they were made for, on
// character boundaries and in order, move with the edit of an effect and are
// all marked; an undo brings back the text and places
// of its snapshot; a search selects the next or the previous place or says
// there is none; the text shown never holds half a character.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/shift_jis.h"
#include "document/grinmark_doc.h"
#include "encoding/cp932_codec.h"
#include "encoding/encoded_text.h"
#include "engine/random_source.h"
#include "engine/texts.h"
#include "fuzz/char_boundaries.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/one_thread.h"
#include "fuzz/scratch_folder.h"
#include "tests/document/document_fakes.h"
#include "tests/encoding/display_text.h"
#include "tests/encoding/named_encoding.h"

namespace grinmark::testing {
namespace {

// True when every lead byte of text has a trail byte behind it.
bool WholeCharacters(std::string_view text) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (!grinmark::IsLeadByte(text[k])) continue;
    if (k + 1 == text.size() || !grinmark::IsTrailByte(static_cast<unsigned char>(text[k + 1]))) {
      return false;
    }
    ++k;
  }
  return true;
}

// A lead byte without a trail byte behind it becomes '?'.
std::string Whole(std::string_view bytes) {
  std::string text(bytes);
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (!grinmark::IsLeadByte(text[k])) continue;
    if (k + 1 < text.size() && grinmark::IsTrailByte(static_cast<unsigned char>(text[k + 1]))) {
      ++k;
    } else {
      text[k] = '?';
    }
  }
  return text;
}

void CheckPlaces(const std::vector<SSmiledPlace>& places, std::string_view text) {
  const std::vector<bool> boundary = Cp932Boundaries(text);
  std::size_t previousEnd = 0;
  for (const SSmiledPlace& place : places) {
    const std::size_t end = std::size_t(place.start) + place.length;
    Check(end <= text.size() && place.start >= previousEnd);
    Check(boundary[place.start] && boundary[end]);
    previousEnd = end;
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CSession {
 public:
  CSession(unsigned flags, std::uint32_t clock) {
    m_host.m_view.m_nLimit = 64 + 32 * (flags >> 4);
    // As in the desktop program's view: an offset past the text goes to its
    // end, one inside a character to that character's start, the ends in order.
    m_host.m_view.m_placeSelection = [this](std::size_t& start, std::size_t& end) {
      const CDisplayText shown = CDisplayText::Decode(Text(), m_host.m_view.m_pStandIns);
      start = shown.UnitToByte(shown.ByteToUnit(std::min(start, Text().size())));
      end = shown.UnitToByte(shown.ByteToUnit(std::min(end, Text().size())));
      if (start > end) std::swap(start, end);
    };
    m_host.m_fileDialogs.m_savePath = CScratchFolder::File("page.html");
    m_doc = std::make_unique<CGrinmarkDoc>(m_host, [clock] { return clock; });
    m_doc->SetViewReady();
    m_doc->SmileMode().SetFrequency(static_cast<int>(clock % 101));
    m_doc->SmileMode().SetHTMLCut(flags & 4);
    m_doc->SmileMode().SetCPPCut(flags & 8);
  }

  void Open(const std::string& path) {
    const std::size_t messages = Messages().size();
    const bool opened = m_doc->OnOpenDocument(path);
    if (opened) {
      Check(!m_doc->IsModified());
      // Undo right after opening shows the file as read, with no smiled places.
      if (m_doc->OnUpdateUndo()) {
        const std::string file = ReadAll(path);
        Check(DetectedEncoding(file) != Named("cp932") || m_doc->UndoText() == file);
        Remember(m_doc->UndoText(), {});
      }
      // What the reading let through is said, one message each; a first smile
      // that does not fit shows its message and keeps the text as read.
      const grinmark::CEncodedText read = grinmark::CEncodedText::FromFile(ReadAll(path));
      const std::size_t notes =
          (read.FirstBadOffset() != std::string_view::npos) + std::size_t(read.IsGuess());
      Check(Messages().size() == messages + notes ||
            (Messages().size() == messages + notes + 1 &&
             Messages().back() == grinmark::texts::kCapacityExceeded));
    }
  }

  void SmileAgain() {
    const std::string before = Text();
    const std::vector<SSmiledPlace> places = Places();
    const std::size_t messages = Messages().size();
    m_doc->OnSmileAgain();
    if (Messages().size() > messages) {  // did not fit: nothing changes
      Check(Messages().back() == grinmark::texts::kCapacityExceeded);
      Check(Text() == before && Places() == places && !m_doc->OnUpdateUndo());
      return;
    }
    Remember(before, places);
  }

  void Undo() {
    const bool could = m_doc->OnUpdateUndo();
    const std::string before = Text();
    m_doc->OnUndo();
    if (!could) {
      Check(Text() == before);
      return;
    }
    Check(Text() == m_strSnapshot && Places() == m_snapshotPlaces && !m_doc->OnUpdateUndo());
  }

  void Effect(unsigned kind) {
    if (!m_doc->OnUpdateSelectionEffect()) return;
    const std::string before = Text();
    const std::vector<SSmiledPlace> places = Places();
    std::size_t start = 0, end = 0;
    m_host.m_view.GetSel(start, end);
    if (kind == 0) m_doc->OnMask();
    if (kind == 1) m_doc->OnReverse();
    if (kind == 2) m_doc->OnRandomDelete();
    const std::string& after = Text();
    // The places follow the edit: before it they stay, behind it they move by
    // the change in length, inside it they go.
    std::vector<SSmiledPlace> moved;
    for (SSmiledPlace place : places) {
      if (place.start + place.length <= start) {
        moved.push_back(place);
      } else if (place.start >= end) {
        place.start = place.start + after.size() - before.size();
        moved.push_back(place);
      }
    }
    Check(m_doc->OnUpdateUndo() && !m_doc->IsModified() && Places() == moved);
    const std::size_t tail = before.size() - end;
    Check(after.size() >= start + tail && after.compare(0, start, before, 0, start) == 0 &&
          after.compare(after.size() - tail, tail, before, end, tail) == 0);
    Check(kind == 2 || after.size() == before.size());
    std::size_t caret = 0, caretEnd = 0;
    m_host.m_view.GetSel(caret, caretEnd);
    Check(caret == caretEnd && caret == after.size() - tail);
    Remember(before, places);
  }

  void Search(bool down) {
    std::size_t start = 0, end = 0;
    m_host.m_view.GetSel(start, end);
    const std::size_t messages = Messages().size();
    const std::vector<SSmiledPlace>& places = Places();
    const SSmiledPlace* expected = nullptr;
    for (const SSmiledPlace& place : places) {
      if (down && place.start > start) {
        expected = &place;
        break;
      }
      if (!down && place.start < start) expected = &place;
    }
    if (down) m_doc->OnSearchDown();
    if (!down) m_doc->OnSearchUp();
    std::size_t newStart = 0, newEnd = 0;
    m_host.m_view.GetSel(newStart, newEnd);
    if (expected == nullptr) {
      Check(Messages().size() == messages + 1 &&
            Messages().back() ==
                (down ? grinmark::texts::kNoNextPlace : grinmark::texts::kNoPrevPlace));
      Check(newStart == start && newEnd == end);
    } else {
      Check(Messages().size() == messages);
      Check(newStart == expected->start &&
            newEnd == std::size_t(expected->start) + expected->length);
    }
  }

  // Selects from the a-th character boundary (counted round) to the offset b,
  // which the view may move.
  void Select(unsigned a, unsigned b) {
    const std::vector<bool> boundary = Cp932Boundaries(Text());
    std::vector<std::size_t> at;
    for (std::size_t k = 0; k < boundary.size(); ++k) {
      if (boundary[k]) at.push_back(k);
    }
    m_host.m_view.SetSel(at[a % at.size()], b * 3 % (Text().size() + 2));
  }

  void SaveHtml() {
    const std::string before = Text();
    const std::string& path = *m_host.m_fileDialogs.m_savePath;
    std::filesystem::remove(path);
    const std::size_t messages = Messages().size();
    m_doc->OnSaveHtml();
    Check(Text() == before);
    if (Messages().size() > messages) {
      Check(Messages().back() == grinmark::texts::kCapacityExceeded &&
            !std::filesystem::exists(path));
    } else {
      // A page in the file's encoding, which it shows, starts with its "<".
      Check(grinmark::CEncodedText::FromFile(ReadAll(path)).Text().starts_with("<"));
    }
  }

  // What holds after every command.
  void CheckState() const {
    const std::string& text = Text();
    Check(text.size() <= m_host.m_view.m_nLimit);
    Check(WholeCharacters(text));
    std::size_t start = 0, end = 0;
    m_host.m_view.GetSel(start, end);
    const std::vector<bool> boundary = Cp932Boundaries(text);
    Check(start <= end && end <= text.size() && boundary[start] && boundary[end]);
    CheckPlaces(Places(), text);
    // The view, which shows the whole text, marks every place with text.
    std::vector<SSmiledPlace> withText;
    for (const SSmiledPlace& place : Places()) {
      if (place.length > 0) withText.push_back(place);
    }
    Check(m_host.m_view.m_marked == withText);
  }

  const std::string& Text() const { return m_host.m_view.m_strText; }

 private:
  void Remember(const std::string& text, const std::vector<SSmiledPlace>& places) {
    m_strSnapshot = text;
    m_snapshotPlaces = places;
  }
  const std::vector<SSmiledPlace>& Places() const { return m_doc->SmileMode().Places(); }
  const std::vector<std::string>& Messages() const { return m_host.m_messageBox.m_messages; }

  CFakeHost m_host;
  std::unique_ptr<CGrinmarkDoc> m_doc;
  std::string m_strSnapshot;
  std::vector<SSmiledPlace> m_snapshotPlaces;
};

// Writes the whole characters of body to the scratch file, as the flags say
// (see below); returns its path.
std::string WriteFile(unsigned flags, std::string_view body) {
  const std::string cp932 = Whole(body);
  std::string file = cp932;
  if (flags & 1) {
    file = (flags & 2 ? "\xF0\xA0\x80\x8B" : "") +
           grinmark::CCp932Codec::Instance().Cp932ToUtf8(cp932);
  }
  const std::string path = CScratchFolder::File("text.txt");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
  return path;
}

// Runs the command at commands[k] (see below); returns the index of its last
// byte, past the argument byte of a selection.
std::size_t RunCommand(CSession& session, std::string_view commands, std::size_t k,
                       const std::string& path) {
  const auto command = static_cast<unsigned char>(commands[k]);
  switch (command & 15) {
    case 0:
      session.SmileAgain();
      break;
    case 1:
      session.Undo();
      break;
    case 2:
    case 3:
    case 4:
      session.Effect((command & 15) - 2);
      break;
    case 5:
      session.Search(true);
      break;
    case 6:
      session.Search(false);
      break;
    case 7:
      session.SaveHtml();
      break;
    case 8:
      session.Open(path);
      break;
    default:
      session.Select(command >> 4,
                     k + 1 < commands.size() ? static_cast<unsigned char>(commands[++k]) : 0);
      break;
  }
  return k;
}

// Input: a flags byte, four bytes of clock, the number of command bytes, the
// commands, then the file. Flags: bit 0 the file is written in UTF-8, bit 1
// with a character beyond code page 932 in front (a stand-in), bit 2 and 3 the
// HTML and comment filters, bits 4 to 7 the view's limit (64 + 32 n bytes).
// Commands: low 4 bits the command, high 4 bits its argument.
int TestOneInput(const std::uint8_t* data, std::size_t size) {
  UseOneThread();
  if (size < 6) return 0;
  const unsigned flags = data[0];
  const std::uint32_t clock = data[1] | data[2] << 8 | data[3] << 16 | std::uint32_t(data[4]) << 24;
  const std::size_t count = std::min<std::size_t>(data[5], size - 6);
  const std::string_view commands(reinterpret_cast<const char*>(data) + 6, count);
  const std::string path = WriteFile(
      flags, std::string_view(reinterpret_cast<const char*>(data) + 6 + count, size - 6 - count));

  CSession session(flags, clock);
  session.Open(path);
  session.CheckState();
  for (std::size_t k = 0; k < commands.size(); ++k) {
    k = RunCommand(session, commands, k, path);
    session.CheckState();
  }
  return 0;
}

}  // namespace
}  // namespace grinmark::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return grinmark::testing::TestOneInput(data, size);
}
