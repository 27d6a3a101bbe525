/*
 * Carries out the payment commands once the client is authenticated. Each operation runs inside
 * runOperation, which announces it, honours an early cancel and turns an exception into a failed
 * outcome with a message. Payments, reprints and cancellations then pass a start call to
 * tef_transaction, which records, polls and settles them. The PIN pad query and the recharge get
 * their answer from a single client call instead, so they write their own outcome, and the
 * recharge also keeps its own pending record.
 */
#include "terminal/tefOperations.h"

#include "framework/libString.h"
#include "framework/liblog.h"
#include "framework/textCodec.h"
#include "terminal/tefArguments.h"
#include "terminal/tefDriver.h"
#include "terminal/tefOperator.h"
#include "terminal/tefPending.h"
#include "terminal/tefResult.h"
#include "terminal/tefState.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The frame every operation shares: its title, then its work; a failure
// raised by the work is recorded and reported with the operation's prefix.
// A cancel before the work starts ends the operation without starting it.
template <typename Work>
void runOperation(const char* title, const char* progress, const char* failurePrefix, Work work)
{
    // The cancel flag is read after this message, so a cancel made while it is being shown still
    // stops the operation before any provider call.
    tef_message(title, progress, tmInformation);
    if (tef_state().cancelled) {
        tef_saveresult(false);
        return;
    }
    try {
        work();
    } catch (const std::exception& failure) {
        // The work's own cleanup has been skipped by the exception, so the failed outcome is
        // written here, before the message is shown.
        tef_saveresult(false);
        tef_error(std::string(failurePrefix) + failure.what());
    }
}

// Keeps the order of the products; the operator picks by name, and rechargeDetails looks the
// product up again from that name.
std::vector<std::string> productNames(const std::vector<payment::Product>& products)
{
    std::vector<std::string> names;
    for (const payment::Product& product : products)
        names.push_back(product.name);
    return names;
}

// Asks the recharge's questions; nothing when one is not answered.
std::optional<payment::RechargeDetails> rechargeDetails()
{
    TefOperator& person = tef_operator();
    // No answer and a blank answer are treated alike: both end the recharge before a product is
    // asked for.
    const std::string operatorName
        = person.chooseItem("Operadora", "Selecione a Operadora", tef_client().ListOperators()).value_or("");
    if (isBlankText(operatorName))
        return std::nullopt;

    const std::optional<std::string> productName
        = person.chooseItem("Produto", "Selecione a Produto", productNames(tef_client().ListProducts(operatorName)));
    if (!productName)
        return std::nullopt;
    // The list is requested again and searched for the chosen name. If two products share a name
    // the first is taken; if the name is no longer listed, the recharge ends without being
    // requested.
    const std::vector<payment::Product> products = tef_client().ListProducts(operatorName);
    const auto product = std::find_if(products.begin(), products.end(),
        [&](const payment::Product& candidate) { return candidate.name == *productName; });
    if (product == products.end())
        return std::nullopt;

    // Zero stands for "not answered", so a typed 0 ends the questions too. Area code and number
    // are kept apart: nine digits such as 999999999 fit a 32-bit int, eleven would not.
    const int areaCode = person.askInteger("Telefone", "Informe o DDD").value_or(0);
    if (areaCode == 0)
        return std::nullopt;
    const int phone = person.askInteger("Telefone", "Informe o Número").value_or(0);
    if (phone == 0)
        return std::nullopt;
    // A value the program cannot carry exactly is no number.
    double value = person.askDecimal("Valor", "Informe o Valor").value_or(0);
    // An inexact value becomes 0 and so takes the same way out as a missing one, rather than being
    // rounded to an amount the operator did not type.
    if (!tef_isexactamount(value))
        value = 0;
    if (value == 0)
        return std::nullopt;

    payment::RechargeDetails details;
    details.product = *product;
    details.phone = phone;
    details.areaCode = areaCode;
    details.value = value;
    return details;
}

// A recharge has no confirmation: once the provider approved it, it is
// done. The record keeps that until the outcome is written, so that a run
// that ends in between is not taken for a recharge that failed.
void recordRecharge(TefPendingStage stage, const payment::RechargeDetails& details)
{
    TefPending record;
    record.stage = stage;
    record.kind = TefPendingKind::Recharge;
    // Rounding matters: 19.99 * 100 comes out slightly below 1999 in floating point, and a plain
    // cast would store 1998 cents.
    record.cents = static_cast<std::int64_t>(std::llround(details.value * 100));
    record.product = details.product.name;
    // A failed write throws to tef_recharge, which gives up if the recharge has not been requested
    // yet and only logs it if it is already approved.
    tef_savepending(record);
}

} // namespace

// Pads on the left to 11 characters and turns every space into a zero, inner ones included:
// "123456" becomes "00000123456" and "12 34" becomes "00000012034". Longer text is not cut, and an
// empty one gives eleven zeros.
std::string tef_formatcontrol(const std::string& control)
{
    std::string formatted = control;
    if (formatted.size() < 11)
        formatted.insert(0, 11 - formatted.size(), ' ');
    std::replace(formatted.begin(), formatted.end(), ' ', '0');
    return formatted;
}

// Maps the two flags to the provider's selector: both give 1, the second alone 2, the first alone
// 3, neither 0. tefDispatch.cpp relies on 0 meaning that there is nothing to reprint.
int tef_reprintselector(bool firstReceipt, bool secondReceipt)
{
    if (firstReceipt && secondReceipt)
        return 1;
    if (secondReceipt)
        return 2;
    return firstReceipt ? 3 : 0;
}

void tef_credit(int installmentType, int installments, double amount)
{
    runOperation("PAGAMENTO NO CRÉDITO", "Iniciando pagamento...", "Ocorreu um erro ao pagar no crédito: \r\n", [&] {
        payment::CreditDetails details;
        // A count of zero or less becomes a single payment, and the installment flag is set from 2
        // up: 0 gives 1 and false, 3 gives 3 and true. A type other than 1 or 2 falls back to 1.
        details.installments = installments > 0 ? installments : 1;
        details.installment = installments > 1;
        details.installmentType = installmentType == 1 || installmentType == 2 ? installmentType : 1;
        // Capturing by reference works because tef_transaction makes the start call before it
        // returns, while details and amount still exist.
        tef_transaction(TefPendingKind::Payment, amount, "PAGAR NO CRÉDITO",
            [&] { return tef_client().PayCredit(amount, details); });
    });
}

void tef_debit(double amount)
{
    runOperation("PAGAMENTO NO DÉBITO", "Iniciando pagamento...", "Ocorreu um erro ao pagar no débito: \r\n", [&] {
        tef_transaction(
            TefPendingKind::Payment, amount, "PAGAR NO DÉBITO", [&] { return tef_client().PayDebit(amount); });
    });
}

void tef_crediario(int installments, double amount)
{
    runOperation(
        "PAGAMENTO NO CREDIÁRIO", "Iniciando pagamento...", "Ocorreu um erro ao pagar no crediário: \r\n", [&] {
            payment::CrediarioDetails details;
            // Unlike in tef_credit, the count is passed on as given, with no minimum applied.
            details.installments = installments;
            tef_transaction(TefPendingKind::Payment, amount, "PAGAR NO CREDIÁRIO",
                [&] { return tef_client().PayCrediario(amount, details); });
        });
}

void tef_reprint(const std::string& control, bool firstReceipt, bool secondReceipt)
{
    runOperation("REIMPRESSÃO", "Reimprimindo comprovante(s)...", "Ocorreu um erro ao reimprimir: \r\n", [&] {
        const int selector = tef_reprintselector(firstReceipt, secondReceipt);
        // Leaves before tef_transaction, so no pending record is written and the provider is not
        // called.
        if (selector == 0)
            return;
        // A reprint has no value of its own, so the record carries 0. A blank control selects the
        // last transaction and must be tested before formatting, which would turn an empty one
        // into zeros.
        tef_transaction(TefPendingKind::Reprint, 0, "REIMPRIMIR CUPOM", [&] {
            return isBlankText(control) ? tef_client().ReprintLast(selector)
                                        : tef_client().ReprintByControl(tef_formatcontrol(control), selector);
        });
    });
}

void tef_cancel(const std::string& text, const std::string& control)
{
    runOperation("CANCELAMENTO", "Cancelando pagamento...", "Ocorreu um erro ao cancelar o pagamento: \r\n", [&] {
        // The cancelled amount is not known here, so 0 is recorded. An approved cancellation goes
        // through the same confirm-or-undo dialogue as a payment.
        tef_transaction(TefPendingKind::Cancellation, 0, "CANCELAR PAGAMENTO",
            [&] { return tef_client().CancelPayment(text, tef_formatcontrol(control)); });
    });
}

void tef_pinpadinfo(TefPinpadMode mode)
{
    // Indexed directly by the TefPinpadMode value, so the rows must stay in step with that enum;
    // the key is the name under which the PDV finds the typed text.
    static constexpr struct {
        int kind;
        const char* key;
    } modes[] = { { payment::pinpadKind::cpf, "cpf" }, { payment::pinpadKind::phone, "fone" },
        { payment::pinpadKind::password, "senha" } };
    runOperation(
        "INFORMAÇÃO", "Solicitando informação no pinpad...", "Ocorreu um erro ao solicitar a informação: \r\n", [&] {
            payment::PinpadRequest request;
            request.kind = modes[mode].kind;
            const std::string typed = tef_client().RequestPinpadInfo(request);
            // Empty text counts as failure, though its key is still handed over with the empty
            // value.
            tef_saveresult(!typed.empty(), { { modes[mode].key, typed } });
        });
}

void tef_recharge()
{
    runOperation("RECARGA", "Realizando recarga...", "Ocorreu um erro ao fazer a recarga: \r\n", [&] {
        const std::optional<payment::RechargeDetails> details = rechargeDetails();
        // An unanswered question ends here with a failed outcome, before anything is recorded or
        // requested.
        if (!details) {
            tef_saveresult(false);
            return;
        }
        try {
            // The record must exist before the request: without it, a run that ended during the
            // call would leave no trace of a possible recharge. If it cannot be written, the
            // recharge is not requested.
            recordRecharge(TefPendingStage::Started, *details);
        } catch (const std::exception& failure) {
            tef_saveresult(false);
            tef_error(std::string("Não foi possível registrar a recarga; ela não foi feita.\r\n") + failure.what());
            return;
        }
        payment::RechargeResponse response;
        try {
            response = tef_client().Recharge(*details);
        } catch (const std::exception&) {
            // Reported as this run's failure; the record is for runs that
            // end on the way.
            tef_droppending();
            // Passed on to runOperation, which writes the failed outcome and shows the reason.
            throw;
        }
        if (response.approved) {
            try {
                // Moved on before printing, so a run that ends at the printer leaves a record of
                // an approved recharge. A failed write is only logged, because the recharge
                // already stands.
                recordRecharge(TefPendingStage::Confirmed, *details);
            } catch (const std::exception& failure) {
                log_error("teftarvik", "tef_recharge", failure.what(), logWrite);
            }
            if (!isBlankText(response.establishmentReceipt))
                tef_operator().printReceipt(response.establishmentReceipt);
            // The customer's copy also depends on the viaCliente setting; the establishment's copy
            // is printed whenever it has text.
            if (!isBlankText(response.customerReceipt) && tef_state().settings.viaCliente)
                tef_operator().printReceipt(response.customerReceipt);
        }
        // Also reached when the provider refused: the outcome is then a failure.
        tef_saveresult(response.approved);
        // A recharge whose approval the PDV could not be told of keeps its
        // record for the next run to report.
        if (tef_state().exitStatus != tefExitOutcomeNotWritten)
            tef_droppending();
    });
}
