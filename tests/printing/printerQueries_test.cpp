/*
 * Compares the printer queries of the program with what the spooler's own command line tools
 * report. Each test takes the spooler lock first, so the list cannot shift under it through
 * another test that holds the same lock. Positions in the list are the common thread: a name is
 * turned into an index, and the index is then used to ask for name, port or network path. Queries
 * about printers that do not exist must answer quietly, without an error dialog.
 */
#include "framework/libSystem.h"
#include "platform/spooler/spooler.h"
#include "spoolerSupport.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace {

class PrinterQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SPOOLER();
        // compares printer lists, which a test that adds a queue changes
        lock = std::make_unique<SpoolerLock>();
    }

    // A pointer, so that the lock can be taken in SetUp after the spooler check. Being declared
    // first, it is released last, once the installation and the captured errors are gone.
    std::unique_ptr<SpoolerLock> lock;
    TestInstallation installation;
    ShownErrors shown;
};

// Asks lpstat directly, which gives an expected list that does not pass through the code under
// test.
std::vector<std::string> systemPrinterList()
{
    std::istringstream lines(commandOutput("lpstat -e"));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            names.push_back(line);
    }
    return names;
}

std::string computer()
{
    // Zero-filled, with one byte held back from gethostname, so the name stays terminated even
    // when it is cut.
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

TEST_F(PrinterQueries, ListFollowsTheSystemOrder)
{
    const std::vector<std::string> expected = systemPrinterList();
    ASSERT_GE(expected.size(), 3u);
    const int count = static_cast<int>(expected.size());
    for (int index = 0; index < count; ++index) {
        std::string name;
        sys_printername(index, name);
        EXPECT_EQ(name, expected[static_cast<size_t>(index)]);
        EXPECT_TRUE(sys_printerexists(index));
    }
    // The two indexes just outside the valid range 0 to count - 1. The outputs start as "lixo" to
    // prove that they are overwritten rather than left alone.
    for (int index : { -1, count }) {
        SCOPED_TRACE(index);
        std::string name = "lixo";
        sys_printername(index, name);
        EXPECT_EQ(name, "impressora inválida");
        EXPECT_FALSE(sys_printerexists(index));
        std::string port = "lixo";
        std::string path = "lixo";
        sys_printerport(index, port);
        sys_printernetname(index, path);
        EXPECT_EQ(port, "");
        EXPECT_EQ(path, "");
    }
}

TEST_F(PrinterQueries, NamesMatchIgnoringCaseAndSurroundingSpaces)
{
    const std::vector<std::string> list = systemPrinterList();
    // A name that is not in the list gives list.size(), not -1, so a missing test queue fails the
    // comparison instead of passing as "not found".
    const auto position = [&](const std::string& name) {
        return static_cast<int>(std::find(list.begin(), list.end(), name) - list.begin());
    };
    // Only the outside of a name is trimmed: a blank inside it ("tef raw") or a mere beginning of
    // it ("tefra") matches nothing.
    const struct {
        std::string asked;
        int expected;
    } cases[] = {
        { testSpooler().rawQueue, position(testSpooler().rawQueue) },
        { "  TEFRAW  ", position(testSpooler().rawQueue) },
        { "\tTefPdf ", position(testSpooler().pdfQueue) },
        { "tef raw", -1 },
        { "tefra", -1 },
        { "", -1 },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE("\"" + each.asked + "\"");
        EXPECT_EQ(sys_printerindex(each.asked), each.expected);
        EXPECT_EQ(sys_printernameexists(each.asked), each.expected >= 0);
    }
}

TEST_F(PrinterQueries, ListAndCurrentPrinterFollowChangesDuringTheRun)
{
    const TestSpooler& spooler = testSpooler();
    // Reads the list anew on each call, because adding the queue below may move the others.
    const auto position = [](const std::string& name) {
        const std::vector<std::string> names = platform::spooler::printerNames();
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    EXPECT_EQ(platform::spooler::currentPrinterIndex(), position(spooler.pdfQueue)) << "the spooler's default";

    const std::string queue = "tefadded";
    commandOutput("lpadmin -p " + queue + " -E -m raw -v file:///dev/null 2>&1");
    // Takes the queue away even if the test is left early by an exception. On the normal path it
    // is already gone by then, and the output of the second removal is ignored.
    struct QueueRemoval {
        std::string queue;
        ~QueueRemoval() { commandOutput("lpadmin -x " + queue + " 2>&1"); }
    } removal { queue };
    EXPECT_EQ(platform::spooler::printerNames(), systemPrinterList());
    EXPECT_GE(sys_printerindex(queue), 0);

    ::setenv("PRINTER", spooler.rawQueue.c_str(), 1);
    EXPECT_EQ(platform::spooler::currentPrinterIndex(), position(spooler.rawQueue)) << "the user's own default";
    ::setenv("PRINTER", "semfila", 1);
    EXPECT_EQ(platform::spooler::currentPrinterIndex(), 0) << "a default that names no queue";
    ::unsetenv("PRINTER");
    EXPECT_EQ(platform::spooler::currentPrinterIndex(), position(spooler.pdfQueue));

    commandOutput("lpadmin -x " + queue + " 2>&1");
    EXPECT_EQ(sys_printerindex(queue), -1);
    EXPECT_EQ(platform::spooler::printerNames(), systemPrinterList());
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(PrinterQueries, PortIsTheLocalDevicePathAndShareTheSpoolersNetworkPath)
{
    const TestSpooler& spooler = testSpooler();
    const struct {
        std::string queue;
        std::string port;
        std::string path;
    } cases[] = {
        // on a local device file, not shared
        { spooler.fileQueue, spooler.fileCapture, "" },
        // on a device of the spooler's own (no path), shared
        { spooler.rawQueue, "", "ipp://" + computer() + ":631/printers/" + spooler.rawQueue },
        { spooler.pdfQueue, "", "" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.queue);
        const int index = sys_printerindex(each.queue);
        // Has to stop here: index -1 yields an empty port and path, which is just what the PDF
        // queue expects, so a missing queue would pass.
        ASSERT_GE(index, 0);
        std::string port;
        std::string path;
        sys_printerport(index, port);
        sys_printernetname(index, path);
        EXPECT_EQ(port, each.port);
        EXPECT_EQ(path, each.path);
    }
    std::string name;
    sys_computername(name);
    EXPECT_EQ(name, computer());
    EXPECT_TRUE(shown.texts.empty());
}

} // namespace
