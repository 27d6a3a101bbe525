#pragma once

#include <string>

// A real browser reading a page from the disk, as a certifier opens the
// kit's report. The browser is TEF_CHROMIUM when set, else chromium on PATH;
// each run gets an empty profile of its own and none of the browser's own
// network traffic. Both throw std::runtime_error when the browser is
// missing, fails or takes more than 30 s.

// The page's DOM once the browser has loaded and laid it out.
std::string renderedDom(const std::string& htmlFile);

// A PNG of the page's first width × height pixels.
void screenshot(const std::string& htmlFile, const std::string& pngFile, int width, int height);
