#pragma once

#include "payment/paymentClient.h"
#include "payment/simulator/simulatorScenario.h"

#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>

// A payment provider in software, the client of every deployment on systems
// without the provider's component. Without a scenario it behaves like a
// provider that approves: payments answer 0 and then, through Iterate, a few
// messages and an approval with receipts. It keeps its transactions between
// runs (see simulatorStore.h), so that they can be confirmed, undone,
// reprinted and cancelled by later runs of the terminal. A scenario overrides
// any part of that.
//
// Like the real provider it answers 1 to every operation until Authenticate
// succeeded; the operations that give objects throw instead.

namespace payment {

class SimulatorClient final : public PaymentClient {
public:
    explicit SimulatorClient(std::optional<Scenario> scenario = std::nullopt);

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
    using Step = std::function<IterationResponse()>;
    struct Plan {
        int code = resultCode::success;
        std::deque<Step> steps;
    };
    struct Payment;

    // The scenario's code for the operation, if it forces one; throws when
    // it forces a failure.
    std::optional<int> forcedCode(Operation operation) const;
    void requireAuthentication() const;
    int simpleCall(Operation operation);
    int start(Operation operation, const std::function<Plan()>& builtIn);
    Plan payment(const Payment& payment);
    Plan reprint(const std::string& control, int selector);
    Plan cancellation(const std::string& control);
    int settle(Operation operation, bool confirm);
    std::string nextDigits(int count);

    std::optional<Scenario> scenario_;
    bool authenticated_ = false;
    std::string cnpj_;
    int terminal_ = 0;
    std::deque<Step> steps_;
    // Set by an approval that leaves nothing to settle (a reprint, a scripted
    // approval): ConfirmPayment and UndoPayment then simply answer 0.
    bool nothingToSettle_ = false;
    std::mt19937 random_;
};

} // namespace payment
