/*
 * Builds the Portuguese messages from the library's name and, where given, the routine or the
 * loader's reason; the functions just return text, and callers such as fill wrap it in the
 * PaymentError they throw.
 */
#include "payment/clisitef/cliSiTefLoadMessages.h"

namespace payment {

std::string libraryNotLoadedMessage(const std::string& library, const std::string& reason)
{
    // The reason goes in last and unchanged, with no full stop added.
    return "Não foi possível carregar a biblioteca do TEF \"" + library
        + "\" (verifique \"clisitef_biblioteca\" em teftarvik_implantacao.ini e se as bibliotecas que a "
          "acompanham estão na mesma pasta): "
        + reason;
}

std::string routineMissingMessage(const std::string& library, const std::string& routine)
{
    return "A biblioteca do TEF \"" + library + "\" não tem a rotina \"" + routine
        + "\": não é a biblioteca interativa do TEF ou é uma versão antiga demais.";
}

std::string sixtyFourBitsForHelperMessage(const std::string& library)
{
    return "A biblioteca do TEF \"" + library
        + "\" é de 64 bits e foi dada ao processo auxiliar de 32 bits, que não pode carregá-la.";
}

} // namespace payment
