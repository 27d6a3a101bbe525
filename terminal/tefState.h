#pragma once

#include "payment/paymentClient.h"
#include "terminal/tefArguments.h"
#include "terminal/tefPending.h"

#include <memory>
#include <optional>
#include <string>

// The integration settings of "teftarvik.ini", section "tarvik".
struct TefSettings {
    std::string cnpjEstabelecimento;
    std::string cnpjAdquirente;
    std::string pdv = "1";
    bool viaCliente = true;
};

// Exit statuses of the program, for the PDV beside the result file.
constexpr int tefExitNormal = 0;
// Another copy of the terminal is running on this base; nothing was done.
constexpr int tefExitAlreadyRunning = 2;
// The outcome could not be written for the PDV: the result file is missing
// or holds what the run could write before the failure.
constexpr int tefExitOutcomeNotWritten = 3;
// The user running the terminal may not use its folders (not one of the
// shop's PDV users): nothing was done and no file touched.
constexpr int tefExitFoldersRefused = 4;
// The operator robot of an unattended run met a step it could not carry
// out; the run went on as when its steps run out.
constexpr int tefExitScriptFailed = 5;
// The command line names no command: nothing was done and no file touched.
constexpr int tefExitUnknownCommand = 6;
// No display could be opened for the windows: an operation command made its
// outcome a failure with the reason; nothing else was done.
constexpr int tefExitNoDisplay = 7;

// The terminal's state for the short life of one run.
struct TefState {
    TefArguments arguments;
    // Set by the first dispatch: the command runs once per run.
    bool dispatched = false;
    // Set by the operator's cancel; the run then ends as soon as it can.
    bool cancelled = false;
    TefSettings settings;
    std::unique_ptr<payment::PaymentClient> client;
    // Set once a payment of this run was confirmed and its outcome written:
    // whatever follows in the run, the PDV reads that payment.
    bool paymentConfirmed = false;
    // The record of the transaction in flight (tefPending.h), its stage
    // moving with the approval; empty outside a transaction.
    std::optional<TefPending> transaction;
    // Whether the provider's own windows were talking to the cashier at the
    // last look of the transaction in flight.
    bool providerTalking = false;
    // What became of an operation an earlier run left interrupted; every
    // report of this run carries it for the PDV.
    std::string notice;
    int exitStatus = tefExitNormal;
};

TefState& tef_state();
// A fresh state, as a new run starts with.
void tef_resetstate();

// The client of the running command; throws when there is none.
payment::PaymentClient& tef_client();
