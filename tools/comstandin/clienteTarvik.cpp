#include "tools/comstandin/clienteTarvik.h"

#include "framework/libFiles.h"
#include "framework/liblog.h"
#include "payment/paymentJournal.h"
#include "payment/simulator/simulatorClient.h"
#include "payment/simulator/simulatorScenario.h"
#include "tools/comstandin/dispatchObject.h"
#include "tools/comstandin/responseObjects.h"

#include <memory>

namespace comstandin {

namespace {

using payment::PaymentError;

// What reached the component, call by call, in the terminal's own journal
// form: beside the terminal's journal of what it asked, it shows on which
// side of the crossing a difference arose.
constexpr payment::JournalFile receivedJournal { "teftarvik_com_simulado.log", "teftarvik_com_simulado_anterior.log" };

class ClienteTarvik final : public DispatchObject {
public:
    ClienteTarvik();

private:
    ~ClienteTarvik() override = default;

    payment::PaymentClient& simulator() const;
    void method(std::wstring name, std::function<Variant(payment::PaymentClient&, const Arguments&)> call);

    std::unique_ptr<payment::PaymentClient> simulator_;
    // Why there is no simulator: an unusable scenario fails every call with
    // it, as the terminal's own simulator client does.
    std::string unavailable_;
};

ClienteTarvik::ClienteTarvik()
    : DispatchObject(L"ClienteTarvik")
{
    // This server carries its own copy of the framework, whose folders are
    // worked out from the program it is loaded into only when asked to, as
    // the program's own start-up does for its copy.
    file_initfolders();
    try {
        simulator_ = std::make_unique<payment::JournaledClient>(
            std::make_unique<payment::SimulatorClient>(payment::loadDeploymentScenario()), receivedJournal);
    } catch (const payment::ScenarioError& failure) {
        log_error("simulador", "createClient", failure.what(), logWrite);
        unavailable_ = failure.what();
    }

    using Client = payment::PaymentClient;
    method(L"CancelPayment", [](Client& client, const Arguments& given) {
        given.expect(2);
        return Variant::ofInteger(client.CancelPayment(given.text(0), given.text(1)));
    });
    method(L"PayDebit", [](Client& client, const Arguments& given) {
        given.expect(1);
        return Variant::ofInteger(client.PayDebit(given.real(0)));
    });
    method(L"PayCrediario", [](Client& client, const Arguments& given) {
        given.expect(2);
        payment::CrediarioDetails details;
        details.installments = readProperty(given.object(1), L"Installments", VT_I4).value().lVal;
        return Variant::ofInteger(client.PayCrediario(given.real(0), details));
    });
    method(L"PayCredit", [](Client& client, const Arguments& given) {
        given.expect(2);
        IDispatch* object = given.object(1);
        payment::CreditDetails details;
        details.installment = readProperty(object, L"Installment", VT_BOOL).value().boolVal != VARIANT_FALSE;
        details.installmentType = readProperty(object, L"InstallmentType", VT_I4).value().lVal;
        details.installments = readProperty(object, L"Installments", VT_I4).value().lVal;
        return Variant::ofInteger(client.PayCredit(given.real(0), details));
    });
    method(L"ReprintByControl", [](Client& client, const Arguments& given) {
        given.expect(2);
        return Variant::ofInteger(client.ReprintByControl(given.text(0), given.integer(1)));
    });
    method(L"ReprintLast", [](Client& client, const Arguments& given) {
        given.expect(1);
        return Variant::ofInteger(client.ReprintLast(given.integer(0)));
    });
    method(L"ConfirmPayment", [](Client& client, const Arguments& given) {
        given.expect(0);
        return Variant::ofInteger(client.ConfirmPayment());
    });
    method(L"UndoPayment", [](Client& client, const Arguments& given) {
        given.expect(0);
        return Variant::ofInteger(client.UndoPayment());
    });
    method(L"SendParameter", [](Client& client, const Arguments& given) {
        given.expect(2);
        return Variant::ofInteger(client.SendParameter(given.text(0), given.integer(1)));
    });
    method(L"Authenticate", [](Client& client, const Arguments& given) {
        given.expect(3);
        return Variant::ofInteger(client.Authenticate(given.text(0), given.integer(1), given.text(2)));
    });
    method(L"Iterate", [](Client& client, const Arguments& given) {
        given.expect(0);
        return Variant::ofObject(iterationResponseObject(client.Iterate()));
    });
    method(L"RequestPinpadInfo", [](Client& client, const Arguments& given) {
        given.expect(1);
        payment::PinpadRequest request;
        request.kind = readProperty(given.object(0), L"Kind", VT_I4).value().lVal;
        return Variant::ofText(client.RequestPinpadInfo(request));
    });
    method(L"Configure", [](Client& client, const Arguments& given) {
        given.expect(1);
        payment::Configuration configuration;
        configuration.value = readProperty(given.object(0), L"Value", VT_I4).value().lVal;
        return Variant::ofInteger(client.Configure(configuration));
    });
    method(L"Recharge", [](Client& client, const Arguments& given) {
        given.expect(1);
        IDispatch* object = given.object(0);
        payment::RechargeDetails details;
        details.areaCode = readProperty(object, L"AreaCode", VT_I4).value().lVal;
        details.phone = readProperty(object, L"Phone", VT_I4).value().lVal;
        details.value = readProperty(object, L"Value", VT_R8).value().dblVal;
        details.product.name = utf8(readProperty(object, L"Product", VT_BSTR).value().bstrVal);
        return Variant::ofObject(rechargeResponseObject(client.Recharge(details)));
    });
    method(L"ListOperators", [](Client& client, const Arguments& given) {
        given.expect(0);
        return Variant::ofTexts(client.ListOperators());
    });
    method(L"ListProducts", [](Client& client, const Arguments& given) {
        given.expect(1);
        std::vector<IDispatch*> products;
        for (const payment::Product& product : client.ListProducts(given.text(0)))
            products.push_back(productObject(product));
        return Variant::ofObjects(products);
    });
}

payment::PaymentClient& ClienteTarvik::simulator() const
{
    if (!simulator_)
        throw PaymentError(unavailable_);
    return *simulator_;
}

void ClienteTarvik::method(std::wstring name, std::function<Variant(payment::PaymentClient&, const Arguments&)> call)
{
    add({ std::move(name), [this, call = std::move(call)](const Arguments& given) { return call(simulator(), given); },
        {} });
}

} // namespace

IDispatch* createClienteTarvik()
{
    return new ClienteTarvik();
}

} // namespace comstandin
