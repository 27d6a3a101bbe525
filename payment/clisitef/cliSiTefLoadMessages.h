#pragma once

#include <string>

// What the operator is told when the interactive TEF library cannot be
// used, the same whether it was to be loaded in process or by the 32-bit
// helper.
namespace payment {

// The loader's reason follows the advice.
std::string libraryNotLoadedMessage(const std::string& library, const std::string& reason);
std::string routineMissingMessage(const std::string& library, const std::string& routine);
std::string sixtyFourBitsForHelperMessage(const std::string& library);

} // namespace payment
