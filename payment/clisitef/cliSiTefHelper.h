#pragma once

#include "payment/clisitef/cliSiTefLibrary.h"

#include <string>

// A 32-bit interactive TEF library, which this 64-bit program cannot load,
// served by the helper program teftarvik_clisitef32: each routine of the
// table is a request to the helper, which calls the library with exactly
// what the client passed and brings back what the library wrote. The helper
// lives as long as the table's last copy.
namespace payment {

// The helper beside the running program.
std::string cliSiTefHelperPath();

// Starts `helper`, has it load `library` and fills the table. Throws
// PaymentError with the same words as a load in process for a missing
// library or routine, and for a helper missing, not starting or ending;
// later, any routine throws PaymentError if the helper ended.
CliSiTefCalls openCliSiTefThroughHelper(const std::string& library, const std::string& helper);

} // namespace payment
