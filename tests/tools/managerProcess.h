#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The stand-in manager's program run by a test, with the same code on every
// system: started with its arguments, its standard output going to a file,
// its standard error the test's, and ended with the object (asked to end,
// then killed if it does not). One implementation per system.
class ManagerProcess {
public:
    ManagerProcess(
        const std::string& program, const std::vector<std::string>& arguments, const std::string& outputPath);
    ~ManagerProcess();
    ManagerProcess(const ManagerProcess&) = delete;
    ManagerProcess& operator=(const ManagerProcess&) = delete;

    // Sends it the system's end request: SIGTERM on POSIX, Ctrl+Break to its
    // process group on Windows, which reaches it only through a console the
    // two share (under Wine in our CI, where the tests have none, it does
    // not: the test of ending runs on POSIX only).
    void askToEnd();

    // Waits for it to end, for up to the limit; its exit code, or -1 when it
    // still runs.
    int waitForExit(std::chrono::milliseconds limit);

private:
    struct Running;
    std::unique_ptr<Running> running_;
};

// An identity of the file on its disk (an inode, a file index), the same for
// as long as the file is the same one: 0 when it cannot be had.
unsigned long long fileIdentity(const std::string& path);

// The path of the manager built beside the tests.
std::string standInManagerProgram();
