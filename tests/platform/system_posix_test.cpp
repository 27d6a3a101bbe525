// What only POSIX systems have.
#include "platform/systemLocale.h"
#include "platform/terminationRequest.h"

#include <gtest/gtest.h>

#include <csignal>

TEST(SystemLocalePosix, HasNoAnsiCodePageOfItsOwn)
{
    EXPECT_FALSE(platform::toAnsiCodePage("ação").has_value());
}

TEST(TerminationRequestPosix, ASignalToEndIsNotedAndABrokenPipeEndsNothing)
{
    platform::catchTerminationRequests();
    ASSERT_FALSE(platform::terminationRequested());
    // SIGPIPE must come before SIGTERM: once the request is noted, the flag could not show that
    // the broken pipe left it alone. By default either signal would end the process.
    std::raise(SIGPIPE);
    EXPECT_FALSE(platform::terminationRequested());
    std::raise(SIGTERM);
    EXPECT_TRUE(platform::terminationRequested());
}
