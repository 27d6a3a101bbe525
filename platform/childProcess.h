#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A program of ours run beside this one and spoken to over a private
// channel of its own, never its standard input or output (what it loads may
// print there). Its standard input is empty; its output and errors are this
// program's. It runs in a process group of its own, so that a Ctrl+C at a
// terminal reaches this program alone, which decides what it means.
class ChildProcess {
public:
    // Starts `program` with the arguments; the child finds its end of the
    // channel as descriptor 3. Throws std::runtime_error with the system's
    // reason, in Portuguese, when it cannot be started.
    static std::unique_ptr<ChildProcess> start(const std::string& program, const std::vector<std::string>& arguments);

    // Ends the child as end() does.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The whole of `bytes`, or false when the child is gone (a broken
    // channel does not end this program).
    bool send(const std::string& bytes);
    // Exactly `size` bytes, waiting as long as the child takes; false when
    // the channel ends first (the child closed it or died).
    bool receive(char* into, size_t size);

    // Closes the channel, which tells the child to end, and waits for it; a
    // child that has not ended after a moment is killed. Its exit status, or
    // -1 when a signal ended it. Later calls return the same.
    int end();

private:
    ChildProcess(int processId, int channel);

    int processId_;
    int channel_;
    bool ended_ = false;
    int status_ = -1;
};

} // namespace platform
