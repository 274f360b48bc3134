// The look of the text view: its font, its text and background colours and the
// smiled places it marks, read from the settings store at construction and
// written back by Save; works out the colour the marks are drawn in.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QString>
#include <QTextEdit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/settings_store.h"
#include "engine/smiled_place.h"

class QTextDocument;

namespace grinmark {

class CViewLook {
 public:
  static constexpr int kMinDrawnSize = 10;     // tenths of a point
  static constexpr int kMaxDrawnSize = 10000;  // tenths of a point
  static constexpr int kMinMarkStep = 24;
  // The contrast of text on a mark that counts as readable (WCAG AA).
  static constexpr double kReadableContrast = 4.5;

  // Reads Font, FontSize, BackColor, TextColor and HighlightPlaces.
  explicit CViewLook(CSettingsStore& store);
  // Writes TextColor, BackColor, Font and FontSize.
  void SaveFontAndColors(CSettingsStore& store) const;
  // Writes HighlightPlaces.
  void SaveHighlight(CSettingsStore& store) const;

  // The size that is stored; the font drawn is clamped to what can be drawn.
  int FontSize() const { return m_nFontSize; }
  // The font as it is set on the view: the stored face with Japanese
  // fallbacks, the clamped size.
  const QFont& Font() const { return m_font; }
  // The font as it is drawn: the face found for the stored one, clamped size.
  QFont ShownFont() const;
  // The font as the font dialog returns it: face, style and point size.
  void SetFont(const QFont& chosen);

  QColor BackColor() const;
  QColor TextColor() const;
  void SetBackColor(const QColor& color);
  void SetTextColor(const QColor& color);
  // The stored colours given to a palette as its base and text.
  void ColorPalette(QPalette& colors) const;

  bool IsHighlightPlaces() const { return m_bHighlightPlaces; }
  void ToggleHighlightPlaces() { m_bHighlightPlaces = !m_bHighlightPlaces; }
  // False when places are the ones marked already.
  bool SetPlaces(const std::vector<SSmiledPlace>& places);
  const std::vector<SSmiledPlace>& Places() const { return m_places; }
  // The marks to draw over document, whose text has textSize bytes; posOf
  // gives the position shown of a byte offset. None while highlighting is off.
  QList<QTextEdit::ExtraSelection> Marks(QTextDocument& document, std::size_t textSize,
                                         const std::function<std::size_t(std::size_t)>& posOf,
                                         const QPalette& shown) const;

  // The background of the smiled places: the background tinted amber, as far as
  // the text stays about as readable on it as on the background.
  static QColor HighlightColor(const QColor& background, const QColor& text);
  // WCAG contrast ratio of two colours, 1 to 21.
  static double Contrast(const QColor& a, const QColor& b);
  // Whether two colours differ by less than kMinMarkStep in every channel.
  static bool IsTooClose(const QColor& a, const QColor& b);
  // The background of the smiled places as drawn on a view painted in shown:
  // the tint of the stored colours, unless the view is painted in colours of
  // its style's (a style sheet) and that tint would be too close to the
  // background shown or make the text shown hard to read; then the tint of
  // the colours shown.
  QColor MarkColor(const QPalette& shown) const;

 private:
  QString m_strFontFace;
  int m_nFontSize;  // tenths of a point
  QFont m_font;
  std::uint32_t m_nBackColor;  // 0x00BBGGRR
  std::uint32_t m_nTextColor;
  bool m_bHighlightPlaces;
  std::vector<SSmiledPlace> m_places;  // the marks, as the document gave them
};

}  // namespace grinmark
