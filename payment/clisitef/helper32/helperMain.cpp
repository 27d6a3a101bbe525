// teftarvik_clisitef32: the terminal's helper for a 32-bit interactive TEF
// library, which a 64-bit program cannot load. The terminal starts it beside
// itself with its end of a socket pair as descriptor 3; the helper loads the
// library the terminal names and calls it for the terminal, one request at
// a time (helperFrames.h). It ends at the end of the channel. Standard C++
// and POSIX only: it links none of the terminal's 64-bit libraries.

#include "helperFrames.h"
#include "helperRoutines.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr int channel = 3;

bool readAll(char* into, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t read = ::recv(channel, into + done, size - done, 0);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        done += static_cast<std::size_t>(read);
    }
    return true;
}

bool writeAll(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::send(channel, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::optional<std::string> nextRequest()
{
    char header[helper32::headerSize];
    if (!readAll(header, sizeof header))
        return std::nullopt;
    std::string payload(helper32::payloadLength(header), '\0');
    if (!readAll(payload.data(), payload.size()))
        return std::nullopt;
    return payload;
}

// The library in the terminal's own process would die with it: so does the
// helper, whatever ends the terminal. The terminal alone decides what a
// request to end means, and ends the helper by closing the channel.
bool tieToTerminal()
{
    const pid_t terminal = ::getppid();
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        return false;
    // The terminal may have ended before the line above. Had it ended even
    // before the first, the channel is at its end already.
    if (::getppid() != terminal)
        return false;
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    // A process the library starts must not hold the channel open past the
    // helper's end, or the terminal would wait for a reply that never comes.
    return ::fcntl(channel, F_SETFD, FD_CLOEXEC) == 0;
}

} // namespace

int main()
{
    if (!tieToTerminal())
        return 2;
    helper32::HelperRoutines routines;
    try {
        while (const std::optional<std::string> payload = nextRequest()) {
            helper32::FrameReader request(*payload);
            if (!writeAll(routines.serve(request)))
                break;
        }
    } catch (const helper32::FrameError& broken) {
        std::fprintf(stderr, "teftarvik_clisitef32: pedido inválido do terminal (%s).\n", broken.what());
        return 3;
    }
    return 0;
}
