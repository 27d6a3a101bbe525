#pragma once

#include "platform/lcl/lclTypes.h"
#include "platform/report/report.h"
#include "platform/spooler/spooler.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Reports built in code, band by band and line by line, on the report
// engine; and the receipt printer, which prints a receipt as plain text to a
// printer's file or through the spooler, or lays it out as a report as wide
// as the receipt paper.

// Band types of rep_band, in the engine's order.
constexpr platform::report::BandType btHeader = platform::report::BandType::Header;
constexpr platform::report::BandType btTitle = platform::report::BandType::Title;
constexpr platform::report::BandType btColumnHeader = platform::report::BandType::ColumnHeader;
constexpr platform::report::BandType btDetail = platform::report::BandType::Detail;
constexpr platform::report::BandType btColumnFooter = platform::report::BandType::ColumnFooter;
constexpr platform::report::BandType btSummary = platform::report::BandType::Summary;
constexpr platform::report::BandType btFooter = platform::report::BandType::Footer;

// Control kinds of TVJReport::rep_control.
constexpr int ckLabel = 0; // a memo when word-wrapped
constexpr int ckDataText = 1; // a data memo when word-wrapped
constexpr int ckFormula = 2; // shown with the report's number mask
constexpr int ckMoneyFormula = 3; // shown with ",0.00"
constexpr int ckBarcode = 4;
constexpr int ckBarcodeWithCode = 5; // the code printed under the bars
constexpr int ckImage = 6;
constexpr int ckImageCentred = 7;
constexpr int ckImageStretched = 8;
constexpr int ckImageStretchedCentred = 9;
constexpr int ckImageScaled = 10;
constexpr int ckImageScaledCentred = 11;
constexpr int ckImageBox = 12; // a fixed box of 137 x 73 pixels
constexpr int ckAngleLabel = 13;
constexpr int ckLine = 14;
constexpr int ckRectangle = 15;
constexpr int ckVerticalLine = 16;
constexpr int ckBoldLabel = 17;

// Page kinds of TVJReport::kind.
constexpr int rkPortrait = 0;
constexpr int rkHalfSheet = 1;
constexpr int rkLandscape = 2;
constexpr int rkReceipt = 3;

// The receipt's geometry, written by the receipt printer before it creates
// its report and read by the report in the receipt kind. It keeps the last
// receipt's values for the life of the process.
struct TVJCupomGeometry {
    double width = 74; // mm
    int fontoffset = 0; // points added to the report's font size
    double left = 1; // mm
    double right = 1; // mm
    double bottom = 10; // mm, also the paper fed after the receipt
    bool pagebreak = true;
};
extern TVJCupomGeometry cupom_geometry;

// A control shown only when a field of the data source is not null.
struct TVJReportNullField {
    std::string field;
    platform::report::Control* control = nullptr;
};

class TVJReport {
public:
    std::unique_ptr<platform::report::Report> rlreport;
    platform::report::Band* band = nullptr;
    platform::report::Control* control = nullptr;
    int printerindex = 0;
    int kind = 0;
    bool wordwrap = false;
    std::string fontname;
    int fontsize = 0;
    TColor fontcolor = 0;
    int fontstyle = 0; // fsBold, fsItalic
    const platform::report::DataSource* datasource = nullptr;
    std::string numbermask;
    int barcodeheight = 0;
    std::uint8_t barcodetype = 0;
    int imageheight = 0;
    bool busy = false;
    int bandcount = 0;
    int column = 0;
    std::vector<TVJReportNullField> nullfields;

    bool rep_create();
    void rep_band(platform::report::BandType type, bool bottomBorder, int height);
    void rep_line(const std::vector<std::string>& texts, const std::vector<std::uint8_t>& alignments,
        const std::vector<double>& widths, int top, const std::vector<int>& kinds);
    platform::report::Control* rep_control(
        const std::string& text, std::uint8_t alignment, int top, double left, double width, int controlKind);
    void rep_space(double height);
    double rep_fator();
    void rep_font(std::uint16_t flags);
    void rep_preview(const std::string& recipient);
    void rep_print();
    void rep_free();
    void rep_beforeprint(platform::report::Report& sender, bool& printIt);
    void rep_beforeprintband(platform::report::Band& sender, bool& printIt);

private:
    // The paper-feed band, added once however often the report is laid out.
    platform::report::Band* feedband_ = nullptr;
};

enum TVJCupomStyle : int { csTextDirect, csTextRaw, csVisual, csVisualSmall, csVisualExtraSmall };
enum TVJCupomPageCut : int { cpcNone, cpcBematech, cpcDaruma, cpcDiebold, cpcElgin, cpcEpson1, cpcEpson2 };

// The enumerator names, which are also the settings file's values, in order.
inline constexpr std::array<std::string_view, 5> cupomStyleNames
    = { "csTextDirect", "csTextRaw", "csVisual", "csVisualSmall", "csVisualExtraSmall" };
inline constexpr std::array<std::string_view, 7> cupomPageCutNames
    = { "cpcNone", "cpcBematech", "cpcDaruma", "cpcDiebold", "cpcElgin", "cpcEpson1", "cpcEpson2" };

// The value of that name in any letter case; -1 when none has it.
TVJCupomStyle cupom_stylefromname(const std::string& name);
TVJCupomPageCut cupom_pagecutfromname(const std::string& name);
// The name of the value; empty for a value without one.
std::string cupom_stylename(TVJCupomStyle style);
std::string cupom_pagecutname(TVJCupomPageCut pagecut);

class TVJReportCupom {
public:
    std::unique_ptr<TVJReport> report;
    std::unique_ptr<platform::spooler::PrinterFile> portfile;
    // The raw job of csTextRaw, open between cupom_start and cupom_finish.
    std::unique_ptr<platform::spooler::RawJob> rawjob;
    std::string inifile;
    std::string printername;
    TVJCupomStyle style = csTextDirect;
    int paperwidth = 0;
    int leftmargim = 0;
    int rightmargim = 0;
    int bottommargim = 0;
    bool pagebreak = false;
    TVJCupomPageCut pagecut = cpcNone;
    bool linewrap = false;
    bool preview = false;
    bool printlogo = false;

    void cupom_loadconfig();
    void cupom_saveconfig();
    void cupom_config();
    bool cupom_start();
    void cupom_line(const std::string& text, std::uint8_t alignment);
    void cupom_finish();
    void cupom_papercut();
    std::string GetTextToPrint(const std::string& text);
};
