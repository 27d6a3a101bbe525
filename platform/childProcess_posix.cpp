/*
 * Starts a child process joined to this one by a socket pair and manages it until it is reaped.
 * start makes the pair, gives one end to the child as descriptor 3 and keeps the other in the
 * object; send and receive then loop over that end until the whole block has passed. end closes
 * the channel, waits and, if need be, kills; the destructor calls it too. Once channel_ is -1,
 * send and receive just return false.
 */
#include "platform/childProcess.h"

#include "platform/systemErrorText.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawn, so the child inherits this program's environment.
extern char** environ;

namespace platform {
namespace {

constexpr int childChannel = 3;

// Ties the spawn actions to a scope, so they are released when start throws as well; a copy would
// release them twice.
class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t actions;
};

class SpawnAttributes {
public:
    SpawnAttributes() { ::posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t attributes;
};

int statusOf(int waited)
{
    // An exit status lies between 0 and 255, so -1 cannot be mistaken for one.
    return WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
}

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments)
{
    int ends[2];
    // Close-on-exec keeps both original descriptors out of the child; the copy that dup2 makes as
    // descriptor 3 does not carry the flag. If the child inherited this program's end, closing it
    // here would not show the child an end of file.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error(systemErrorText(errno));
    // The child's end must not already be descriptor 3: a dup2 onto itself
    // would leave it closing at exec.
    if (ends[1] == childChannel) {
        const int moved = ::fcntl(ends[1], F_DUPFD_CLOEXEC, childChannel + 1);
        // Saved at once, because the close that follows may change errno.
        const int error = errno;
        ::close(ends[1]);
        ends[1] = moved;
        if (moved < 0) {
            ::close(ends[0]);
            throw std::runtime_error(systemErrorText(error));
        }
    }

    SpawnActions actions;
    ::posix_spawn_file_actions_addopen(&actions.actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions.actions, ends[1], childChannel);
    SpawnAttributes attributes;
    ::posix_spawnattr_setflags(
        &attributes.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    ::posix_spawnattr_setpgroup(&attributes.attributes, 0);
    // Whatever this program ignores, catches or blocks, the child starts with
    // the defaults and chooses its own.
    sigset_t signals;
    sigfillset(&signals);
    ::posix_spawnattr_setsigdefault(&attributes.attributes, &signals);
    sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&attributes.attributes, &signals);

    // All the words are in place before any pointer is taken: growing the vector later could move
    // the strings and leave argv dangling. By convention the first word is the program itself.
    std::vector<std::string> words { program };
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t processId = 0;
    // posix_spawn returns its error number instead of setting errno. The child's end is then
    // closed here in either case; kept open, it would stop receive from seeing the end of the
    // channel when the child dies.
    const int failure
        = ::posix_spawn(&processId, program.c_str(), &actions.actions, &attributes.attributes, argv.data(), environ);
    ::close(ends[1]);
    if (failure != 0) {
        ::close(ends[0]);
        throw std::runtime_error(systemErrorText(failure));
    }
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<ChildProcess>(new ChildProcess(processId, ends[0]));
}

ChildProcess::ChildProcess(int processId, int channel)
    : processId_(processId)
    , channel_(channel)
{
}

ChildProcess::~ChildProcess()
{
    end();
}

bool ChildProcess::send(const std::string& bytes)
{
    size_t sent = 0;
    while (channel_ >= 0 && sent < bytes.size()) {
        // The socket may take only part of the bytes, hence the loop. With MSG_NOSIGNAL a vanished
        // child gives an error here, not a SIGPIPE.
        const ssize_t written = ::send(channel_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        sent += static_cast<size_t>(written);
    }
    return channel_ >= 0;
}

bool ChildProcess::receive(char* into, size_t size)
{
    size_t received = 0;
    while (channel_ >= 0 && received < size) {
        const ssize_t read = ::recv(channel_, into + received, size - received, 0);
        if (read < 0 && errno == EINTR)
            continue;
        // Zero means that the other side closed the channel. The buffer may by then hold the first
        // part of the block.
        if (read <= 0)
            return false;
        received += static_cast<size_t>(read);
    }
    return channel_ >= 0;
}

int ChildProcess::end()
{
    if (ended_)
        return status_;
    // Set before the waiting, so that a later call, the destructor's included, neither closes the
    // descriptor nor waits again.
    ended_ = true;
    ::close(channel_);
    channel_ = -1;
    // A child that is idle ends at once at the end of its channel; one stuck
    // in a call of its own would keep this program from ending.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int waited = 0;
    for (;;) {
        // WNOHANG answers 0 while the child still runs; the loop then asks again every 5 ms for up
        // to 2 seconds.
        const pid_t done = ::waitpid(processId_, &waited, WNOHANG);
        if (done == processId_) {
            status_ = statusOf(waited);
            return status_;
        }
        // With any other error, such as no such child to wait for, status_ keeps its initial -1.
        if (done < 0 && errno != EINTR)
            return status_;
        if (std::chrono::steady_clock::now() >= giveUp)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(processId_, SIGKILL);
    // The killed child must still be reaped, or it would stay a zombie. If it exited by itself
    // just before the signal, its real status is reported.
    while (::waitpid(processId_, &waited, 0) < 0 && errno == EINTR) { }
    status_ = statusOf(waited);
    return status_;
}

} // namespace platform
