#include "support/testEnvironment.h"

#include <cstdlib>
#include <ctime>

namespace {

void setUnlessNamed(const char* name, const char* value)
{
    if (!std::getenv(name))
        ::_putenv_s(name, value);
}

} // namespace

// Windows takes the locale from the user's settings, not from the
// environment: under Wine the runner (cmake/wineRun.sh) makes them Brazilian
// through LANG. The C library's time zone does follow TZ.
void setTestEnvironment()
{
    setUnlessNamed("LC_ALL", "pt_BR.UTF-8");
    setUnlessNamed("TZ", "UTC");
    setUnlessNamed("QT_QPA_PLATFORM", "offscreen");
    ::_tzset();
}
