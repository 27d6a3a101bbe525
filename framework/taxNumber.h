#pragma once

#include <string>
#include <string_view>

// Check digits of the Brazilian taxpayer numbers: the CPF of a person, 11
// digits, and the CNPJ of a company, 14 characters. Since July 2026 the
// first twelve characters of a new CNPJ may be capital letters as well as
// digits; its last two, the check digits, stay digits.

// The number as it reads with correct check digits: the text without its
// last two characters (punctuation and the case of letters kept), followed
// by the two check digits of its digits and letters. A number is valid when
// this gives it back unchanged; one that is neither a CPF nor a CNPJ gets
// no check digits, so it never is.
std::string taxNumberWithCheckDigits(std::string_view number);
