#pragma once

// The window library's plain types belong below the windows, where the
// framework core reaches them without linking any window code.
#include "platform/windowValueTypes.h"
