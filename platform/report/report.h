#pragma once

#include "platform/report/controls.h"
#include "platform/report/dataSource.h"

#include <QSizeF>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

// A report of bands holding absolutely placed controls, laid out into pages
// and drawn onto any painter. Design units are pixels at 96 per inch; page
// sizes and margins are millimetres.
namespace platform::report {

constexpr double pixelsPerInch = 96;
constexpr double millimetresPerInch = 25.4;
constexpr double pixelsPerMillimetre = pixelsPerInch / millimetresPerInch;

// Where a band prints: header, title and column header at the top of the
// page (title on the first page only), detail once per record, summary once
// after the details, column footer and footer at the bottom of each page.
enum class BandType { Header, Title, ColumnHeader, Detail, ColumnFooter, Summary, Footer };

enum class PaperSize { A4, Custom };
enum class Orientation { Portrait, Landscape };

class Report;

class Band {
public:
    Band(Report* report);
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    Report* report() const { return report_; }
    BandType type = BandType::Detail;
    // With autoSize the band is at least as tall as its controls reach; with
    // autoExpand it grows when its controls grow while printing.
    bool autoSize = false;
    bool autoExpand = false;
    bool drawBottomBorder = false;
    int groupIndex = 0;
    Font font;
    // A band that does not fit the rest of the page moves to the next page
    // only when what it draws does not fit; its blank part is cut at the
    // margin instead of opening a page of its own.
    bool optimisticPageBreak = false;
    // Called before the band prints; clearing the flag skips it.
    std::function<void(Band&, bool& print)> beforePrint;

    int width() const;
    int height() const;
    void setHeight(int height) { height_ = height; }

    // Adds a control of type T; the band owns it.
    template <typename T> T& add(std::unique_ptr<T> control)
    {
        T& added = *control;
        controls_.push_back(std::move(control));
        return added;
    }
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

private:
    double designBottom() const;
    friend class Report;

    Report* report_;
    int height_ = 0;
    std::vector<std::unique_ptr<Control>> controls_;
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    void setPaperSize(PaperSize size);
    PaperSize paperSize() const { return paperSize_; }
    // Sizes of the sheet itself, before the orientation turns it.
    double paperWidth = 210;
    double paperHeight = 297;
    Orientation orientation = Orientation::Portrait;
    double leftMargin = 10;
    double rightMargin = 10;
    double topMargin = 10;
    double bottomMargin = 10;

    QString title;
    bool printDialog = true;
    const DataSource* dataSource = nullptr;
    // Called before the report is laid out; clearing the flag prints nothing.
    std::function<void(Report&, bool& print)> beforePrint;

    Band& addBand();
    const std::vector<std::unique_ptr<Band>>& bands() const { return bands_; }

    // The page as it lies, in millimetres and in design pixels.
    QSizeF pageSize() const;
    int widthPixels() const;
    int heightPixels() const;
    // Width between the side margins, the width of every band.
    int clientWidth() const;

    // Lays the bands out into pages; the pages stay until the next prepare.
    void prepare();
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Size of the prepared pages in millimetres.
    QSizeF preparedPageSize() const { return preparedPageSize_; }
    // Draws a prepared page in design units (1/96 inch) with its top left
    // corner at the painter's origin: scale the painter to the device first.
    void renderPage(QPainter& painter, int index) const;

private:
    struct Page {
        std::vector<std::function<void(QPainter&)>> steps;
    };
    class Layout;

    PaperSize paperSize_ = PaperSize::A4;
    std::vector<std::unique_ptr<Band>> bands_;
    std::vector<Page> pages_;
    QSizeF preparedPageSize_;
};

} // namespace platform::report
