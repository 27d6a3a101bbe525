#include "terminal/tefDriver.h"

#include "framework/decimalText.h"
#include "framework/libDialogs.h"
#include "framework/libReport.h"
#include "framework/textCodec.h"
#include "platform/lcl/application.h"
#include "platform/systemLocale.h"
#include "terminal/formMensagem.h"
#include "terminal/tefApproval.h"
#include "terminal/tefResult.h"
#include "terminal/tefState.h"

#include <QEventLoop>
#include <QTimer>

#include <map>

namespace {

const std::map<int, std::string>& codeTexts()
{
    static const std::map<int, std::string> texts = {
        { 1, "Não autorizado. Por favor, realize a autenticação para utilizar o TarvikGpPlus." },
        { 2, "O TarvikGpPlus esta sendo inicializado, tente novamente em alguns instantes." },
        { 3, "O formato da requisição recebida pelo TarvikGpPlus é inválido." },
        { 4, "Operação cancelada pelo operador." },
        { 5, "Pagamento não autorizado, pendente ou não encontrado." },
        { 6, "Pagamento ou cancelamento negados pela rede adquirente ou falta de conexão com internet." },
        { 7, "Ocorreu um erro interno no TarvikGpPlus." },
        { 8, "Ocorreu um erro na comunicação entre a TarvikAPI e o TarvikGpPlus." },
        { 9, "O último pagamento não foi finalizado." },
        { 10, "Uma reimpressão ou cancelamento foi executada dentro de uma sessão multi-cartões." },
        { 14, "Valor digitado no pinpad é inválido." },
    };
    return texts;
}

// Waits while windows stay alive: the cancel button and repainting keep
// working during the pause between two polls.
void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

std::string formatDateTime(const std::tm& dateTime)
{
    std::string text = platform::shortDate(dateTime);
    if (dateTime.tm_hour != 0 || dateTime.tm_min != 0 || dateTime.tm_sec != 0)
        text += " " + platform::longTime(dateTime);
    return text;
}

// An approval that arrives after the operator's cancel is undone: the run
// is ending, nobody can be asked, and a payment must not be left unsettled.
void undoAfterCancel()
{
    tef_checkcode(tef_client().UndoPayment(), "DESFAZER PAGAMENTO");
}

void handleApproval(const payment::ApprovedResponse& approved)
{
    TefState& state = tef_state();
    if (state.cancelled) {
        undoAfterCancel();
        tef_saveresult(false);
        return;
    }
    tef_message("OPERAÇÃO APROVADA",
        "Transação aprovada!\r\nCódigo de Autorização: " + approved.authorization
            + "\r\nNúmero de Controle: " + approved.control,
        tmInformation);
    tef_receipts() = { approved.establishmentReceipt, approved.customerReceipt };
    if (!tef_confirm(true)) {
        tef_saveresult(false);
        return;
    }
    tef_saveresult(true);
    tef_saveresultkey("codigo_autorizacao", approved.authorization);
    tef_saveresultkey("numero_controle", approved.control);
    tef_saveresultkey("nsu", isBlankText(approved.nsu) ? std::to_string(approved.nsuNumber) : approved.nsu);
    tef_saveresultkey("codigo_bandeira", std::to_string(approved.brandCode));
    tef_saveresultkey("nome_bandeira", approved.brand);
    tef_saveresultkey("nome_adquirente", approved.acquirer);
    tef_saveresultkey("cnpj_adquirente", state.settings.cnpjAdquirente);
}

} // namespace

TefReceipts& tef_receipts()
{
    static TefReceipts receipts;
    return receipts;
}

bool tef_checkcode(int code, const std::string& title)
{
    if (code == 0)
        return true;
    const auto text = codeTexts().find(code);
    if (text != codeTexts().end())
        tef_error("ERRO AO " + title + "\r\n" + text->second);
    return false;
}

void tef_iterate()
{
    TefState& state = tef_state();
    constexpr int messagePauseMilliseconds = 500;
    for (;;) {
        const payment::IterationResponse response = tef_client().Iterate();
        if (response.message) {
            tef_message("PROCESSANDO", response.message->text, tmInformation);
            pause(messagePauseMilliseconds);
        }
        if (response.parameter)
            tef_answer(response.parameter->prompt);
        if (response.list)
            tef_answerlist(*response.list);
        if (response.refused) {
            tef_error(
                "Operação Recusada!\r\n" + std::to_string(response.refused->code) + "\r\n" + response.refused->reason);
            tef_saveresult(false);
        }
        if (response.approved)
            handleApproval(*response.approved);
        if (payment::endsTransaction(response.kind) || state.cancelled)
            break;
    }
    if (state.cancelled)
        tef_saveresult(false);
}

void tef_answer(const std::string& prompt)
{
    std::string answer;
    if (!dlg_inputstring("Informação Solicitada", prompt, "", answer))
        answer.clear();
    if (isBlankText(answer))
        tef_client().SendParameter(" ", payment::answerAction::notAnswered);
    else
        tef_client().SendParameter(answer, payment::answerAction::answered);
}

void tef_answerlist(const payment::ListRequest& request)
{
    std::string text = request.header;
    for (const payment::ListItem& item : request.items) {
        text += "\r\nNúmero de Controle: " + item.control;
        text += "\r\nBandeira: " + item.brand;
        text += "\r\nAdquirente: " + item.acquirer;
        text += "\r\nValor: " + formatLocaleDecimal(item.value);
        text += "\r\nData: " + formatDateTime(item.dateTime);
    }
    tef_answer(text);
}

bool tef_confirm(bool print)
{
    TefState& state = tef_state();
    const TefReceipts& receipts = tef_receipts();
    // Each REIMPRIME, and each "no" to the undo question, prints again and
    // asks again; a loop does what the dialogue's nesting would.
    for (;;) {
        if (state.cancelled) {
            undoAfterCancel();
            return false;
        }
        if (print) {
            if (!isBlankText(receipts.establishment))
                tef_printtext(receipts.establishment);
            if (!isBlankText(receipts.customer) && state.settings.viaCliente)
                tef_printtext(receipts.customer);
        }
        // A cancel during the printing closes the dialogues unanswered.
        if (state.cancelled)
            continue;
        switch (tef_approval()) {
        case apSim:
            return tef_checkcode(tef_client().ConfirmPayment(), "CONFIRMAR PAGAMENTO");
        case apNao:
            if (state.cancelled)
                continue;
            if (dlg_yesno("Tem certeza que deseja cancelar o pagamento?")) {
                tef_checkcode(tef_client().UndoPayment(), "DESFAZER PAGAMENTO");
                return false;
            }
            print = true;
            break;
        default:
            print = true;
            break;
        }
    }
}

void tef_printtext(const std::string& text)
{
    TVJReportCupom cupom;
    cupom.inifile = "cupom_teftarvik.ini";
    cupom.cupom_loadconfig();
    if (!cupom.cupom_start())
        return;
    cupom.linewrap = true;
    for (std::string_view line : splitLines(text)) {
        std::string plain(line);
        std::erase(plain, '"');
        cupom.cupom_line(trimmedText(plain), taCenter);
    }
    cupom.cupom_finish();
}
