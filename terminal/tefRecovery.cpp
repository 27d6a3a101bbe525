#include "terminal/tefRecovery.h"

#include "framework/liblog.h"
#include "terminal/tefDriver.h"
#include "terminal/tefOperator.h"
#include "terminal/tefPending.h"
#include "terminal/tefResult.h"
#include "terminal/tefState.h"

namespace {

constexpr const char* logUnit = "teftarvik";

// The first words of a notice, by what the operation was and how it ended.
std::string noticeHeading(const TefPending& pending)
{
    const bool identified = !pending.control.empty() || !pending.nsu.empty();
    switch (pending.kind) {
    case TefPendingKind::Recharge:
        return pending.stage == TefPendingStage::Confirmed
            ? "A recarga da operação anterior foi feita, mas pode não ter sido registrada pelo PDV. Confira se ela "
              "foi registrada."
            : "A recarga da operação anterior foi interrompida. Confira no relatório do provedor se ela foi feita.";
    case TefPendingKind::Cancellation:
        switch (pending.stage) {
        case TefPendingStage::Confirmed:
            return "O cancelamento da operação anterior foi confirmado, mas pode não ter sido registrado pelo PDV. "
                   "Confira se ele foi registrado.";
        case TefPendingStage::Uncertain:
            return "Não foi possível saber se o cancelamento interrompido na operação anterior foi confirmado. "
                   "Confira no relatório do provedor.";
        default:
            return "O cancelamento interrompido na operação anterior foi desfeito: o pagamento continua valendo.";
        }
    default:
        switch (pending.stage) {
        case TefPendingStage::Confirmed:
            return "O pagamento da operação anterior foi confirmado, mas pode não ter sido registrado pelo PDV. "
                   "Confira se a venda foi registrada.";
        case TefPendingStage::Uncertain:
            return "Não foi possível saber se o pagamento interrompido na operação anterior foi confirmado. Confira no "
                   "relatório do provedor.";
        default:
            return identified ? "O pagamento interrompido na operação anterior foi desfeito e não foi cobrado."
                              : "Uma transação interrompida na operação anterior foi desfeita e não foi cobrada.";
        }
    }
}

std::string noticeOf(const TefPending& pending)
{
    const std::string details = tef_pendingdetails(pending);
    return noticeHeading(pending) + (details.empty() ? "" : "\r\n" + details);
}

// Undoes what may still wait at the provider. Nothing when the provider
// could not be asked (the record then stays as it was).
std::optional<int> undo()
{
    try {
        return tef_client().UndoPayment();
    } catch (const std::exception& failure) {
        log_error(logUnit, "tef_recover", failure.what(), logWrite);
        return std::nullopt;
    }
}

// Settles the record at the provider and records the settled stage, so that
// a run ending before the notice repeats only the notice. False when it
// could not be settled.
bool settle(TefPending& pending, bool& nothingToTell, bool& changed)
{
    nothingToTell = false;
    changed = false;
    switch (pending.stage) {
    case TefPendingStage::Confirmed:
    case TefPendingStage::Undone:
    case TefPendingStage::Uncertain:
        return true;
    case TefPendingStage::Started:
        // A recharge has nothing to undo: the provider either did it or not.
        if (pending.kind == TefPendingKind::Recharge) {
            pending.stage = TefPendingStage::Uncertain;
            changed = true;
            return true;
        }
        break;
    default:
        break;
    }
    const std::optional<int> code = undo();
    // The provider held it as confirmed: it stands, charged, and the PDV may
    // not know.
    if (code == payment::resultCode::alreadyConfirmed) {
        pending.stage = TefPendingStage::Confirmed;
        changed = true;
        return true;
    }
    if (!code || (*code != payment::resultCode::success && *code != payment::resultCode::notFound))
        return false;
    const bool wasWaiting = *code == payment::resultCode::success;
    if (pending.stage == TefPendingStage::Confirming && !wasWaiting)
        pending.stage = TefPendingStage::Uncertain;
    else
        pending.stage = TefPendingStage::Undone;
    changed = true;
    // A transaction that had not come to an approval, with nothing waiting
    // at the provider, never happened as far as anybody is concerned; a
    // reprint charges nobody either way.
    nothingToTell
        = pending.kind == TefPendingKind::Reprint || (pending.control.empty() && pending.nsu.empty() && !wasWaiting);
    return true;
}

} // namespace

bool tef_recover()
{
    std::optional<TefPending> left;
    try {
        left = tef_loadpending();
    } catch (const std::exception& failure) {
        tef_error(std::string("Não foi possível ler o registro da transação anterior; a operação não foi feita.\r\n")
            + failure.what());
        return false;
    }
    if (!left)
        return true;

    TefPending& pending = *left;
    bool nothingToTell = false;
    bool changed = false;
    if (!settle(pending, nothingToTell, changed)) {
        tef_error("Não foi possível desfazer a transação interrompida na operação anterior; a nova operação não foi "
                  "feita. Tente de novo.\r\n"
            + tef_pendingdetails(pending));
        return false;
    }
    if (!nothingToTell) {
        try {
            if (changed)
                tef_savepending(pending);
        } catch (const std::exception& failure) {
            // Settled all the same; a later run would only tell it again.
            log_error(logUnit, "tef_recover", failure.what(), logWrite);
        }
        const std::string notice = noticeOf(pending);
        log_error(logUnit, "tef_recover", notice, logWrite);
        tef_setnotice(notice);
        tef_operator().showNotice("TRANSAÇÃO ANTERIOR", notice);
    }
    tef_droppending();
    return true;
}
