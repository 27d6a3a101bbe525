#pragma once

#include "standInPendings.h"
#include "standInScript.h"

#include <optional>
#include <string>
#include <vector>

// The transactions the stand-in knows without a script, and the listing of
// pending transactions it always answers itself.

constexpr int standin_function_debit = 2;
constexpr int standin_function_credit = 3;
constexpr int standin_function_pending_all = 130;
constexpr int standin_function_pending_document = 131;

struct StandInFiscal {
    std::string value;
    std::string coupon;
    std::string date;
    std::string time;
    std::string nsu;
};

// {value}, {coupon}, {date}, {time} and {nsu} in a script's text.
std::string standin_fill(const std::string& text, const StandInFiscal& fiscal);

// A debit or a credit approved, for an integrator without a script; nothing
// for other functions. `extra` is the start's ParamAdic: a credit whose
// restrictions leave out both kinds of instalments is not asked for them.
std::optional<StandInTransaction> standin_default_transaction(int function, const std::string& extra);

// Field 210 with the count, then 160, 161, 163, 164, 211 and 1319 of each.
std::vector<StandInStep> standin_listing_steps(const std::vector<StandInPending>& pendings);
