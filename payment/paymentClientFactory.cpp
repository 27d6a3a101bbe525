/*
 * Builds the payment client that the settings name and wraps it in a JournaledClient. The
 * simulator and CliSiTef have helpers that turn unusable settings into an UnavailableClient
 * holding the reason, so the caller still gets a client. An unknown name throws before anything is
 * wrapped.
 */
#include "payment/paymentClientFactory.h"

#include "framework/liblog.h"
#include "payment/clisitef/cliSiTefClient.h"
#include "payment/comClientCreation.h"
#include "payment/paymentJournal.h"
#include "payment/simulator/simulatorClient.h"
#include "payment/simulator/simulatorScenario.h"
#include "payment/tefdial/tefDialClient.h"
#include "payment/unavailableClient.h"

namespace payment {

namespace {

// Loading the scenario and building the client share one try, so a ScenarioError from either ends
// in the stand-by client; an exception of another type goes on to the caller.
std::unique_ptr<PaymentClient> createSimulator(const DeploymentSettings& settings)
{
    try {
        return std::make_unique<SimulatorClient>(loadDeploymentScenario(settings));
    } catch (const ScenarioError& failure) {
        log_error("simulador", "createClient", failure.what(), logWrite);
        return std::make_unique<UnavailableClient>(failure.what());
    }
}

// Settings that cannot be used fail every call with the reason, as the
// terminal reports a provider's failure; the library itself is opened at the
// first call.
std::unique_ptr<PaymentClient> createCliSiTef()
{
    try {
        return std::make_unique<CliSiTefClient>(loadCliSiTefSettings());
    } catch (const PaymentError& failure) {
        log_error("clisitef", "createClient", failure.what(), logWrite);
        return std::make_unique<UnavailableClient>(failure.what());
    }
}

} // namespace

std::unique_ptr<PaymentClient> createClient(const DeploymentSettings& settings)
{
    std::unique_ptr<PaymentClient> client;
    // A deployment that names no client gets the simulator.
    if (settings.client.empty() || settings.client == simulatorClientName)
        client = createSimulator(settings);
    else if (settings.client == tefDialClientName)
        client = std::make_unique<TefDialClient>(loadTefDialSettings());
    else if (settings.client == cliSiTefClientName)
        client = createCliSiTef();
    else if (settings.client == comClientName)
        client = createComClient();
    else
        throw PaymentError("O cliente de pagamento \"" + settings.client
            + "\" não existe neste sistema; use \"simulador\", \"tefdial\", \"clisitef\" ou \"com\" em "
              "teftarvik_implantacao.ini.");
    // Wrapping comes last and covers whichever client was chosen, so the failures of an
    // UnavailableClient are journaled as well.
    return std::make_unique<JournaledClient>(std::move(client));
}

} // namespace payment
