// The stand-in manager as a program answering its folders, watched from the
// point of sale's side.

#include "managerLoop.h"
#include "managerProcess.h"
#include "standInManager.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string sale = "000-000 = CRT\r\n001-000 = 42\r\n003-000 = 1000\r\n999-999 = 0\r\n";

class StandInProgram : public ::testing::Test {
protected:
    void start(const std::string& script)
    {
        folder.write("gerenciador.json", script);
        manager.emplace(standInManagerProgram(),
            std::vector<std::string> { folder.path("REQ"), folder.path("RESP"), folder.path("gerenciador.json"),
                folder.path("requisicoes.log") },
            folder.path("saida.txt"));
        // It says so once it watches its folders.
        ASSERT_TRUE(waitFor("saida.txt", [](const std::string& bytes) { return bytes.ends_with("\n"); }));
    }

    // As a point of sale hands a request over: whole, by rename.
    void send(const std::string& bytes)
    {
        folder.write("REQ/IntPos.tmp", bytes);
        std::filesystem::rename(folder.path("REQ/IntPos.tmp"), folder.path("REQ/IntPos.001"));
    }

    // Looks at the file until the condition holds of it, for up to ten
    // seconds; false when it never did.
    template <typename Condition> bool waitFor(const std::string& relative, Condition holds)
    {
        for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
            if (folder.exists(relative) && holds(folder.read(relative)))
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    TestInstallation folder;
    std::optional<ManagerProcess> manager;
};

TEST_F(StandInProgram, AResponseWrittenInPlaceComesInTwoWritesToOneFile)
{
    start(R"({ "CRT": [ { "writeInPlace": 800 } ] })");
    send(sale);
    std::string first;
    ASSERT_TRUE(waitFor("RESP/IntPos.001", [&](const std::string& bytes) {
        first = bytes;
        return !bytes.empty();
    }));
    const auto firstSeen = std::chrono::steady_clock::now();
    const unsigned long long firstFile = fileIdentity(folder.path("RESP/IntPos.001"));
    EXPECT_TRUE(first.starts_with("000-000 = CRT\r\n001-000 = 42\r\n")) << first;
    EXPECT_TRUE(first.ends_with("\r\n")) << "whole lines";
    EXPECT_EQ(first.find("999-999"), std::string::npos) << first;

    std::string whole;
    ASSERT_TRUE(waitFor("RESP/IntPos.001", [&](const std::string& bytes) {
        whole = bytes;
        return bytes.ends_with("999-999 = 0\r\n");
    }));
    EXPECT_GE(std::chrono::steady_clock::now() - firstSeen, 500ms) << "the rest comes that much later";
    EXPECT_TRUE(whole.starts_with(first)) << "the same file grew";
    EXPECT_EQ(fileIdentity(folder.path("RESP/IntPos.001")), firstFile);
    EXPECT_GT(whole.size(), first.size() * 3 / 2) << "about half came first";
    EXPECT_TRUE(folder.exists("RESP/IntPos.Sts"));
}

TEST_F(StandInProgram, RequestsAreTakenInAnyLetterCaseAndRecorded)
{
    start("{}");
    folder.write("REQ/intpos.tmp", sale);
    std::filesystem::rename(folder.path("REQ/intpos.tmp"), folder.path("REQ/INTPOS.001"));
    ASSERT_TRUE(
        waitFor("RESP/IntPos.001", [](const std::string& bytes) { return bytes.ends_with("999-999 = 0\r\n"); }));
    EXPECT_EQ(folder.read("RESP/IntPos.Sts"), "000-000 = CRT\r\n001-000 = 42\r\n999-999 = 0\r\n");
    EXPECT_FALSE(folder.exists("REQ/INTPOS.001")) << "the manager removes the request it took";
    EXPECT_EQ(folder.read("requisicoes.log"),
        R"({"000-000":"CRT","001-000":"42","003-000":"1000"})"
        "\n");
}

TEST_F(StandInProgram, ARequestOutOfTheLayoutIsRecordedWithItsFaultAndNotAnswered)
{
    start("{}");
    send("000-000 = ATV\n001-000 = 7\n999-999 = 0\n");
    ASSERT_TRUE(waitFor("requisicoes.log", [](const std::string& bytes) { return bytes.ends_with("\n"); }));
    EXPECT_NE(folder.read("requisicoes.log").find(R"("falha":"a linha 1 não termina em CR LF")"), std::string::npos)
        << folder.read("requisicoes.log");
    // An answer would have followed within a look or two.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(folder.exists("RESP/IntPos.Sts"));
}

TEST(StandInManagerRun, AScriptWaitingForTheCashierIsRefusedWithoutItsWindow)
{
    TestInstallation folder;
    standin::ManagerLoop loop;
    try {
        standin::StandInManager manager(folder.path("REQ"), folder.path("RESP"),
            standin::parseScript(R"({ "ATV": [ {} ], "CRT": [ {}, { "waitForCashier": true } ] })"), {}, loop, nullptr);
        FAIL() << "taken";
    } catch (const standin::ScriptError& failure) {
        EXPECT_NE(std::string(failure.what()).find("waitForCashier"), std::string::npos) << failure.what();
    }
    EXPECT_FALSE(folder.exists("REQ")) << "refused before it serves";
}

} // namespace
