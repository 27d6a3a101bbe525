/*
 * Sets three environment variables, keeping existing values, then tzset applies TZ.
 */
#include "support/testEnvironment.h"

#include <cstdlib>
#include <ctime>

void setTestEnvironment()
{
    ::setenv("LC_ALL", "pt_BR.UTF-8", 0);
    ::setenv("TZ", "UTC", 0);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::tzset();
}
