#pragma once

#include <string>
#include <system_error>

namespace platform {

// The reason, in Portuguese, for a failure the system reported with this
// errno value, for the messages the operator and the PDV's integrator read.
// The system's own text would be English on a till without the C library's
// translations; a value met too seldom at a till to have a text of our own
// still gets the system's.
std::string systemErrorText(int error);

// Likewise for a failure of the standard library's file system calls: one
// the system reported in its own codes is told by their portable meaning.
std::string systemErrorText(const std::error_code& error);

} // namespace platform
