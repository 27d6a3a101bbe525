#pragma once

namespace platform {

// The system's requests that the program end: on POSIX systems SIGTERM,
// SIGINT and SIGHUP (a shutdown, Ctrl+C, a closed terminal); on Windows it is
// the place for the console's close and the session's end. Once caught, a
// request no longer ends the process at once: it is only noted, and the
// program polls for it and ends its run the orderly way. A broken pipe no
// longer ends the process either: the write that meets it fails.
void catchTerminationRequests();

// True once a request came. Safe to call at any time.
bool terminationRequested();

} // namespace platform
