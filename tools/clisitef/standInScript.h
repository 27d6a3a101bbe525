#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The stand-in library's script: what it answers a PDV. A UTF-8 JSON object,
// every member optional:
//
//   "configure":       the result of ConfiguraIntSiTefInterativo[Ex] once
//                      the parameters passed the checks (0 by default; e.g.
//                      6 for a TCP/IP failure). Whatever it is, a store or a
//                      terminal code that is not 8 characters gives 2 or 3,
//                      and an empty address 1.
//   "pinPad":          what VerificaPresencaPinPad returns (1 by default).
//   "pendingFolder":   the folder of the pending-transactions file; a
//                      relative path is taken from the script's folder.
//   "log":             a file the library appends one line to for every
//                      call it takes, with what the PDV passed, fields split
//                      by tabs (for tests of a PDV):
//                        configura <address> <store> <terminal> <extra>
//                        inicia <function> <value> <coupon> <date> <time>
//                               <cashier> <extra>
//                        continua <command> <field type> <continua> <buffer>
//                        finaliza <confirma> <coupon> <date> <time> <extra>
//                      (the values the PDV left in Comando and TipoCampo;
//                      a line end in a text is written \n). A relative path
//                      is taken from the script's folder.
//   "abortRounds":     how many more times the library answers 10000 after
//                      the PDV's first Continua = -1 before it ends with -2
//                      (1 by default): a PDV that leaves the loop at once
//                      finds the loop still open (-12 at its next start).
//   "functions":       { "<function code>": <transaction>, ... } the answer
//                      to every start of that function.
//   "sequence":        [ <transaction>, ... ] consumed in order, one per
//                      start, before "functions"; an entry with a
//                      "function" member is taken only by a start of that
//                      function. The place in the sequence is kept only while
//                      the library stays loaded.
//
// A transaction:
//   "function":        see "sequence".
//   "steps":           [ <step>, ... ] the commands of the loop, in order.
//   "result":          the loop's final result: 0 approved (the default),
//                      a positive code a refusal by the authoriser, a
//                      negative one an error (table of the return codes).
//   "message":         the host's text, shown by a command 1 after the steps
//                      and before the final result.
//   "pending":         whether an approval stays pending until
//                      FinalizaFuncaoSiTefInterativo; by default it does when
//                      it ended with 0 and sent a receipt (field type 121 or
//                      122).
//
// A step:
//   "command":         the Comando (0 data, 1-3 messages, 4 menu title,
//                      11-16, 20 yes/no, 21 menu, 22 press a key, 23, 29,
//                      30 field, 34 money, 35 barcode, 41 masked field, ...).
//   "fieldType":       the TipoCampo (-1 by default).
//   "minimum", "maximum": TamMinimo and TamMaximo (0 by default).
//   "text":            the Buffer; a list of texts is joined with line ends
//                      (receipts). {value}, {coupon}, {date}, {time} and
//                      {nsu} are replaced by the start's amount, fiscal
//                      document, date and time and the transaction's NSU.
//   "end":             { "<reply>": <result>, ... } a reply of the PDV to
//                      this step that ends the loop with that result (e.g.
//                      { "1": -2 } for a "no" to a question).
//   "waitMilliseconds": for a command 23, how long the library waits at the
//                      reader or the PIN pad: for that long each Continua
//                      takes up to 100 ms and asks again with command 23,
//                      as the real library does while a card is awaited.
//
// A collecting step whose reply breaks its rule (a field outside
// minimum..maximum, a yes/no reply that is neither 0 nor 1, a menu reply that
// is no option) is asked again, as the library insists on a valid answer.
//
// Functions 130 and 131 always answer from the pending transactions. Without
// a script, or for a debit (2) or a credit (3) the script does not name, the
// library approves with a short message, asks the credit's number of
// instalments unless the start restricts instalments ([27;28]), and sends the
// transaction's fields and both receipts.

struct StandInStep {
    int command = 0;
    long fieldType = -1;
    int minimum = 0;
    int maximum = 0;
    std::string text;
    std::map<std::string, int> endings;
    int waitMilliseconds = 0;
};

struct StandInTransaction {
    std::optional<int> function;
    std::vector<StandInStep> steps;
    int result = 0;
    std::string message;
    std::optional<bool> pending;
};

struct StandInScript {
    int configureResult = 0;
    int pinPad = 1;
    std::string pendingFolder;
    std::string logPath;
    int abortRounds = 1;
    std::map<int, StandInTransaction> functions;
    std::vector<StandInTransaction> sequence;
};

// Throws std::runtime_error saying what is wrong and where.
StandInScript standin_script_parse(const std::string& text, const std::string& scriptFolder);
StandInScript standin_script_read(const std::string& path);
