#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The stand-in manager's script: for each operation ("CRT", "CNC", "ATV",
// "CNF", "NCN", "ADM"), what it does with the requests of that operation in
// turn. A UTF-8 JSON object:
//
//   { "CRT": [ <answer>, ... ], "ATV": [ ... ], ... }
//
// An answer, every field optional:
//   "acknowledge":      false never acknowledges (the manager seems down);
//                       with "respondAfter" it responds all the same, that
//                       long after taking the request, as a manager that
//                       lost its acknowledgement
//   "acknowledgeAfter": milliseconds before the acknowledgement
//   "respond":          false acknowledges and never responds
//   "respondAfter":     milliseconds between the acknowledgement and the response
//   "waitForCashier":   true shows the manager's window and responds when
//                       Enter is pressed in it (Escape refuses)
//   "status":           009-000 of the response, "0" (approved) by default
//   "text":             030-000, the text for the operator
//   "textInWindows1252": true writes the text with its accented letters in
//                       Windows-1252, as some managers do
//   "receipt":          [ "line", ... ], the receipt lines 028-000 and
//                       029-001..., one text for every copy
//   "customerCopy":     [ "line", ... ], the customer's copy 712-000 and
//                       713-001...
//   "shopCopy":         [ "line", ... ], the shop's copy 714-000 and 715-001...
//   "reducedReceipt":   [ "line", ... ], the reduced receipt 710-000 and
//                       711-001...
//                       Each of these four: false leaves it out (737-000
//                       then names only the copies written); absent, the
//                       manager's own lines: each copy is the receipt's
//                       lines under "VIA: CLIENTE" or "VIA: ESTABELECIMENTO",
//                       and a receipt without lines makes no copies and no
//                       reduced receipt
//   "omit":             [ "NNN-NNN", ... ] fields left out of the response
//                       as written; a line count (028-000, 710-000, 712-000,
//                       714-000) takes its lines with it, and "999-999" leaves
//                       the response without its closing line for ever
//   "fields":           { "NNN-NNN": "value", ... } more or other fields,
//                       set last; a 012-000 given is the NSU of the copies
//                       and of 027-000 too, likewise a 013-000 their
//                       authorisation
//   "identification":   answers with this identification instead
//   "earlierResponse":  true first writes a response to an earlier request
//                       and waits until it is taken away
//   "lockFor":          milliseconds the response is held locked once written
//   "spelling":         "upper" or "lower": the acknowledgement's and the
//                       response's file names in that letter case
//                       (INTPOS.STS, intpos.001) instead of IntPos.Sts and
//                       IntPos.001
//   "writeInPlace":     milliseconds: the response is written straight into
//                       IntPos.001, about half of its lines first (without
//                       the closing line), the rest that much later into the
//                       same file; not with "lockFor"
// When an operation's list runs out, requests are answered as they normally
// are: acknowledged, sales and cancellations approved with a test receipt.

namespace standin {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lines of a receipt or a copy: the manager's own unless the script gives
// them or leaves them out.
struct ScriptedLines {
    bool given = false;
    bool leftOut = false;
    std::vector<std::string> lines;
};

struct ScriptedAnswer {
    bool acknowledge = true;
    int acknowledgeAfter = 0;
    bool respond = true;
    int respondAfter = 0;
    bool waitForCashier = false;
    std::string status = "0";
    std::string text;
    // The text written in Windows-1252, letters and all, as some managers
    // do despite the protocol's ASCII.
    bool textInWindows1252 = false;
    ScriptedLines receipt;
    ScriptedLines customerCopy;
    ScriptedLines shopCopy;
    ScriptedLines reducedReceipt;
    std::vector<std::string> omit;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string identification;
    bool earlierResponse = false;
    int lockFor = 0;
    // "", "upper" or "lower".
    std::string spelling;
    std::optional<int> writeInPlace;
};

struct Script {
    std::map<std::string, std::vector<ScriptedAnswer>, std::less<>> answers;
};

// Throws ScriptError naming what is wrong.
Script parseScript(std::string_view json);
Script loadScript(const std::string& path);

} // namespace standin
