/*
 * Keeps a bounded list of absolute paths in memory and copies it from and to a QSettings group on
 * request. Add and Remove change only the memory, so WriteList has to follow for a change to last.
 */
#include "shell/recent_file_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "shell/shell_settings_keys.h"

namespace grinmark {

namespace {

const QString kEllipsis = QStringLiteral("...");

QString EntryKey(int index) { return QString::asprintf(keys::kRecentFileFormat, index + 1); }

}  // namespace

CRecentFileList::CRecentFileList(int nSize) : m_nSize(nSize) {}

void CRecentFileList::ReadList(QSettings& settings) {
  m_paths.clear();
  settings.beginGroup(QString::fromUtf8(keys::kRecentFileList));
  for (int i = 0; i < m_nSize; ++i) {
    const QString path = settings.value(EntryKey(i)).toString();
    if (!path.isEmpty()) m_paths << path;
  }
  settings.endGroup();
}

void CRecentFileList::WriteList(QSettings& settings) const {
  // Without this, a list that has become shorter would leave its old higher-numbered entries in
  // the file.
  settings.remove(QString::fromUtf8(keys::kRecentFileList));
  settings.beginGroup(QString::fromUtf8(keys::kRecentFileList));
  for (int i = 0; i < Count(); ++i) settings.setValue(EntryKey(i), m_paths[i]);
  settings.endGroup();
}

void CRecentFileList::Add(const QString& path) {
  if (path.isEmpty()) return;
  // Cleaning makes "/a/x/../b" and "/a/b" the same text, so removeAll finds the earlier entry.
  const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  m_paths.removeAll(full);
  m_paths.prepend(full);
  while (Count() > m_nSize) m_paths.removeLast();
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < Count()) m_paths.removeAt(index);
}

// With the limit 30, "/home/user/documents/work/notes.txt" becomes
// "/.../documents/work/notes.txt", 29 characters; adding "user/" would make 34.
QString CRecentFileList::DisplayName(const QString& path, int nMaxLength) {
  if (path.size() <= nMaxLength) return path;
  const QString name = QFileInfo(path).fileName();
  if (name.size() + kEllipsis.size() + 1 > nMaxLength) {
    return name.size() <= nMaxLength ? name : name.left(nMaxLength - kEllipsis.size()) + kEllipsis;
  }
  // Keep the root and as many trailing directories as fit: "/.../dir/name".
  const QStringList parts = path.split(QLatin1Char('/'));
  const QString root = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  QString tail = name;
  for (qsizetype i = parts.size() - 2; i > 0; --i) {
    const QString longer = parts[i] + QLatin1Char('/') + tail;
    if (root.size() + kEllipsis.size() + 1 + longer.size() > nMaxLength) break;
    tail = longer;
  }
  const QString withRoot = root + kEllipsis + QLatin1Char('/') + tail;
  // The first test left no room for the root: a name of 26 characters gives 31 with "/.../" but
  // exactly 30 with ".../".
  return withRoot.size() <= nMaxLength ? withRoot : kEllipsis + QLatin1Char('/') + tail;
}

}  // namespace grinmark
