#pragma once

// The crossing between UTF-8 and QString belongs below the windows, where
// the framework core and the payment clients reach it too.
#include "platform/qtText.h"
