#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the TEF Dial client keeps between runs, in the configuration folder,
// replaced as a whole and synced on every change:
// - the sequence that numbers requests (each gets a new identification);
// - the sale or cancellation request whose response is still awaited, so
//   that a response arriving after the run ended is undone, never lost;
// - the approved transaction not yet confirmed or undone, with what its
//   confirmation or undoing needs, saved before anything is printed, or
//   the one the manager held as confirmed from the start;
// - the confirmed sales, for reprints and cancellations.

namespace payment {

inline constexpr std::string_view tefDialStoreFileName = "teftarvik_tefdial.json";
// The oldest sales are dropped beyond this many.
inline constexpr size_t tefDialSaleCap = 200;

struct TefDialSale {
    // The identification of its sale request: the control number the PDV
    // passes back for reprints and cancellations.
    std::string control;
    std::int64_t cents = 0;
    std::string network;
    std::string nsu;
    std::string authorization;
    std::string brand;
    // As the manager gave them (DDMMAAAA, hhmmss): a cancellation names the
    // sale by them.
    std::string date;
    std::string time;
    // The copies as the manager gave them, the customer's and the shop's.
    std::string customerReceipt;
    std::string shopReceipt;
    bool cancelled = false;
    std::string cancellationCustomerReceipt;
    std::string cancellationShopReceipt;

    bool operator==(const TefDialSale&) const = default;
};

enum class TefDialStage { Approved, Confirming, Undoing };

// An approved sale (CRT) or cancellation (CNC) whose outcome the manager
// waits for: CNF or NCN, naming the fields below.
struct TefDialPending {
    TefDialStage stage = TefDialStage::Approved;
    std::string operation;
    std::string network;
    std::string nsu;
    std::string finalisation;
    // The sale approved, or the sale being cancelled with its cancellation
    // receipt.
    TefDialSale sale;
    // While confirming or undoing: the identification of that request, and
    // whether it was put in the manager's folder (renamed into place).
    std::string settlingIdentification;
    bool settlingHandedOver = false;

    // The confirmation or undo never reached the manager: the approval waits
    // to be settled again.
    void backToApproved()
    {
        stage = TefDialStage::Approved;
        settlingIdentification.clear();
        settlingHandedOver = false;
    }

    bool operator==(const TefDialPending&) const = default;
};

struct TefDialAwaited {
    std::string identification;
    std::string operation;
    std::int64_t cents = 0;
    // A cancellation: the sale it cancels.
    std::string cancelledControl;

    bool operator==(const TefDialAwaited&) const = default;
};

struct TefDialStore {
    std::int64_t sequence = 0;
    std::optional<TefDialAwaited> awaited;
    std::optional<TefDialPending> pending;
    // The control number of the last approval the manager held as confirmed
    // as it gave it (it needed no CNF), until the terminal settles it: an
    // undo of it, in this run or at the next start, answers that it stands.
    std::string heldConfirmed;
    std::vector<TefDialSale> sales;

    // The sale of that control number (leading zeros aside), or none.
    TefDialSale* find(std::string_view control);
    // Adds a confirmed sale, or replaces the one of its control number;
    // the oldest go beyond the cap.
    void keep(const TefDialSale& sale);

    bool operator==(const TefDialStore&) const = default;
};

// A missing file is an empty store; a damaged one throws PaymentError
// rather than being overwritten.
TefDialStore loadTefDialStore();
// Throws std::runtime_error when it cannot be saved.
void saveTefDialStore(const TefDialStore& store);

} // namespace payment
