#include "payment/paymentClientFactory.h"

#include "framework/liblog.h"
#include "payment/clisitef/cliSiTefClient.h"
#include "payment/paymentJournal.h"
#include "payment/simulator/simulatorClient.h"
#include "payment/simulator/simulatorScenario.h"
#include "payment/tefdial/tefDialClient.h"

namespace payment {

namespace {

// Stands in for a client that could not be made ready: every call fails
// with the reason.
class UnavailableClient final : public PaymentClient {
public:
    explicit UnavailableClient(std::string reason)
        : reason_(std::move(reason))
    {
    }

    int CancelPayment(const std::string&, const std::string&) override { fail(); }
    int PayDebit(double) override { fail(); }
    int PayCrediario(double, const CrediarioDetails&) override { fail(); }
    int PayCredit(double, const CreditDetails&) override { fail(); }
    int ReprintByControl(const std::string&, int) override { fail(); }
    int ReprintLast(int) override { fail(); }
    int ConfirmPayment() override { fail(); }
    int UndoPayment() override { fail(); }
    int SendParameter(const std::string&, int) override { fail(); }
    int Authenticate(const std::string&, int, const std::string&) override { fail(); }
    IterationResponse Iterate() override { fail(); }
    std::string RequestPinpadInfo(const PinpadRequest&) override { fail(); }
    int Configure(const Configuration&) override { fail(); }
    RechargeResponse Recharge(const RechargeDetails&) override { fail(); }
    std::vector<std::string> ListOperators() override { fail(); }
    std::vector<Product> ListProducts(const std::string&) override { fail(); }

private:
    [[noreturn]] void fail() const { throw PaymentError(reason_); }

    std::string reason_;
};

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
    if (settings.client.empty() || settings.client == simulatorClientName)
        client = createSimulator(settings);
    else if (settings.client == tefDialClientName)
        client = std::make_unique<TefDialClient>(loadTefDialSettings());
    else if (settings.client == cliSiTefClientName)
        client = createCliSiTef();
    else
        throw PaymentError("O cliente de pagamento \"" + settings.client
            + "\" não existe neste sistema; use \"simulador\", \"tefdial\" ou \"clisitef\" em "
              "teftarvik_implantacao.ini.");
    return std::make_unique<JournaledClient>(std::move(client));
}

} // namespace payment
