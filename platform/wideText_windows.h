#pragma once

// The crossing between the core's UTF-8 texts and the wide texts of the
// Windows calls.

#include <string>
#include <string_view>

namespace platform {

std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);

} // namespace platform
