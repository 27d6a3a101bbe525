#include "platform/loadableModule.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace platform {
namespace {

// The folders the program's own libraries are looked for in: its run path
// (its own folder, installed; the build tree's module folder, built), then
// the system's. They are read off the program itself because the dynamic
// loader would otherwise search the run path of whoever calls dlopen, which
// is not the program when a tool such as a sanitizer stands in between.
std::vector<std::string> programSearchFolders()
{
    std::vector<std::string> folders;
    void* program = ::dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size {};
    if (!program || ::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return folders;
    std::vector<unsigned char> buffer(size.dls_size);
    auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, info) != 0 || ::dlinfo(program, RTLD_DI_SERINFO, info) != 0)
        return folders;
    for (unsigned index = 0; index < info->dls_cnt; ++index)
        folders.emplace_back(info->dls_serpath[index].dls_name);
    return folders;
}

} // namespace

std::string_view moduleFileSuffix()
{
    return ".so";
}

void* moduleEntry(const std::string& moduleName, const char* entryName)
{
    const std::string file = moduleName + std::string(moduleFileSuffix());
    void* module = nullptr;
    for (const std::string& folder : programSearchFolders()) {
        const std::string path = folder + "/" + file;
        if (::access(path.c_str(), F_OK) == 0) {
            module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            break;
        }
    }
    if (!module)
        module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        throw std::runtime_error("Não foi possível carregar o módulo \"" + file + "\": " + ::dlerror());
    void* entry = ::dlsym(module, entryName);
    if (!entry)
        throw std::runtime_error("O módulo \"" + file + "\" não tem \"" + entryName + "\"");
    return entry;
}

} // namespace platform
