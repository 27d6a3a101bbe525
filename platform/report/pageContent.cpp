/*
 * Replays each prepared page through a QPainter onto a device that has no pixels, only an engine
 * that records the calls. The engine appends texts, pictures and shapes straight into the page
 * being filled, using the transform, pen and brush it was last told of. Afterwards the texts alone
 * are sorted and merged into lines, while pictures and shapes stay in drawing order, so later ones
 * lie on top.
 */
#include "platform/report/pageContent.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QTextItem>

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform::report {
namespace {

// A paint engine that draws nothing and writes down what it was asked to
// draw, each piece mapped to page coordinates. Clipping is not applied: a
// label's text is kept whole where the page cuts it at the label's edge.
class CaptureEngine final : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating a missing one with other drawing calls,
    // which would be recorded in place of the original.
    explicit CaptureEngine(PageContent& page)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , page_(page)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& changed) override
    {
        // The state holds valid values only for what is marked as changed, so the rest must keep
        // the copies from earlier calls.
        const DirtyFlags dirty = changed.state();
        if (dirty & DirtyTransform)
            transform_ = changed.transform();
        if (dirty & DirtyPen)
            pen_ = changed.pen();
        if (dirty & DirtyBrush)
            brush_ = changed.brush();
    }

    void drawTextItem(const QPointF& origin, const QTextItem& item) override
    {
        if (item.text().trimmed().isEmpty())
            return;
        // The origin lies on the baseline, not at the top: with y 20, ascent 12 and descent 3 the
        // box runs from 8 to 23.
        const QRectF box(origin.x(), origin.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        page_.texts.push_back({ transform_.mapRect(box), item.text(), item.font(), pen_.color() });
    }

    void drawImage(const QRectF& target, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override
    {
        page_.pictures.push_back({ transform_.mapRect(target), image.copy(source.toAlignedRect()) });
    }

    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override
    {
        page_.pictures.push_back({ transform_.mapRect(target), pixmap.toImage().copy(source.toAlignedRect()) });
    }

    void drawRects(const QRectF* rects, int count) override
    {
        // One shape carries one colour: the brush wins when there is one, and the pen counts only
        // for an unfilled frame.
        const bool filled = brush_.style() != Qt::NoBrush;
        for (int index = 0; index < count; ++index)
            page_.shapes.push_back(
                { transform_.mapRect(rects[index]), filled ? brush_.color() : pen_.color(), filled });
    }

    void drawLines(const QLineF* lines, int count) override
    {
        for (int index = 0; index < count; ++index) {
            const QLineF line = transform_.map(lines[index]);
            // A line drawn leftwards or upwards would give a negative size, and a level one has no
            // height: from (200, 50) to (0, 50) it becomes a box 200 wide and 1 high.
            QRectF box = QRectF(line.p1(), line.p2()).normalized();
            if (box.height() < 1)
                box.setHeight(1);
            if (box.width() < 1)
                box.setWidth(1);
            page_.shapes.push_back({ box, pen_.color(), false });
        }
    }

    // Polygons and paths leave no trace, as a page's content has room only for texts, pictures and
    // rectangles.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawPath(const QPainterPath&) override { }

private:
    PageContent& page_;
    QTransform transform_;
    QPen pen_;
    QBrush brush_;
};

// A page-sized device at the design resolution, so that fonts come out at
// their design size.
class CaptureDevice final : public QPaintDevice {
public:
    CaptureDevice(QSize size, PageContent& page)
        : engine_(page)
        , size_(size)
    {
    }
    ~CaptureDevice() override = default;

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric which) const override
    {
        switch (which) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return static_cast<int>(std::lround(size_.width() / pixelsPerMillimetre));
        case PdmHeightMM:
            return static_cast<int>(std::lround(size_.height() / pixelsPerMillimetre));
        // Logical and physical resolution agree, so a font given in points gets the same size in
        // units whichever of them is asked.
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return static_cast<int>(pixelsPerInch);
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    // Mutable because paintEngine() is const in Qt yet must hand out an engine that can be
    // changed.
    mutable CaptureEngine engine_;
    QSize size_;
};

// Justified lines and fallback fonts arrive in pieces: pieces of one line
// that nearly touch become one run again.
std::vector<TextRun> joinedLines(std::vector<TextRun> pieces)
{
    // The loop below compares a piece only with the latest run, so neighbours on a line must
    // follow each other. Tops within half a unit count as the same line.
    std::stable_sort(pieces.begin(), pieces.end(), [](const TextRun& first, const TextRun& second) {
        if (std::abs(first.box.top() - second.box.top()) > 0.5)
            return first.box.top() < second.box.top();
        return first.box.left() < second.box.left();
    });
    std::vector<TextRun> lines;
    for (TextRun& piece : pieces) {
        if (!lines.empty()) {
            TextRun& last = lines.back();
            const double space = QFontMetricsF(last.font).horizontalAdvance(u' ');
            const double gap = piece.box.left() - last.box.right();
            // Slight overlap is allowed, while a wide gap keeps table columns apart. With a space
            // 4 wide, a gap of 1 joins directly, 3 joins with a space put back (blank items were
            // dropped on capture) and 12 starts a new run.
            if (std::abs(last.box.top() - piece.box.top()) <= 0.5 && gap > -1 && gap < space * 2.5) {
                if (gap > space / 2)
                    last.text += u' ';
                last.text += piece.text;
                // The next gap is measured from the widened box; font and colour stay those of the
                // first piece.
                last.box = last.box.united(piece.box);
                continue;
            }
        }
        lines.push_back(std::move(piece));
    }
    return lines;
}

} // namespace

// The report must be prepared beforehand, as it is const here and cannot be prepared on the way.
std::vector<PageContent> pageContents(const Report& report)
{
    std::vector<PageContent> pages;
    const QSizeF millimetres = report.preparedPageSize();
    const QSize size(static_cast<int>(std::lround(millimetres.width() * pixelsPerMillimetre)),
        static_cast<int>(std::lround(millimetres.height() * pixelsPerMillimetre)));
    for (int index = 0; index < report.pageCount(); ++index) {
        PageContent page;
        page.size = size;
        {
            // The inner scope ends the painter before its device, and both before the page they
            // write into is moved.
            CaptureDevice device(size, page);
            QPainter painter(&device);
            report.renderPage(painter, index);
        }
        page.texts = joinedLines(std::move(page.texts));
        pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace platform::report
