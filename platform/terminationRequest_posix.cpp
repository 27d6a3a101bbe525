#include "platform/terminationRequest.h"

#include <csignal>
#include <initializer_list>

namespace platform {
namespace {

volatile std::sig_atomic_t requested = 0;

extern "C" void noteRequest(int)
{
    requested = 1;
}

} // namespace

void catchTerminationRequests()
{
    struct sigaction action { };
    action.sa_handler = noteRequest;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume: the program's own code never waits on
    // a signal, it polls.
    action.sa_flags = SA_RESTART;
    for (const int signal : { SIGTERM, SIGINT, SIGHUP })
        sigaction(signal, &action, nullptr);
    // A printer port or pipe whose reader went away would end the process
    // at the next write; the write fails instead, and is reported.
    std::signal(SIGPIPE, SIG_IGN);
}

bool terminationRequested()
{
    return requested != 0;
}

} // namespace platform
