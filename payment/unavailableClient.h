/*
 * Lets a PaymentClient exist although no payment can be made through it: the overrides all go to
 * fail, which throws a PaymentError. The cause thus surfaces when an operation is called, not when
 * the object is built.
 */
#pragma once

#include "payment/paymentClient.h"

#include <string>

namespace payment {

// Stands in for a client that could not be made ready: every call fails
// with the reason.
class UnavailableClient final : public PaymentClient {
public:
    explicit UnavailableClient(std::string reason);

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
    // The attribute lets the overrides promise a value and yet have no return statement. It also
    // binds fail to throw on every path, since returning from it would be undefined behaviour.
    [[noreturn]] void fail() const;

    std::string reason_;
};

} // namespace payment
