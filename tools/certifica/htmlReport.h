#pragma once

#include "tools/certifica/caseOutcome.h"

#include <string>

// The kit's report: <folder>/relatorio.html, which opens in a browser as a
// file, with links to the evidence in the same folder.
namespace certifica {

// Returns the page's path.
std::string writeReport(const KitRun& run, const std::string& folder);

} // namespace certifica
