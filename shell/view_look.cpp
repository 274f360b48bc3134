/*
 * Holds the font, the two colours and the marked places of a text view, and builds the selections
 * that tint those places. The values come from the settings store at construction, change through
 * the setters and go back only when a Save method is called. Colours are kept as packed integers
 * and become a QColor when asked for. Marks turns byte offsets into document positions and takes
 * its background from MarkColor, which weighs the stored colours against the palette shown and
 * gets its tint from HighlightColor.
 */
#include "shell/view_look.h"

#include <QFontInfo>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "shell/shell_settings_keys.h"

namespace grinmark {
namespace {

// Faces that show Japanese, tried when the stored face is missing or lacks a
// character.
const QStringList& JapaneseFallbacks() {
  static const QStringList faces = {QStringLiteral("Noto Sans Mono CJK JP"),
                                    QStringLiteral("Noto Sans CJK JP")};
  return faces;
}

// Red sits in the lowest byte: 0x0040D2FF gives red 255, green 210, blue 64. The top byte is
// ignored.
QColor FromColorRef(std::uint32_t color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

std::uint32_t ToColorRef(const QColor& color) {
  return static_cast<std::uint32_t>(color.red()) |
         (static_cast<std::uint32_t>(color.green()) << 8) |
         (static_cast<std::uint32_t>(color.blue()) << 16);
}

// A size that the font engine cannot draw (boxes, or nothing) is clamped to
// the nearest one it can; the stored size stays as it was.
QFont MakeFont(const QString& face, int sizeTenths) {
  QFont font;
  font.setFamilies(QStringList{face} + JapaneseFallbacks());
  // Both limits are in tenths of a point: a stored 5 is drawn at 1.0 point, a stored 105 at 10.5.
  const int drawn = std::clamp(sizeTenths, CViewLook::kMinDrawnSize, CViewLook::kMaxDrawnSize);
  font.setPointSizeF(drawn / 10.0);
  return font;
}

// The weight and the decorations of from, given to to.
void TakeStyle(const QFont& from, QFont& to) {
  to.setWeight(from.weight());
  to.setItalic(from.italic());
  to.setUnderline(from.underline());
  to.setStrikeOut(from.strikeOut());
}

// Relative luminance of a colour (sRGB).
double Luminance(const QColor& color) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
         0.0722 * channel(color.blue());
}

// Weight 0 gives from and weight 1 gives to. White towards (255, 210, 64) at 0.45 gives (255, 235,
// 169).
QColor Blend(const QColor& from, const QColor& to, double weight) {
  const auto mix = [weight](int a, int b) {
    return static_cast<int>(std::lround(a + (b - a) * weight));
  };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                mix(from.blue(), to.blue()));
}

}  // namespace

CViewLook::CViewLook(CSettingsStore& store) {
  m_strFontFace = QString::fromStdString(
      store.GetProfileString(keys::kSettings, keys::kFont, keys::kDefaultFont));
  m_nFontSize = store.GetProfileInt(keys::kSettings, keys::kFontSize, keys::kDefaultFontSize);
  // Needs the face and the size read above.
  m_font = MakeFont(m_strFontFace, m_nFontSize);
  m_nBackColor = static_cast<std::uint32_t>(
      store.GetProfileInt(keys::kSettings, keys::kBackColor, keys::kDefaultBackColor));
  m_nTextColor = static_cast<std::uint32_t>(
      store.GetProfileInt(keys::kSettings, keys::kTextColor, keys::kDefaultTextColor));
  m_bHighlightPlaces = store.GetProfileInt(keys::kSettings, keys::kHighlightPlaces,
                                           keys::kDefaultHighlightPlaces) != 0;
}

void CViewLook::SaveFontAndColors(CSettingsStore& store) const {
  store.WriteProfileInt(keys::kSettings, keys::kTextColor, static_cast<int>(m_nTextColor));
  store.WriteProfileInt(keys::kSettings, keys::kBackColor, static_cast<int>(m_nBackColor));
  store.WriteProfileString(keys::kSettings, keys::kFont, m_strFontFace.toStdString());
  // Writes the size as set, not the clamped one, so a size outside the drawn range survives a load
  // and a save.
  store.WriteProfileInt(keys::kSettings, keys::kFontSize, m_nFontSize);
}

void CViewLook::SaveHighlight(CSettingsStore& store) const {
  store.WriteProfileInt(keys::kSettings, keys::kHighlightPlaces, m_bHighlightPlaces ? 1 : 0);
}

QFont CViewLook::ShownFont() const {
  // QFontInfo resolves the list of families to the one in use, so the font returned names a single
  // face without the fallbacks.
  QFont shown(QFontInfo(m_font).family());
  shown.setPointSizeF(m_font.pointSizeF());
  TakeStyle(m_font, shown);
  return shown;
}

void CViewLook::SetFont(const QFont& chosen) {
  m_strFontFace = chosen.family();
  m_nFontSize = static_cast<int>(std::lround(chosen.pointSizeF() * 10));
  m_font = MakeFont(m_strFontFace, m_nFontSize);
  // MakeFont starts from a plain font, so the style has to be put on after it. The style lives in
  // m_font alone, as SaveFontAndColors writes just the face and the size.
  TakeStyle(chosen, m_font);
}

QColor CViewLook::BackColor() const { return FromColorRef(m_nBackColor); }
QColor CViewLook::TextColor() const { return FromColorRef(m_nTextColor); }
void CViewLook::SetBackColor(const QColor& color) { m_nBackColor = ToColorRef(color); }
void CViewLook::SetTextColor(const QColor& color) { m_nTextColor = ToColorRef(color); }

void CViewLook::ColorPalette(QPalette& colors) const {
  colors.setColor(QPalette::Base, BackColor());
  colors.setColor(QPalette::Text, TextColor());
}

bool CViewLook::SetPlaces(const std::vector<SSmiledPlace>& places) {
  if (places == m_places) return false;
  m_places = places;
  return true;
}

QList<QTextEdit::ExtraSelection> CViewLook::Marks(
    QTextDocument& document, std::size_t textSize,
    const std::function<std::size_t(std::size_t)>& posOf, const QPalette& shown) const {
  QList<QTextEdit::ExtraSelection> marks;
  if (!m_bHighlightPlaces || m_places.empty()) return marks;
  QTextCharFormat format;
  format.setBackground(MarkColor(shown));
  QTextCursor cursor(&document);
  // characterCount includes the final paragraph separator, so the last position a cursor can take
  // is one less. An empty document gives 0.
  const int end = document.characterCount() - 1;
  for (const SSmiledPlace& place : m_places) {
    // Places may be out of step with the text: one that starts at or past its end is dropped,
    // while for one that only runs past it the position found is cut to the document's end.
    if (place.start >= textSize || place.length == 0) continue;
    const int from = std::min(static_cast<int>(posOf(place.start)), end);
    const int to = std::min(static_cast<int>(posOf(place.start + place.length)), end);
    // Two byte offsets can map to the same position, which leaves nothing to select.
    if (to <= from) continue;
    // The first call moves the anchor along with the cursor and the second leaves the anchor
    // behind, which selects from up to to. The selection stores a copy, so one cursor serves all
    // places.
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    marks.append({cursor, format});
  }
  return marks;
}

QColor CViewLook::HighlightColor(const QColor& background, const QColor& text) {
  // Light amber behind dark text, dark amber behind light text, so that the
  // tint moves away from the text colour.
  const QColor amber =
      Luminance(text) <= Luminance(background) ? QColor(255, 210, 64) : QColor(128, 80, 0);
  // Colours that are already hard to read are not held to 4.5: a pair with contrast 3 has to keep
  // 3.
  const double wanted = std::min(kReadableContrast, Contrast(background, text));
  // Tries the strongest tint first and weakens it until the text is readable. Black on white stops
  // at once: (255, 235, 169) has a contrast of about 17.7 with black.
  for (double weight = 0.45; weight > 0.1; weight -= 0.05) {
    const QColor tinted = Blend(background, amber, weight);
    if (Contrast(tinted, text) >= wanted) return tinted;
  }
  // The last resort is returned without a check, so that a place still gets some tint.
  return Blend(background, amber, 0.1);
}

// The order of the arguments does not matter. White and black have luminance 1 and 0, which gives
// 1.05 / 0.05 = 21; equal colours give 1.
double CViewLook::Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The channel that differs most decides: a largest difference of 23 is too close, 24 is not.
bool CViewLook::IsTooClose(const QColor& a, const QColor& b) {
  const int step = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                             std::abs(a.blue() - b.blue())});
  return step < kMinMarkStep;
}

QColor CViewLook::MarkColor(const QPalette& shown) const {
  const QColor tint = HighlightColor(BackColor(), TextColor());
  const QColor shownBack = shown.color(QPalette::Base);
  const QColor shownText = shown.color(QPalette::Text);
  if (shownBack == BackColor() && shownText == TextColor()) return tint;
  // The stored tint is judged against the text really shown. The light tint for black on white has
  // a contrast of about 1.2 with white text, so a view shown as white on black falls through to a
  // tint of its own colours.
  const bool readable =
      Contrast(tint, shownText) >= std::min(kReadableContrast, Contrast(shownBack, shownText));
  if (readable && !IsTooClose(tint, shownBack)) return tint;
  return HighlightColor(shownBack, shownText);
}

}  // namespace grinmark
