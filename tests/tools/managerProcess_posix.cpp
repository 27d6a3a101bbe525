#include "managerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

struct ManagerProcess::Running {
    pid_t child = -1;
    bool ended = false;
};

ManagerProcess::ManagerProcess(
    const std::string& program, const std::vector<std::string>& arguments, const std::string& outputPath)
    : running_(std::make_unique<Running>())
{
    std::vector<std::string> words { program };
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (output < 0)
        throw std::runtime_error("cannot create " + outputPath);
    running_->child = ::fork();
    if (running_->child == 0) {
        ::dup2(output, STDOUT_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(output);
    if (running_->child < 0)
        throw std::runtime_error("cannot start " + program);
}

void ManagerProcess::askToEnd()
{
    ::kill(running_->child, SIGTERM);
}

int ManagerProcess::waitForExit(std::chrono::milliseconds limit)
{
    for (auto until = std::chrono::steady_clock::now() + limit;;) {
        int status = 0;
        const pid_t waited = ::waitpid(running_->child, &status, WNOHANG);
        if (waited == running_->child) {
            running_->ended = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (waited < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() >= until)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

ManagerProcess::~ManagerProcess()
{
    if (running_->ended)
        return;
    ::kill(running_->child, SIGTERM);
    if (waitForExit(std::chrono::seconds(5)) < 0) {
        ::kill(running_->child, SIGKILL);
        ::waitpid(running_->child, nullptr, 0);
    }
}

unsigned long long fileIdentity(const std::string& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 ? static_cast<unsigned long long>(status.st_ino) : 0;
}

std::string standInManagerProgram()
{
    return STANDIN_MANAGER_PROGRAM;
}
