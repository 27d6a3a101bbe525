/*
 * Runs tests that need no Qt application, environment set first.
 */
#include "support/testEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
