// The command line comes from the PDV: every reader takes any argument.

#include "fuzzInstallation.h"
#include "terminal/tefArguments.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    useFuzzInstallation();
    TefArguments arguments(1);
    // A zero byte opens a new argument until there are five; later ones become part of the last.
    // Starting with one empty argument keeps back() valid.
    for (std::size_t index = 0; index < size; ++index) {
        if (data[index] == 0 && arguments.size() < 5)
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(data[index]);
    }
    // Runs from 0 to 6 to reach positions outside the at most five arguments.
    for (int position = 0; position <= 6; ++position) {
        tef_paramtext(arguments, position);
        tef_parambool(arguments, position);
        tef_paraminteger(arguments, position);
        if (!std::isfinite(tef_paramamount(arguments, position)))
            std::abort();
    }
    return 0;
}
