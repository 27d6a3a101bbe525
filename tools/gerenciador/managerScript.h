#pragma once

#include <map>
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
//   "acknowledge":      false never acknowledges (the manager seems down)
//   "acknowledgeAfter": milliseconds before the acknowledgement
//   "respond":          false acknowledges and never responds
//   "respondAfter":     milliseconds between the acknowledgement and the response
//   "waitForCashier":   true shows the manager's window and responds when
//                       Enter is pressed in it (Escape refuses)
//   "status":           009-000 of the response, "0" (approved) by default
//   "text":             030-000, the text for the operator
//   "textInWindows1252": true writes the text with its accented letters in
//                       Windows-1252, as some managers do
//   "receipt":          [ "line", ... ], the receipt lines 029-001...
//   "fields":           { "NNN-NNN": "value", ... } more or other fields
//   "identification":   answers with this identification instead
//   "earlierResponse":  true first writes a response to an earlier request
//                       and waits until it is taken away
//   "lockFor":          milliseconds the response is held locked once written
// When an operation's list runs out, requests are answered as they normally
// are: acknowledged, sales and cancellations approved with a test receipt.

namespace standin {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
    std::vector<std::string> receipt;
    bool receiptGiven = false;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string identification;
    bool earlierResponse = false;
    int lockFor = 0;
};

struct Script {
    std::map<std::string, std::vector<ScriptedAnswer>, std::less<>> answers;
};

// Throws ScriptError naming what is wrong.
Script parseScript(std::string_view json);
Script loadScript(const std::string& path);

} // namespace standin
