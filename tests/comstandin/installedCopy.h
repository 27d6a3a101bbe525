#pragma once

#include "support/testInstallation.h"

// The stand-in component reads its deployment from the folders of the
// program it is loaded into, as it does in the terminal. So the COM side of
// a test runs in a copy of the test program placed in the bin folder of the
// test's installation: the test starts, sees that it is not the copy, makes
// the installation, and runs itself again there.

// True in the copy.
bool inInstalledCopy();

// Registers the stand-in (regsvr32, into the test's Wine prefix), copies this
// program into the installation and runs the current test there, on the same
// installation. Fails the test when the copy's run fails (its report is
// printed above the parent's).
void runInInstalledCopy(const TestInstallation& installation);
