#pragma once

#include "payment/paymentClient.h"
#include "terminal/tefPending.h"
#include "terminal/tefResult.h"

#include <functional>
#include <string>

// Drives an operation the payment client has started: polls it, shows its
// messages, asks for the values it requests, reports refusals and, on
// approval, prints the receipts and lets the operator confirm, undo or
// reprint.
//
// Every approval is recorded durably before anything else happens to it
// (tefPending.h), and a confirmation is sent only once its outcome is
// written in full beside the result file: a run that ends at any point
// leaves either an outcome the PDV can trust or a record the next run
// settles.

// True for result code 0. A code with a text of its own is reported as
// "ERRO AO " + title + the text; the others fail silently.
bool tef_checkcode(int code, const std::string& title);

// Records the transaction (kind, value), starts it with the call and, when
// the client accepts it, drives it to its end. The record goes once nothing
// is left unsettled; a failure raised on the way leaves it for the next run.
void tef_transaction(TefPendingKind kind, double amount, const std::string& title, const std::function<int()>& start);

// Polls until the client ends the transaction or the operator cancels.
void tef_iterate();
// Asks the operator for the value (a masked one typed without echo) and
// sends it to the client.
void tef_answer(const std::string& prompt, bool masked = false);
void tef_answerlist(const payment::ListRequest& request);
// Prints the receipts (when asked) and runs the approval dialogue; true when
// the payment was confirmed.
bool tef_confirm(bool print);

// The approval being confirmed: its receipts, and the outcome it gives the
// PDV once confirmed.
struct TefApproval {
    std::string establishmentReceipt;
    std::string customerReceipt;
    TefResultKeys result;
};
TefApproval& tef_approvalinflight();
