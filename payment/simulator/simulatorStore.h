#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The simulator's memory between runs: the transactions it approved, the
// approval still waiting for ConfirmPayment or UndoPayment, and the sequence
// that numbers NSUs and control numbers. Each program run is one operation,
// so a payment approved in one run is confirmed, reprinted or cancelled in
// later ones. Kept as JSON in the configuration folder.

namespace payment {

inline constexpr std::string_view simulatorStoreFileName = "teftarvik_simulador.json";
// Locked while a run reads, changes and saves the store, beside it in the
// configuration folder.
inline constexpr std::string_view simulatorStoreLockFileName = "teftarvik_simulador.lock";
// The oldest transactions are dropped beyond this many, which keeps the file
// small on a till that uses the simulator for months.
inline constexpr size_t storedTransactionCap = 200;
// The sequence starts again at 1 past this. NSUs and control numbers use only
// its last six and five digits, which go on counting without a jump.
inline constexpr std::int64_t sequenceWrap = 1'000'000'000'000'000;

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
    // The cancellation's own keys, which a reprint of its receipts gives.
    std::string cancellationAuthorization;
    std::string cancellationNsu;
    std::int64_t cancellationNsuNumber = 0;

    bool operator==(const StoredTransaction&) const = default;
};

struct PendingApproval {
    std::string control;
    // A cancellation waits for confirmation like a payment does; undoing it
    // leaves the payment standing.
    bool cancellation = false;

    bool operator==(const PendingApproval&) const = default;
};

struct SimulatorStore {
    std::int64_t sequence = 0;
    std::string lastControl;
    std::optional<PendingApproval> pending;
    std::vector<StoredTransaction> transactions;

    StoredTransaction* find(std::string_view control);
    // Moves the sequence on and gives it, from 1 to sequenceWrap. A number
    // out of that range (a hand-edited file) starts it again at 1 instead of
    // overflowing.
    std::int64_t advanceSequence();

    bool operator==(const SimulatorStore&) const = default;
};

// A missing file is an empty store. A damaged one throws PaymentError rather
// than being overwritten. The file is only ever replaced as a whole, so this
// sees one saved state without taking the lock.
SimulatorStore loadSimulatorStore();

// The body of updateSimulatorStore, for a change that gives nothing back.
void updateSimulatorStoreWith(const std::function<void(SimulatorStore&)>& change);

// Loads the store, lets `change` work on it and saves it when it changed, as
// one step under an exclusive lock of the system: runs of the terminal on the
// same base, one per process, each see what the others saved and never save
// over it. Gives the result of `change`. Nothing is saved when the store is
// damaged or `change` throws. Throws PaymentError for a damaged store and
// std::runtime_error when the lock cannot be had or the file not saved.
template <typename Change> auto updateSimulatorStore(Change change)
{
    std::optional<std::invoke_result_t<Change&, SimulatorStore&>> result;
    updateSimulatorStoreWith([&](SimulatorStore& store) { result.emplace(change(store)); });
    return std::move(*result);
}

} // namespace payment
