#include "payment/simulator/simulatorReceipts.h"

#include "framework/libString.h"
#include "framework/textCodec.h"
#include "payment/paymentText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace payment {

namespace {

std::string padding(size_t count)
{
    return std::string(count, ' ');
}

size_t width(const std::string& text)
{
    return utf8::characterCount(text);
}

class ReceiptText {
public:
    void centred(const std::string& text)
    {
        const size_t used = width(text);
        const size_t free = used < receiptColumns ? receiptColumns - used : 0;
        lines_ += padding(free / 2) + text + "\r\n";
    }
    // Texts that come from outside (a product name) are cut at the edge.
    void left(const std::string& text) { lines_ += text.substr(0, utf8::byteOffset(text, receiptColumns)) + "\r\n"; }
    // The two texts at both edges of one line.
    void spread(const std::string& start, const std::string& end)
    {
        const size_t used = width(start) + width(end);
        lines_ += start + padding(used < receiptColumns ? receiptColumns - used : 1) + end + "\r\n";
    }
    void rule() { lines_ += std::string(receiptColumns, '-') + "\r\n"; }
    std::string text() const { return lines_; }

private:
    std::string lines_;
};

std::string twoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string date(const std::tm& when)
{
    return twoDigits(when.tm_mday) + "/" + twoDigits(when.tm_mon + 1) + "/" + std::to_string(when.tm_year + 1900);
}

std::string time(const std::tm& when)
{
    return twoDigits(when.tm_hour) + ":" + twoDigits(when.tm_min) + ":" + twoDigits(when.tm_sec);
}

std::string copyName(ReceiptCopy copy)
{
    return copy == ReceiptCopy::Establishment ? "VIA ESTABELECIMENTO" : "VIA CLIENTE";
}

void heading(ReceiptText& receipt, const std::string& document, ReceiptCopy copy, const std::string& cnpj, int terminal)
{
    receipt.rule();
    receipt.centred(document);
    receipt.centred(copyName(copy));
    receipt.rule();
    if (!trimmedText(cnpj).empty())
        receipt.left("CNPJ: " + formatTaxNumber(trimmedText(cnpj)));
    char number[16];
    std::snprintf(number, sizeof number, "%03d", terminal);
    receipt.left(std::string("PDV: ") + number);
}

void footing(ReceiptText& receipt)
{
    receipt.rule();
    receipt.centred("TRANSAÇÃO SIMULADA - SEM VALOR");
}

void cardLines(ReceiptText& receipt, const ReceiptFacts& facts)
{
    receipt.spread(facts.brand, facts.title);
    receipt.left("CARTÃO: ************" + facts.cardEnding);
}

void identifiers(ReceiptText& receipt, const ReceiptFacts& facts)
{
    receipt.spread("AUT: " + facts.authorization, "NSU: " + facts.nsu);
    receipt.left("CONTROLE: " + facts.control);
    receipt.left("ADQUIRENTE: " + facts.acquirer);
}

std::string digitsOf(const std::string& text)
{
    std::string digits;
    for (const char character : text) {
        if (character >= '0' && character <= '9')
            digits += character;
    }
    return digits;
}

std::string formatPhone(int areaCode, std::int64_t phone)
{
    const std::string number = std::to_string(phone);
    const size_t split = number.size() > 4 ? number.size() - 4 : 0;
    return "(" + twoDigits(areaCode) + ") " + number.substr(0, split) + (split ? "-" : "") + number.substr(split);
}

} // namespace

std::string formatTaxNumber(const std::string& number)
{
    const std::string digits = digitsOf(number);
    if (digits != number)
        return number;
    if (digits.size() == 14) {
        return digits.substr(0, 2) + "." + digits.substr(2, 3) + "." + digits.substr(5, 3) + "/" + digits.substr(8, 4)
            + "-" + digits.substr(12, 2);
    }
    if (digits.size() == 11)
        return digits.substr(0, 3) + "." + digits.substr(3, 3) + "." + digits.substr(6, 3) + "-" + digits.substr(9, 2);
    return number;
}

std::string paymentReceipt(const ReceiptFacts& facts, ReceiptCopy copy)
{
    ReceiptText receipt;
    heading(receipt, "COMPROVANTE DE PAGAMENTO", copy, facts.cnpj, facts.terminal);
    cardLines(receipt, facts);
    receipt.spread(date(facts.when), time(facts.when));
    receipt.spread("VALOR:", formatReais(facts.amount));
    if (!facts.installmentLine.empty())
        receipt.left(facts.installmentLine);
    identifiers(receipt, facts);
    receipt.rule();
    receipt.centred("TRANSAÇÃO AUTORIZADA MEDIANTE");
    receipt.centred("USO DE SENHA PESSOAL");
    footing(receipt);
    return receipt.text();
}

std::string cancellationReceipt(const ReceiptFacts& facts, const std::string& saleDate, ReceiptCopy copy)
{
    ReceiptText receipt;
    heading(receipt, "CANCELAMENTO DE VENDA", copy, facts.cnpj, facts.terminal);
    cardLines(receipt, facts);
    receipt.spread(date(facts.when), time(facts.when));
    receipt.left("VENDA DE " + saleDate);
    receipt.spread("VALOR CANCELADO:", formatReais(facts.amount));
    identifiers(receipt, facts);
    if (copy == ReceiptCopy::Establishment) {
        receipt.rule();
        receipt.centred("O VALOR SERÁ ESTORNADO CONFORME");
        receipt.centred("AS REGRAS DO EMISSOR DO CARTÃO");
    }
    footing(receipt);
    return receipt.text();
}

std::string rechargeReceipt(const RechargeFacts& facts, ReceiptCopy copy)
{
    ReceiptText receipt;
    heading(receipt, "RECARGA DE CELULAR", copy, facts.cnpj, facts.terminal);
    receipt.left("PRODUTO: " + facts.product);
    receipt.left("TELEFONE: " + formatPhone(facts.areaCode, facts.phone));
    receipt.spread(date(facts.when), time(facts.when));
    receipt.spread("VALOR:", formatReais(facts.value));
    receipt.spread("NSU: " + facts.nsu, "CONTROLE: " + facts.control);
    receipt.rule();
    receipt.centred("CRÉDITO DISPONÍVEL EM ATÉ 24 HORAS");
    footing(receipt);
    return receipt.text();
}

} // namespace payment
