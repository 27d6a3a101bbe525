#pragma once

#include "managerMessage.h"
#include "managerScript.h"

#include <cstdint>
#include <string>

// The manager's response to a sale (CRT), a cancellation (CNC) or its menu
// (ADM), laid out as the widely used managers write theirs.
//
// An approval holds the network, transaction type, NSU, authorisation,
// date, time and finalisation (010, 011, 012, 013, 022, 023, 027), the
// receipt lines for every copy (028/029), the brand (040), a reduced
// receipt (710/711), the customer's copy (712/713, "VIA: CLIENTE" first)
// and the shop's (714/715, "VIA: ESTABELECIMENTO" first), both the receipt
// under their own heading unless the script gives them,
// whether it must be confirmed (729 = 2), the operation done (730: 1 a sale,
// 51 a cancellation, 49 the menu), the card type and financing the request
// asked for (731, 732, when it asked), the copies it holds (737), the
// acquirer's index (739) and the masked card number (740). A refusal holds
// the status and the operator's text.

namespace standin {

// What the manager adds to an approval of its own.
struct Approval {
    // The manager's count of transactions: the NSU and the authorisation
    // come from it.
    std::int64_t sequence = 0;
    std::string date; // DDMMAAAA
    std::string time; // hhmmss
};

// The script's answer to the request. A cashier who gave up in the
// manager's window (cashierAgrees false) refuses it whatever the script says.
Message responseTo(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees, const Approval& approval);

} // namespace standin
