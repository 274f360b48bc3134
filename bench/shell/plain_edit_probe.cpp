// The yardstick for the desktop program's first frame: a plain QPlainTextEdit
// that reads a Shift_JIS file, decodes it with Qt's own converter and shows it,
// word-wrapped in a window of the desktop program's starting size.
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fputs("usage: plain_edit_probe FILE\n", stderr);
    return 2;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "plain_edit_probe: %s: %s\n", argv[1], qPrintable(file.errorString()));
    return 1;
  }
  QStringDecoder decode("Shift_JIS");
  if (!decode.isValid()) {
    std::fputs("plain_edit_probe: this Qt has no Shift_JIS decoder\n", stderr);
    return 1;
  }
  const QString text = decode(file.readAll());
  QPlainTextEdit edit;
  edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit.setReadOnly(true);
  edit.setPlainText(text);
  edit.resize(640, 480);
  edit.show();
  return QApplication::exec();
}
