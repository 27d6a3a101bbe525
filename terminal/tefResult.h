#pragma once

#include "platform/fileReplace.h"

#include <string>
#include <utility>
#include <vector>

// The two files the PDV reads when the terminal has ended, both in the
// configuration folder: the result file "teftarvik_retorno.ini" (section
// "retorno": "sucesso" first, then the data of an approval or of a pin-pad
// reading) and the message file "teftarvik_retorno_mensagem.txt" (the last
// error reported to the operator).
//
// The result file only ever changes as a whole, synced to disk: the PDV
// finds "sucesso" with all its keys or an earlier whole outcome, never a
// part. Every operation command starts by making it "sucesso" = "nao", so a
// run that ends in any way before its outcome leaves a failure, not the
// previous run's success.

inline constexpr const char* resultFileName = "teftarvik_retorno.ini";
inline constexpr const char* messageFileName = "teftarvik_retorno_mensagem.txt";

// Keys of the result file in their order; blank values are left out.
using TefResultKeys = std::vector<std::pair<std::string, std::string>>;

// Starts the outcome of an operation: "sucesso" = "nao" alone, and no
// message file, both durably. When that cannot be written, whatever stands
// of both files is removed, the operator is told, and false returns: the
// operation must not run, as its outcome could not reach the PDV.
bool tef_resetresult();

// Writes the outcome as a whole. A failure never replaces the outcome of a
// payment confirmed in this run: once confirmed, the PDV must read it. A
// failed write is logged and marks the run's exit status; a success that
// could not be written withdraws the result file.
void tef_saveresult(bool success, const TefResultKeys& keys = {});

// Removes the result and message files where their content would be false
// (a confirmed payment whose success could not be put in place, an earlier
// run's outcome that could not be replaced): no outcome rather than a wrong
// one. Failures are logged.
void tef_withdrawresult();

// The success outcome of an approval, written in full beside the result file
// before the payment is confirmed: putting it in place once the provider has
// confirmed is a rename, which needs no room on the disk.
class TefPreparedResult {
public:
    // Throws std::runtime_error when it cannot be written.
    explicit TefPreparedResult(const TefResultKeys& keys);
    // Puts the outcome in place and makes it the run's confirmed outcome.
    // Throws std::runtime_error when it cannot.
    void commit();

private:
    platform::PreparedFile file_;
};

// Replaces the file of the configuration folder with the text, unless the
// text or the file name is blank.
void tef_savemessage(const std::string& fileName, const std::string& text);
// Reports an error: the message file (with the run's notice about an
// interrupted operation after it), then the message window in error mode.
void tef_error(const std::string& text);
// Leaves the text in the message file as the run's last word (with the
// run's notice after it) without showing it: an outcome the operator chose
// replaces an error reported earlier in the run, which is no longer why the
// operation failed.
void tef_outcomemessage(const std::string& text);
// What became of an operation an earlier run left interrupted: written to
// the message file at once, and after every error the run reports.
void tef_setnotice(const std::string& text);
