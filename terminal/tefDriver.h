#pragma once

#include "platform/payment/paymentClient.h"

#include <string>

// Drives an operation the payment client has started: polls it, shows its
// messages, asks for the values it requests, reports refusals and, on
// approval, prints the receipts and lets the operator confirm, undo or
// reprint.

// True for result code 0. A code with a text of its own is reported as
// "ERRO AO " + title + the text; the others fail silently.
bool tef_checkcode(int code, const std::string& title);
// Polls until the client ends the transaction or the operator cancels.
void tef_iterate();
// Asks the operator for the value and sends it to the client.
void tef_answer(const std::string& prompt);
void tef_answerlist(const payment::ListRequest& request);
// Prints the receipts (when asked) and runs the approval dialogue; true when
// the payment was confirmed.
bool tef_confirm(bool print);
// Prints a receipt text, centred line by line, on the receipt printer.
void tef_printtext(const std::string& text);

// The receipts of the approval being confirmed.
struct TefReceipts {
    std::string establishment;
    std::string customer;
};
TefReceipts& tef_receipts();
