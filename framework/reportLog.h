#pragma once

#include "framework/liblog.h"

#include <string_view>
#include <utility>

// The report unit (the report builder, the receipt printer and the preview
// window) in the error log: failures are reported as "libreport", and
// entries traced as "libReport" by some routines and as "libreport" by the
// others. Both names are fixed: they name the log files.
inline constexpr std::string_view reportFailureUnit = "libreport";
inline constexpr std::string_view reportTraceUnit = "libReport";

// A routine of the report unit under the failure convention, its entry
// traced under the given name.
template <typename Body> auto reportGuarded(std::string_view tracedAs, std::string_view routine, Body&& body)
{
    return log_tracedas(tracedAs, reportFailureUnit, routine, std::forward<Body>(body));
}
