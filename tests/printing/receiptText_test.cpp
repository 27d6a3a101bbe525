/*
 * Prints text receipts and compares the bytes that arrive at the other end. A receipt is started,
 * given its lines and finished, in that order, and the result is read from the capture files of
 * the test spooler, an ordinary file, a pseudo-terminal or a pipe. The raw style goes through a
 * spooler queue, so its output is read only after the queue is idle, whereas the direct style
 * writes to the target itself. Failures are checked through the dialogs shown and the log.
 */
#include "framework/libReport.h"
#include "framework/libSystem.h"
#include "spoolerSupport.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* crlf = "\r\n";

class TextReceipt : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SPOOLER();
        // The lock comes before the clearing, so that a test still printing under it does not lose
        // its capture. Empty captures then hold only this test's bytes.
        lock = std::make_unique<SpoolerLock>();
        clearFile(testSpooler().rawCapture);
        clearFile(testSpooler().fileCapture);
    }

    // A receipt printed line by line, centred as the terminal prints it.
    void print(TVJReportCupom& cupom, const std::vector<std::string>& lines)
    {
        // A failed start leaves only this helper, not the test that called it, so the caller's own
        // checks still run.
        ASSERT_TRUE(cupom.cupom_start());
        for (const std::string& line : lines)
            cupom.cupom_line(line, 2);
        cupom.cupom_finish();
    }

    // The queue prints in its own time, so reading before it is idle could give part of a receipt
    // or nothing.
    std::string rawBytes()
    {
        EXPECT_TRUE(waitUntilIdle(testSpooler().rawQueue));
        return readBytes(testSpooler().rawCapture);
    }

    static TVJReportCupom receipt(TVJCupomStyle style, const std::string& printer, int width)
    {
        TVJReportCupom cupom;
        cupom.style = style;
        cupom.printername = printer;
        cupom.paperwidth = width;
        return cupom;
    }

    // Declared first, so that the lock is released only after the other members are destroyed.
    std::unique_ptr<SpoolerLock> lock;
    TestInstallation installation;
    ShownErrors shown;
};

TEST_F(TextReceipt, RawQueueGetsPaddedCentredPlainLinesThenTheCutOfEachBrand)
{
    // The last Epson cut ends in a zero byte, which would end a plain literal early, so its length
    // of 3 is given. The value -1 stands for no known cut and must add no bytes.
    const struct {
        TVJCupomPageCut pagecut;
        std::string bytes;
    } cuts[] = {
        { cpcNone, "" },
        { cpcBematech, "\x1B\x77\x01" },
        { cpcDaruma, "\x1B\x6D" },
        { cpcDiebold, "\x0A\x11" },
        { cpcElgin, "\x1B\x77\x01" },
        { cpcEpson1, "\x1D\x76\x01" },
        { cpcEpson2, std::string("\x1D\x56\x00", 3) },
        // a page cut read from an unknown name
        { static_cast<TVJCupomPageCut>(-1), "" },
    };
    // At width 18, "COMPROVANTE" (11) leaves 7 blanks, 4 before and 3 after: the odd one goes to
    // the left. Accents are dropped, and the empty line passed below prints nothing, so four lines
    // in give three out.
    const std::string expectedText
        = std::string("    COMPROVANTE   ") + crlf + "  Debito a vista  " + crlf + "  Acao n. 1 - R$  " + crlf;
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cupom_pagecutname(cut.pagecut));
        clearFile(testSpooler().rawCapture);
        // The capitals and outer blanks still have to find the raw queue; otherwise the receipt
        // would go to another printer.
        TVJReportCupom cupom = receipt(csTextRaw, " TEFRAW ", 18);
        cupom.pagecut = cut.pagecut;
        cupom.linewrap = true;
        print(cupom, { "COMPROVANTE", "Débito à vista", "", "Ação n. 1 - R$" });
        EXPECT_EQ(rawBytes(), expectedText + cut.bytes);
    }
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(TextReceipt, LongLineWrapsOrIsCutAtTheReceiptWidth)
{
    const std::string hundred = std::string(48, 'a') + std::string(48, 'b') + "cdef";
    // The 100 characters split into 48 + 48 + 4, and the last piece is centred by itself: 48 - 4 =
    // 44 blanks, 22 on each side.
    const std::string wrapped = std::string(48, 'a') + crlf + std::string(48, 'b') + crlf + std::string(22, ' ')
        + "cdef" + std::string(22, ' ') + crlf;
    // Without wrapping only the first 48 characters survive; the rest is not carried over.
    const std::string cut = std::string(48, 'a') + crlf;
    for (TVJCupomStyle style : { csTextRaw, csTextDirect }) {
        for (bool linewrap : { true, false }) {
            SCOPED_TRACE(cupom_stylename(style) + (linewrap ? " quebrando" : " cortando"));
            clearFile(testSpooler().rawCapture);
            const std::string file = installation.path("direto.txt");
            // The direct style gets a path that names no installed printer, so the text lands in
            // that file.
            TVJReportCupom cupom = receipt(style, style == csTextRaw ? testSpooler().rawQueue : file, 48);
            cupom.linewrap = linewrap;
            print(cupom, { hundred });
            EXPECT_EQ(style == csTextRaw ? rawBytes() : readBytes(file), linewrap ? wrapped : cut);
        }
    }
}

TEST_F(TextReceipt, DirectTextGoesToShareThenPortThenTheNameItself)
{
    const TestSpooler& spooler = testSpooler();
    const std::string notInstalled = installation.path("impressora.txt");
    // Alignment 0 pads on the right only: "Linha 1" has 7 characters and gets 3 blanks to reach
    // 10. The empty line between the two is dropped, and no cut bytes follow even though a page
    // cut is set, because direct text carries none.
    const std::string lines = std::string("Linha 1   ") + crlf + "Linha 2   " + crlf;
    const auto printTo = [&](const std::string& printer) {
        TVJReportCupom cupom = receipt(csTextDirect, printer, 10);
        cupom.pagecut = cpcEpson2;
        ASSERT_TRUE(cupom.cupom_start());
        cupom.cupom_line("Linha 1", 0);
        cupom.cupom_line("", 0);
        cupom.cupom_line("Linha 2", 0);
        cupom.cupom_finish();
    };

    // shared: its network path, which reaches the queue through the spooler
    printTo(" " + spooler.rawQueue + " ");
    EXPECT_EQ(rawBytes(), lines);
    // not shared, on a device file: written straight to the device
    const int fileJobs = jobCount(spooler.fileQueue);
    printTo(spooler.fileQueue);
    EXPECT_EQ(readBytes(spooler.fileCapture), lines);
    EXPECT_EQ(jobCount(spooler.fileQueue), fileJobs) << "no job: the device file itself is the target";
    // not installed: the name is the file
    printTo(notInstalled);
    EXPECT_EQ(readBytes(notInstalled), lines);
    // a file that exists is replaced
    printTo(notInstalled);
    // Had the second receipt been appended, the file would hold the lines twice.
    EXPECT_EQ(readBytes(notInstalled), lines);
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(TextReceipt, RawPrinterNotInstalledPrintsOnTheFirstInstalledOne)
{
    // The newline is removed so that the name can be handed to the spooler calls as it is.
    const std::string first = commandOutput("lpstat -e | head -n 1 | tr -d '\\n'");
    ASSERT_FALSE(first.empty());
    // Counted beforehand because the queue may already have jobs; only the difference matters.
    const int jobs = jobCount(first);
    TVJReportCupom cupom = receipt(csTextRaw, "nao instalada", 20);
    print(cupom, { "teste" });
    EXPECT_TRUE(waitUntilIdle(first));
    EXPECT_EQ(jobCount(first), jobs + 1);
}

TEST_F(TextReceipt, FailuresAreLoggedUnderTheReceiptPrinterAndLaterLinesStillPrint)
{
    // A folder cannot be opened as the printer's file.
    TVJReportCupom direct = receipt(csTextDirect, installation.base(), 20);
    EXPECT_FALSE(direct.cupom_start());
    const std::string log = installation.read("Logs/log_libreport.txt");
    EXPECT_NE(log.find("unit \"libReport\" - função \"TVJReportCupom.cupom_start\""), std::string::npos) << log;
    // The log must give the cause right after the function name, not just say that something
    // failed.
    EXPECT_NE(log.find("função \"TVJReportCupom.cupom_start\" - Não foi possível gravar o arquivo"), std::string::npos)
        << log;
    ASSERT_EQ(shown.texts.size(), 1u);

    // Without a width no piece of a line can be cut: each line fails alone.
    TVJReportCupom raw = receipt(csTextRaw, testSpooler().rawQueue, 0);
    ASSERT_TRUE(raw.cupom_start());
    raw.cupom_line("primeira", 2);
    // Mends the width in the middle of the receipt, so the next line prints: "segunda" has 7
    // characters, and the spare blank of the 8 goes to the left.
    raw.paperwidth = 8;
    raw.cupom_line("segunda", 2);
    raw.cupom_finish();
    EXPECT_EQ(rawBytes(), std::string(" segunda") + crlf);
    // One dialog from the failed start above and one from the line without a width.
    EXPECT_EQ(shown.texts.size(), 2u);
    EXPECT_NE(shown.texts.back().find("Erro em \"TVJReportCupom.cupom_line\""), std::string::npos);
}

} // namespace

namespace {

// A pseudo-terminal stands in for a serial printer: the receipt is written to
// its device side, and what the printer would receive is read on the other.
// It starts as a terminal does: output processing on, at 38400 baud.
class PseudoTerminal {
public:
    // If openpty fails, both descriptors stay at -1 and opened() tells the test so.
    PseudoTerminal()
    {
        if (::openpty(&controller_, &device_, nullptr, nullptr, nullptr) != 0)
            return;
        termios settings {};
        ::tcgetattr(device_, &settings);
        // With ONLCR active each line feed gains a carriage return, turning CR LF into CR CR LF.
        // Switching it on here makes the test fail unless the receipt code turns output processing
        // off.
        settings.c_oflag |= OPOST | ONLCR;
        ::cfsetispeed(&settings, B38400);
        ::cfsetospeed(&settings, B38400);
        ::tcsetattr(device_, TCSANOW, &settings);
        ::fcntl(controller_, F_SETFL, O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        ::close(controller_);
        ::close(device_);
    }
    // Each descriptor has one owner; a copy would close both a second time.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool opened() const { return device_ >= 0; }
    // Needs an opened terminal: ttyname returns null for a bad descriptor, and a string cannot be
    // built from null.
    std::string path() const { return ::ttyname(device_); }
    // Line settings belong to the device, not to a descriptor, so this sees what the receipt set
    // through its own. Keeping device_ open preserves them after the receipt closes.
    termios settings() const
    {
        termios settings {};
        ::tcgetattr(device_, &settings);
        return settings;
    }
    // The controller side does not block, so read returns -1 once everything waiting has been
    // taken, and the loop ends. Call it after the receipt is finished, as later bytes are not
    // waited for.
    std::string received() const
    {
        std::string bytes;
        char buffer[256];
        ssize_t count = 0;
        while ((count = ::read(controller_, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<size_t>(count));
        return bytes;
    }

private:
    int controller_ = -1;
    int device_ = -1;
};

} // namespace

TEST_F(TextReceipt, SerialPortTakesTheLineSettingsOfItsUriAndGetsTheBytesUnchanged)
{
    // Centred at width 10: of the 3 spare blanks, 2 go before the text and 1 after.
    const std::string lines = std::string("  Linha 1 ") + crlf + "  Linha 2 " + crlf;
    // A pseudo-terminal keeps the speed; it ignores character size, parity
    // and stop bits, which are only checked to be accepted.
    const struct {
        std::string options; // of the device URI; none: the device's path alone
        speed_t speed;
    } cases[] = {
        { "", B38400 },
        { "baud=9600", B9600 },
        { "BAUD=19200+bits=7+parity=even+stop=2+flow=none", B19200 },
        { "baud=115200&parity=odd&flow=soft", B115200 },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.options);
        PseudoTerminal port;
        ASSERT_TRUE(port.opened());
        // Gives the bare path, or for example "serial:/dev/pts/3?baud=9600". Between options both
        // "+" and "&" are accepted, and option names may be in capitals.
        const std::string printer = each.options.empty() ? port.path() : "serial:" + port.path() + "?" + each.options;
        TVJReportCupom cupom = receipt(csTextDirect, printer, 10);
        print(cupom, { "Linha 1", "Linha 2" });
        EXPECT_EQ(port.received(), lines) << "no carriage return added";
        const termios settings = port.settings();
        EXPECT_EQ(settings.c_oflag & OPOST, 0u);
        // With the bare path nothing sets a speed, so the 38400 from the constructor must still be
        // there.
        EXPECT_EQ(::cfgetospeed(&settings), each.speed);
    }
    EXPECT_TRUE(shown.texts.empty());

    PseudoTerminal port;
    ASSERT_TRUE(port.opened());
    // Each setting is wrong in its own way: 12345 is no standard speed, "96OO" has letters in
    // place of zeros, and the others name values that are not supported. None may be replaced
    // silently by a default.
    for (const char* setting : { "baud=12345", "baud=96OO", "bits=9", "parity=mark", "flow=dtrdsr", "stop=3" }) {
        SCOPED_TRACE(setting);
        // Emptied for each setting, since exactly one dialog is expected per failed start.
        shown.texts.clear();
        TVJReportCupom cupom = receipt(csTextDirect, "serial:" + port.path() + "?" + setting, 10);
        EXPECT_FALSE(cupom.cupom_start());
        ASSERT_EQ(shown.texts.size(), 1u);
        EXPECT_NE(
            shown.texts[0].find("Configuração de porta inválida: \"" + std::string(setting) + "\""), std::string::npos)
            << shown.texts[0];
    }
}

TEST_F(TextReceipt, SerialQueuesPortCarriesTheLineSettingsOfItsDevice)
{
    // The private spooler runs the backends of its own folder; a serial queue
    // needs the system's serial backend there.
    const std::string backends = testSpooler().folder + "/lib/backend";
    if (::access("/usr/lib/cups/backend/serial", X_OK) != 0 || ::access(backends.c_str(), W_OK) != 0)
        GTEST_SKIP() << "sem o backend serial do CUPS";
    ::symlink("/usr/lib/cups/backend/serial", (backends + "/serial").c_str());
    PseudoTerminal port;
    ASSERT_TRUE(port.opened());
    const std::string device = "serial:" + port.path() + "?baud=9600+bits=8+parity=none+flow=none";
    const std::string queue = "tefserial";
    commandOutput("lpadmin -p " + queue + " -E -m raw -v '" + device + "' 2>&1");
    // An ASSERT below can leave the test early, and the queue must not stay behind to change the
    // printer lists of other tests.
    struct QueueRemoval {
        std::string queue;
        ~QueueRemoval() { commandOutput("lpadmin -x " + queue + " 2>&1"); }
    } removal { queue };

    const int index = sys_printerindex(queue);
    ASSERT_GE(index, 0);
    std::string portName;
    sys_printerport(index, portName);
    // For a serial device the port is the whole URI with its options, not just the path, because
    // the options are needed to set up the line.
    EXPECT_EQ(portName, device);
    TVJReportCupom cupom = receipt(csTextDirect, queue, 10);
    print(cupom, { "Linha 1" });
    // Read without waiting for the queue: direct text is written to the device itself and has
    // arrived once the receipt is finished.
    EXPECT_EQ(port.received(), std::string("  Linha 1 ") + crlf);
    const termios settings = port.settings();
    EXPECT_EQ(::cfgetospeed(&settings), B9600);
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(TextReceipt, PortThatDoesNotAnswerFailsAfterAFewSecondsOneThatAnswersLateGetsTheReceipt)
{
    // A pipe: opening it for writing waits until somebody reads it.
    const std::string port = installation.path("porta");
    ASSERT_EQ(::mkfifo(port.c_str(), 0600), 0);

    std::string received;
    // Opens the pipe half a second late, so cupom_start has to wait for a reader instead of giving
    // up at once. The read loop ends when the last writer closes the pipe.
    std::thread printer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const int descriptor = ::open(port.c_str(), O_RDONLY);
        char buffer[256];
        ssize_t count = 0;
        while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<size_t>(count));
        ::close(descriptor);
    });
    TVJReportCupom late = receipt(csTextDirect, port, 10);
    print(late, { "Linha 1" });
    // Should the receipt never have reached the pipe, the reader is let go.
    ::close(::open(port.c_str(), O_WRONLY | O_NONBLOCK));
    // The thread fills received, so it may be read only after the join.
    printer.join();
    EXPECT_EQ(received, std::string("  Linha 1 ") + crlf);
    EXPECT_TRUE(shown.texts.empty());

    const auto started = std::chrono::steady_clock::now();
    TVJReportCupom silent = receipt(csTextDirect, port, 10);
    // The reader thread has closed its end, so nobody has the pipe open and the start has to run
    // into its time limit.
    EXPECT_FALSE(silent.cupom_start());
    const auto waited = std::chrono::steady_clock::now() - started;
    // The limit is 5 seconds; the bounds of 4 and 10 leave room for a slow machine, yet still
    // catch a start that fails at once or hangs.
    EXPECT_GE(waited, std::chrono::seconds(4));
    EXPECT_LT(waited, std::chrono::seconds(10));
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_NE(
        shown.texts[0].find("Não foi possível gravar o arquivo \"" + port + "\": a porta não respondeu em 5 segundos"),
        std::string::npos)
        << shown.texts[0];
    EXPECT_NE(installation.read("Logs/log_libreport.txt").find("TVJReportCupom.cupom_start"), std::string::npos);

    // A printer that takes the port and reads nothing: the line that does not
    // fit into the pipe waits, the rest of the receipt fails at once.
    const int reader = ::open(port.c_str(), O_RDONLY | O_NONBLOCK);
    // Opened without blocking, the read end is available at once although no writer exists yet;
    // that lets the next start succeed.
    ASSERT_GE(reader, 0);
    shown.texts.clear();
    // A Linux pipe holds 65536 bytes by default, so 200000 cannot fit while nobody reads. The same
    // number is used as the paper width, which keeps the line in one piece.
    const size_t moreThanAPipe = 200000;
    TVJReportCupom stuck = receipt(csTextDirect, port, static_cast<int>(moreThanAPipe));
    ASSERT_TRUE(stuck.cupom_start());
    const auto stuckAt = std::chrono::steady_clock::now();
    stuck.cupom_line(std::string(moreThanAPipe, 'x'), 0);
    // Must fail without a wait of its own: two waits of 5 seconds would reach the 10 second bound
    // below.
    stuck.cupom_line("Linha 2", 0);
    stuck.cupom_finish();
    const auto stuckFor = std::chrono::steady_clock::now() - stuckAt;
    ::close(reader);
    EXPECT_GE(stuckFor, std::chrono::seconds(4));
    EXPECT_LT(stuckFor, std::chrono::seconds(10));
    // One dialog for each line, and none from cupom_finish.
    ASSERT_EQ(shown.texts.size(), 2u);
    for (const std::string& text : shown.texts) {
        EXPECT_EQ(text.rfind("Erro em \"TVJReportCupom.cupom_line\": ", 0), 0u) << text;
        EXPECT_NE(text.find("a porta não recebeu os dados em 5 segundos"), std::string::npos) << text;
    }
}
