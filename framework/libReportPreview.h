#pragma once

#include "platform/lcl/controls.h"
#include "platform/report/report.h"

#include <string>

class TForm;
class TLabel;
class QResizeEvent;

namespace platform::report {
class PreviewControl;
}

// The report engine's preview control as a control of the window library,
// filling the place its alignment gives it.
class TRLPreview : public TWinControl {
    Q_OBJECT

public:
    explicit TRLPreview(TWinControl* parent);
    platform::report::PreviewControl* Preview() const { return preview_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::report::PreviewControl* preview_;
};

// The preview window of a prepared report: a maximised modal window with a
// row of icon buttons (pages, zoom, print, two copies on one sheet, e-mail,
// save, close) and the page and zoom in its status bar. rep_preview makes
// one, gives it the report and runs it.
//
// Controls by name: the buttons "btFirst", "btPrior", "btNext", "btLast",
// "btZoomPlus", "btZoomMinus", "btPrint", "btDouble", "btMail", "btSave",
// "btClose" (Enter or Space on a button presses it), the labels "lbPagina"
// and "lbZoom", the title "pnTitle"; the window is "frPreview".
class TVJReportPreview {
public:
    bool busy = false;
    TRLPreview* preview = nullptr;
    TLabel* pagelabel = nullptr;
    TLabel* zoomlabel = nullptr;
    // Not owned.
    platform::report::Report* rlreport = nullptr;
    // Offered as the recipient when the report is sent by e-mail.
    std::string recipient;
    // The printer the report prints on; empty for the system's current one.
    std::string printername;

    void pre_executar();
    void pre_evento(TObject* sender);
    void pre_update();
    void pre_keydown(TObject* sender, int& key, TShiftState shift);

    // What the buttons do, for pre_evento.
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void zoomPlus();
    void zoomMinus();
    void print();
    void printTwoCopies();
    void sendByMail();
    void save();
    void close();

private:
    bool refusedAsEmpty(const std::string& message);

    TForm* form_ = nullptr;
};
