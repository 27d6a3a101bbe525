#pragma once

#include "payment/clisitef/cliSiTefLibrary.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// The interactive TEF library played in process: each test scripts what its
// routines answer and reads what they were given. The routines are plain
// functions, as the client's table holds, working on the one fake in use.
namespace payment::fake {

// One answer of Continua: the command, the field code and lengths it
// writes, the text it leaves in the buffer, its result.
struct Step {
    int command = 0;
    int fieldType = -1;
    std::string data;
    short minimum = 0;
    short maximum = 0;
    int result = 10000;
};

Step show(int command, std::string text);
Step datum(int fieldType, std::string value);
Step ask(int command, std::string prompt, int fieldType = -1, short minimum = 0, short maximum = 0);
Step end(int result);

struct Started {
    int function;
    std::string amount;
    std::string document;
    std::string date;
    std::string time;
    std::string additional;
};

struct Reply {
    int proceed;
    std::string buffer;
};

struct Finished {
    short confirm;
    std::string document;
    std::string date;
    std::string time;
};

struct Library {
    Library();
    ~Library();

    int configureResult = 0;
    std::vector<std::string> configured;
    bool reservedWasNull = false;
    int startResult = 10000;
    // What each function's loop answers, in order; the steps of a function
    // without a script end it with 0 at once.
    std::map<int, std::vector<Step>> scripts;
    // How many times Continua = -1 answers "go on" before it ends with -2.
    int abortAnswers = 2;
    // What ObtemQuantidadeTransacoesPendentes answers per (date, document).
    std::map<std::pair<std::string, std::string>, int> pendingCounts;

    std::vector<Started> starts;
    std::vector<Reply> replies;
    std::vector<Finished> finishes;
    std::vector<std::pair<std::string, std::string>> countsAsked;
    // The loop in progress, -1 when none.
    int running = -1;
    size_t next = 0;
    int abortsLeft = 0;

    CliSiTefCalls calls() const;
    CliSiTefOpener opener() const;
};

} // namespace payment::fake
