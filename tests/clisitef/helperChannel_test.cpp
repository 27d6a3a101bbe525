// The client's calls to a 32-bit library through teftarvik_clisitef32,
// against the 32-bit stand-in: what crosses the channel must be what the
// library reads and writes, and a helper that fails must become the
// client's failure, never a hang.

#include "payment/clisitef/cliSiTefClient.h"
#include "payment/clisitef/cliSiTefHelper.h"
#include "payment/paymentClient.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using payment::CliSiTefCalls;
using payment::PaymentError;

namespace {

// The result start and proceed give while there are more rounds to make. The tests loop on it, and
// a result of 0 ends the debit.
constexpr int goesOn = 10000;
// The room proceed tells the library it has for a text. One byte goes to the closing NUL, so the
// longest text that crosses is 19999 characters.
constexpr int bufferSize = 20000;

// The helpers this test process started, read off the system's process
// table.
std::vector<pid_t> runningHelpers()
{
    std::vector<pid_t> helpers;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Not every entry of /proc is a process, and a process may end between the listing and the
        // read. Either way there is no line to read and the entry is passed over.
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...: the name is cut to 15 characters.
        const size_t nameEnd = line.rfind(')');
        // The search is for the last parenthesis because a process name may itself contain one.
        // The quoted name is the 15 characters the kernel keeps of teftarvik_clisitef32.
        if (nameEnd == std::string::npos || line.find("(teftarvik_clisi)") == std::string::npos)
            continue;
        std::istringstream rest(line.substr(nameEnd + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        // Asking for this process as the parent leaves out helpers of other test runs on the same
        // machine. A zombie keeps its /proc entry until it is waited for, so state Z is not
        // counted as running.
        if (parent == ::getpid() && state != 'Z')
            helpers.push_back(std::stoi(entry.path().filename().string()));
    }
    return helpers;
}

class CliSiTefHelperChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
        // string, and root_ can only be taken from it after the call.
        std::string pattern = (fs::temp_directory_path() / "clisitef32-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        library_ = root_ / "lib" / "libclisitef.so";
        fs::create_directories(root_ / "lib");
        fs::copy_file(CLISITEF_STANDIN32, library_);
        // The settings lie beside the copied library and name a folder under root_, so what is
        // kept there goes away with the test's folder.
        std::ofstream(root_ / "lib" / "CliSiTef.ini")
            << "[SalvaEstado]\nDiretorioBase=" << (root_ / "pendentes").string() << "\n";
    }

    void TearDown() override
    {
        ::unsetenv("TEF_CLISITEF_ROTEIRO");
        // With an error code remove_all reports instead of throwing, so a failed clean-up does not
        // fail the test.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Takes the members of the script without the outer braces, which are added here with the
    // log's name. Call it before open(): a helper already running does not see a later change to
    // this process's environment.
    void useScript(const std::string& json)
    {
        std::ofstream(root_ / "roteiro.json") << "{ \"log\": \"chamadas.log\", " << json << " }";
        ::setenv("TEF_CLISITEF_ROTEIRO", (root_ / "roteiro.json").c_str(), 1);
    }

    // A log that was never written reads as an empty string, so a search for a call in it fails as
    // an ordinary expectation.
    std::string readLog() const
    {
        std::ifstream file(root_ / "chamadas.log");
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }

    CliSiTefCalls open() const { return payment::openCliSiTefThroughHelper(library_.string(), CLISITEF_HELPER32); }

    // The calls take writable char pointers, hence local strings rather than literals. The values
    // come back in the log line that the debit test looks for.
    static int configure(const CliSiTefCalls& calls)
    {
        std::string address = "127.0.0.1", store = "00000000", terminal = "SE000001", extra;
        return calls.configure(address.data(), store.data(), terminal.data(), nullptr, extra.data());
    }

    // Starts function 2, the key under which the scripts list their steps. The document becomes
    // the coupon number, and finish and pendings must name the same one to reach this payment.
    static int start(const CliSiTefCalls& calls, const std::string& document)
    {
        std::string value = "10,00", coupon = document, date = "20270104", time = "101500", cashier = "CAIXA1";
        return calls.start(2, value.data(), coupon.data(), date.data(), time.data(), cashier.data(), nullptr);
    }

    // Uses the date start uses, so only the document tells one payment from another. An older
    // library has no pendingCount, so check that it is there before calling this.
    static int pendings(const CliSiTefCalls& calls, const std::string& document)
    {
        std::string date = "20270104", coupon = document;
        return calls.pendingCount(date.data(), coupon.data());
    }

    // One Continua as the client makes it: the reply in a zeroed buffer.
    struct Round {
        // These keep their values from one proceed to the next, as one Round serves a whole
        // payment loop.
        int command = 0;
        long fieldType = 0;
        short minimum = 0;
        short maximum = 0;
        std::vector<char> buffer = std::vector<char>(bufferSize, '\0');
        int proceed(const CliSiTefCalls& calls, const std::string& reply, int continuation = 0)
        {
            // The same buffer carries the reply in and the text out. Clearing it first removes the
            // previous text and leaves a NUL after a short reply such as "12". The reply must be
            // shorter than bufferSize, as the copy does not check.
            std::fill(buffer.begin(), buffer.end(), '\0');
            std::copy(reply.begin(), reply.end(), buffer.begin());
            return calls.proceed(&command, &fieldType, &minimum, &maximum, buffer.data(), bufferSize, continuation);
        }
        // Bounded by the buffer's size, so a text that came back without its NUL is not read past
        // the end.
        std::string text() const { return std::string(buffer.data(), strnlen(buffer.data(), buffer.size())); }
    };

    fs::path root_;
    fs::path library_;
};

TEST_F(CliSiTefHelperChannel, RunsAWholeDebitWithTextsAsLongAsTheBuffer)
{
    // The two texts sit on either side of the limit: 19999 characters fit exactly with their NUL,
    // while 20500 must come back cut to the first 19999.
    const std::string fills(bufferSize - 1, 'x');
    const std::string overflows(bufferSize + 500, 'y');
    useScript(R"("functions": { "2": { "steps": [
        { "command": 0, "fieldType": 121, "text": ")"
        + fills + R"(" },
        { "command": 0, "fieldType": 122, "text": ")"
        + overflows + R"(" },
        { "command": 30, "fieldType": 500, "minimum": 2, "maximum": 30, "text": "Quantas parcelas?" } ] } })");
    const CliSiTefCalls calls = open();
    ASSERT_TRUE(calls.pendingCount) << "the stand-in has the routine";
    ASSERT_EQ(configure(calls), 0);
    ASSERT_EQ(start(calls, "1001"), goesOn);

    Round round;
    ASSERT_EQ(round.proceed(calls, ""), goesOn);
    EXPECT_EQ(round.fieldType, 121);
    EXPECT_EQ(round.text(), fills) << "a text that fills the buffer crosses whole";
    ASSERT_EQ(round.proceed(calls, ""), goesOn);
    EXPECT_EQ(round.fieldType, 122);
    EXPECT_EQ(round.text(), overflows.substr(0, bufferSize - 1)) << "the library kept within the room it was told";
    ASSERT_EQ(round.proceed(calls, ""), goesOn);
    EXPECT_EQ(round.command, 30);
    EXPECT_EQ(round.fieldType, 500);
    EXPECT_EQ(round.minimum, 2);
    EXPECT_EQ(round.maximum, 30);
    EXPECT_EQ(round.text(), "Quantas parcelas?");
    int result = round.proceed(calls, "12");
    // The reply "12" answers the question of the third step, and empty replies carry the loop to
    // its end. The limit of 100 rounds turns a loop that never ends into a failed expectation on
    // the result.
    for (int rounds = 0; result == goesOn && rounds < 100; ++rounds)
        result = round.proceed(calls, "");
    EXPECT_EQ(result, 0);

    EXPECT_EQ(pendings(calls, "1001"), 1);
    // The same coupon, date and time that start was given, so that finish settles that payment and
    // the pending count goes from 1 to 0.
    std::string coupon = "1001", date = "20270104", time = "101500";
    calls.finish(1, coupon.data(), date.data(), time.data(), nullptr);
    EXPECT_EQ(pendings(calls, "1001"), 0) << "confirmed, nothing is pending";

    const std::string log = readLog();
    // The line ties the reply 12 to 30 and 500, the command and field type of the step it answers.
    EXPECT_NE(log.find("continua\t30\t500\t0\t12\n"), std::string::npos) << "the reply reached the library";
    EXPECT_NE(log.find("configura\t127.0.0.1\t00000000\tSE000001\t\n"), std::string::npos) << log.substr(0, 200);
    EXPECT_NE(log.find("finaliza\t1\t1001\t20270104\t101500\t\n"), std::string::npos) << log.substr(0, 200);
}

TEST_F(CliSiTefHelperChannel, TellsWhyALibraryCannotBeUsed)
{
    // Each case pairs a library with a helper and holds a fragment of the message expected. The
    // last two differ in that one helper path does not exist, while the other names a file that is
    // there but is a settings file, not a program.
    const struct {
        const char* name;
        std::string library;
        std::string helper;
        const char* told;
    } cases[] = {
        { "no such library", "/nao/existe/libclisitef.so", CLISITEF_HELPER32,
            "Não foi possível carregar a biblioteca do TEF \"/nao/existe/libclisitef.so\"" },
        { "a 32-bit library without the routines", "/lib32/libc.so.6", CLISITEF_HELPER32,
            "não tem a rotina \"ConfiguraIntSiTefInterativoEx\"" },
        { "a 64-bit library", CLISITEF_STANDIN64, CLISITEF_HELPER32,
            "é de 64 bits e foi dada ao processo auxiliar de 32 bits" },
        { "no helper", CLISITEF_STANDIN32, (root_ / "teftarvik_clisitef32").string(),
            "só pode ser usada por meio do processo auxiliar" },
        { "a helper that does not start", CLISITEF_STANDIN32, (root_ / "lib" / "CliSiTef.ini").string(),
            "Não foi possível iniciar o processo auxiliar de 32 bits" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        try {
            // The calls returned are not kept: the opening itself must throw, before any routine
            // is called.
            payment::openCliSiTefThroughHelper(entry.library, entry.helper);
            ADD_FAILURE() << "opened";
        } catch (const PaymentError& failure) {
            EXPECT_NE(std::string(failure.what()).find(entry.told), std::string::npos) << failure.what();
        }
        EXPECT_TRUE(runningHelpers().empty()) << "a helper that could not serve is gone";
    }
}

TEST_F(CliSiTefHelperChannel, AnOlderLibraryLeavesThePendingCountOut)
{
    // The missing routine shows as an empty pendingCount, not as a failure to open, and the other
    // calls still go through.
    const CliSiTefCalls calls = payment::openCliSiTefThroughHelper(CLISITEF_OLDER32, CLISITEF_HELPER32);
    EXPECT_FALSE(calls.pendingCount);
    EXPECT_EQ(configure(calls), 0);
    EXPECT_EQ(start(calls, "1003"), goesOn);
}

TEST_F(CliSiTefHelperChannel, AWidthPicksWhereTheLibraryIsLoaded)
{
    // In process for the program's width; this test program has no helper
    // beside it, which a 32-bit library then needs, whether named by its
    // path or by a bare name beside the program.
    EXPECT_TRUE(payment::openCliSiTefLibrary(CLISITEF_STANDIN64).pendingCount);
    // The 64-bit library has just been opened and no helper was started for it, which shows that
    // it was loaded in this process.
    EXPECT_TRUE(runningHelpers().empty());
    // The link is made in the program's own folder, which other runs may share, so the process id
    // keeps their names apart.
    const std::string bareName = "libclisitef32-" + std::to_string(::getpid()) + ".so";
    const fs::path beside = fs::read_symlink("/proc/self/exe").parent_path() / bareName;
    fs::create_symlink(library_, beside);
    for (const std::string& library : { library_.string(), bareName }) {
        SCOPED_TRACE(library);
        try {
            payment::openCliSiTefLibrary(library);
            ADD_FAILURE() << "opened";
        } catch (const PaymentError& failure) {
            EXPECT_NE(std::string(failure.what()).find("teftarvik_clisitef32\", que não está ao lado do programa"),
                std::string::npos)
                << failure.what();
        }
    }
    // The link lies outside root_, so TearDown would not remove it.
    fs::remove(beside);
}

TEST_F(CliSiTefHelperChannel, AHelperKilledMidLoopFailsTheCallsAndOnlyATerminationRequestIsIgnored)
{
    useScript(R"("functions": { "2": { "steps": [ { "command": 20, "text": "Confirma?" } ] } })");
    std::optional<CliSiTefCalls> calls = open();
    ASSERT_EQ(configure(*calls), 0);
    ASSERT_EQ(start(*calls, "1002"), goesOn);
    const std::vector<pid_t> helpers = runningHelpers();
    ASSERT_EQ(helpers.size(), 1u);
    // A terminal sends its interrupt to the whole foreground process group. A helper that leads
    // its own group, with its group id equal to its process id, is not in it.
    EXPECT_EQ(::getpgid(helpers.front()), helpers.front()) << "a Ctrl+C at a terminal does not reach it";

    // All three are sent before the next call, so a helper that ended on any one of them would
    // make that call fail.
    for (const int request : { SIGTERM, SIGINT, SIGHUP })
        ASSERT_EQ(::kill(helpers.front(), request), 0);
    Round round;
    ASSERT_EQ(round.proceed(*calls, ""), goesOn) << "the terminal alone decides what a request to end means";
    EXPECT_EQ(round.command, 20);

    // SIGKILL cannot be caught or ignored, so the helper has no chance to answer or to say that it
    // is ending.
    ASSERT_EQ(::kill(helpers.front(), SIGKILL), 0);
    try {
        round.proceed(*calls, "0");
        ADD_FAILURE() << "the call went through";
    } catch (const PaymentError& failure) {
        EXPECT_NE(std::string(failure.what()).find("terminou durante a chamada a \"ContinuaFuncaoSiTefInterativo\""),
            std::string::npos)
            << failure.what();
    }
    EXPECT_THROW(pendings(*calls, "1002"), PaymentError) << "nor does any call after it";
    EXPECT_TRUE(runningHelpers().empty()) << "the dead helper was reaped";
}

TEST_F(CliSiTefHelperChannel, AHelperKilledMidLoopFailsTheClientsIterateWithItsReason)
{
    // Three messages, of which only the first is taken before the kill. Two steps are still to
    // come, so the failure cannot be put down to a script that ran out.
    useScript(R"("functions": { "2": { "steps": [ { "command": 1, "text": "INSIRA O CARTAO" },
        { "command": 1, "text": "AGUARDE" }, { "command": 1, "text": "PROCESSANDO" } ] } })");
    TestInstallation installation;
    FixedClock clock { 2027, 1, 4, 10, 20, 30 };
    payment::CliSiTefSettings chosen;
    chosen.library = library_.string();
    chosen.server = "127.0.0.1";
    chosen.terminal = "SE000001";
    {
        // The client opens its library through the function it is given, which lets the test name
        // the built helper instead of one beside the program. The inner scope destroys the client
        // before the last check for helpers.
        payment::CliSiTefClient client(chosen,
            [](const std::string& library) { return payment::openCliSiTefThroughHelper(library, CLISITEF_HELPER32); });
        ASSERT_EQ(client.Authenticate("00000000000000", 7, "key"), payment::resultCode::success);
        ASSERT_EQ(client.PayDebit(10.0), payment::resultCode::success);
        ASSERT_EQ(client.Iterate().message->text, "INSIRA O CARTAO");
        const std::vector<pid_t> helpers = runningHelpers();
        ASSERT_EQ(helpers.size(), 1u);
        ASSERT_EQ(::kill(helpers.front(), SIGKILL), 0);
        try {
            client.Iterate();
            ADD_FAILURE() << "the loop went on";
        } catch (const PaymentError& failure) {
            EXPECT_NE(std::string(failure.what()).find("O processo auxiliar de 32 bits do TEF"), std::string::npos)
                << failure.what();
        }
    }
    EXPECT_TRUE(runningHelpers().empty());
}

TEST_F(CliSiTefHelperChannel, TheHelperEndsWithTheLastCopyOfTheCalls)
{
    // Held in an optional so that the original can be dropped while the copy lives on. The helper
    // must then still run and answer.
    std::optional<CliSiTefCalls> calls = open();
    CliSiTefCalls copy = *calls;
    calls.reset();
    EXPECT_EQ(runningHelpers().size(), 1u);
    EXPECT_EQ(configure(copy), 0);
    // Assigning an empty value lets go of the last copy. The check follows with no wait, so the
    // helper must have ended by the time the assignment returns.
    copy = CliSiTefCalls {};
    EXPECT_TRUE(runningHelpers().empty());
}

} // namespace
