/*
 * Reads and writes settings as text through one QSettings object in the program's own file format.
 * Reads turn the stored variant into text and fall back to the caller's default when the key is
 * missing. Both writers end in Write, which passes the old variant to the format so that unchanged
 * lines and comments survive.
 */
#include "shell/qt_settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include "shell/settings_file_format.h"
#include "shell/shell_settings_keys.h"

namespace grinmark {
namespace {

// QSettings takes the part before the slash as the group, so "A" and "b" address key b in section
// [A].
QString KeyPath(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + u'/' + QString::fromStdString(key);
}

}  // namespace

CQtSettingsStore::CQtSettingsStore()
    : m_settings(CSettingsFileFormat::Format(), QSettings::UserScope,
                 QString::fromLatin1(keys::kOrganization),
                 QString::fromLatin1(keys::kApplication)) {}

CQtSettingsStore::CQtSettingsStore(const QString& iniPath)
    : m_settings(iniPath, CSettingsFileFormat::Format()) {}

std::string CQtSettingsStore::GetProfileString(const std::string& section, const std::string& key,
                                               const std::string& defaultValue) {
  const QVariant value = m_settings.value(KeyPath(section, key));
  if (!value.isValid()) return defaultValue;
  return value.toString().toStdString();
}

int CQtSettingsStore::GetProfileInt(const std::string& section, const std::string& key,
                                    int defaultValue) {
  const QVariant value = m_settings.value(KeyPath(section, key));
  if (!value.isValid()) return defaultValue;
  // A Bool variant would turn into "true" or "false", which toInt refuses, so it is mapped to 1 or
  // 0 first.
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1 : 0;
  bool ok = false;
  const int number = value.toString().trimmed().toInt(&ok);
  return ok ? number : defaultValue;
}

void CQtSettingsStore::WriteProfileString(const std::string& section, const std::string& key,
                                          const std::string& value) {
  Write(section, key, QString::fromStdString(value));
}

void CQtSettingsStore::WriteProfileInt(const std::string& section, const std::string& key,
                                       int value) {
  Write(section, key, QString::number(value));
}

void CQtSettingsStore::Write(const std::string& section, const std::string& key,
                             const QString& value) {
  // A value as the file holds it already keeps its line, comments included.
  const QString path = KeyPath(section, key);
  m_settings.setValue(path, CSettingsFileFormat::Updated(m_settings.value(path),
                                                         QString::fromStdString(key), value));
}

void CQtSettingsStore::Unregister() {
  QString fileName;
  {
    // QSettings saves pending changes when it is destroyed, so the store has to go out of scope
    // before its file is removed.
    CQtSettingsStore store;
    store.m_settings.clear();
    store.m_settings.sync();
    fileName = store.m_settings.fileName();
  }
  QFile::remove(fileName);
  // rmdir removes the organisation's folder only when nothing else is in it.
  const QFileInfo file(fileName);
  // Only a folder that bears the organisation's name is a candidate, so a settings file kept
  // elsewhere never costs its folder.
  if (file.absoluteDir().dirName() == QString::fromLatin1(keys::kOrganization)) {
    QDir(file.absolutePath()).rmdir(file.absolutePath());
  }
}

}  // namespace grinmark
