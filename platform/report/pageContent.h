#pragma once

#include "platform/report/report.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// What the prepared pages show, for the formats that keep text as text
// (RTF, HTML, spreadsheets): every line of text, picture and ruled line with
// its place on the page, in design units. Taken from the same drawing that
// prints the page, so that no format lays the report out on its own.
namespace platform::report {

struct TextRun {
    QRectF box;
    QString text;
    QFont font;
    QColor color;
};

struct PictureRun {
    QRectF box;
    QImage image;
};

// A line is a rectangle one unit thin; bars and boxes are filled or framed.
struct ShapeRun {
    QRectF box;
    QColor color;
    bool filled = false;
};

struct PageContent {
    QSizeF size; // design units
    std::vector<TextRun> texts; // top to bottom, then left to right
    std::vector<PictureRun> pictures;
    std::vector<ShapeRun> shapes;
};

// The content of each page of the prepared report.
std::vector<PageContent> pageContents(const Report& report);

} // namespace platform::report
