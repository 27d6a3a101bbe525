#pragma once

// Whether the manager was asked to end (Ctrl+C, or the system's end request
// for the program), one implementation per system.

namespace standin {

// From now on the requests are noted instead of ending the program at once.
void watchEndRequests();

bool endRequested();

} // namespace standin
