#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform::report {

// A Code 39 barcode as the barcode module encodes it: each bar's left edge
// and width, in modules, and the whole width in modules. An error text when
// the data cannot be encoded.
struct Code39Bars {
    std::vector<std::pair<double, double>> bars;
    double modules = 0;
    std::string error;
};

// The module carries the barcode encoder, which most runs never need, and is
// opened on the first barcode. Its entry point:
//   void teftarvik_encode_code39(const std::string& data, Code39Bars& result)
inline constexpr const char* barcodeModule = "teftarvik_barcode";
inline constexpr const char* code39Entry = "teftarvik_encode_code39";
using EncodeCode39 = void (*)(const std::string& data, Code39Bars& result);

} // namespace platform::report
