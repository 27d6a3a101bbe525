#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The transaction the terminal has in flight at the provider, kept durably
// in the configuration folder ("teftarvik_pendente.ini", section "pendente")
// from just before it starts until its outcome reached the PDV. A run that
// ends on the way (a crash, a kill, a power cut) leaves the record behind,
// and the next operation settles it before it starts (tefRecovery.h).

inline constexpr const char* pendingFileName = "teftarvik_pendente.ini";

enum class TefPendingKind { Payment, Reprint, Cancellation, Recharge };

enum class TefPendingStage {
    // Started at the provider; no approval seen yet.
    Started,
    // An approval arrived and waits for the operator's answer.
    Approved,
    // ConfirmPayment or UndoPayment was called and has not answered 0 yet.
    Confirming,
    Undoing,
    // Settled; what is left is telling the PDV and the operator.
    Confirmed,
    Undone,
    // Settled, but whether the confirmation reached the provider is unknown.
    Uncertain,
};

struct TefPending {
    TefPendingStage stage = TefPendingStage::Started;
    TefPendingKind kind = TefPendingKind::Payment;
    // The operator's answer to the approval ("SIM", "NÃO", "CANCELAR").
    std::string answer;
    // The value in whole cents; 0 when the operation does not carry one.
    std::int64_t cents = 0;
    std::string brand;
    std::string nsu;
    std::string control;
    std::string authorization;
    // The product of a recharge.
    std::string product;
};

// Replaces the record as a whole, synced. Throws std::runtime_error.
void tef_savepending(const TefPending& pending);
// Nothing when no record is left. Throws std::runtime_error when it cannot
// be read.
std::optional<TefPending> tef_loadpending();
// Throws std::runtime_error when it cannot be removed.
void tef_removepending();
// The same, for a record whose transaction is settled and reported: a
// failure is only logged, as settling it again in the next run is harmless.
void tef_droppending();

// The lines that identify the transaction to a person (brand, NSU, value,
// control number, product), those that are known.
std::string tef_pendingdetails(const TefPending& pending);
