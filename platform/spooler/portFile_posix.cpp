#include "platform/spooler/portFile.h"

#include "platform/createdFiles_posix.h"
#include "platform/systemErrorText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>

// The port is opened and written without blocking: every wait for it is a
// poll with a limit, so a printer that is off, a pipe nobody reads or a line
// held by flow control ends in an error the operator sees instead of a
// window that no longer answers.
namespace platform::spooler {
namespace {

using Clock = std::chrono::steady_clock;

std::string failureText(const std::string& path, const std::string& reason)
{
    return "Não foi possível gravar o arquivo \"" + path + "\": " + reason;
}

[[noreturn]] void fail(const std::string& path, int error)
{
    throw std::runtime_error(failureText(path, systemErrorText(error)));
}

[[noreturn]] void failNoAnswer(const std::string& path, const char* what)
{
    throw std::runtime_error(
        failureText(path, std::string(what) + " em " + std::to_string(portPatience.count()) + " segundos"));
}

struct Speed {
    unsigned long baud;
    speed_t value;
};
constexpr Speed speeds[]
    = { { 300, B300 }, { 600, B600 }, { 1200, B1200 }, { 2400, B2400 }, { 4800, B4800 }, { 9600, B9600 },
          { 19200, B19200 }, { 38400, B38400 }, { 57600, B57600 }, { 115200, B115200 }, { 230400, B230400 } };

// One option of a serial device URI, as the spooler's serial backend reads
// them, in lower case; false for a value it does not know. Options that are
// no line setting belong to the backend alone.
bool applyLineSetting(termios& settings, std::string_view name, std::string_view value)
{
    if (name == "baud") {
        unsigned long baud = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), baud);
        const auto speed
            = std::find_if(std::begin(speeds), std::end(speeds), [&](const Speed& each) { return each.baud == baud; });
        if (error != std::errc() || end != value.data() + value.size() || speed == std::end(speeds))
            return false;
        cfsetispeed(&settings, speed->value);
        cfsetospeed(&settings, speed->value);
    } else if (name == "bits") {
        const tcflag_t sizes[] = { CS5, CS6, CS7, CS8 };
        if (value.size() != 1 || value[0] < '5' || value[0] > '8')
            return false;
        settings.c_cflag = (settings.c_cflag & ~tcflag_t(CSIZE)) | sizes[value[0] - '5'];
    } else if (name == "parity") {
        if (value == "none")
            settings.c_cflag &= ~tcflag_t(PARENB | PARODD);
        else if (value == "even")
            settings.c_cflag = (settings.c_cflag | PARENB) & ~tcflag_t(PARODD);
        else if (value == "odd")
            settings.c_cflag |= PARENB | PARODD;
        else
            return false;
    } else if (name == "flow") {
        settings.c_cflag &= ~tcflag_t(CRTSCTS);
        settings.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
        if (value == "soft" || value == "xonxoff")
            settings.c_iflag |= IXON | IXOFF;
        else if (value == "hard" || value == "rtscts")
            settings.c_cflag |= CRTSCTS;
        else if (value != "none")
            return false;
    } else if (name == "stop") {
        if (value == "1")
            settings.c_cflag &= ~tcflag_t(CSTOPB);
        else if (value == "2")
            settings.c_cflag |= CSTOPB;
        else
            return false;
    }
    return true;
}

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& each : lower)
        each = static_cast<char>(std::tolower(static_cast<unsigned char>(each)));
    return lower;
}

// Raw output (the terminal's output processing would add a carriage return
// before every line feed), no echo or line editing, no wait for the modem's
// carrier, then the line settings the device URI gives.
void configureLine(int descriptor, const std::string& path, std::string_view lineSettings)
{
    termios settings {};
    if (::tcgetattr(descriptor, &settings) != 0)
        fail(path, errno);
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    size_t start = 0;
    while (start < lineSettings.size()) {
        const size_t end = std::min(lineSettings.find_first_of("+&", start), lineSettings.size());
        const std::string_view option = lineSettings.substr(start, end - start);
        start = end + 1;
        if (option.empty())
            continue;
        const std::string lower = lowerCase(option);
        const size_t equals = lower.find('=');
        const std::string_view name = std::string_view(lower).substr(0, equals);
        const std::string_view value
            = equals == std::string::npos ? std::string_view() : std::string_view(lower).substr(equals + 1);
        if (!applyLineSetting(settings, name, value))
            throw std::runtime_error(
                failureText(path, "Configuração de porta inválida: \"" + std::string(option) + "\""));
    }
    if (::tcsetattr(descriptor, TCSANOW, &settings) != 0)
        fail(path, errno);
}

bool isPipe(const std::string& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// A pipe with no reader yet refuses a writer that will not wait (ENXIO); a
// device held by another program may be let go.
int openWithin(const std::string& path)
{
    const auto deadline = Clock::now() + portPatience;
    for (;;) {
        // A port that is a plain file is made like any file of the program.
        const int descriptor = openOrCreateFile(path, O_WRONLY | O_TRUNC | O_NOCTTY | O_NONBLOCK);
        if (descriptor >= 0)
            return descriptor;
        const int error = errno;
        const bool mayAnswerLater
            = error == EINTR || error == EAGAIN || error == EBUSY || (error == ENXIO && isPipe(path));
        if (!mayAnswerLater)
            fail(path, error);
        if (Clock::now() >= deadline)
            failNoAnswer(path, "a porta não respondeu");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

class PortFile : public PrinterFile {
public:
    PortFile(const std::string& path, const std::string& lineSettings)
        : path_(path)
    {
        descriptor_ = openWithin(path);
        terminal_ = ::isatty(descriptor_) != 0;
        if (!terminal_)
            return;
        try {
            configureLine(descriptor_, path, lineSettings);
        } catch (...) {
            ::close(descriptor_);
            throw;
        }
    }

    ~PortFile() override
    {
        if (descriptor_ < 0)
            return;
        // Only a failed receipt is left open: what it queued is dropped, so
        // that closing does not wait for a line that does not move.
        if (terminal_)
            ::tcflush(descriptor_, TCOFLUSH);
        ::close(descriptor_);
    }

    PortFile(const PortFile&) = delete;
    PortFile& operator=(const PortFile&) = delete;

    void write(std::string_view bytes) override
    {
        if (descriptor_ < 0)
            throw std::runtime_error("O arquivo \"" + path_ + "\" já foi fechado");
        // Once the port has kept the till waiting, the rest of the receipt
        // fails at once instead of making it wait line after line.
        if (stalled_)
            failNoAnswer(path_, "a porta não recebeu os dados");
        while (!bytes.empty()) {
            const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
            if (written >= 0) {
                bytes.remove_prefix(static_cast<size_t>(written));
                continue;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                fail(path_, errno);
            waitUntilWritable();
        }
    }

    void close() override
    {
        if (descriptor_ < 0)
            return;
        if (terminal_ && !stalled_ && !drained()) {
            ::tcflush(descriptor_, TCOFLUSH);
            ::close(std::exchange(descriptor_, -1));
            failNoAnswer(path_, "a porta não enviou os dados");
        }
        // What a port that stopped answering still holds is dropped: closing
        // would wait for it otherwise.
        if (terminal_ && stalled_)
            ::tcflush(descriptor_, TCOFLUSH);
        if (::close(std::exchange(descriptor_, -1)) != 0)
            fail(path_, errno);
    }

private:
    void waitUntilWritable()
    {
        pollfd port { descriptor_, POLLOUT, 0 };
        const int ready = ::poll(&port, 1, static_cast<int>(std::chrono::milliseconds(portPatience).count()));
        if (ready == 0) {
            stalled_ = true;
            failNoAnswer(path_, "a porta não recebeu os dados");
        }
        if (ready < 0 && errno != EINTR)
            fail(path_, errno);
    }

    // Waits while the line sends what is queued, as long as it keeps moving.
    bool drained()
    {
#ifdef TIOCOUTQ
        auto deadline = Clock::now() + portPatience;
        int queued = 0;
        int before = -1;
        while (::ioctl(descriptor_, TIOCOUTQ, &queued) == 0 && queued > 0) {
            if (before < 0 || queued < before)
                deadline = Clock::now() + portPatience;
            else if (Clock::now() >= deadline)
                return false;
            before = queued;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
#endif
        return true;
    }

    std::string path_;
    int descriptor_ = -1;
    bool terminal_ = false;
    bool stalled_ = false;
};

} // namespace

std::unique_ptr<PrinterFile> openPortFile(const std::string& path, const std::string& lineSettings)
{
    return std::make_unique<PortFile>(path, lineSettings);
}

} // namespace platform::spooler
