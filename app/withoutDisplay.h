#pragma once

#include "platform/lcl/displayPlatform.h"
#include "terminal/tefArguments.h"

// A PDV started from a service has no display to open (no DISPLAY, or one
// that cannot be opened): the window system cannot start, and no window
// can tell the operator anything. An operation command still leaves the
// PDV its outcome, a failure with the reason, so that the previous run's
// success is not read as this one's.

// Ends the run whose window system could not start, with the arguments as
// the window system left them. An operation command, on a base this user
// may use and no other copy holds, makes its outcome a failure and leaves
// the reason in the message file; every command gets the reason on the
// standard error and ends with tefExitNoDisplay (or the status of what
// kept it from writing). Never returns.
[[noreturn]] void endWithoutDisplay(const TefArguments& arguments, const DisplaySession& session);
