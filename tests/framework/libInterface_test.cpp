#include "framework/libInterface.h"

#include <gtest/gtest.h>
