#pragma once

#include "platform/report/controls.h"

#include <QFont>
#include <QStringList>

class QPaintDevice;
class QPainter;
class QRectF;

// Text is measured once, at 96 per inch, and drawn line by line as measured,
// so that a page breaks its lines the same way on screen, paper and PDF.
namespace platform::report::text {

// The font as measured in design units.
QFont designFont(const Font& font);
// The font to draw with on the painter's device, whose painter is scaled from
// design units: the same size in design units whatever the device.
QFont deviceFont(const Font& font, const QPainter& painter);

double lineHeight(const Font& font);
double textWidth(const Font& font, const QString& text);

// The lines of the text at that width: one per paragraph, each broken between
// words (or inside a word longer than the width) when wrap is on.
QStringList breakLines(const Font& font, const QStringList& paragraphs, double width, bool wrap);

// Draws one line inside the rectangle; a justified line that is not the last
// of its paragraph spreads its words to both edges.
void drawLine(
    QPainter& painter, const QRectF& rectangle, const QString& line, Alignment alignment, bool lastOfParagraph);

} // namespace platform::report::text
