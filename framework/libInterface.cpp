#include "framework/libInterface.h"
