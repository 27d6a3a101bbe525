#include "payment/clisitef/cliSiTefLibrary.h"

#include "payment/paymentClient.h"
#include "platform/loadableModule.h"

#include <stdexcept>

namespace payment {
namespace {

// The program's modules are named without their extension.
std::string moduleName(const std::string& library)
{
    return library.substr(0, library.size() - 3);
}

template <typename Routine> void fill(Routine& routine, const std::string& library, const char* name)
{
    try {
        routine = reinterpret_cast<Routine>(platform::moduleEntry(moduleName(library), name));
    } catch (const std::runtime_error& failure) {
        const std::string reason = failure.what();
        // The loader's words when the file is built for the other width.
        if (reason.find("ELFCLASS32") != std::string::npos) {
            throw PaymentError("A biblioteca do TEF \"" + library
                + "\" é de 32 bits e este programa é de 64 bits: ela só poderá ser usada por meio do processo "
                  "auxiliar de 32 bits, que ainda não existe nesta versão. Instale a biblioteca de 64 bits.");
        }
        if (reason.find("ELFCLASS64") != std::string::npos)
            throw PaymentError("A biblioteca do TEF \"" + library + "\" é de 64 bits e este programa não.");
        if (reason.rfind("Não foi possível carregar", 0) == 0) {
            throw PaymentError("Não foi possível carregar a biblioteca do TEF \"" + library
                + "\" (verifique \"clisitef_biblioteca\" em teftarvik_implantacao.ini e se as bibliotecas que a "
                  "acompanham estão na mesma pasta): "
                + reason);
        }
        throw PaymentError("A biblioteca do TEF \"" + library + "\" não tem a rotina \"" + name
            + "\": não é a biblioteca interativa do TEF ou é uma versão antiga demais.");
    }
}

} // namespace

CliSiTefCalls openCliSiTefLibrary(const std::string& library)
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

} // namespace payment
