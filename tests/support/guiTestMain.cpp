// main() of the tests that open windows: the control layer's application on Qt's offscreen
// platform unless the environment names another, so that they need no display.

#include "platform/lcl/application.h"
#include "support/testEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setTestEnvironment();
    LclApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
