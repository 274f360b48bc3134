#include "shell/qt_file_dialogs.h"

#include <QFileDialog>

namespace grinmark {

namespace {

// A pattern of the filter form in Qt's: "*.*" means any file, also one without a dot.
QString QtPattern(const QString& pattern) {
  return pattern.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*") : pattern.trimmed();
}

std::optional<std::string> Chosen(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

}  // namespace

CQtFileDialogs::CQtFileDialogs(QWidget* parent) : m_pParent(parent) {}

QStringList CQtFileDialogs::NameFilters(const std::string& filter) {
  const QStringList fields = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList result;
  for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
    const QString& name = fields[i];
    if (name.isEmpty()) break;  // the "||" that ends the list
    QStringList patterns;
    for (const QString& pattern : fields[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      patterns << QtPattern(pattern);
    }
    // Qt reads the patterns from the last parentheses; the dialogs hide them, so
    // the name shows as given.
    result << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
  }
  return result;
}

std::optional<std::string> CQtFileDialogs::GetOpenFileName(const std::string& title,
                                                           const std::string& filter) {
  return Chosen(QFileDialog::getOpenFileName(m_pParent, QString::fromStdString(title), QString(),
                                             NameFilters(filter).join(QStringLiteral(";;")),
                                             nullptr, QFileDialog::HideNameFilterDetails));
}

std::optional<std::string> CQtFileDialogs::GetSaveFileName(const std::string& title,
                                                           const std::string& filter,
                                                           const std::string& initial) {
  // QFileDialog asks before it replaces an existing file of the name chosen.
  return Chosen(QFileDialog::getSaveFileName(
      m_pParent, QString::fromStdString(title), QString::fromStdString(initial),
      NameFilters(filter).join(QStringLiteral(";;")), nullptr, QFileDialog::HideNameFilterDetails));
}

}  // namespace grinmark
