// The list of the documents most recently opened or saved, newest first, kept
// in the settings section "Recent File List" as File1, File2, ...
#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace grinmark {

class CRecentFileList {
 public:
  explicit CRecentFileList(int nSize);

  // Reads File1 to File<size> of the section; empty or missing entries are skipped.
  void ReadList(QSettings& settings);
  // Deletes the section and writes the entries, File1 the newest.
  void WriteList(QSettings& settings) const;

  // Puts path (made absolute) at the top; an equal entry moves up, the oldest drops out.
  void Add(const QString& path);
  void Remove(int index);

  int Size() const { return m_nSize; }
  int Count() const { return static_cast<int>(m_paths.size()); }
  const QString& operator[](int index) const { return m_paths[index]; }

  // The path shortened for the menu to at most nMaxLength characters: the leading
  // directories give way to "..." first; a file name that alone is too long is cut.
  static QString DisplayName(const QString& path, int nMaxLength = 30);

 private:
  int m_nSize;
  QStringList m_paths;
};

}  // namespace grinmark
