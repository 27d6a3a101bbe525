#include "platform/systemErrorText.h"

#include "platform/ownErrorText.h"
#include "platform/wideText_windows.h"

#include <windows.h>

namespace platform {
namespace {

// The system's own text for its code in the language asked for (0: the
// system's choice), without the full stop and line end Windows ends it with;
// empty when it has none in that language.
std::string windowsText(DWORD error, DWORD language)
{
    wchar_t* text = nullptr;
    const DWORD length
        = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, error, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0)
        return {};
    std::wstring wide(text, length);
    ::LocalFree(text);
    while (
        !wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' || wide.back() == L'.'))
        wide.pop_back();
    return utf8Text(wide);
}

} // namespace

// A failure with a portable meaning we have a text for reads as on every
// other system; the others are told by the system itself, in Portuguese
// where it has that language (a Brazilian Windows, a language pack), else in
// its own.
std::string systemErrorText(const std::error_code& error)
{
    const std::error_condition meaning = error.default_error_condition();
    if (meaning.category() == std::generic_category())
        if (const char* own = ownErrorText(meaning.value()))
            return own;
    if (error.category() == std::system_category()) {
        const DWORD code = static_cast<DWORD>(error.value());
        for (const DWORD language :
            { DWORD { MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN) }, DWORD { 0 } })
            if (std::string text = windowsText(code, language); !text.empty())
                return text;
        return "Erro " + std::to_string(code) + " do sistema";
    }
    if (meaning.category() == std::generic_category())
        return systemErrorText(meaning.value());
    return error.message();
}

} // namespace platform
