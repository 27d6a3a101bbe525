#include "payment/clisitef/cliSiTefLibrary.h"

#include "payment/clisitef/cliSiTefHelper.h"
#include "payment/clisitef/cliSiTefLoadMessages.h"
#include "payment/paymentClient.h"
#include "platform/loadableModule.h"
#include "platform/processPath.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace payment {
namespace {

// The program's modules are named without their extension.
std::string moduleName(const std::string& library)
{
    return library.substr(0, library.size() - platform::moduleFileSuffix().size());
}

// The loader found a 32-bit library by that name, which the helper can load.
struct ThirtyTwoBits { };

template <typename Signature> void fill(std::function<Signature>& routine, const std::string& library, const char* name)
{
    try {
        routine = reinterpret_cast<Signature*>(platform::moduleEntry(moduleName(library), name));
    } catch (const std::runtime_error& failure) {
        const std::string reason = failure.what();
        // The loader's words when the file is built for the other width.
        if (reason.find("ELFCLASS32") != std::string::npos)
            throw ThirtyTwoBits {};
        if (reason.find("ELFCLASS64") != std::string::npos)
            throw PaymentError("A biblioteca do TEF \"" + library + "\" é de 64 bits e este programa não.");
        if (reason.rfind("Não foi possível carregar", 0) == 0)
            throw PaymentError(libraryNotLoadedMessage(library, reason));
        throw PaymentError(routineMissingMessage(library, name));
    }
}

CliSiTefCalls openInProcess(const std::string& library)
{
    CliSiTefCalls calls;
    fill(calls.configure, library, "ConfiguraIntSiTefInterativoEx");
    fill(calls.start, library, "IniciaFuncaoSiTefInterativo");
    fill(calls.proceed, library, "ContinuaFuncaoSiTefInterativo");
    fill(calls.finish, library, "FinalizaFuncaoSiTefInterativo");
    try {
        fill(calls.pendingCount, library, "ObtemQuantidadeTransacoesPendentes");
    } catch (const PaymentError&) {
        calls.pendingCount = nullptr;
    }
    return calls;
}

// The width an ELF file says it was built for (its class byte), 0 when the
// file cannot be read or is no ELF file: the loader then says why.
int elfWidth(const std::string& library)
{
    constexpr char magic[] = { '\x7f', 'E', 'L', 'F' };
    std::ifstream file(library, std::ios::binary);
    char identification[5] {};
    if (!file.read(identification, sizeof identification) || std::memcmp(identification, magic, sizeof magic) != 0)
        return 0;
    return identification[4] == 1 ? 32 : identification[4] == 2 ? 64 : 0;
}

} // namespace

CliSiTefCalls openCliSiTefLibrary(const std::string& library)
{
    // A bare name is the library beside the program, where the loader looks
    // first, or one the loader finds.
    std::string file = library;
    if (!std::filesystem::path(library).has_parent_path()) {
        const auto beside = std::filesystem::path(platform::programFilePath()).parent_path() / library;
        std::error_code ignored;
        if (std::filesystem::exists(beside, ignored))
            file = beside.string();
    }
    constexpr int programWidth = static_cast<int>(sizeof(void*) * 8);
    if (programWidth == 64 && elfWidth(file) == 32)
        return openCliSiTefThroughHelper(file, cliSiTefHelperPath());
    try {
        return openInProcess(library);
    } catch (const ThirtyTwoBits&) {
        return openCliSiTefThroughHelper(library, cliSiTefHelperPath());
    }
}

} // namespace payment
