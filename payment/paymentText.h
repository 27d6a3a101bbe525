#pragma once

#include <string>
#include <string_view>

// Small text helpers of the payment layer.

namespace payment {

std::string asciiLower(std::string_view text);

// R$ 1.234,56 rounded to the cent, -R$ 15,00 below zero, whatever the size;
// "R$ ?" for what is no number.
std::string formatReais(double amount);

} // namespace payment
