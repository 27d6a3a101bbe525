// main() of the tests that open windows: a QApplication on Qt's offscreen
// platform unless the environment names another, so that they need no display.

#include "support/testEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setTestEnvironment();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
