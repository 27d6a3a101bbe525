// The barcode module: Code 39 encoded by zint.

#include "platform/report/barcodeCalls.h"

#include <zint.h>

#include <memory>

TEF_MODULE_ENTRY void teftarvik_encode_code39(const std::string& data, platform::report::Code39Bars& result)
{
    // Drops what an earlier call left in the caller's result.
    result = {};
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) {
        result.error = "sem memória";
        return;
    }
    symbol->symbology = BARCODE_CODE39;
    symbol->show_hrt = 0;
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()), 0);
    // Statuses below ZINT_ERROR are warnings and still come with a usable symbol.
    if (status >= ZINT_ERROR || !symbol->vector) {
        // The text lives inside the symbol, so it is copied before the symbol is deleted on
        // return.
        result.error = symbol->errtxt;
        return;
    }
    // Only left edge and width are kept; the caller chooses the height.
    for (const zint_vector_rect* bar = symbol->vector->rectangles; bar; bar = bar->next)
        result.bars.emplace_back(bar->x, bar->width);
    result.modules = symbol->vector->width;
}
