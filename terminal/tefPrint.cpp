/*
 * Prints a text line by line on the receipt printer, and returns without printing or reporting
 * anything when the receipt cannot be started.
 */
#include "terminal/tefPrint.h"

#include "framework/libReport.h"
#include "framework/libString.h"
#include "framework/textCodec.h"

void tef_printtext(const std::string& text)
{
    TVJReportCupom cupom;
    cupom.inifile = "cupom_teftarvik.ini";
    cupom.cupom_loadconfig();
    if (!cupom.cupom_start())
        return;
    cupom.linewrap = true;
    for (std::string_view line : splitLines(text)) {
        std::string plain(line);
        std::erase(plain, '"');
        // Trimmed first, as blanks at one end would shift the centred text.
        cupom.cupom_line(trimmedText(plain), taCenter);
    }
    cupom.cupom_finish();
}
