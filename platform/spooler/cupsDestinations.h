#pragma once

#include <string>
#include <vector>

namespace platform::spooler {

// The scheduler's queues, printers and classes, by name in the print
// client's order.
std::vector<std::string> cupsQueueNames();

// The position among the names of the queue used when none is named: the
// user's default (LPDEST, PRINTER, the option files) or else the
// scheduler's, when it is one of them, else the first; -1 with no names.
int cupsCurrentQueue(const std::vector<std::string>& names);

} // namespace platform::spooler
