/*
 * Keeps the terminal's settings in an ini file and opens a session with the payment client.
 * Loading and saving move the values between the file and the shared terminal state.
 * Authentication builds the client, loads the settings, checks them, authenticates and then
 * configures, stopping at the first step that fails. It returns true only when the configuration
 * code is accepted too.
 */
#include "terminal/tefConfig.h"

#include "framework/decimalText.h"
#include "framework/libInifile.h"
#include "framework/libString.h"
#include "framework/taxNumber.h"
#include "framework/textCodec.h"
#include "payment/deploymentSettings.h"
#include "payment/paymentClientFactory.h"
#include "terminal/tefDriver.h"
#include "terminal/tefOperator.h"
#include "terminal/tefResult.h"
#include "terminal/tefState.h"

namespace {

constexpr const char* settingsFile = "teftarvik.ini";
constexpr const char* section = "tarvik";
// The first settings check that fails, as its message; empty when all pass.
std::string settingsProblem(const TefSettings& settings)
{
    // The blank test runs before the check digits, so a field left empty is reported as not
    // informed rather than invalid.
    if (trimmedText(settings.cnpjEstabelecimento).empty())
        return "O CNPJ do estabelecimento não foi informado!";
    // The number passes only if working out its check digits gives back exactly the stored text,
    // which is compared untrimmed.
    if (tef_checkdigits(settings.cnpjEstabelecimento) != settings.cnpjEstabelecimento)
        return "O CNPJ do estabelecimento informado é inválido!";
    if (trimmedText(settings.cnpjAdquirente).empty())
        return "O CNPJ do adquirente não foi informado!";
    if (tef_checkdigits(settings.cnpjAdquirente) != settings.cnpjAdquirente)
        return "O CNPJ do adquirente informado é inválido!";
    if (trimmedText(settings.pdv).empty())
        return "O número do PDV não foi informado!";
    // Text that does not parse becomes -1 and so fails the same test as a negative number; 0
    // passes.
    if (parseDecimalInt32(settings.pdv).value_or(-1) < 0)
        return "O campo \"Número do PDV\" deve conter apenas números!";
    return {};
}

TefClientFactory& clientFactory()
{
    // Built on the first call and kept for the whole run; it stays empty until
    // tef_setclientfactory fills it.
    static TefClientFactory factory;
    return factory;
}

} // namespace

void tef_setclientfactory(TefClientFactory factory)
{
    clientFactory() = std::move(factory);
}

void tef_loadconfig()
{
    TefSettings& settings = tef_state().settings;
    settings.cnpjEstabelecimento = ini_loadstring(settingsFile, section, "cnpj_estabelecimento", "");
    settings.cnpjAdquirente = ini_loadstring(settingsFile, section, "cnpj_adquirente", "");
    // The fallback "1" passes the number check in settingsProblem, so a terminal with no saved
    // number can still authenticate.
    settings.pdv = ini_loadstring(settingsFile, section, "pdv", "1");
    settings.viaCliente = ini_loadbool(settingsFile, section, "viacliente", true);
}

void tef_saveconfig()
{
    const TefSettings& settings = tef_state().settings;
    ini_savestring(settingsFile, section, "cnpj_estabelecimento", settings.cnpjEstabelecimento);
    ini_savestring(settingsFile, section, "cnpj_adquirente", settings.cnpjAdquirente);
    ini_savestring(settingsFile, section, "pdv", settings.pdv);
    ini_savebool(settingsFile, section, "viacliente", settings.viaCliente);
}

std::string tef_checkdigits(const std::string& number)
{
    return taxNumberWithCheckDigits(number);
}

bool tef_authenticate()
{
    TefState& state = tef_state();
    tef_message("INICIANDO OPERAÇÃO", "Autenticando pdv...", tmInformation);
    // The operator's cancel is not cleared here: a cancel while the message
    // above shows must still end the run.
    bool authenticated = false;
    try {
        const payment::DeploymentSettings deployment = payment::loadDeploymentSettings();
        // An installed factory takes the place of createClient, but the deployment settings are
        // loaded either way because Authenticate needs their key.
        state.client = clientFactory() ? clientFactory()() : payment::createClient(deployment);
        tef_loadconfig();
        if (const std::string problem = settingsProblem(state.settings); !problem.empty()) {
            tef_error(problem);
            return false;
        }
        // settingsProblem has already refused a number that does not parse, so the fallback 0 is
        // not reached.
        const int terminal = parseDecimalInt32(state.settings.pdv).value_or(0);
        const int code
            = tef_client().Authenticate(state.settings.cnpjEstabelecimento, terminal, deployment.authenticationKey);
        // A refused code saves a failed result and returns before Configure is called.
        if (!tef_checkcode(code, "AUTENTICAR PDV")) {
            tef_saveresult(false);
            return false;
        }
        payment::Configuration configuration;
        configuration.value = 0;
        authenticated = tef_checkcode(tef_client().Configure(configuration), "CONFIGURAR INTEGRAÇÃO");
        if (!authenticated)
            tef_saveresult(false);
    } catch (const std::exception& failure) {
        // A std::exception from any step above, loading the deployment settings included, ends as
        // a failed result and a message instead of leaving the function.
        tef_saveresult(false);
        tef_error(std::string("Ocorreu um erro ao autenticar o pdv: \r\n") + failure.what());
        authenticated = false;
    }
    return authenticated;
}
