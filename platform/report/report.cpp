/*
 * Turns bands into pages of recorded drawing steps, which can then be painted any number of times.
 * Preparing discards the old pages and runs a layout that moves one vertical position down the
 * page, asks the controls of each band for their extent and drawing, and records the result on the
 * last page. Rendering only replays those steps, so changes to bands or paper show after the next
 * prepare.
 */
#include "platform/report/report.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform::report {
namespace {

double toPixels(double millimetres)
{
    return millimetres * pixelsPerMillimetre;
}

} // namespace

Band::Band(Report* report)
    : report_(report)
{
}

int Band::width() const
{
    return report_->clientWidth();
}

// Rounds up so that a fractional edge is not cut: controls reaching 40.2 make an autoSize band 41
// high, unless its set height is larger.
int Band::height() const
{
    if (!autoSize)
        return height_;
    return std::max(height_, static_cast<int>(std::ceil(designBottom())));
}

double Band::designBottom() const
{
    double bottom = 0;
    for (const auto& control : controls_) {
        if (control->visible)
            bottom = std::max(bottom, static_cast<double>(control->top + control->height()));
    }
    return bottom;
}

Report::Report() = default;
Report::~Report() = default;

// Custom keeps the width and height as they are. Under A4 the two fields are reset here and
// pageSize does not read them.
void Report::setPaperSize(PaperSize size)
{
    paperSize_ = size;
    if (size == PaperSize::A4) {
        paperWidth = 210;
        paperHeight = 297;
    }
}

// The reference stays valid when more bands are added, since the vector holds pointers and the
// bands do not move.
Band& Report::addBand()
{
    bands_.push_back(std::make_unique<Band>(this));
    return *bands_.back();
}

QSizeF Report::pageSize() const
{
    const QSizeF sheet = paperSize_ == PaperSize::A4 ? QSizeF(210, 297) : QSizeF(paperWidth, paperHeight);
    return orientation == Orientation::Landscape ? sheet.transposed() : sheet;
}

int Report::widthPixels() const
{
    return static_cast<int>(std::lround(toPixels(pageSize().width())));
}

int Report::heightPixels() const
{
    return static_cast<int>(std::lround(toPixels(pageSize().height())));
}

// The margins apply to the page as turned. Upright A4 with margins of 10 leaves 190 mm, which is
// 718.1 pixels and rounds to 718.
int Report::clientWidth() const
{
    return static_cast<int>(std::lround(toPixels(pageSize().width() - leftMargin - rightMargin)));
}

// Stacks the bands from the top margin down. A band that does not fit above
// the bottom margin (less the room the page's footers need) starts a new page,
// except that an optimistic band stays when what it draws fits and is cut at
// the margin: trailing blank space never opens a page of its own. A band too
// tall for any page is cut at the bottom of a page of its own.
class Report::Layout {
public:
    explicit Layout(Report& report)
        : report_(report)
        , pageHeight_(toPixels(report.pageSize().height()))
        , top_(toPixels(report.topMargin))
        , left_(toPixels(report.leftMargin))
        , bottomLimit_(pageHeight_ - toPixels(report.bottomMargin))
        , width_(report.clientWidth())
    {
    }

    void run()
    {
        // Relies on Footer being the last band type, as the size of byType_ does. The lists and
        // the footer room must be ready before the first page starts.
        for (int type = 0; type <= static_cast<int>(BandType::Footer); ++type)
            byType_[type] = bandsOf(static_cast<BandType>(type));
        footerRoom_ = 0;
        for (BandType type : { BandType::ColumnFooter, BandType::Footer }) {
            // Uses the design heights once for the whole run, so a footer that its handler skips
            // still keeps its room.
            for (Band* band : byType_[static_cast<int>(type)])
                footerRoom_ += band->height();
        }
        startPage();
        const auto& details = byType_[static_cast<int>(BandType::Detail)];
        if (report_.dataSource && !details.empty()) {
            // The layout moves the caller's source and leaves it at its end. Two detail bands A
            // and B over two records print A, B, A, B; without a source each prints once.
            auto* source = const_cast<DataSource*>(report_.dataSource);
            for (source->first(); !source->eof(); source->next()) {
                for (Band* band : details)
                    placeBody(*band);
            }
        } else {
            for (Band* band : details)
                placeBody(*band);
        }
        for (Band* band : byType_[static_cast<int>(BandType::Summary)])
            placeBody(*band);
        finishPage();
    }

private:
    // A band measured for one printing: height is the room it wants, inkHeight how far down it
    // really draws.
    struct PreparedBand {
        double height;
        double inkHeight;
        std::vector<std::function<void(QPainter&)>> draws;
        bool border;
    };

    std::vector<Band*> bandsOf(BandType type) const
    {
        std::vector<Band*> result;
        for (const auto& band : report_.bands_) {
            if (band->type == type)
                result.push_back(band.get());
        }
        return result;
    }

    // The handler runs before anything is measured, so its changes to the band count. A skipped
    // band gives no value and takes no room.
    std::optional<PreparedBand> prepare(Band& band)
    {
        bool print = true;
        if (band.beforePrint)
            band.beforePrint(band, print);
        if (!print)
            return std::nullopt;
        PreparedBand prepared { static_cast<double>(band.height()), 0, {}, band.drawBottomBorder };
        double bottom = 0;
        for (const auto& control : band.controls()) {
            if (!control->visible)
                continue;
            PreparedControl piece = control->prepare(report_.dataSource);
            bottom = std::max(bottom, piece.bottom);
            prepared.inkHeight = std::max(prepared.inkHeight, piece.inkBottom);
            prepared.draws.push_back(std::move(piece.draw));
        }
        // Growth is added to the set height, keeping the blank space below: height 50, controls
        // designed to reach 40 and printed to 70 give 80. The outer maximum covers controls that
        // reach below the set height.
        if (band.autoExpand)
            prepared.height = std::max(prepared.height + std::max(0.0, bottom - band.designBottom()), bottom);
        // The border lies on the bottom edge, so the whole height counts as drawn and an
        // optimistic break cannot cut the line off.
        if (prepared.border)
            prepared.inkHeight = prepared.height;
        return prepared;
    }

    void place(PreparedBand band, double height)
    {
        const QRectF area(left_, y_, width_, height);
        auto draws = std::move(band.draws);
        const bool border = band.border;
        // The step owns copies of what it needs, because it outlives the layout. Intersecting
        // keeps a clip the caller has already set on the painter.
        page().steps.push_back([area, draws, border](QPainter& painter) {
            painter.save();
            painter.setClipRect(area, Qt::IntersectClip);
            painter.translate(area.topLeft());
            for (const auto& draw : draws)
                draw(painter);
            painter.restore();
            if (border) {
                painter.save();
                painter.setPen(QPen(Qt::black, 1));
                // Half a unit up, the line of width 1 stays inside the band: a bottom at 100 puts
                // it from 99 to 100.
                painter.drawLine(QPointF(area.left(), area.bottom() - 0.5), QPointF(area.right(), area.bottom() - 0.5));
                painter.restore();
            }
        });
        y_ += height;
    }

    // Never opens a page: what passes the bottom margin is cut, down to a height of 0. The height
    // stays readable after the move, being a plain double.
    void placeTop(Band& band)
    {
        if (auto prepared = prepare(band))
            place(std::move(*prepared), std::min(prepared->height, std::max(0.0, bottomLimit_ - y_)));
    }

    void placeBody(Band& band)
    {
        std::optional<PreparedBand> prepared = prepare(band);
        if (!prepared)
            return;
        const double limit = bottomLimit_ - footerRoom_;
        if (y_ + prepared->height <= limit) {
            place(std::move(*prepared), prepared->height);
            return;
        }
        // With the limit at 1040, a band at 1000 that is 60 high but draws only 30 is placed 40
        // high and fills the page.
        if (band.optimisticPageBreak && y_ + prepared->inkHeight <= limit) {
            place(std::move(*prepared), limit - y_);
            return;
        }
        // Breaks only when the body has already used some of the page; otherwise an oversized band
        // would leave an empty page behind. The band is not prepared again, so its handler runs
        // once, before those of the old page's footers and the new page's headers.
        if (y_ > bodyTop_) {
            finishPage();
            startPage();
        }
        place(std::move(*prepared), std::min(prepared->height, std::max(0.0, limit - y_)));
    }

    void startPage()
    {
        report_.pages_.emplace_back();
        y_ = top_;
        for (BandType type : { BandType::Header, BandType::Title, BandType::ColumnHeader }) {
            if (type == BandType::Title && report_.pages_.size() > 1)
                continue;
            for (Band* band : byType_[static_cast<int>(type)])
                placeTop(*band);
        }
        // Marks where the body begins, for placeBody to tell whether the page is still unused.
        bodyTop_ = y_;
    }

    void finishPage()
    {
        for (Band* band : byType_[static_cast<int>(BandType::ColumnFooter)])
            placeTop(*band);
        double footers = 0;
        for (Band* band : byType_[static_cast<int>(BandType::Footer)])
            footers += band->height();
        // Footers end at the bottom margin, while column footers follow the body directly. The
        // maximum keeps footers from moving up over what is already placed.
        y_ = std::max(y_, bottomLimit_ - footers);
        for (Band* band : byType_[static_cast<int>(BandType::Footer)]) {
            // The limit here is the sheet's edge, so a footer that grew may run into the bottom
            // margin.
            if (auto prepared = prepare(*band))
                place(std::move(*prepared), std::min(prepared->height, std::max(0.0, pageHeight_ - y_)));
        }
    }

    Page& page() { return report_.pages_.back(); }

    Report& report_;
    std::vector<Band*> byType_[static_cast<int>(BandType::Footer) + 1];
    double pageHeight_;
    double top_;
    double left_;
    double bottomLimit_;
    double width_;
    double footerRoom_ = 0;
    double y_ = 0;
    double bodyTop_ = 0;
};

void Report::prepare()
{
    pages_.clear();
    bool print = true;
    if (beforePrint)
        beforePrint(*this, print);
    // Taken after the handler, which may change the paper, and also when it cancels; the report
    // then has a size but no pages.
    preparedPageSize_ = pageSize();
    if (!print)
        return;
    Layout(*this).run();
}

// Counts pages from 0, and an index outside them draws nothing. The painter gets its own state and
// hints back afterwards.
void Report::renderPage(QPainter& painter, int index) const
{
    if (index < 0 || index >= pageCount())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const auto& step : pages_[static_cast<size_t>(index)].steps)
        step(painter);
    painter.restore();
}

} // namespace platform::report
