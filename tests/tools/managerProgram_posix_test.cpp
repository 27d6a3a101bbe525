// The stand-in manager's end on SIGTERM (what the tests and a service
// manager send it); Windows' Ctrl+Break needs a console the test and the
// manager share, which the tests under Wine have not.

#include "managerProcess.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(StandInProgramOnPosix, EndsWhenAskedToEvenWhileItHoldsAResponse)
{
    TestInstallation folder;
    folder.write("gerenciador.json", R"({ "CRT": [ { "lockFor": 60000 } ] })");
    ManagerProcess manager(standInManagerProgram(),
        { folder.path("REQ"), folder.path("RESP"), folder.path("gerenciador.json"), folder.path("requisicoes.log") },
        folder.path("saida.txt"));
    folder.write("REQ/IntPos.tmp", "000-000 = CRT\r\n001-000 = 42\r\n003-000 = 1000\r\n999-999 = 0\r\n");
    std::filesystem::rename(folder.path("REQ/IntPos.tmp"), folder.path("REQ/IntPos.001"));
    for (int look = 0; look < 1000 && !folder.exists("RESP/IntPos.001"); ++look)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(folder.exists("RESP/IntPos.001"));
    manager.askToEnd();
    EXPECT_EQ(manager.waitForExit(5s), 0) << "ended by its own hand, at once";
}

} // namespace
