/*
 * Shows a report in a modal, maximized window with buttons for paging, zooming, printing, mailing
 * and saving. pre_executar builds the window from a button table, lays out the report and stays in
 * ShowModal until the window closes. Meanwhile each button click goes to pre_evento, which finds
 * the table row by the button's name and runs its action on the shared report and preview control.
 * After the action, pre_update copies the page and zoom into the status labels, except after
 * printing two copies. The control and label pointers are cleared when the window goes, so the
 * actions rely on the checks made in pre_evento.
 */
#include "framework/libReportPreview.h"

#include "framework/libDialogs.h"
#include "framework/libEmail.h"
#include "framework/libIcones.h"
#include "framework/libInterface.h"
#include "framework/libInterfaceTheme.h"
#include "framework/libString.h"
#include "framework/libSystem.h"
#include "framework/reportLog.h"
#include "platform/lcl/bcControls.h"
#include "platform/lcl/extCtrls.h"
#include "platform/lcl/forms.h"
#include "platform/lcl/qtText.h"
#include "platform/lcl/stdCtrls.h"
#include "platform/report/previewControl.h"
#include "platform/report/reportExport.h"
#include "platform/report/reportPrinter.h"
#include "platform/workFolder.h"

#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

namespace report = platform::report;

// The name is both the control's name and the key by which pre_evento finds the row again, so it
// must be unique in the table.
struct PreviewButton {
    const char* name;
    const char* hint;
    TVJIcon icon;
    void (TVJReportPreview::*action)();
};

// The button row from left to right.
const PreviewButton previewButtons[] = {
    { "btFirst", "PRIMEIRA", icIconFirst, &TVJReportPreview::firstPage },
    { "btPrior", "ANTERIOR", icIconPrevious, &TVJReportPreview::priorPage },
    { "btNext", "PRÓXIMA", icIconNext, &TVJReportPreview::nextPage },
    { "btLast", "ÚLTIMA", icIconLast, &TVJReportPreview::lastPage },
    { "btZoomPlus", "ZOOM +", icIconZoomplus, &TVJReportPreview::zoomPlus },
    { "btZoomMinus", "ZOOM -", icIconZoomminus, &TVJReportPreview::zoomMinus },
    { "btPrint", "IMPRIME", icIconPrint, &TVJReportPreview::print },
    { "btDouble", "2 VIAS", icIcon2copies, &TVJReportPreview::printTwoCopies },
    { "btMail", "E-MAIL", icIconMail, &TVJReportPreview::sendByMail },
    { "btSave", "SALVAR", icIconSave, &TVJReportPreview::save },
    { "btClose", "FECHAR", icIconClose, &TVJReportPreview::close },
};

// The save dialog's list: each format's name and its pattern. Which format
// is written follows the chosen name's extension (saveReport).
struct ExportFilter {
    const char* displayName;
    const char* pattern;
};

constexpr ExportFilter exportFilters[] = {
    { "Documento PDF", "*.pdf" },
    { "Documento RTF", "*.rtf" },
    { "Planilha do Excel 97-2003", "*.xls" },
    { "Planilha do Excel", "*.xlsx" },
    { "Página HTML", "*.htm" },
};

// Joins names and patterns with bars, putting a bar before every pair but the first: "Documento
// PDF|*.pdf|Documento RTF|*.rtf" and so on, with none at the end. A bar inside a name would shift
// all the pairs after it.
std::string saveFilter()
{
    std::string filter;
    for (const ExportFilter& each : exportFilters) {
        if (!filter.empty())
            filter += '|';
        filter += std::string(each.displayName) + '|' + each.pattern;
    }
    return filter;
}

// Buttons that never take the focus answer Enter and Space sent to them,
// so that a keyboard robot can press them by name.
class ButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning false lets the event go on to the button as usual; returning true ends it here, so
    // the button does not handle the same key again after Click.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* button = qobject_cast<TBCButton*>(watched);
        // Key_Return is the main keyboard's key and Key_Enter the numeric keypad's, so both are
        // tested.
        if (!button || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space))
            return false;
        button->Click();
        return true;
    }
};

// Clears the window's state when it closes, however it closes.
class ShownScope {
public:
    // Takes the form pointer by reference because the scope is made before the form; the
    // destructor then sees whatever form was stored later.
    explicit ShownScope(TVJReportPreview& preview, TForm*& form)
        : preview_(preview)
        , form_(form)
    {
        preview_.busy = true;
    }
    // The controls belong to the form and go with it, so their pointers are only set to null. busy
    // is cleared last, once nothing points at the old window any more.
    ~ShownScope()
    {
        delete form_;
        form_ = nullptr;
        preview_.preview = nullptr;
        preview_.pagelabel = nullptr;
        preview_.zoomlabel = nullptr;
        preview_.busy = false;
    }
    // A copy would delete the same form a second time.
    ShownScope(const ShownScope&) = delete;
    ShownScope& operator=(const ShownScope&) = delete;

private:
    TVJReportPreview& preview_;
    TForm*& form_;
};

// Adds a box 200 wide at the left of the bar, with a label filling it. The caption is a
// placeholder until pre_update writes the real one, and the returned label stays owned by its box.
TLabel* statusLabel(TPanel* bar, const char* name, const char* caption)
{
    auto* box = new TPanel(bar);
    box->setCaption("");
    box->setWidth(200);
    box->setAlign(alLeft);
    auto* label = new TLabel(box);
    label->setName(name);
    label->setAlign(alClient);
    label->setAlignment(taLeftJustify);
    label->setLayout(tlCenter);
    label->BorderSpacing()->setAround(3);
    label->setCaption(caption);
    return label;
}

} // namespace

// ---- the preview control

TRLPreview::TRLPreview(TWinControl* parent)
    : TWinControl(parent)
    , preview_(new report::PreviewControl(this))
{
}

// The inner control is placed by hand to fill this one, so it has to follow every change of size.
void TRLPreview::resizeEvent(QResizeEvent* event)
{
    TWinControl::resizeEvent(event);
    preview_->setGeometry(rect());
}

// ---- the window

void TVJReportPreview::pre_executar()
{
    reportGuarded(reportTraceUnit, "TVJReportPreview.pre_executar", [&] {
        // A second call while the window is open ends here, before a ShownScope exists, so it
        // cannot clear the state of the window already showing.
        if (busy)
            return;
        if (!rlreport)
            throw std::runtime_error("Nenhum relatório para pré-visualizar");
        // Made before the form so that an exception in any later step also deletes the form and
        // resets busy.
        const ShownScope shown(*this, form_);
        form_ = new TForm();
        TForm* window = form_;
        window->setName("frPreview");
        window->setCaption("Relatório");
        window->setWindowState(wsMaximized);
        // The form sees keys before the focused control does, so Escape closes the window wherever
        // the focus is.
        window->setKeyPreview(true);
        window->OnKeyDown = [this](TObject* sender, int& key, TShiftState shift) { pre_keydown(sender, key, shift); };
        window->OnShow = [window](TObject*) {
            if (int_processtheme().Active)
                int_setcontrols(int_processtheme(), window, false);
        };

        // Top-aligned controls stack in the order they are made: the title
        // above the buttons.
        auto* title = new TBCPanel(window);
        title->setName("pnTitle");
        title->setAlign(alTop);
        title->setCaption("PRÉ-VISUALIZANDO");
        title->setTag(tagSize20 | tagBold);

        auto* row = new TPanel(window);
        row->setCaption("");
        row->setAlign(alTop);
        row->setHeight(70);
        // One filter serves all the buttons and is owned by their row.
        auto* keys = new ButtonKeys(row);
        for (const PreviewButton& each : previewButtons) {
            auto* button = new TBCButton(row);
            button->setName(each.name);
            button->setCaption("");
            button->setHint(each.hint);
            button->setShowHint(true);
            button->setWidth(70);
            // Left-aligned buttons line up in the order they are made, which is why the table's
            // order is the order on screen.
            button->setAlign(alLeft);
            button->BorderSpacing()->setAround(3);
            button->setTag(tagSize10);
            button->OnClick = [this](TObject* sender) { pre_evento(sender); };
            button->installEventFilter(keys);
            ico_load(button, each.icon, -10);
        }

        auto* status = new TPanel(window);
        status->setCaption("");
        status->setAlign(alBottom);
        status->setHeight(28);
        pagelabel = statusLabel(status, "lbPagina", "página");
        zoomlabel = statusLabel(status, "lbZoom", "zoom");

        auto* area = new TPanel(window);
        area->setCaption("");
        area->setAlign(alClient);
        preview = new TRLPreview(area);
        preview->setName("rlPreview");
        preview->setAlign(alClient);

        // The report is laid out before the control receives it, so the pre_update below can
        // already show the page count.
        rlreport->prepare();
        preview->Preview()->setReport(rlreport);
        preview->Preview()->setZoomFactor(100);
        pre_update();
        sys_limittomaximize(window);
        if (int_processtheme().Active) {
            int_createtitlebar(int_processtheme(), window, "Relatório", false);
            int_themetitlebar(int_processtheme(), window);
        }
        // Returns only when the window has closed; leaving the lambda then runs ShownScope's
        // destructor, which deletes the form.
        window->ShowModal();
    });
}

// Writes captions such as "Página 2 de 5" and "Zoom: 110%". Without a preview control it does
// nothing, so pre_evento may call it unconditionally when its own checks have failed.
void TVJReportPreview::pre_update()
{
    reportGuarded(reportTraceUnit, "TVJReportPreview.pre_update", [&] {
        if (!preview)
            return;
        const report::PreviewControl& control = *preview->Preview();
        if (pagelabel)
            pagelabel->setCaption(
                "Página " + std::to_string(control.pageNumber()) + " de " + std::to_string(control.pageCount()));
        if (zoomlabel)
            zoomlabel->setCaption("Zoom: " + std::to_string(control.zoomFactor()) + "%");
    });
}

void TVJReportPreview::pre_keydown(TObject*, int& key, TShiftState)
{
    reportGuarded(reportTraceUnit, "TVJReportPreview.pre_keydown", [&] {
        if (key != VK_ESCAPE)
            return;
        // Zero marks the key as handled, so it goes no further.
        key = 0;
        close();
    });
}

void TVJReportPreview::pre_evento(TObject* sender)
{
    // Becomes false only for printTwoCopies, which changes neither page nor zoom. It lives outside
    // the lambda because a return in there ends only the lambda, and the test after it still runs.
    bool updates = true;
    reportGuarded(reportTraceUnit, "TVJReportPreview.pre_evento", [&] {
        const auto* button = qobject_cast<TBCButton*>(sender);
        // The actions use preview and rlreport without testing them; this check is what allows
        // that.
        if (!button || !preview || !rlreport)
            return;
        for (const PreviewButton& each : previewButtons) {
            if (button->Name() == each.name) {
                updates = each.action != &TVJReportPreview::printTwoCopies;
                (this->*each.action)();
                return;
            }
        }
    });
    if (updates)
        pre_update();
}

void TVJReportPreview::firstPage()
{
    preview->Preview()->firstPage();
}

void TVJReportPreview::priorPage()
{
    preview->Preview()->priorPage();
}

void TVJReportPreview::nextPage()
{
    preview->Preview()->nextPage();
}

void TVJReportPreview::lastPage()
{
    preview->Preview()->lastPage();
}

void TVJReportPreview::zoomPlus()
{
    // Steps are ten percentage points, not a tenth of the current zoom: 150 becomes 160, and
    // zoomMinus takes it back to 150.
    preview->Preview()->setZoomFactor(preview->Preview()->zoomFactor() + 10);
}

void TVJReportPreview::zoomMinus()
{
    preview->Preview()->setZoomFactor(preview->Preview()->zoomFactor() - 10);
}

void TVJReportPreview::print()
{
    // The zoom stays at 100 after printing, and the label follows because pre_evento calls
    // pre_update next.
    preview->Preview()->setZoomFactor(100);
    rlreport->title = QStringLiteral("Relatório");
    rlreport->printDialog = true;
    // A cancelled print dialog ends the print without a word; a printer
    // that refuses the job is reported, as a receipt's refusal is.
    report::printReport(*rlreport, toQString(printername));
    preview->Preview()->refresh();
}

// The checks leave only a portrait report of exactly one page. That page is drawn into an image
// just to see whether its lower half is free; the printing itself starts from the report, not from
// the image.
void TVJReportPreview::printTwoCopies()
{
    if (rlreport->orientation == report::Orientation::Landscape) {
        dlg_error("Não é possível imprimir relatórios em 2 vias na mesma página caso a orientação da página esteja "
                  "em paisagem!");
        return;
    }
    if (rlreport->pageCount() >= 2) {
        dlg_error("Só é possível imprimir relatórios em 2 vias na mesma página caso o relatório só tenha 1 página!");
        return;
    }
    if (refusedAsEmpty("O relatório está vazio, não há o que imprimir em 2 vias!"))
        return;
    const QSizeF page = rlreport->preparedPageSize();
    QImage source(static_cast<int>(std::lround(page.width() * report::pixelsPerMillimetre)),
        static_cast<int>(std::lround(page.height() * report::pixelsPerMillimetre)), QImage::Format_RGB32);
    // An inch is 0.0254 metres, so 96 pixels per inch, for example, would give 3780 dots per
    // metre. The image carries this resolution so that text sized in points is drawn at the
    // report's scale.
    const int dotsPerMetre = static_cast<int>(std::lround(report::pixelsPerInch / 0.0254));
    source.setDotsPerMeterX(dotsPerMetre);
    source.setDotsPerMeterY(dotsPerMetre);
    // A new QImage has undefined pixels, which the scan below would take for print.
    source.fill(Qt::white);
    {
        // The painter has its own block so that it has finished with the image before the pixels
        // are read.
        QPainter painter(&source);
        rlreport->renderPage(painter, 0);
    }

    // A receipt goes on a sheet of A4 height, whatever its own length.
    const bool receipt = rlreport->paperSize() == report::PaperSize::Custom;
    double sheetHeight = page.height();
    int sheetPixels = source.height();
    if (receipt) {
        // This report is never printed; it only supplies the height of an A4 page. The width stays
        // the receipt's own.
        report::Report scratch;
        scratch.setPaperSize(report::PaperSize::A4);
        sheetHeight = scratch.pageSize().height();
        sheetPixels = scratch.heightPixels();
    }
    const int half = sheetPixels / 2;
    if (!receipt) {
        // With a height of 1123 pixels, half is 561 and rows 561 to 1122 must be blank. A single
        // marked pixel there refuses the job.
        for (int y = half; y < source.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int x = 1; x < source.width(); ++x) {
                // The mask drops the top byte, which holds no colour: white 0xFFFFFFFF becomes
                // 0xFFFFFF and passes, while even a faint grey such as 0xFFFEFEFE counts as print.
                if ((line[x] & 0xFFFFFF) != 0xFFFFFF) {
                    dlg_error("O relatório ultrapassa a metade da página, não é possível imprimir duas vias numa "
                              "mesma página!");
                    return;
                }
            }
        }
    }
    report::printTwoOnOneSheet(*rlreport, QSizeF(page.width(), sheetHeight), toQString(printername));
}

void TVJReportPreview::sendByMail()
{
    // Tested first, so that no folder or PDF is made for an empty report.
    if (refusedAsEmpty("O relatório está vazio, não há o que enviar por e-mail!"))
        return;
    // The PDF lives in a private folder of the system's temporary files,
    // under the name the recipient sees, and goes with the folder however
    // the sending ends; a folder that a killed send left goes at the next.
    const platform::WorkFolder folder(toStdString(QDir::tempPath()), "teftarvik-relatorio-");
    const std::string path = folder.filePath("relatorio.pdf");
    report::exportPdf(*rlreport, toQString(path));
    preview->Preview()->refresh();
    // The folder is removed when this method returns, so the file at path can be used only until
    // then.
    mail_send(recipient, "", "", path);
}

void TVJReportPreview::save()
{
    preview->Preview()->setZoomFactor(100);
    rlreport->title = QStringLiteral("Relatório");
    if (refusedAsEmpty("O relatório está vazio, não há o que salvar!"))
        return;
    std::string path;
    dlg_save(saveFilter(), "*.pdf", "", "", path);
    // A blank path means no file name was chosen, and nothing is written.
    if (isBlankText(path))
        return;
    report::saveReport(*rlreport, toQString(path));
    preview->Preview()->refresh();
}

// A report without pages has nothing to save, send or print: the operator
// is told so instead of getting an empty file, a message without its
// attachment or blank sheets.
bool TVJReportPreview::refusedAsEmpty(const std::string& message)
{
    // On true the operator has already seen the message, so the caller just returns.
    if (rlreport->pageCount() > 0)
        return false;
    dlg_error(message);
    return true;
}

// Only asks the form to close. Deleting it is left to ShownScope after ShowModal returns, so the
// close button still exists while its own click is being handled.
void TVJReportPreview::close()
{
    if (form_)
        form_->Close();
}
