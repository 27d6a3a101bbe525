#include "framework/libSystem.h"
