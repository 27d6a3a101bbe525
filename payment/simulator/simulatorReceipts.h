#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

// Receipts of the simulator, 40 columns wide, in the layout of Brazilian TEF
// receipts. Each one says at its foot that the transaction was simulated, so
// that a receipt printed by a till left on the simulator can never pass for
// proof of a real payment.

namespace payment {

inline constexpr std::size_t receiptColumns = 40;

enum class ReceiptCopy { Establishment, Customer };

struct ReceiptFacts {
    std::string cnpj;
    int terminal = 0;
    std::string title; // CRÉDITO À VISTA, DÉBITO, ...
    std::string brand;
    std::string acquirer;
    std::string cardEnding;
    double amount = 0;
    std::string installmentLine; // empty for a payment in one go
    std::tm when {};
    std::string authorization;
    std::string nsu;
    std::string control;
};

std::string paymentReceipt(const ReceiptFacts& facts, ReceiptCopy copy);
// The facts of the cancellation itself, and the date of the sale cancelled.
std::string cancellationReceipt(const ReceiptFacts& facts, const std::string& saleDate, ReceiptCopy copy);

struct RechargeFacts {
    std::string cnpj;
    int terminal = 0;
    std::string product;
    int areaCode = 0;
    std::int64_t phone = 0;
    double value = 0;
    std::tm when {};
    std::string nsu;
    std::string control;
};

std::string rechargeReceipt(const RechargeFacts& facts, ReceiptCopy copy);

// 11.222.333/0001-81 for 14 digits, 529.982.247-25 for 11, as given otherwise.
std::string formatTaxNumber(const std::string& number);

} // namespace payment
