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
// Whole cents in the machine's number notation, as an amount in reais.
double tef_paramamount(const TefArguments& arguments, int position);
