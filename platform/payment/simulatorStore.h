#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The simulator's memory between runs: the transactions it approved, the
// approval still waiting for ConfirmPayment or UndoPayment, and the sequence
// that numbers NSUs and control numbers. Each program run is one operation,
// so a payment approved in one run is confirmed, reprinted or cancelled in
// later ones. Kept as JSON in the configuration folder.

namespace payment {

inline constexpr std::string_view simulatorStoreFileName = "teftarvik_simulador.json";
// The oldest transactions are dropped beyond this many, which keeps the file
// small on a till that uses the simulator for months.
inline constexpr size_t storedTransactionCap = 200;

enum class TransactionKind { Credit, Debit, Crediario, Recharge };
enum class TransactionStatus { Pending, Confirmed, Undone, Cancelled };

struct StoredTransaction {
    std::string control;
    TransactionKind kind = TransactionKind::Credit;
    TransactionStatus status = TransactionStatus::Pending;
    double amount = 0;
    int installments = 1;
    std::string title;
    std::string dateTime; // YYYY-MM-DDTHH:MM:SS, local
    std::string authorization;
    std::string nsu;
    std::int64_t nsuNumber = 0;
    std::string brand;
    int brandCode = 0;
    std::string acquirer;
    std::string cardEnding;
    std::string establishmentReceipt;
    std::string customerReceipt;
    std::string cancellationEstablishmentReceipt;
    std::string cancellationCustomerReceipt;
};

struct PendingApproval {
    std::string control;
    // A cancellation waits for confirmation like a payment does; undoing it
    // leaves the payment standing.
    bool cancellation = false;
};

struct SimulatorStore {
    std::int64_t sequence = 0;
    std::string lastControl;
    std::optional<PendingApproval> pending;
    std::vector<StoredTransaction> transactions;

    StoredTransaction* find(std::string_view control);
};

// Control numbers compare without their leading zeros, as the terminal pads
// them to 11 characters before passing them on.
bool sameControl(std::string_view first, std::string_view second);

// A missing file is an empty store. A damaged one throws PaymentError rather
// than being overwritten.
SimulatorStore loadSimulatorStore();
// Replaces the file as a whole, synced to disk.
void saveSimulatorStore(SimulatorStore store);

} // namespace payment
