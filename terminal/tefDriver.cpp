#include "terminal/tefDriver.h"

#include "framework/decimalText.h"
#include "framework/libString.h"
#include "framework/liblog.h"
#include "framework/textCodec.h"
#include "platform/systemLocale.h"
#include "terminal/tefOperator.h"
#include "terminal/tefState.h"

#include <cmath>
#include <map>

namespace {

constexpr const char* logUnit = "teftarvik";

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

std::optional<TefPending>& transactionRecord()
{
    return tef_state().transaction;
}

// Moves the record on. Where the record is the only thing that keeps a
// payment from being left unsettled, a failure to write it throws; on the
// other steps it is logged and the run goes on.
void advanceRecord(TefPendingStage stage, const std::string& answer = {})
{
    std::optional<TefPending>& record = transactionRecord();
    if (!record)
        return;
    record->stage = stage;
    if (!answer.empty())
        record->answer = answer;
    tef_savepending(*record);
}

void advanceRecordQuietly(TefPendingStage stage, const std::string& answer = {})
{
    try {
        advanceRecord(stage, answer);
    } catch (const std::exception& failure) {
        log_error(logUnit, "tef_savepending", failure.what(), logWrite);
    }
}

// The approval is settled and its outcome known to the PDV: the next run
// has nothing to do about it.
void dropRecordOfApproval()
{
    std::optional<TefPending>& record = transactionRecord();
    if (!record)
        return;
    tef_droppending();
    // Later approvals of the same transaction are recorded afresh.
    TefPending transaction;
    transaction.kind = record->kind;
    transaction.cents = record->cents;
    record = transaction;
}

std::string formatDateTime(const std::tm& dateTime)
{
    std::string text = platform::shortDate(dateTime);
    if (dateTime.tm_hour != 0 || dateTime.tm_min != 0 || dateTime.tm_sec != 0)
        text += " " + platform::longTime(dateTime);
    return text;
}

// The NSU text, or the NSU number when the text is blank.
std::string nsuOf(const payment::ApprovedResponse& approved)
{
    return isBlankText(approved.nsu) ? std::to_string(approved.nsuNumber) : approved.nsu;
}

TefResultKeys resultOf(const payment::ApprovedResponse& approved)
{
    return {
        { "codigo_autorizacao", approved.authorization },
        { "numero_controle", approved.control },
        { "nsu", nsuOf(approved) },
        { "codigo_bandeira", std::to_string(approved.brandCode) },
        { "nome_bandeira", approved.brand },
        { "nome_adquirente", approved.acquirer },
        { "cnpj_adquirente", tef_state().settings.cnpjAdquirente },
    };
}

// What became of an undo asked of the provider.
enum class Undo {
    // Undone: nothing is charged.
    done,
    // Not undone: the approval waits, or nothing was waiting any more.
    notDone,
    // The provider already held the transaction as confirmed: it stands,
    // and it is this run's outcome.
    stands,
};

void keepStandingApproval();

// Undoes the approval in flight. "Not waiting" (5) means it is not charged
// either, so the record goes then too; any other failure leaves the record
// for the next run to try again. A transaction the provider already holds as
// confirmed cannot be undone: it is kept as SIM would have kept it.
Undo undoApproval(const std::string& answer)
{
    advanceRecordQuietly(TefPendingStage::Undoing, answer);
    const int code = tef_client().UndoPayment();
    if (code == payment::resultCode::alreadyConfirmed) {
        keepStandingApproval();
        return Undo::stands;
    }
    tef_checkcode(code, "DESFAZER PAGAMENTO");
    if (code == payment::resultCode::success || code == payment::resultCode::notFound)
        dropRecordOfApproval();
    else
        advanceRecordQuietly(TefPendingStage::Approved);
    return code == payment::resultCode::success ? Undo::done : Undo::notDone;
}

// What the PDV reads of an approval the operator had undone, in place of an
// earlier card's refusal, and beside a payment confirmed earlier in the
// same transaction: which payment went, and that it was not charged.
std::string undoneByTheOperator(const TefPending& record)
{
    const std::string details = tef_pendingdetails(record);
    return "O pagamento foi desfeito a pedido do operador e não foi cobrado."
        + (details.empty() ? std::string() : "\r\n" + details);
}

// The payment is confirmed at the provider: from here the customer is
// charged, and whatever follows, this run's outcome is this payment. The
// outcome, written beforehand when it could be, is put in place.
void keepConfirmedApproval(std::optional<TefPreparedResult>& outcome)
{
    tef_state().paymentConfirmed = true;
    advanceRecordQuietly(TefPendingStage::Confirmed);
    try {
        if (!outcome)
            outcome.emplace(tef_approvalinflight().result);
        outcome->commit();
    } catch (const std::exception& failure) {
        log_error(logUnit, "tef_confirm", failure.what(), logWrite);
        tef_state().exitStatus = tefExitOutcomeNotWritten;
        // "sucesso" = "nao" would be false. The record stays: the next run
        // tells the operator and the PDV.
        tef_withdrawresult();
        tef_error("O pagamento foi confirmado, mas o resultado não pôde ser gravado para o PDV. Registre a venda "
                  "manualmente.\r\n"
            + tef_pendingdetails(transactionRecord().value_or(TefPending {})) + "\r\n" + failure.what());
        return;
    }
    dropRecordOfApproval();
}

// SIM: confirms the payment once its outcome is ready to be put in place.
bool confirmApproval()
{
    std::optional<TefPreparedResult> outcome;
    try {
        outcome.emplace(tef_approvalinflight().result);
        advanceRecord(TefPendingStage::Confirming, "SIM");
    } catch (const std::exception& failure) {
        // Confirmed now, the payment could be charged without the PDV ever
        // learning of it: it is undone instead.
        tef_error(std::string("Não foi possível gravar o resultado do pagamento para o PDV; o pagamento será "
                              "desfeito.\r\n")
            + failure.what());
        return undoApproval("SIM") == Undo::stands;
    }
    const int code = tef_client().ConfirmPayment();
    if (!tef_checkcode(code, "CONFIRMAR PAGAMENTO")) {
        // Still waiting at the provider, perhaps: the next run undoes it.
        advanceRecordQuietly(TefPendingStage::Approved);
        return false;
    }
    keepConfirmedApproval(outcome);
    return true;
}

// The provider answered an undo with a transaction it already holds as
// confirmed: it cannot be undone, so it is this run's outcome as after SIM,
// and the operator and the PDV are told why it stands.
void keepStandingApproval()
{
    const TefPending record = transactionRecord().value_or(TefPending {});
    const std::string details = tef_pendingdetails(record);
    tef_error(std::string(record.kind == TefPendingKind::Cancellation
                      ? "O gerenciador de pagamento já deu o cancelamento por confirmado: ele não pode ser desfeito "
                        "e vale como feito."
                      : "O gerenciador de pagamento já deu o pagamento por confirmado: ele não pode ser desfeito e "
                        "foi cobrado. Para devolver o valor ao cliente, faça o cancelamento (CANCELA).")
        + (details.empty() ? std::string() : "\r\n" + details));
    std::optional<TefPreparedResult> outcome;
    keepConfirmedApproval(outcome);
}

void handleApproval(const payment::ApprovedResponse& approved)
{
    TefState& state = tef_state();
    tef_approvalinflight() = { approved.establishmentReceipt, approved.customerReceipt, resultOf(approved) };
    if (std::optional<TefPending>& record = transactionRecord()) {
        record->brand = approved.brand;
        record->nsu = nsuOf(approved);
        record->control = approved.control;
        record->authorization = approved.authorization;
        record->answer.clear();
        try {
            advanceRecord(TefPendingStage::Approved);
        } catch (const std::exception& failure) {
            // Nothing durable would remember this approval if the run ended
            // now: it is undone at once.
            tef_error(std::string("Não foi possível registrar a transação aprovada; ela será desfeita.\r\n")
                + failure.what());
            if (undoApproval({}) != Undo::stands)
                tef_saveresult(false);
            return;
        }
    }
    // An approval that arrives after the operator's cancel is undone: the
    // run is ending, nobody can be asked, and a payment must not be left
    // unsettled.
    if (state.cancelled) {
        if (undoApproval("CANCELAR") != Undo::stands)
            tef_saveresult(false);
        return;
    }
    tef_message("OPERAÇÃO APROVADA",
        "Transação aprovada!\r\nCódigo de Autorização: " + approved.authorization
            + "\r\nNúmero de Controle: " + approved.control,
        tmInformation);
    if (!tef_confirm(true))
        tef_saveresult(false);
}

} // namespace

TefApproval& tef_approvalinflight()
{
    static TefApproval approval;
    return approval;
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

void tef_transaction(TefPendingKind kind, double amount, const std::string& title, const std::function<int()>& start)
{
    TefPending record;
    record.kind = kind;
    record.cents = static_cast<std::int64_t>(std::llround(amount * 100));
    try {
        tef_savepending(record);
    } catch (const std::exception& failure) {
        tef_error(std::string("Não foi possível registrar a operação; ela não foi iniciada.\r\n") + failure.what());
        return;
    }
    transactionRecord() = record;
    tef_state().providerTalking = false;
    if (tef_checkcode(start(), title))
        tef_iterate();
    // An approval left waiting (its confirmation failed) keeps its record;
    // so does a transaction the operator left while the provider's windows
    // still talked to the cashier: its answer may come after the run, and
    // the next start settles it and says so.
    if (transactionRecord()->stage == TefPendingStage::Started && !tef_state().providerTalking)
        tef_droppending();
    transactionRecord().reset();
}

void tef_iterate()
{
    TefState& state = tef_state();
    constexpr int messagePauseMilliseconds = 500;
    // The next message would replace the reason for a refusal at once; the
    // cashier must be able to read why the card was refused.
    constexpr int refusalPauseMilliseconds = 2000;
    for (;;) {
        const payment::IterationResponse response = tef_client().Iterate();
        tef_state().providerTalking = response.providerWindows;
        // Back in front before anything of the terminal's own is asked.
        tef_operator().keepAside(response.providerWindows);
        if (response.message) {
            tef_message("PROCESSANDO", response.message->text, tmInformation);
            if (!response.paced)
                tef_operator().pause(messagePauseMilliseconds);
        }
        if (response.parameter)
            tef_answer(response.parameter->prompt, response.parameter->masked);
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
        if (response.refused)
            tef_operator().pause(refusalPauseMilliseconds);
        // Nothing to show: the provider is at the reader or the PIN pad and
        // wants to be asked again at once. The windows still take their
        // events in between, so the operator's cancel, a termination request
        // and repainting are not held up until the card is read.
        if (!response.message && !response.parameter && !response.list && !response.refused)
            tef_operator().pause(0);
    }
    tef_operator().keepAside(false);
    if (state.cancelled)
        tef_saveresult(false);
}

void tef_answer(const std::string& prompt, bool masked)
{
    constexpr const char* title = "Informação Solicitada";
    const std::string answer
        = (masked ? tef_operator().askSecret(title, prompt) : tef_operator().askText(title, prompt)).value_or("");
    // The operator's cancel closed the question: the run is ending, and the
    // client hears nothing more of it.
    if (tef_state().cancelled)
        return;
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
    TefOperator& person = tef_operator();
    const TefApproval& approval = tef_approvalinflight();
    // Each REIMPRIME, and each "no" to the undo question, prints again and
    // asks again; a loop does what the dialogue's nesting would.
    for (;;) {
        if (state.cancelled)
            return undoApproval("CANCELAR") == Undo::stands;
        if (print) {
            if (!isBlankText(approval.establishmentReceipt))
                person.printReceipt(approval.establishmentReceipt);
            if (!isBlankText(approval.customerReceipt) && state.settings.viaCliente)
                person.printReceipt(approval.customerReceipt);
        }
        // A cancel during the printing closes the dialogues unanswered.
        if (state.cancelled)
            continue;
        switch (person.approve()) {
        case apSim:
            return confirmApproval();
        case apNao:
            if (state.cancelled)
                continue;
            if (person.askYesNo("Tem certeza que deseja cancelar o pagamento?")) {
                const TefPending undone = transactionRecord().value_or(TefPending {});
                switch (undoApproval("NÃO")) {
                case Undo::done:
                    tef_outcomemessage(undoneByTheOperator(undone));
                    return false;
                case Undo::stands:
                    return true;
                case Undo::notDone:
                    return false;
                }
            }
            print = true;
            break;
        default:
            print = true;
            break;
        }
    }
}
