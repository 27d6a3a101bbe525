/*
 * Copies argv byte for byte, with no conversion to UTF-8.
 */
#include "programArguments.h"

namespace standin {

std::vector<std::string> programArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace standin
