#pragma once

#include <string>

// A printed receipt as a certifier looks at it: a PDF page of a till roll,
// 80 mm wide, in a fixed-width font, and a picture of that page.
namespace certifica {

// Throws std::runtime_error when a file cannot be written.
void writeReceiptPictures(const std::string& text, const std::string& pdfFile, const std::string& pngFile);

} // namespace certifica
