#include "platform/loadableModule.h"

#include <dlfcn.h>

#include <stdexcept>

namespace platform {

void* moduleEntry(const std::string& moduleName, const char* entryName)
{
    // A bare file name: the dynamic loader searches the program's run path,
    // which holds the program's own folder (installed) or the build tree's
    // module folder, and nothing a user could write to.
    const std::string file = moduleName + ".so";
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        throw std::runtime_error("Não foi possível carregar o módulo \"" + file + "\": " + ::dlerror());
    void* entry = ::dlsym(module, entryName);
    if (!entry)
        throw std::runtime_error("O módulo \"" + file + "\" não tem \"" + entryName + "\"");
    return entry;
}

} // namespace platform
