#include "platform/childProcess.h"

#include <stdexcept>

namespace platform {

// The only child the program starts is the helper that loads a 32-bit
// interactive TEF library for the 64-bit program, and that helper is built
// for Linux alone.
std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& program, const std::vector<std::string>&)
{
    throw std::runtime_error("Não é possível iniciar \"" + program + "\": não disponível neste sistema");
}

ChildProcess::ChildProcess(int processId, int channel)
    : processId_(processId)
    , channel_(channel)
{
}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::send(const std::string&)
{
    return false;
}

bool ChildProcess::receive(char*, size_t)
{
    return false;
}

int ChildProcess::end()
{
    ended_ = true;
    return status_;
}

} // namespace platform
