#pragma once

#include "payment/clisitef/cliSiTefLibrary.h"
#include "payment/clisitef/cliSiTefSettings.h"
#include "payment/clisitef/cliSiTefStore.h"
#include "payment/paymentClient.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace payment {

// The payment client for the interactive TEF library, loaded into the
// program on first use and configured once with the deployment's server,
// store and terminal.
//
// A payment, cancellation or reprint starts one of the library's functions
// under a fiscal document of its own (a number from this client's sequence,
// the date and time of the start), which is also the control number the PDV
// is given. Iterate then runs the library's loop: what it shows becomes the
// terminal's messages, what it asks (fields, yes/no questions, menus,
// amounts, "press a key") the terminal's questions, answered through
// SendParameter; the data it returns make the approval, with the customer's
// and the shop's receipts. The instalments of a credit or crediário are
// answered from the command's arguments: the menus are restricted to the
// plan asked for, and the count is given when the library asks for it.
//
// An approval that the library holds until it is finished is saved, synced,
// before the terminal sees it; ConfirmPayment and UndoPayment finish it with
// its own fiscal key. At the first Authenticate the library is asked for the
// transactions it still holds, and each is finished with its own key:
// confirmed when this client had confirmed it, undone otherwise.
//
// A loop left unfinished (the operator's cancel ends the terminal's part at
// once) is aborted as the library demands, asking again until it stops, at
// the client's next call or when the client goes.
class CliSiTefClient final : public PaymentClient {
public:
    CliSiTefClient(CliSiTefSettings settings, CliSiTefOpener opener = openCliSiTefLibrary);
    ~CliSiTefClient() override;
    CliSiTefClient(const CliSiTefClient&) = delete;
    CliSiTefClient& operator=(const CliSiTefClient&) = delete;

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
    enum class Purpose { Payment, Cancellation, Reprint };

    // One run of the library's loop, from Inicia to its last Continua.
    struct Loop {
        Purpose purpose = Purpose::Payment;
        int function = 0;
        CliSiTefKey key;
        std::int64_t cents = 0;
        // Fields answered without asking, by the code the library asks for.
        std::map<int, std::string> known;
        // Reprint selector: 1 both copies, 2 the customer's, 3 the shop's.
        int selector = 1;
        // The sale a cancellation or reprint names (its control number).
        std::string subject;
        // What the library gave back, every occurrence in order.
        std::vector<std::pair<int, std::string>> fields;
        std::string menuTitle;
        std::string lastMessage;
        // What the last Continua left, passed back as it was.
        int command = 0;
        long fieldType = 0;
        short minimum = 0;
        short maximum = 0;
        // The reply of the next Continua.
        std::string reply;
        int proceed = 0;
        // What the last Continua left in the buffer.
        std::string received;
        // The question the terminal was asked and has not answered.
        std::optional<IterationResponse> asked;
        // The operator gave up: the loop is to be aborted.
        bool aborting = false;
        // Set when Inicia did not open a loop: its result.
        std::optional<int> ended;
    };

    const CliSiTefCalls& library();
    CliSiTefStore& store();
    void save();
    CliSiTefKey newKey();
    int startFunction(Purpose purpose, int function, std::int64_t cents, const std::string& restrictions,
        std::map<int, std::string> known = {});
    int startSale(double amount, const std::string& restrictions, int installments);
    int reprint(const CliSiTefSale* sale, int function, int selector);
    // One Continua with the loop's reply; its result.
    int proceed(Loop& loop);
    // Continua = -1 until the library stops asking to go on; its last
    // result.
    int abort(Loop& loop);
    void abortUnfinished();
    IterationResponse question(Loop& loop, std::string prompt);
    // What the terminal makes of a command, or nothing when the loop goes
    // on without it.
    std::optional<IterationResponse> handleCommand(Loop& loop);
    IterationResponse finish(int result);
    IterationResponse approval(const Loop& loop);
    void settlePendings();
    // Runs a query function with nobody to ask; the fields it returned, or
    // nothing when it failed.
    std::optional<std::vector<std::pair<int, std::string>>> runQuery(int function);
    void finalize(bool confirm, const CliSiTefKey& key);
    int settle(bool confirm);

    CliSiTefSettings settings_;
    CliSiTefOpener opener_;
    std::optional<CliSiTefCalls> calls_;
    std::optional<CliSiTefStore> store_;
    std::vector<char> buffer_;
    std::optional<Loop> loop_;
    std::string terminal_;
    bool authenticated_ = false;
    bool pendingsSettled_ = false;
    // The transaction in front changes nothing when it is confirmed or
    // undone: a reprint.
    bool reprinting_ = false;
    // The approval in front needed no finishing (it came without receipts):
    // it stands.
    bool standing_ = false;
};

} // namespace payment
