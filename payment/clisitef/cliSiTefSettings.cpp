/*
 * Reads the client's settings from the deployment file and refuses those that cannot work.
 * loadCliSiTefSettings fills the structure first and then hands it to checkCliSiTefSettings, which
 * stops at the first problem. Every refusal goes through wrong, so each message names the file and
 * section to correct.
 */
#include "payment/clisitef/cliSiTefSettings.h"

#include "framework/libString.h"
#include "framework/textCodec.h"
#include "payment/deploymentSettings.h"
#include "payment/paymentClient.h"
#include "platform/loadableModule.h"

namespace payment {
namespace {

[[noreturn]] void wrong(const std::string& problem)
{
    throw PaymentError(
        "Configuração do TEF (" + std::string(deploymentFileName) + ", seção [implantacao]): " + problem + ".");
}

void checkCode(const std::string& code, const char* key, const char* what)
{
    if (code.empty())
        wrong(std::string("informe ") + what + " em \"" + key + "\"");
    // Characters are counted, not bytes, so an accented letter counts once. "AB12345" is refused,
    // and the message quotes it with its count, 7.
    if (utf8::characterCount(code) != cliSiTefCodeWidth) {
        wrong(std::string(what) + " em \"" + key + "\" deve ter exatamente 8 caracteres (\"" + code + "\" tem "
            + std::to_string(utf8::characterCount(code)) + ")");
    }
}

} // namespace

std::string cliSiTefDefaultLibrary()
{
    return platform::moduleFileSuffix() == ".dll" ? "CliSiTef64I.dll" : "libclisitef.so";
}

void checkCliSiTefSettings(const CliSiTefSettings& settings)
{
    const std::string& library = settings.library;
    const std::string suffix(platform::moduleFileSuffix());
    // The name must be longer than the suffix: ".so" alone is refused, and the subtraction in
    // substr cannot wrap around.
    if (library.size() <= suffix.size() || !sameAsciiName(library.substr(library.size() - suffix.size()), suffix))
        wrong("\"clisitef_biblioteca\" deve indicar o arquivo da biblioteca, terminado em \"" + suffix + "\"");
    if (settings.server.empty())
        wrong("informe o endereço do servidor em \"clisitef_servidor\"");
    checkCode(settings.store, "clisitef_loja", "o código da loja");
    checkCode(settings.terminal, "clisitef_terminal", "o código do terminal");
}

CliSiTefSettings loadCliSiTefSettings()
{
    CliSiTefSettings settings;
    settings.library = deploymentSetting("clisitef_biblioteca", cliSiTefDefaultLibrary());
    // An empty name gets the default here, before the check below would refuse it.
    if (settings.library.empty())
        settings.library = cliSiTefDefaultLibrary();
    settings.server = deploymentSetting("clisitef_servidor");
    settings.store = deploymentSetting("clisitef_loja", "00000000");
    settings.terminal = deploymentSetting("clisitef_terminal");
    settings.parameters = deploymentSetting("clisitef_parametros");
    checkCliSiTefSettings(settings);
    return settings;
}

} // namespace payment
