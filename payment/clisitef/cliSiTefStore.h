#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the client for the interactive TEF library keeps between runs, in the
// configuration folder, replaced as a whole and synced on every change:
// - the sequence that numbers fiscal documents (each transaction its own);
// - the approval the library holds until it is confirmed or undone, with
//   its fiscal key, saved before the terminal prints anything;
// - the settled approvals, for reprints and cancellations, and so that a
//   pending one the library still lists is confirmed, not undone.

namespace payment {

inline constexpr std::string_view cliSiTefStoreFileName = "teftarvik_clisitef.json";
inline constexpr size_t cliSiTefSaleCap = 200;

// The key the library files a transaction under; the time goes along but is
// no part of it.
struct CliSiTefKey {
    // The document number, also the control number the PDV is given.
    std::string document;
    // AAAAMMDD and HHMMSS.
    std::string date;
    std::string time;

    bool operator==(const CliSiTefKey&) const = default;
};

struct CliSiTefSale {
    CliSiTefKey key;
    std::int64_t cents = 0;
    // The library's function: a sale's or a cancellation's.
    int function = 0;
    std::string siTefNsu;
    std::string hostNsu;
    std::string authorization;
    std::string brand;
    std::string institution;
    // AAAAMMDDHHMMSS as the library dated the transaction.
    std::string dateTime;
    std::string customerReceipt;
    std::string shopReceipt;

    bool operator==(const CliSiTefSale&) const = default;
};

enum class CliSiTefStage { Approved, Confirming, Undoing };

struct CliSiTefPending {
    CliSiTefStage stage = CliSiTefStage::Approved;
    CliSiTefSale sale;

    bool operator==(const CliSiTefPending&) const = default;
};

struct CliSiTefStore {
    std::int64_t sequence = 0;
    std::optional<CliSiTefPending> pending;
    std::vector<CliSiTefSale> sales;

    // The settled sale of that control number (leading zeros aside).
    const CliSiTefSale* find(std::string_view control) const;
    // The settled sale filed under that document and date.
    const CliSiTefSale* findKey(std::string_view document, std::string_view date) const;
    void keep(const CliSiTefSale& sale);

    bool operator==(const CliSiTefStore&) const = default;
};

// A missing file is an empty store; a damaged one throws PaymentError.
CliSiTefStore loadCliSiTefStore();
void saveCliSiTefStore(const CliSiTefStore& store);

} // namespace payment
