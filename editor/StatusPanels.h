// Status-bar panels as wide as the widest text they can show, so that no text is cut;
// the palette window and the frame editor size theirs this way.
#pragma once

#include <QString>
#include <QStringList>

class QFontMetrics;
class QLabel;

namespace editor {

// The number of Count digits that Metrics sets widest, decimal or hexadecimal.
QString WidestNumber(const QFontMetrics& Metrics, int Count, bool Hexadecimal = false);
// Every kind of text a colour is shown as: a colour's name, or "$" and eight
// hexadecimal digits.
QStringList WidestColorTexts(const QFontMetrics& Metrics);
// Label followed by each of Values.
QStringList Labelled(const QString& Label, const QStringList& Values);
// Panel fixed at the width its widest text of Texts takes; its own text stays.
void FitPanelWidth(QLabel& Panel, const QStringList& Texts);

}  // namespace editor
