#pragma once

#include "platform/payment/paymentClient.h"
#include "terminal/tefArguments.h"

#include <functional>
#include <memory>
#include <string>

class TfrConfigura;
class TfrMensagem;
class TfrPrincipal;

// The integration settings of "teftarvik.ini", section "tarvik".
struct TefSettings {
    std::string cnpjEstabelecimento;
    std::string cnpjAdquirente;
    std::string pdv = "1";
    bool viaCliente = true;
};

// The terminal's state for the short life of one run.
struct TefState {
    TefArguments arguments;
    // Set by the first dispatch: the command runs once per run.
    bool dispatched = false;
    // Set by the operator's cancel; the run then ends as soon as it can.
    bool cancelled = false;
    TefSettings settings;
    std::unique_ptr<payment::PaymentClient> client;
    TfrPrincipal* principal = nullptr;
    TfrMensagem* mensagem = nullptr;
    TfrConfigura* configura = nullptr;
    // Told of every message the message window shows (the scripted operator
    // waits for them).
    std::function<void(const std::string& text)> messageShown;
};

TefState& tef_state();

// The client of the running command; throws when there is none.
payment::PaymentClient& tef_client();
