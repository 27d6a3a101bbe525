#pragma once

#include "payment/paymentClient.h"

#include <functional>
#include <memory>
#include <string>

// The integration settings ("teftarvik.ini", section "tarvik") and the
// authentication that every payment command does first.

void tef_loadconfig();
void tef_saveconfig();

// The CPF or CNPJ as it reads with correct check digits (the framework's
// taxNumberWithCheckDigits); a number is valid when this gives it back
// unchanged.
std::string tef_checkdigits(const std::string& number);

// Validates the settings, creates the payment client, authenticates and
// configures it; true when the payment command may run. Every failure has
// been reported when it returns false.
bool tef_authenticate();

// Makes the payment client of a run: by default the one the deployment
// names. Tests put a fake provider in; an empty factory restores the default.
using TefClientFactory = std::function<std::unique_ptr<payment::PaymentClient>()>;
void tef_setclientfactory(TefClientFactory factory);
