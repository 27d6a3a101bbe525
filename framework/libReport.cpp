/*
 * Builds reports as bands stacked on a page and prints receipts, either as such a report or as
 * lines of text sent to the printer. A report is opened by rep_create; rep_band then adds a band,
 * and rep_control or rep_line places controls on the band added last; a preview or print follows,
 * and rep_free ends it. A receipt is opened by cupom_start, fed by cupom_line and closed by
 * cupom_finish, and its style decides which of three outputs they use. Reports share two things:
 * the receipt measures in cupom_geometry and the name of the printer.
 */
#include "framework/libReport.h"

#include "framework/decimalText.h"
#include "framework/enumNames.h"
#include "framework/libDialogs.h"
#include "framework/libForms.h"
#include "framework/libInifile.h"
#include "framework/libReportPreview.h"
#include "framework/libString.h"
#include "framework/libSystem.h"
#include "framework/reportLog.h"
#include "framework/textCodec.h"
#include "platform/lcl/qtText.h"
#include "platform/report/reportPrinter.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <stdexcept>

// cupom_start fills this before rep_create. It is read again for each control placed and when the
// paper height is worked out, so the values must stay those of the receipt in hand until it is
// printed.
TVJCupomGeometry cupom_geometry;

namespace {

namespace report = platform::report;

// The engine's printer, shared by every report as the one printer object of
// the window library is: a report that names no valid printer keeps the one
// the last report chose. Empty is the system's current printer.
std::string& enginePrinter()
{
    static std::string name;
    return name;
}

report::Alignment alignmentOf(std::uint8_t alignment)
{
    // The cast relies on the engine's enumeration numbering its members as the callers do, from 0
    // to 3; a higher number falls back to the left.
    return alignment <= 3 ? static_cast<report::Alignment>(alignment) : report::Alignment::Left;
}
constexpr auto cupomStyleTable = enumNamesInOrder<TVJCupomStyle>(cupomStyleNames);
constexpr auto cupomPageCutTable = enumNamesInOrder<TVJCupomPageCut>(cupomPageCutNames);

// A name no member has reads as the ordinal -1, a value of neither
// enumeration, which every later use of the setting treats as none of them.
template <typename Enum, size_t Count>
Enum memberOrNone(const std::array<EnumName<Enum>, Count>& table, const std::string& name)
{
    // As a style, -1 makes cupom_start return false; as a page cut, it makes cutBytes give no
    // command.
    return enumValueOf(table, name, sameAsciiName).value_or(static_cast<Enum>(-1));
}

// Restores the report's font size when the control is placed, also when
// placing it fails.
class FontSizeRestorer {
public:
    explicit FontSizeRestorer(int& size)
        : size_(size)
        , saved_(size)
    {
    }
    ~FontSizeRestorer() { size_ = saved_; }
    FontSizeRestorer(const FontSizeRestorer&) = delete;
    FontSizeRestorer& operator=(const FontSizeRestorer&) = delete;

private:
    int& size_;
    int saved_;
};

// Clears the busy flag when the print or preview ends, however it ends.
class BusyScope {
public:
    // Does not nest: the destructor sets the flag to false whatever it was before. The callers
    // therefore test busy and return before they make a scope.
    explicit BusyScope(bool& busy)
        : busy_(busy)
    {
        busy_ = true;
    }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
};

} // namespace

// ---- TVJReport

bool TVJReport::rep_create()
{
    // Needs kind, printerindex and datasource set beforehand. The receipt width is tested first,
    // so a refused receipt leaves an earlier report and its settings as they were.
    return reportGuarded(reportTraceUnit, "TVJReport.rep_create", [&] {
        if (kind == rkReceipt && cupom_geometry.width < 54) {
            dlg_error("A largura do cupom não pode ser inferior a 54 mm!");
            return false;
        }
        std::string printer;
        if (printerindex >= 0 && sys_printerexists(printerindex)) {
            sys_printername(printerindex, printer);
            // The name is looked up again at preview or print time, so a report created in between
            // with a valid printer of its own also changes where this one goes.
            enginePrinter() = printer;
        }
        // These point into the previous report, which the assignment of the new one destroys; they
        // are cleared first so that none outlives its band or control.
        nullfields.clear();
        band = nullptr;
        control = nullptr;
        feedband_ = nullptr;
        rlreport = std::make_unique<report::Report>();
        // The handler keeps a pointer to this object, so a TVJReport must stay at its address for
        // as long as its report is in use.
        rlreport->beforePrint = [this](report::Report& sender, bool& printIt) { rep_beforeprint(sender, printIt); };
        switch (kind) {
        case rkPortrait:
            break;
        case rkHalfSheet:
            rlreport->setPaperSize(report::PaperSize::Custom);
            rlreport->paperWidth = 210;
            rlreport->paperHeight = 140;
            break;
        case rkLandscape:
            rlreport->orientation = report::Orientation::Landscape;
            break;
        case rkReceipt:
            // The height of 140 holds while the receipt is being filled; rep_beforeprint replaces
            // it with one worked out from the bands.
            rlreport->setPaperSize(report::PaperSize::Custom);
            rlreport->paperWidth = 210;
            rlreport->paperHeight = 140;
            rlreport->paperWidth = cupom_geometry.width;
            rlreport->leftMargin = cupom_geometry.left;
            rlreport->rightMargin = cupom_geometry.right;
            rlreport->bottomMargin = cupom_geometry.bottom;
            break;
        default:
            break;
        }
        // Read at this point: a datasource set after rep_create does not reach the report, though
        // rep_beforeprintband, which looks at the member itself, would see it.
        if (datasource)
            rlreport->dataSource = datasource;
        // Every new report starts from these values. What a caller sets before rep_create is
        // overwritten here, so word wrap, barcode, image and font settings belong after it;
        // numbermask is not touched.
        bandcount = 0;
        wordwrap = true;
        column = 0;
        barcodeheight = 40;
        barcodetype = 3;
        imageheight = 35;
        rep_font(0);
        fontcolor = clBlack;
        return true;
    });
}

// Each call starts again from Arial 10 plain, so flags do not add up over calls. Bits 0 to 7
// choose the sizes 7 to 14, bit 8 is bold and bit 9 italic: 0x120 has bits 5 and 8 set and gives
// 12 bold. The colour is left alone.
void TVJReport::rep_font(std::uint16_t flags)
{
    fontname = "Arial";
    fontsize = 10;
    fontstyle = 0;
    // Tested upwards, so that the highest size bit set decides.
    constexpr int sizes[] = { 7, 8, 9, 10, 11, 12, 13, 14 };
    for (int bit = 0; bit < 8; ++bit) {
        if (flags & (1u << bit))
            fontsize = sizes[bit];
    }
    if (flags & (1u << 8))
        fontstyle |= fsBold;
    if (flags & (1u << 9))
        fontstyle |= fsItalic;
}

// The new band becomes the target of the controls that follow. It takes its font from the settings
// of the moment, so a later rep_font does not change it. A height of 0 asks for a band that sizes
// itself.
void TVJReport::rep_band(platform::report::BandType type, bool bottomBorder, int height)
{
    reportGuarded(reportFailureUnit, "TVJReport.rep_band", [&] {
        if (!rlreport)
            throw std::runtime_error("O relatório não foi criado");
        report::Band& added = rlreport->addBand();
        band = &added;
        added.autoSize = height == 0;
        added.autoExpand = height == 0;
        added.type = type;
        added.drawBottomBorder = bottomBorder;
        // Taken before the count goes up, so the first band has index 0, the second 1, and no two
        // bands of a report share one.
        added.groupIndex = bandcount;
        added.setHeight(height);
        added.beforePrint = [this](report::Band& sender, bool& printIt) { rep_beforeprintband(sender, printIt); };
        added.font = { toQString(fontname), static_cast<double>(fontsize),
            QColor(colorRed(fontcolor), colorGreen(fontcolor), colorBlue(fontcolor)), (fontstyle & fsBold) != 0,
            (fontstyle & fsItalic) != 0 };
        added.optimisticPageBreak = true;
        // Counted last, so a band that failed on the way is not counted; rep_beforeprint relies on
        // this to tell whether its paper feed was added.
        ++bandcount;
    });
}

// Lays the texts out from left to right on the current band. Widths are percentages of the band,
// and each column starts where the widths before it end: 50, 30 and 20 start at 0, 50 and 80.
void TVJReport::rep_line(const std::vector<std::string>& texts, const std::vector<std::uint8_t>& alignments,
    const std::vector<double>& widths, int top, const std::vector<int>& kinds)
{
    reportGuarded(reportFailureUnit, "TVJReport.rep_line", [&] {
        // Checked before anything is placed, so a short list does not leave half a line on the
        // band. Longer lists are accepted and their surplus ignored.
        if (alignments.size() < texts.size() || widths.size() < texts.size() || kinds.size() < texts.size())
            throw std::invalid_argument(
                "Linha com " + std::to_string(texts.size()) + " colunas e menos alinhamentos, larguras ou tipos");
        double left = 0;
        for (size_t index = 0; index < texts.size(); ++index) {
            // Tells rep_control how to fit the width: 1 leaves a gap before the next column, 2
            // runs to the band's right edge. A line with a single text counts as a last column.
            column = index + 1 == texts.size() ? 2 : 1;
            rep_control(texts[index], alignments[index], top, left, widths[index], kinds[index]);
            left += widths[index];
        }
        column = 0;
    });
    // Also reached when the guard returns after a failed line, which skips the reset above. A
    // column left at 1 or 2 would alter the width of the next control placed on its own.
    column = 0;
}

namespace {

// Each kind of control, made from the report's settings of the moment and
// the control's text, placed on the report's band.
using ControlMaker = std::unique_ptr<report::Control> (*)(const TVJReport& owner, const QString& caption);

// The flag decides what the caption means: the name of a field in the data source, or the text
// itself. The report's wordwrap, read when the control is made, picks a memo that wraps and sizes
// itself or a plain one-line control.
template <bool dataField> std::unique_ptr<report::Control> textControl(const TVJReport& owner, const QString& caption)
{
    if (owner.wordwrap) {
        std::unique_ptr<report::Memo> memo;
        if constexpr (dataField) {
            auto data = std::make_unique<report::DataMemo>(owner.band);
            data->dataField = caption;
            memo = std::move(data);
        } else {
            memo = std::make_unique<report::Memo>(owner.band);
            memo->lines = QStringList { caption };
        }
        memo->wordWrap = true;
        memo->autoSize = true;
        return memo;
    }
    if constexpr (dataField) {
        auto data = std::make_unique<report::DataText>(owner.band);
        data->dataField = caption;
        return data;
    } else {
        auto label = std::make_unique<report::Label>(owner.band);
        label->caption = caption;
        return label;
    }
}

// The caption is the formula to work out. The money variant has its own mask with two decimals and
// pays no heed to numbermask.
template <bool money> std::unique_ptr<report::Control> formulaControl(const TVJReport& owner, const QString& caption)
{
    auto result = std::make_unique<report::DataResult>(owner.band);
    result->formula = caption;
    result->displayMask = money ? QStringLiteral(",0.00") : toQString(owner.numbermask);
    return result;
}

template <bool codeShown>
std::unique_ptr<report::Control> barcodeControl(const TVJReport& owner, const QString& caption)
{
    auto barcode = std::make_unique<report::Barcode>(owner.band);
    barcode->setHeight(owner.barcodeheight);
    // barcodetype is cast as it stands, so it has to be the number of a BarcodeType member.
    barcode->type = static_cast<report::BarcodeType>(owner.barcodetype);
    barcode->showText = codeShown;
    barcode->setCode(caption);
    return barcode;
}

template <bool center, bool stretch, bool scaled>
std::unique_ptr<report::Control> imageControl(const TVJReport& owner, const QString& caption)
{
    auto image = std::make_unique<report::Image>(owner.band);
    image->loadPicture(caption);
    // Applies to the image kinds without a fixed box; for ckImageBox, rep_control sets the height
    // again afterwards.
    image->setHeight(owner.imageheight);
    image->center = center;
    image->stretch = stretch;
    image->scaled = scaled;
    return image;
}

std::unique_ptr<report::Control> angleLabelControl(const TVJReport& owner, const QString& caption)
{
    auto label = std::make_unique<report::AngleLabel>(owner.band);
    label->caption = caption;
    return label;
}

// Takes no text; the unused parameter is there so that the function fits ControlMaker. A vertical
// line is the same line turned by 90 degrees, and the width comes from rep_control as for other
// kinds.
template <report::DrawKind drawKind, int angle>
std::unique_ptr<report::Control> drawControl(const TVJReport& owner, const QString&)
{
    auto draw = std::make_unique<report::Draw>(owner.band);
    draw->kind = drawKind;
    draw->angle = angle;
    draw->setHeight(6);
    return draw;
}

// One row per kind: how to make the control, and where it departs from the common placing in
// rep_control.
struct ControlCase {
    int kind;
    ControlMaker make;
    bool bold = false; // whatever the report's font style
    // A fixed box of 137 x 73 pixels, whatever the column's width and the
    // band's.
    bool fixedBox = false;
};

// The flags are template arguments, so each row points to a function with its variant built in. A
// new kind needs a row here; without one, rep_control places nothing for it.
constexpr ControlCase controlCases[] = {
    { .kind = ckLabel, .make = textControl<false> },
    { .kind = ckDataText, .make = textControl<true> },
    { .kind = ckFormula, .make = formulaControl<false> },
    { .kind = ckMoneyFormula, .make = formulaControl<true> },
    { .kind = ckBarcode, .make = barcodeControl<false> },
    { .kind = ckBarcodeWithCode, .make = barcodeControl<true> },
    // center, stretch, scaled
    { .kind = ckImage, .make = imageControl<false, false, false> },
    { .kind = ckImageCentred, .make = imageControl<true, false, false> },
    { .kind = ckImageStretched, .make = imageControl<false, true, false> },
    { .kind = ckImageStretchedCentred, .make = imageControl<true, true, false> },
    { .kind = ckImageScaled, .make = imageControl<false, false, true> },
    { .kind = ckImageScaledCentred, .make = imageControl<true, false, true> },
    { .kind = ckImageBox, .make = imageControl<false, true, true>, .fixedBox = true },
    { .kind = ckAngleLabel, .make = angleLabelControl },
    { .kind = ckLine, .make = drawControl<report::DrawKind::Line, 0> },
    { .kind = ckRectangle, .make = drawControl<report::DrawKind::Rectangle, 0> },
    { .kind = ckVerticalLine, .make = drawControl<report::DrawKind::Line, 90> },
    { .kind = ckBoldLabel, .make = textControl<false>, .bold = true },
};

const ControlCase* controlCaseOf(int controlKind)
{
    const auto found = std::ranges::find(controlCases, controlKind, &ControlCase::kind);
    return found == std::end(controlCases) ? nullptr : &*found;
}

} // namespace

// Places one control on the current band and returns it. left and width are percentages of the
// band's width, top is in pixels. The maker supplies the kind's own content, and the position,
// font and alignment are set here alike for all kinds.
platform::report::Control* TVJReport::rep_control(
    const std::string& text, std::uint8_t alignment, int top, double left, double width, int controlKind)
{
    return reportGuarded(reportFailureUnit, "TVJReport.rep_control", [&]() -> report::Control* {
        if (!band)
            throw std::runtime_error("Nenhuma banda para receber o controle");
        // Without this, the offset below would pile up: at size 10 and offset -2, a second control
        // would come out at 6 instead of 8.
        FontSizeRestorer restorer(fontsize);
        if (kind == rkReceipt)
            fontsize += cupom_geometry.fontoffset;

        const int base = band->width();
        // Kept at 1 or more, so a control at 0 percent does not touch the band's edge.
        const int placedLeft = std::max(1, static_cast<int>(std::lround(base * left / 100)));
        int placedWidth = static_cast<int>(std::lround(base * width / 100));
        // An inner column gives up 2 pixels as a gap. The last one takes all that remains,
        // whatever its percentage, so rounding leaves no strip: with a band of 700 and three
        // widths of 33, the first two get 229 each, and the third starts at 462 and gets 238.
        if (column == 1)
            placedWidth -= 2;
        else if (column == 2)
            placedWidth = base - placedLeft;

        // A kind the report does not know places nothing.
        const ControlCase* shape = controlCaseOf(controlKind);
        // Returns the control placed before, or null if there is none yet, so a result that is not
        // null does not prove that this call placed something.
        if (!shape)
            return control;

        const report::Font font { toQString(fontname), static_cast<double>(fontsize),
            QColor(colorRed(fontcolor), colorGreen(fontcolor), colorBlue(fontcolor)),
            (fontstyle & fsBold) != 0 || shape->bold, (fontstyle & fsItalic) != 0 };
        std::unique_ptr<report::Control> created = shape->make(*this, toQString(text));

        created->left = placedLeft;
        created->top = top;
        created->setWidth(placedWidth);
        // Comes after the common width and the maker's height, which it has to override.
        if (shape->fixedBox) {
            created->setWidth(137);
            created->setHeight(73);
        }
        created->transparent = true;
        created->visible = true;
        created->font = font;
        created->alignment = alignmentOf(alignment);

        // The band now owns the control. The pointer kept and returned is borrowed and ends with
        // the report, at rep_free or the next rep_create.
        report::Control& placed = band->add(std::move(created));
        control = &placed;
        // Grows the band to 2 pixels below the control and never shrinks it: top 1 and height 20
        // need 23. A height given to rep_band is thus a minimum, and rep_beforeprint can count on
        // heights that hold their controls.
        if (band->height() < placed.top + placed.height() + 2)
            band->setHeight(placed.top + placed.height() + 2);
        // Keeps 4 pixels free at the right. The last column from above, at 462 with a width of
        // 238, would need 704 of 700 and is cut to 234. A fixed box keeps its size even if it runs
        // past the edge.
        if (base < placed.left + placed.width() + 4 && !shape->fixedBox)
            placed.setWidth(base - placed.left - 4);
        return control;
    });
}

// Adds blank paper to a receipt, the height given in the paper's millimetres; other reports ignore
// it. The blank band becomes the current one, so a control placed next would land on it unless
// rep_band is called first.
void TVJReport::rep_space(double height)
{
    reportGuarded(reportFailureUnit, "TVJReport.rep_space", [&] {
        if (kind != rkReceipt)
            return;
        rep_band(btSummary, false, static_cast<int>(std::lround(rep_fator() * height)));
    });
}

// Pixels per millimetre of page height: 1000 pixels on a page of 250 give 4. rep_space multiplies
// by it and rep_beforeprint divides by it. Without a report it is 1, which also keeps the division
// harmless.
double TVJReport::rep_fator()
{
    return reportGuarded(reportFailureUnit, "TVJReport.rep_fator", [&] {
        if (!rlreport)
            return 1.0;
        return rlreport->heightPixels() / rlreport->pageSize().height();
    });
}

// A call made while a preview or print is running is ignored. The report is kept afterwards, so it
// can still be printed.
void TVJReport::rep_preview(const std::string& recipient)
{
    reportGuarded(reportTraceUnit, "TVJReport.rep_preview", [&] {
        if (busy)
            return;
        if (!rlreport)
            throw std::runtime_error("O relatório não foi criado");
        BusyScope scope(busy);
        TVJReportPreview window;
        // The window borrows the report, so rep_free or rep_create must not run while it is open.
        window.rlreport = rlreport.get();
        window.recipient = recipient;
        window.printername = enginePrinter();
        window.pre_executar();
    });
}

void TVJReport::rep_print()
{
    reportGuarded(reportTraceUnit, "TVJReport.rep_print", [&] {
        if (busy)
            return;
        if (!rlreport)
            throw std::runtime_error("O relatório não foi criado");
        BusyScope scope(busy);
        // A false result is raised as OperationAborted, so that it reaches the guard instead of
        // looking like a finished print.
        if (!report::printReport(*rlreport, toQString(enginePrinter())))
            throw OperationAborted();
    });
}

// Clears the borrowed pointers before the report they point into goes. It may be called twice or
// without a report; the shared printer name stays chosen.
void TVJReport::rep_free()
{
    reportGuarded(reportTraceUnit, "TVJReport.rep_free", [&] {
        band = nullptr;
        control = nullptr;
        feedband_ = nullptr;
        nullfields.clear();
        rlreport.reset();
    });
}

// Fits the paper of a receipt to its content. Three bands of 40, 20 and 20 pixels count as 42, 22
// and 22, which is 86; at 4 pixels per millimetre that makes 21.5, to which both margins and 1 are
// added. printIt is set first, so a failure here does not hold the report back.
void TVJReport::rep_beforeprint(platform::report::Report& sender, bool& printIt)
{
    printIt = true;
    reportGuarded(reportFailureUnit, "TVJReport.rep_beforeprint", [&] {
        if (kind != rkReceipt)
            return;
        double total = 0;
        for (const auto& each : sender.bands()) {
            // The feed band does not exist at the first layout and is skipped at later ones, so
            // each layout adds up the same bands. Its room is covered by the bottom margin, which
            // is set from the same value.
            if (each.get() != feedband_)
                total += each->height() + 2;
        }
        // Worked out from the page's current size, hence before the paper is changed below.
        const double factor = rep_fator();
        sender.setPaperSize(report::PaperSize::Custom);
        sender.paperWidth = cupom_geometry.width;
        sender.paperHeight = total / factor + sender.topMargin + sender.bottomMargin + 1;
        // With page breaks, the receipt goes onto pages of a fixed 297 mm instead of one page as
        // long as its content.
        if (cupom_geometry.pagebreak)
            sender.paperHeight = 297;
        // Laid out again (a preview, then its print), the receipt keeps one
        // paper feed and its height.
        if (!feedband_) {
            const int before = bandcount;
            // Done after the loop above, since it adds to the list of bands the loop walks.
            rep_space(cupom_geometry.bottom);
            // If no band was added, band is still the last one with content; taking that for the
            // feed would drop its height from the next layout.
            if (bandcount > before)
                feedband_ = band;
        }
    });
}

// Shows or hides the listed controls by whether their field has a value at this moment. The whole
// list is gone through before each band, so a control hidden for one record can come back for the
// next. Without a datasource, visibility stays as it was.
void TVJReport::rep_beforeprintband(platform::report::Band&, bool& printIt)
{
    printIt = true;
    reportGuarded(reportFailureUnit, "TVJReport.rep_beforeprintband", [&] {
        for (const TVJReportNullField& item : nullfields) {
            if (item.control && datasource)
                item.control->visible = datasource->field(toQString(item.field)).has_value();
        }
    });
}

// ---- receipt printer

TVJCupomStyle cupom_stylefromname(const std::string& name)
{
    return memberOrNone(cupomStyleTable, name);
}

TVJCupomPageCut cupom_pagecutfromname(const std::string& name)
{
    return memberOrNone(cupomPageCutTable, name);
}

std::string cupom_stylename(TVJCupomStyle style)
{
    return std::string(enumNameOf(cupomStyleTable, style).value_or(std::string_view()));
}

std::string cupom_pagecutname(TVJCupomPageCut pagecut)
{
    return std::string(enumNameOf(cupomPageCutTable, pagecut).value_or(std::string_view()));
}

namespace {

constexpr const char* section = "cupom";

// Text styles write characters straight to the printer, visual ones build a TVJReport. A style
// read from an unknown name is neither.
bool isTextStyle(TVJCupomStyle style)
{
    return style == csTextDirect || style == csTextRaw;
}

bool isVisualStyle(TVJCupomStyle style)
{
    return style == csVisual || style == csVisualSmall || style == csVisualExtraSmall;
}

// The printer's paper-cut command, by brand.
std::string_view cutBytes(TVJCupomPageCut pagecut)
{
    switch (pagecut) {
    case cpcBematech:
    case cpcElgin:
        return "\x1B\x77\x01";
    case cpcDaruma:
        return "\x1B\x6D";
    case cpcDiebold:
        return "\x0A\x11";
    case cpcEpson1:
        return "\x1D\x76\x01";
    case cpcEpson2:
        // The length is given because the command ends in a zero byte, which would otherwise be
        // taken as the end of the string and lost.
        return std::string_view("\x1D\x56\x00", 3);
    default:
        return {};
    }
}

} // namespace

// With no printer installed, printername is left as it is and the saved one is not read. Otherwise
// the saved name wins, and the system's current printer stands in when none is saved.
void TVJReportCupom::cupom_loadconfig()
{
    reportGuarded(reportTraceUnit, "TVJReportCupom.cupom_loadconfig", [&] {
        const std::vector<std::string> printers = platform::spooler::printerNames();
        if (!printers.empty()) {
            const int current = platform::spooler::currentPrinterIndex();
            const std::string fallback = current >= 0 && static_cast<size_t>(current) < printers.size()
                ? printers[static_cast<size_t>(current)]
                : std::string();
            printername = ini_loadstring(inifile, section, "printername", fallback);
        }
        style = cupom_stylefromname(ini_loadstring(inifile, section, "style", "csVisual"));
        // The meaning depends on the style: millimetres of paper for the visual styles, characters
        // per line for the text styles.
        paperwidth = ini_loadinteger(inifile, section, "paperwidth", 74);
        leftmargim = ini_loadinteger(inifile, section, "leftmargim", 1);
        rightmargim = ini_loadinteger(inifile, section, "rightmargim", 1);
        bottommargim = ini_loadinteger(inifile, section, "bottommargim", 10);
        pagebreak = ini_loadbool(inifile, section, "pagebreak", true);
        pagecut = cupom_pagecutfromname(ini_loadstring(inifile, section, "pagecut", "cpcNone"));
        preview = ini_loadbool(inifile, section, "preview", false);
        printlogo = ini_loadbool(inifile, section, "printlogo", false);
    });
}

// Style and page cut are stored by name, not by number. Section and keys have to match those in
// cupom_loadconfig.
void TVJReportCupom::cupom_saveconfig()
{
    reportGuarded(reportTraceUnit, "TVJReportCupom.cupom_saveconfig", [&] {
        ini_savestring(inifile, section, "printername", printername);
        ini_savestring(inifile, section, "style", cupom_stylename(style));
        ini_saveinteger(inifile, section, "paperwidth", paperwidth);
        ini_saveinteger(inifile, section, "leftmargim", leftmargim);
        ini_saveinteger(inifile, section, "rightmargim", rightmargim);
        ini_saveinteger(inifile, section, "bottommargim", bottommargim);
        ini_savebool(inifile, section, "pagebreak", pagebreak);
        ini_savestring(inifile, section, "pagecut", cupom_pagecutname(pagecut));
        ini_savebool(inifile, section, "preview", preview);
        ini_savebool(inifile, section, "printlogo", printlogo);
    });
}

namespace {

// An empty field keeps the value; a text that is no integer stops the reading.
void readIntegerField(TVJForm& form, const char* name, int& field)
{
    // The result of the search is used at once, so the name must be that of an edit added to the
    // form.
    const std::string text = static_cast<TEdit*>(form.form_findcontrol(name))->Text();
    if (!isBlankText(text))
        field = parseTypedInteger(text);
}

} // namespace

void TVJReportCupom::cupom_config()
{
    // Declared outside the guard so that form_finish at the end also runs after a cancel, which
    // leaves the guarded part early.
    TVJForm form;
    reportGuarded(reportTraceUnit, "TVJReportCupom.cupom_config", [&] {
        // Reads the saved settings first, so values changed in memory but not saved are replaced,
        // even if the user then cancels.
        cupom_loadconfig();
        form.form_start("CONFIGURAÇÃO DE CUPOM", 500, 350, true, false, true);
        form.form_fillbuttons({ fbSave, fbCancel }, { VK_F2, VK_ESCAPE }, false);
        TComboBox* printers = form.form_addcombo(
            "cbprinter", "Impressora:", joinLines(platform::spooler::printerNames()), printername, true, fpLeftHalf);
        // A name no installed printer has (a device path, a name typed by
        // hand) stays in the box as it is, so that saving keeps it.
        if (printers && printers->ItemIndex() < 0)
            printers->setText(printername);
        form.form_addcombo(
            "cbstyle", "Formato Impressão:", joinLines(cupomStyleNames), cupom_stylename(style), false, fpRightHalf);
        form.form_addedit("edwidth", "Largura Cupom:", std::to_string(paperwidth), fpLeftHalf, eoDigitsOnly);
        form.form_addedit("edleft", "Margem Esquerda:", std::to_string(leftmargim), fpRightHalf, eoDigitsOnly);
        form.form_addedit("edright", "Margem Direita:", std::to_string(rightmargim), fpLeftHalf, eoDigitsOnly);
        form.form_addedit(
            "edbottom", "Salto Papel / Margem Inferior:", std::to_string(bottommargim), fpRightHalf, eoDigitsOnly);
        form.form_addcheck("ckbreak", "Quebrar página (formato visual)", pagebreak, fpLeftHalf);
        form.form_addcombo("cbpagecut", "Cortar página (formato texto):", joinLines(cupomPageCutNames),
            cupom_pagecutname(pagecut), false, fpRightHalf);
        form.form_addcheck("ckpreview", "Pré-visualizar (formato visual)", preview, fpLeftHalf);
        form.form_addcheck("ckprintlogo", "Imprime logotipo, se houver", printlogo, fpRightHalf);
        if (!form.form_show())
            return;

        printername = static_cast<TComboBox*>(form.form_findcontrol("cbprinter"))->Text();
        style = cupom_stylefromname(static_cast<TComboBox*>(form.form_findcontrol("cbstyle"))->Text());
        // A text that is no integer ends the routine here: the fields read so far keep their new
        // values in memory, but nothing is saved.
        readIntegerField(form, "edwidth", paperwidth);
        readIntegerField(form, "edleft", leftmargim);
        readIntegerField(form, "edright", rightmargim);
        readIntegerField(form, "edbottom", bottommargim);
        pagebreak = static_cast<TCheckBox*>(form.form_findcontrol("ckbreak"))->Checked();
        pagecut = cupom_pagecutfromname(static_cast<TComboBox*>(form.form_findcontrol("cbpagecut"))->Text());
        preview = static_cast<TCheckBox*>(form.form_findcontrol("ckpreview"))->Checked();
        printlogo = static_cast<TCheckBox*>(form.form_findcontrol("ckprintlogo"))->Checked();
        cupom_saveconfig();
    });
    form.form_finish();
}

// Opens the one output the style calls for: portfile, rawjob or report. cupom_line and
// cupom_finish choose by style again, so it must not change until the receipt is finished.
bool TVJReportCupom::cupom_start()
{
    return reportGuarded(reportTraceUnit, "TVJReportCupom.cupom_start", [&] {
        const std::vector<std::string> printers = platform::spooler::printerNames();
        if (printers.empty()) {
            dlg_error("Nenhuma impressora instalada para imprimir cupom!");
            return false;
        }
        if (style == csTextDirect) {
            const int index = sys_printerindex(printername);
            std::string target;
            // Tries the printer's network name, then its port, then printername itself, which lets
            // a device path serve as the setting.
            sys_printernetname(index, target);
            if (target.empty())
                sys_printerport(index, target);
            if (target.empty())
                target = printername;
            portfile = platform::spooler::openPrinterFile(target);
            return true;
        }
        if (style == csTextRaw) {
            // A name that is not found gives a negative index, which becomes 0, so the job goes to
            // the first printer in the list.
            const int index = std::max(0, sys_printerindex(printername));
            const std::string printer = static_cast<size_t>(index) < printers.size()
                ? printers[static_cast<size_t>(index)]
                : printers.front();
            rawjob = platform::spooler::startRawJob(printer, "");
            return true;
        }
        if (!isVisualStyle(style))
            return false;
        report = std::make_unique<TVJReport>();
        if (!trimmedText(printername).empty() && sys_printernameexists(printername))
            report->printerindex = sys_printerindex(printername);
        report->kind = rkReceipt;
        cupom_geometry.width = paperwidth;
        // Added to the font size of each control: the default size 10 prints as 9, 8 or 7.
        cupom_geometry.fontoffset = style == csVisual ? -1 : style == csVisualSmall ? -2 : -3;
        cupom_geometry.left = leftmargim;
        cupom_geometry.right = rightmargim;
        cupom_geometry.bottom = bottommargim;
        cupom_geometry.pagebreak = pagebreak;
        if (report->rep_create())
            return true;
        // After a refusal, such as paper under 54 mm, no half-made report is left, and cupom_line
        // then says that the receipt is not open.
        report.reset();
        return false;
    });
}

void TVJReportCupom::cupom_line(const std::string& text, std::uint8_t alignment)
{
    reportGuarded(reportTraceUnit, "TVJReportCupom.cupom_line", [&] {
        if (isTextStyle(style)) {
            // With a width of 0, the loop below would take nothing off the text and never end.
            if (paperwidth < 1)
                throw std::invalid_argument(
                    "Largura de cupom inválida para impressão em texto: " + std::to_string(paperwidth));
            if (style == csTextDirect ? !portfile : !rawjob)
                throw std::runtime_error("O cupom não foi aberto");
            std::string rest = GetTextToPrint(text);
            // Cuts the text into pieces of the paper's width: 100 characters at width 40 give 40,
            // 40 and 20, each aligned within 40. An empty text writes nothing, not even a line
            // break.
            while (str_length(rest) > 0) {
                std::string piece = str_copy(rest, 1, paperwidth);
                str_delete(rest, 1, paperwidth);
                piece = str_alinha(piece, paperwidth, alignment, " ") + "\r\n";
                if (style == csTextDirect)
                    portfile->write(piece);
                else
                    rawjob->write(piece);
                // Without line wrap, the first piece is printed and the rest of the text dropped.
                if (!linewrap)
                    break;
            }
            return;
        }
        if (!report)
            throw std::runtime_error("O cupom não foi aberto");
        report->wordwrap = linewrap;
        // Each line has a band of its own that sizes itself, filled by one column across the full
        // width. An empty text still takes up a band here, unlike in the text styles.
        report->rep_band(btSummary, false, 0);
        report->rep_line({ text }, { alignment }, { 100 }, 1, { ckLabel });
    });
}

void TVJReportCupom::cupom_finish()
{
    reportGuarded(reportTraceUnit, "TVJReportCupom.cupom_finish", [&] {
        if (style == csTextDirect) {
            if (!portfile)
                throw std::runtime_error("O cupom não foi aberto");
            cupom_papercut();
            // Taken out of the member before closing, so even if closing fails the receipt counts
            // as closed and a second cupom_finish does not close it again.
            auto file = std::move(portfile);
            file->close();
        } else if (style == csTextRaw) {
            if (!rawjob)
                throw std::runtime_error("O cupom não foi aberto");
            // Must come before the job is moved out below, as the command is written through
            // rawjob.
            cupom_papercut();
            auto job = std::move(rawjob);
            job->finish();
        } else if (isVisualStyle(style)) {
            if (!report)
                throw std::runtime_error("O cupom não foi aberto");
            if (preview)
                report->rep_preview("");
            else
                report->rep_print();
            report->rep_free();
            report.reset();
        }
    });
}

void TVJReportCupom::cupom_papercut()
{
    reportGuarded(reportTraceUnit, "TVJReportCupom.cupom_papercut", [&] {
        // The command needs a raw job that is still open; in every other case the call returns
        // without writing.
        if (style != csTextRaw || !rawjob)
            return;
        const std::string_view bytes = cutBytes(pagecut);
        if (!bytes.empty())
            rawjob->write(bytes);
    });
}

// Strips accents before cupom_line cuts the text to width. Visual styles do not pass through here
// and keep theirs.
std::string TVJReportCupom::GetTextToPrint(const std::string& text)
{
    return reportGuarded(reportTraceUnit, "TVJReportCupom.GetTextToPrint", [&] { return str_removeacento(text); });
}
