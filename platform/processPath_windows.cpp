#include "platform/processPath.h"

#include "platform/wideText_windows.h"

#include <windows.h>

namespace platform {

std::string programFilePath()
{
    // A path longer than the buffer comes back cut to its size, and the
    // call cannot tell how long it is: the buffer grows until it fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return utf8Text(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace platform
