/*
 * Supplies the program's name as a literal and its version from programVersionText.
 */
#include "framework/programIdentity.h"

#include "framework/programVersion.h"

std::string programName()
{
    return "teftarvik";
}

std::string programVersion()
{
    return programVersionText;
}
