/*
 * Notes SIGTERM and SIGINT in a flag that the program's loop polls through endRequested().
 */
#include "endRequest.h"

#include <csignal>

namespace standin {
namespace {

volatile std::sig_atomic_t requested = 0;

void noteEnd(int)
{
    // A signal handler may do very little; setting a sig_atomic_t flag is allowed.
    requested = 1;
}

} // namespace

void watchEndRequests()
{
    std::signal(SIGTERM, noteEnd);
    std::signal(SIGINT, noteEnd);
}

bool endRequested()
{
    return requested != 0;
}

} // namespace standin
