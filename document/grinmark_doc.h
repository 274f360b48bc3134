// The one document: owns the active smile mode and the undo snapshot, runs the
// input filters and the smile pass over the text shown in the view, and carries
// the commands that change the text, the settings command and the HTML save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "document/document_host.h"
#include "encoding/encoded_text.h"
#include "engine/random_source.h"
#include "engine/smile_mode.h"

namespace grinmark {

class CGrinmarkDoc {
 public:
  // The clock that seeds each smile pass and selection effect: the current
  // time in whole seconds in the desktop program, a fixed one in tests.
  using SeedClock = std::function<std::uint32_t()>;

  // Makes the stored start-up directory current and reads the smile-mode
  // settings (loading the stored smile-mode file). host must outlive the document.
  CGrinmarkDoc(CDocumentHost& host, SeedClock clock);
  // Writes the smile-mode settings to the settings store.
  virtual ~CGrinmarkDoc();
  CGrinmarkDoc(const CGrinmarkDoc&) = delete;
  CGrinmarkDoc& operator=(const CGrinmarkDoc&) = delete;

  // --- Files.
  // Reads the file into the view (refusing files over the view's limit and
  // reporting errors with the file's name and reason), then smiles it once the
  // view is ready. False when the file could not be read, or while a command
  // runs (IsBusy); the view then keeps its text.
  virtual bool OnOpenDocument(const std::string& path);
  // Save As: writes the view's text to path in the encoding it was read in
  // (code page 932 byte for byte, UTF-8 with every character restored) and makes
  // it the path name. False, after a message naming the file and the reason,
  // when the file cannot be written.
  bool OnSaveDocument(const std::string& path);
  // Reads the file shown again in encoding, with its line ends as read, and
  // smiles it as opening does; a reload reads it in encoding too, until
  // another file is opened. False, after a message naming the file, the
  // encoding and the offset of the first byte that does not decode (or the
  // reason it cannot be read), when the file does not decode; the document
  // stays as it was then, as it does while a command runs or when no file is shown.
  bool OnReopenWithEncoding(const CFileEncoding& encoding);
  // Save As in encoding (with a byte-order mark where it marks new files,
  // see CFileEncoding): the file's encoding from then on. False, after a message naming
  // the file and the reason (a character the encoding cannot hold), when it
  // cannot be written; the document keeps its encoding and path name then.
  bool OnSaveDocumentIn(const std::string& path, const CFileEncoding& encoding);
  // The encoding of the file shown, as the status bar names it ("UTF-8 (BOM)").
  std::string FileEncodingLabel() const { return m_fileForm.EncodingLabel(); }
  const std::string& GetPathName() const { return m_strPathName; }
  // Sets the path name; with addToRecent also enters it in the recent-file list.
  void SetPathName(const std::string& path, bool addToRecent);
  // "無題" for a new document, else the file name of the path.
  std::string GetTitle() const;
  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified) { m_bModified = modified; }

  // --- The smile driver: filters and smile pass with mode; true when the
  // smiled text was put into the view. False at once while a command runs.
  bool DoSmile(CSmileMode& mode);
  // True while a command that shows the progress window runs. That window
  // lets events through, so a drop or a queued command can arrive meanwhile;
  // the document refuses to open or smile then, and the shell refuses commands.
  bool IsBusy() const { return m_bBusy; }

  // --- Commands.
  void OnReload();
  void OnSmileAgain();
  void OnSmileOtherFile();
  void OnUndo();
  bool OnUpdateUndo() const { return m_bCanUndo; }
  void OnMask();
  void OnReverse();
  void OnRandomDelete();
  // True when the selection is not empty (the three effect commands are enabled).
  bool OnUpdateSelectionEffect() const;
  void OnSearchDown();
  void OnSearchUp();
  // Hands the view the smiled places that lie in its visible range; the view
  // calls it whenever the part in view changes, the document after every
  // change of text or places.
  void MarkPlacesInView();
  void OnSettings();
  void OnSaveHtml();

  // --- State.
  // Called by the view on its first initial update; the document smiles what
  // it opens only from then on. Never reset.
  void SetViewReady() { m_bViewReady = true; }
  bool IsViewReady() const { return m_bViewReady; }
  // The active smile mode, whose settings the commands use and the settings
  // command changes.
  CSmileMode& SmileMode() { return m_smileMode; }
  const CSmileMode& SmileMode() const { return m_smileMode; }
  // The text that Undo puts back.
  const std::string& UndoText() const { return m_strUndoText; }

 private:
  // Marks the document busy for its lifetime.
  class CBusyScope {
   public:
    explicit CBusyScope(bool& busy) : m_bBusy(busy) { m_bBusy = true; }
    ~CBusyScope() { m_bBusy = false; }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

   private:
    bool& m_bBusy;
  };

  // m_strUndoText becomes text, m_undoMode takes the active mode's places.
  void TakeUndoSnapshot(const std::string& text);
  // Before mode's masks or rules go into the view's text: moves the stand-ins
  // whose codes they use to free codes, in the shown text (which the view then
  // shows again, with its selection) and in the undo text alike. False, after
  // the message for too many characters, when too few codes are free; nothing
  // changes then.
  bool KeepStandInsApart(const CSmileMode& mode);
  // Reads path in encoding (null: as the bytes show) into the view, as
  // OnOpenDocument says.
  bool Open(const std::string& path, const CFileEncoding* encoding);
  // Reads the file at path into form as Open does, within the view's limit
  // in bytes and in text; false with the message shown when it cannot.
  bool ReadForm(const std::string& path, const CFileEncoding* encoding, std::size_t limit,
                CEncodedText& form);
  // Puts text into the view as it is and marks the places in view.
  void ShowAsRead(const std::string& text);
  // DoSmile over the view's text or, when unshown is given, over a text read
  // for the view that it does not show yet (taken from *unshown): the view
  // then gets it only once, smiled, or as read when the run fails. A text
  // with stand-ins is shown as read first, since they are kept apart in the
  // text shown.
  bool SmileText(CSmileMode& mode, std::string* unshown);
  // Says what reading path in form let through (bad bytes, no encoding that
  // fits), unless the view's first update opens the file that was opened
  // before the view was ready: that second open does not say it again.
  void SayReadingNotes(const std::string& path, const CEncodedText& form);
  // Writes text to path in form's encoding and line ends. False, after a
  // message naming the file and the reason (a character the encoding cannot
  // hold among them), when it cannot be written; nothing is written then.
  bool WriteInForm(const CEncodedText& form, const std::string& path, std::string_view text);
  // One of the selection effects, applied to the selected piece of text.
  void RunSelectionEffect(const std::function<void(std::string&)>& effect);
  // A random source for one smile pass or effect, seeded from the clock now.
  CRandomSource SeededSource() const { return CRandomSource(m_clock()); }

  CDocumentHost& m_host;
  SeedClock m_clock;
  bool m_bViewReady = false;
  CSmileMode m_smileMode;
  std::string m_strUndoText;
  CSmileMode m_undoMode;
  std::string m_strPathName;
  bool m_bModified = false;
  bool m_bCanUndo = false;
  bool m_bBusy = false;
  CEncodedText m_fileForm;  // encoding and stand-ins of the text shown
  // The encoding the user chose for the file (reopened or saved in it), which
  // a reload reads it in; null when it is told from the bytes.
  const CFileEncoding* m_pChosenEncoding = nullptr;
  std::string m_strOpenedUnready;  // the file opened before the view was ready
};

}  // namespace grinmark
