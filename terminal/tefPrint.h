#pragma once

#include <string>

// Prints a receipt text, centred line by line, on the receipt printer of
// "cupom_teftarvik.ini".
void tef_printtext(const std::string& text);
