#pragma once

namespace platform {

// Our own Portuguese text for a C library error code, or null when we have
// none (systemErrorText.cpp).
const char* ownErrorText(int error);

} // namespace platform
