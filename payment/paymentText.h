#pragma once

#include <string>
#include <string_view>

// Small text helpers of the payment layer.

namespace payment {

std::string asciiLower(std::string_view text);

// R$ 1.234,56 rounded to the cent, -R$ 15,00 below zero, whatever the size;
// "R$ ?" for what is no number.
std::string formatReais(double amount);

// A control number without its leading zeros and the blanks around it, as
// the terminal pads control numbers to 11 characters before passing them on.
std::string_view controlDigits(std::string_view control);

// Control numbers compare without their leading zeros.
bool sameControl(std::string_view first, std::string_view second);

} // namespace payment
