/*
 * Shows one page of a prepared report in a scroll area, drawn anew from the report at each paint.
 * The inner view reads the report, page index and zoom from its owner, so changing them needs only
 * a repaint, plus a resize through refresh() when the page's size on screen may differ. The report
 * is held by pointer and must stay alive while shown.
 */
#include "platform/report/previewControl.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform::report {

// The page itself, white on the scroll area's grey, drawn only where the
// screen needs it.
class PreviewControl::PageView : public QWidget {
public:
    explicit PageView(PreviewControl& owner)
        : owner_(owner)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        if (!owner_.report_ || owner_.pageCount() == 0)
            return;
        painter.setClipRect(event->rect());
        const double scale = owner_.zoom_ / 100.0;
        painter.scale(scale, scale);
        owner_.report_->renderPage(painter, owner_.page_);
    }

private:
    PreviewControl& owner_;
};

PreviewControl::PreviewControl(QWidget* parent)
    : QScrollArea(parent)
    , view_(new PageView(*this))
{
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    setWidget(view_);
    // The view keeps the size refresh() gives it, so a page larger than the window gets scroll
    // bars.
    setWidgetResizable(false);
}

void PreviewControl::setReport(const Report* report)
{
    report_ = report;
    page_ = 0;
    refresh();
}

void PreviewControl::refresh()
{
    // The inner max keeps the upper bound at 0 without pages. If the report shrinks to 3 pages
    // while index 7 is shown, index 2 follows.
    page_ = std::clamp(page_, 0, std::max(0, pageCount() - 1));
    const double scale = zoom_ / 100.0;
    QSize size(1, 1);
    if (report_ && pageCount() > 0) {
        const QSizeF page = report_->preparedPageSize() * pixelsPerMillimetre * scale;
        size = QSize(static_cast<int>(std::ceil(page.width())), static_cast<int>(std::ceil(page.height())));
    }
    view_->resize(size);
    // Needed even after resize(), which does not repaint when the size is unchanged.
    view_->update();
}

void PreviewControl::showPage(int index)
{
    // The step methods rely on this limit: going back from the first page asks for -1 and stays at
    // 0.
    page_ = std::clamp(index, 0, std::max(0, pageCount() - 1));
    view_->update();
}

void PreviewControl::firstPage()
{
    showPage(0);
}

void PreviewControl::priorPage()
{
    showPage(page_ - 1);
}

void PreviewControl::nextPage()
{
    showPage(page_ + 1);
}

void PreviewControl::lastPage()
{
    showPage(pageCount() - 1);
}

int PreviewControl::pageNumber() const
{
    return pageCount() > 0 ? page_ + 1 : 0;
}

int PreviewControl::pageCount() const
{
    return report_ ? report_->pageCount() : 0;
}

void PreviewControl::setZoomFactor(int percent)
{
    // Smaller values, zero and negatives included, leave the current zoom as it is.
    if (percent < 10)
        return;
    zoom_ = percent;
    refresh();
}

} // namespace platform::report
