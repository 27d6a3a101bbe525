#pragma once

#include "platform/report/report.h"

#include <QScrollArea>

// Shows the pages of a prepared report one at a time, at a zoom factor in
// percent (100 shows the page at its size on a screen of 96 dots per inch).
// The page moves stay within the pages and factors below 10 are ignored.
namespace platform::report {

class PreviewControl : public QScrollArea {
    Q_OBJECT

public:
    explicit PreviewControl(QWidget* parent = nullptr);

    // The report to show, already prepared; shows its first page. The
    // report must outlive the control or be replaced first.
    void setReport(const Report* report);
    // Shows the pages again after the report was prepared again.
    void refresh();

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // The page shown, counted from 1; 0 when the report has no pages.
    int pageNumber() const;
    int pageCount() const;

    int zoomFactor() const { return zoom_; }
    void setZoomFactor(int percent);

private:
    class PageView;
    void showPage(int index);

    PageView* view_;
    const Report* report_ = nullptr;
    int page_ = 0;
    int zoom_ = 100;
};

} // namespace platform::report
