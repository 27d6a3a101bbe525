#include "terminal/tefOperations.h"

#include "framework/textCodec.h"

#include "framework/libDialogs.h"
#include "framework/textCodec.h"
#include "terminal/formMensagem.h"
#include "terminal/tefDriver.h"
#include "terminal/tefResult.h"
#include "terminal/tefState.h"

#include <algorithm>

namespace { // The frame every operation shares: its title, then its work; a failure
// raised by the work is recorded and reported with the operation's prefix.
// A cancel before the work starts ends the operation without starting it.
template <typename Work>
void runOperation(const char* title, const char* progress, const char* failurePrefix, Work work)
{
    tef_message(title, progress, tmInformation);
    if (tef_state().cancelled) {
        tef_saveresult(false);
        return;
    }
    try {
        work();
    } catch (const std::exception& failure) {
        tef_saveresult(false);
        tef_error(std::string(failurePrefix) + failure.what());
    }
}

// Starts the transaction and, when the client accepts it, drives it.
void startAndIterate(int code, const char* title)
{
    if (tef_checkcode(code, title))
        tef_iterate();
}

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
    std::string operatorName;
    dlg_inputcombo(
        "Operadora", "Selecione a Operadora", "", joinLines(tef_client().ListOperators()), operatorName, false);
    if (isBlankText(operatorName))
        return std::nullopt;

    std::string productName;
    if (!dlg_inputcombo("Produto", "Selecione a Produto", "",
            joinLines(productNames(tef_client().ListProducts(operatorName))), productName, false))
        return std::nullopt;
    const std::vector<payment::Product> products = tef_client().ListProducts(operatorName);
    const auto product = std::find_if(products.begin(), products.end(),
        [&](const payment::Product& candidate) { return candidate.name == productName; });
    if (product == products.end())
        return std::nullopt;

    int areaCode = 0;
    dlg_inputinteger("Telefone", "Informe o DDD", 0, areaCode);
    if (areaCode == 0)
        return std::nullopt;
    int phone = 0;
    dlg_inputinteger("Telefone", "Informe o Número", 0, phone);
    if (phone == 0)
        return std::nullopt;
    double value = 0;
    dlg_inputfloat("Valor", "Informe o Valor", value, 0);
    if (value == 0)
        return std::nullopt;

    payment::RechargeDetails details;
    details.product = *product;
    details.phone = phone;
    details.areaCode = areaCode;
    details.value = value;
    return details;
}

} // namespace

std::string tef_formatcontrol(const std::string& control)
{
    std::string formatted = control;
    if (formatted.size() < 11)
        formatted.insert(0, 11 - formatted.size(), ' ');
    std::replace(formatted.begin(), formatted.end(), ' ', '0');
    return formatted;
}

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
        details.installments = installments > 0 ? installments : 1;
        details.installment = installments > 1;
        details.installmentType = installmentType == 1 || installmentType == 2 ? installmentType : 1;
        startAndIterate(tef_client().PayCredit(amount, details), "PAGAR NO CRÉDITO");
    });
}

void tef_debit(double amount)
{
    runOperation("PAGAMENTO NO DÉBITO", "Iniciando pagamento...", "Ocorreu um erro ao pagar no débito: \r\n",
        [&] { startAndIterate(tef_client().PayDebit(amount), "PAGAR NO DÉBITO"); });
}

void tef_crediario(int installments, double amount)
{
    runOperation(
        "PAGAMENTO NO CREDIÁRIO", "Iniciando pagamento...", "Ocorreu um erro ao pagar no crediário: \r\n", [&] {
            payment::CrediarioDetails details;
            details.installments = installments;
            startAndIterate(tef_client().PayCrediario(amount, details), "PAGAR NO CREDIÁRIO");
        });
}

void tef_reprint(const std::string& control, bool firstReceipt, bool secondReceipt)
{
    runOperation("REIMPRESSÃO", "Reimprimindo comprovante(s)...", "Ocorreu um erro ao reimprimir: \r\n", [&] {
        const int selector = tef_reprintselector(firstReceipt, secondReceipt);
        if (selector == 0)
            return;
        const int code = isBlankText(control) ? tef_client().ReprintLast(selector)
                                              : tef_client().ReprintByControl(tef_formatcontrol(control), selector);
        startAndIterate(code, "REIMPRIMIR CUPOM");
    });
}

void tef_cancel(const std::string& text, const std::string& control)
{
    runOperation("CANCELAMENTO", "Cancelando pagamento...", "Ocorreu um erro ao cancelar o pagamento: \r\n",
        [&] { startAndIterate(tef_client().CancelPayment(text, tef_formatcontrol(control)), "CANCELAR PAGAMENTO"); });
}

void tef_pinpadinfo(TefPinpadMode mode)
{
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
            tef_saveresult(!typed.empty());
            tef_saveresultkey(modes[mode].key, typed);
        });
}

void tef_recharge()
{
    runOperation("RECARGA", "Realizando recarga...", "Ocorreu um erro ao fazer a recarga: \r\n", [&] {
        const std::optional<payment::RechargeDetails> details = rechargeDetails();
        if (!details) {
            tef_saveresult(false);
            return;
        }
        const payment::RechargeResponse response = tef_client().Recharge(*details);
        if (response.approved) {
            if (!isBlankText(response.establishmentReceipt))
                tef_printtext(response.establishmentReceipt);
            if (!isBlankText(response.customerReceipt) && tef_state().settings.viaCliente)
                tef_printtext(response.customerReceipt);
        }
        tef_saveresult(response.approved);
    });
}
