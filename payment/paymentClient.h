#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The payment provider's client as the terminal sees it. Operations, objects
// and responses keep the provider's names and order, so that a client for
// the provider's own component and the simulator serve the terminal alike.
// Texts are UTF-8 and amounts are in reais. A call fails either with a
// non-zero result code or by throwing PaymentError with a readable message.

namespace payment {

class PaymentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Result codes the terminal gives a text of its own; every other non-zero
// code is a silent failure.
namespace resultCode {
inline constexpr int success = 0;
inline constexpr int notAuthenticated = 1;
inline constexpr int invalidRequest = 3;
inline constexpr int notFound = 5;
// Not of the provider's table: a client answers it to UndoPayment for a
// transaction its provider already holds as confirmed (one that needed no
// confirmation, as some payment managers approve), which can no longer be
// undone: the payment is charged, the cancellation done.
inline constexpr int alreadyConfirmed = 1000;
} // namespace resultCode

// Kind codes of an iteration response: 1 and 2 end the transaction, any
// other keeps the terminal polling.
namespace responseKind {
inline constexpr int inProgress = 0;
inline constexpr int finished = 1;
} // namespace responseKind

inline constexpr bool endsTransaction(int kind)
{
    return kind == 1 || kind == 2;
}

enum class Operation {
    CancelPayment,
    PayDebit,
    PayCrediario,
    PayCredit,
    ReprintByControl,
    ReprintLast,
    ConfirmPayment,
    UndoPayment,
    SendParameter,
    Authenticate,
    Iterate,
    RequestPinpadInfo,
    Configure,
    Recharge,
    ListOperators,
    ListProducts,
};

inline constexpr Operation allOperations[] = {
    Operation::CancelPayment,
    Operation::PayDebit,
    Operation::PayCrediario,
    Operation::PayCredit,
    Operation::ReprintByControl,
    Operation::ReprintLast,
    Operation::ConfirmPayment,
    Operation::UndoPayment,
    Operation::SendParameter,
    Operation::Authenticate,
    Operation::Iterate,
    Operation::RequestPinpadInfo,
    Operation::Configure,
    Operation::Recharge,
    Operation::ListOperators,
    Operation::ListProducts,
};

std::string_view operationName(Operation operation);
std::optional<Operation> operationFromName(std::string_view name);
// The operations whose outcome is a result code (the others give objects).
bool returnsResultCode(Operation operation);
// The operations that open a transaction which Iterate then drives.
bool startsTransaction(Operation operation);

// Objects the terminal fills.

struct Configuration {
    int value = 0;
};

struct CreditDetails {
    bool installment = false;
    // 1 or 2, the two instalment plans of the provider.
    int installmentType = 1;
    int installments = 1;
};

struct CrediarioDetails {
    int installments = 0;
};

namespace pinpadKind {
inline constexpr int cpf = 1;
inline constexpr int phone = 2;
inline constexpr int password = 3;
} // namespace pinpadKind

struct PinpadRequest {
    int kind = pinpadKind::cpf;
};

// What a pin-pad request of that kind reads, for the message of a client
// that does not offer it ("a leitura de CPF no pinpad"); any other kind is
// read as a CPF.
std::string pinpadReadingName(int kind);

struct Product {
    std::string name;
};

struct RechargeDetails {
    int areaCode = 0;
    std::int64_t phone = 0;
    double value = 0;
    Product product;
};

// What the terminal reads.

struct MessageResponse {
    std::string text;
};

struct ParameterRequest {
    std::string prompt;
    // A secret (a password, a supervisor's code): typed without echo, and
    // of the answer nothing but its length is written anywhere.
    bool masked = false;
};

struct ListItem {
    std::string control;
    std::string acquirer;
    std::string brand;
    // Local date and time, broken down as the system's date formatting wants
    // it (tm_year counts from 1900, tm_mon from 0).
    std::tm dateTime {};
    double value = 0;
};

struct ListRequest {
    std::string header;
    std::vector<ListItem> items;
};

struct RefusedResponse {
    int code = 0;
    std::string reason;
};

struct ApprovedResponse {
    std::string authorization;
    std::string customerReceipt;
    std::string establishmentReceipt;
    std::string acquirer;
    std::string brand;
    std::string nsu;
    std::int64_t nsuNumber = 0;
    std::string control;
    int brandCode = 0;
};

// One response may carry several facets at once; the terminal handles each
// that is present, in the order of the fields.
struct IterationResponse {
    int kind = responseKind::inProgress;
    // The provider's own windows are talking to the cashier (card, PIN,
    // instalments): the terminal's windows keep out of their way until a
    // response without it.
    bool providerWindows = false;
    // The client paces the iterations itself: Iterate waits for the
    // provider (as long as the terminal would pause after a message, or
    // less when the provider moves), so the terminal shows the message and
    // iterates again at once, without a pause of its own.
    bool paced = false;
    std::optional<MessageResponse> message;
    std::optional<ParameterRequest> parameter;
    std::optional<ListRequest> list;
    std::optional<RefusedResponse> refused;
    std::optional<ApprovedResponse> approved;
};

struct RechargeResponse {
    bool approved = false;
    std::string establishmentReceipt;
    std::string customerReceipt;
};

namespace answerAction {
inline constexpr int answered = 1;
inline constexpr int notAnswered = 2;
} // namespace answerAction

class PaymentClient {
public:
    virtual ~PaymentClient() = default;

    virtual int CancelPayment(const std::string& text, const std::string& control) = 0;
    virtual int PayDebit(double amount) = 0;
    virtual int PayCrediario(double amount, const CrediarioDetails& details) = 0;
    virtual int PayCredit(double amount, const CreditDetails& details) = 0;
    // Selector 1 prints both receipts, 2 the customer's, 3 the establishment's.
    virtual int ReprintByControl(const std::string& control, int selector) = 0;
    virtual int ReprintLast(int selector) = 0;
    virtual int ConfirmPayment() = 0;
    virtual int UndoPayment() = 0;
    // The terminal does not read the code; it is there for the journal.
    virtual int SendParameter(const std::string& answer, int action) = 0;
    virtual int Authenticate(const std::string& cnpj, int terminal, const std::string& key) = 0;
    virtual IterationResponse Iterate() = 0;
    virtual std::string RequestPinpadInfo(const PinpadRequest& request) = 0;
    virtual int Configure(const Configuration& configuration) = 0;
    virtual RechargeResponse Recharge(const RechargeDetails& details) = 0;
    virtual std::vector<std::string> ListOperators() = 0;
    virtual std::vector<Product> ListProducts(const std::string& operatorName) = 0;
};

} // namespace payment
