/*
 * Measures the texts a panel may show and fixes the panel at the widest. WidestNumber and
 * WidestColorTexts build worst-case texts from the font's metrics, and Labelled puts a label
 * before each. FitPanelWidth measures each text through the label's own size hint.
 */
#include "editor/StatusPanels.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>
#include <string>

#include "platform/graphics/ColorText.h"

namespace editor {

QString WidestNumber(const QFontMetrics& Metrics, int Count, bool Hexadecimal) {
  const QString Digits = Hexadecimal ? QStringLiteral("0123456789ABCDEF") : QStringLiteral("0123456789");
  // Only a strictly wider digit replaces the current one, so on equal widths the earlier digit
  // stays. If all digits are alike, the result is "0" repeated.
  QChar Widest = Digits.front();
  for (QChar Digit : Digits)
    if (Metrics.horizontalAdvance(Digit) > Metrics.horizontalAdvance(Widest)) Widest = Digit;
  return QString(Count, Widest);
}

QStringList WidestColorTexts(const QFontMetrics& Metrics) {
  QStringList Texts{QLatin1Char('$') + WidestNumber(Metrics, 8, true)};
  for (const std::string& Name : graphics::PlainColorNames()) Texts << QString::fromStdString(Name);
  return Texts;
}

QStringList Labelled(const QString& Label, const QStringList& Values) {
  QStringList Texts;
  for (const QString& Value : Values) Texts << Label + Value;
  return Texts;
}

void FitPanelWidth(QLabel& Panel, const QStringList& Texts) {
  const QString Own = Panel.text();
  int Width = 0;
  for (const QString& Text : Texts) {
    Panel.setText(Text);
    // The size hint includes the label's frame and margins, which the font metrics alone would
    // leave out.
    Width = std::max(Width, Panel.sizeHint().width());
  }
  Panel.setText(Own);
  Panel.setFixedWidth(Width);
}

}  // namespace editor
