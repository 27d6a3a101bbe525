#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PDV starts the terminal with the command and up to three parameters.
// Position 1 is the command; a position past the last argument reads empty.
using TefArguments = std::vector<std::string>;

std::string tef_paramtext(const TefArguments& arguments, int position);
bool tef_parambool(const TefArguments& arguments, int position);
std::int32_t tef_paraminteger(const TefArguments& arguments, int position);
// Whole cents in the machine's number notation, as an amount in reais. An
// amount the program cannot carry exactly reads as 0, like any text that is
// not a number.
double tef_paramamount(const TefArguments& arguments, int position);

// True for an amount in reais whose whole cents a double holds exactly
// (below 2^53 cents either way); beyond that, cents are lost in rounding
// and nothing downstream can be trusted with the number.
bool tef_isexactamount(double amount);
