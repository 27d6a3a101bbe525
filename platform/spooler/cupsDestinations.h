#pragma once

#include <string>
#include <vector>

namespace platform::spooler {

// The print client's destinations: the queues by name, in its order, without
// their instances (option presets of a queue, not printers of their own), and
// the position among them of the one it uses when none is named (its
// default, else the first; -1 with no queues).
struct CupsDestinations {
    std::vector<std::string> names;
    int current = -1;
};

// The destinations as the client lists them now. A listing is reused until
// the scheduler's queues, its default or the user's own choice of default
// change.
const CupsDestinations& cupsDestinations();

} // namespace platform::spooler
