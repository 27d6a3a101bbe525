#pragma once

#include "payment/com/comApartment.h"
#include "payment/com/comClasses.h"
#include "payment/com/comObject.h"
#include "payment/com/comSettings.h"
#include "payment/com/comVariant.h"
#include "payment/paymentClient.h"

#include <string>
#include <string_view>
#include <vector>

namespace payment {

// The payment client for the provider's own COM component, an in-process
// server reached late-bound through IDispatch. The client object is created
// with this client and released with it; the objects a call fills (the
// configuration, the details, the pin-pad request) live for that call.
// Texts cross as BSTRs, converted at each call; a failed call throws
// PaymentError with the component's text.
class ComClient final : public PaymentClient {
public:
    // Throws PaymentError when the client object cannot be created (a
    // component not registered among them).
    explicit ComClient(ComSettings settings, ComObjectMaker make = createComObject);

    int CancelPayment(const std::string& text, const std::string& control) override;
    int PayDebit(double amount) override;
    int PayCrediario(double amount, const CrediarioDetails& details) override;
    int PayCredit(double amount, const CreditDetails& details) override;
    int ReprintByControl(const std::string& control, int selector) override;
    int ReprintLast(int selector) override;
    int ConfirmPayment() override;
    int UndoPayment() override;
    int SendParameter(const std::string& answer, int action) override;
    int Authenticate(const std::string& cnpj, int terminal, const std::string& key) override;
    IterationResponse Iterate() override;
    std::string RequestPinpadInfo(const PinpadRequest& request) override;
    int Configure(const Configuration& configuration) override;
    RechargeResponse Recharge(const RechargeDetails& details) override;
    std::vector<std::string> ListOperators() override;
    std::vector<Product> ListProducts(const std::string& operatorName) override;

private:
    ComObject make(std::string_view className) const;
    int code(std::string_view method, std::vector<ComVariant> arguments = {}) const;

    // Declared first: COM stays initialised until every object is released.
    ComApartment apartment_;
    ComSettings settings_;
    ComObjectMaker make_;
    ComObject client_;
};

} // namespace payment
