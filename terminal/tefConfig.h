#pragma once

#include <string>

// The integration settings ("teftarvik.ini", section "tarvik") and the
// authentication that every payment command does first.

void tef_loadconfig();
void tef_saveconfig();

// The number as it reads with correct check digits (CPF with 11 digits,
// CNPJ with 14); a number is valid when this gives it back unchanged.
std::string tef_checkdigits(const std::string& number);

// Validates the settings, creates the payment client, authenticates and
// configures it; true when the payment command may run. Every failure has
// been reported when it returns false.
bool tef_authenticate();
