#include "platform/loadableModule.h"

#include "platform/fileWrites_windows.h"
#include "platform/processPath.h"
#include "platform/systemErrorText.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <windows.h>

namespace platform {

std::string_view moduleFileSuffix()
{
    return ".dll";
}

void* moduleEntry(const std::string& moduleName, const char* entryName)
{
    const std::string file = moduleName + std::string(moduleFileSuffix());
    // Only beside the program (or where a full path says), never along the
    // search path, where a library of the same name left in the current
    // folder would be loaded instead; the libraries the module itself needs
    // are looked for beside it too, then in the system's folders.
    const std::string program = programFilePath();
    const std::string folder = program.substr(0, program.find_last_of("\\/") + 1);
    const std::string path = std::filesystem::path(file).is_absolute() ? file : folder + file;
    HMODULE module = ::LoadLibraryExW(
        widePath(path).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!module) {
        const std::error_code error(static_cast<int>(::GetLastError()), std::system_category());
        throw std::runtime_error("Não foi possível carregar o módulo \"" + file + "\": " + systemErrorText(error));
    }
    // The entry is a function; GetProcAddress gives it as a pointer to one.
    void* entry = reinterpret_cast<void*>(::GetProcAddress(module, entryName));
    if (!entry)
        throw std::runtime_error("O módulo \"" + file + "\" não tem \"" + entryName + "\"");
    return entry;
}

} // namespace platform
