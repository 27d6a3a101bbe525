// How long the terminal takes to act on a TEF Dial answer: from the moment
// the stand-in manager puts an acknowledgement or a response in place to the
// moment the terminal takes it away, four hand-overs a sale (ATV, CRT
// acknowledged, CRT answered, CNF acknowledged). Sales with the system's
// notices and with looking at the folder (tefdial_notificacoes=nao) take
// turns in the same run, with the same manager, so that both meet the same
// machine. The times are read from the folders' own notices in this process:
// neither side is asked how long it thinks it took.
//
//   tefdial_handover_bench [SALES_PER_KIND]   (20 by default)
//
// It runs the real program dozens of times; it is run by hand, not by ctest,
// with the tests' print spooler started (scripts/spooler.sh).

#include "e2e/standInManager.h"
#include "e2e/terminalProcess.h"
#include "support/testEnvironment.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct FolderEvent {
    Clock::time_point at;
    std::uint32_t mask;
    std::string name;
};

// What happens in the response folder while it lives, each change with the
// time this process heard of it.
class ResponseFolderLog {
public:
    explicit ResponseFolderLog(const std::string& folder)
        : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (descriptor_ < 0 || ::inotify_add_watch(descriptor_, folder.c_str(), IN_MOVED_TO | IN_DELETE) < 0) {
            std::fprintf(stderr, "cannot watch %s\n", folder.c_str());
            std::exit(1);
        }
        reader_ = std::thread([this] { read(); });
    }
    ~ResponseFolderLog()
    {
        stop_ = true;
        reader_.join();
        ::close(descriptor_);
    }
    ResponseFolderLog(const ResponseFolderLog&) = delete;
    ResponseFolderLog& operator=(const ResponseFolderLog&) = delete;

    // The events so far, and none of them again.
    std::vector<FolderEvent> take()
    {
        // Whatever the kernel still holds of the run that just ended.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

private:
    void read()
    {
        alignas(inotify_event) char buffer[8192];
        // Read as fast as the kernel queues: the terminal often takes an
        // answer away before a sleeping reader would even be scheduled, and
        // a change is only as well timed as the read that finds it.
        while (!stop_) {
            const ssize_t length = ::read(descriptor_, buffer, sizeof buffer);
            const Clock::time_point at = Clock::now();
            if (length <= 0) {
                std::this_thread::yield();
                continue;
            }
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                const std::lock_guard lock(mutex_);
                events_.push_back({ at, event->mask, event->len ? std::string(event->name) : std::string() });
            }
        }
    }

    int descriptor_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::vector<FolderEvent> events_;
    std::thread reader_;
};

bool isAnswerName(const std::string& name)
{
    return name == "IntPos.Sts" || name == "IntPos.001";
}

// Each answer put in place (renamed in) and the next removal of that name.
std::vector<double> handOverMilliseconds(const std::vector<FolderEvent>& events)
{
    std::vector<double> taken;
    std::map<std::string, Clock::time_point> inPlace;
    for (const FolderEvent& event : events) {
        if (!isAnswerName(event.name))
            continue;
        if (event.mask & IN_MOVED_TO) {
            inPlace[event.name] = event.at;
        } else if (event.mask & IN_DELETE) {
            const auto put = inPlace.find(event.name);
            if (put == inPlace.end())
                continue;
            taken.push_back(std::chrono::duration<double, std::milli>(event.at - put->second).count());
            inPlace.erase(put);
        }
    }
    return taken;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t place
        = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[place];
}

void writeDeployment(const TerminalInstallation& till, bool notices)
{
    till.files().write("Configura/teftarvik_implantacao.ini",
        std::string("[implantacao]\r\ncliente=tefdial\r\ncenario=cenario.json\r\ntefdial_notificacoes=")
            + (notices ? "sim" : "nao") + "\r\n");
    // The approval question answered yes: the sale is confirmed (CNF).
    till.files().write("Configura/cenario.json", scenarioJson({ { "operator", modalKeySteps({ "Enter" }) } }));
}

struct Kind {
    const char* name;
    bool notices;
    std::vector<double> handOvers;
    // Each whole run of the program, start to end, for scale.
    std::vector<double> sales;
    int failedSales = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    setTestEnvironment();
    QCoreApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // The terminal asks the print spooler about its printer even when the
    // receipts go into a file.
    if (!std::getenv("CUPS_SERVER")) {
        std::fprintf(stderr, "Start the tests' spooler first: source scripts/spooler.sh; spooler_start\n");
        return 2;
    }
    const int salesPerKind = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    TerminalInstallation till;
    till.writeValidSettings(false);
    till.writeFileReceiptSettings();
    writeDeployment(till, true);
    std::filesystem::create_directories(till.files().path("TEF_DIAL/RESP"));
    ResponseFolderLog log(till.files().path("TEF_DIAL/RESP"));

    Kind kinds[] = { { "notices", true, {}, {}, 0 }, { "looking", false, {}, {}, 0 } };
    for (int sale = 0; sale < salesPerKind; ++sale) {
        for (Kind& kind : kinds) {
            writeDeployment(till, kind.notices);
            // A manager of its own for each sale: one that ended on the way
            // costs that sale only.
            const StandInManager manager(till);
            log.take();
            const Clock::time_point started = Clock::now();
            const ProgramRun run = till.run({ "DEBITO", "1000" });
            const double saleMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            const std::vector<double> taken = handOverMilliseconds(log.take());
            if (!run.ended || run.exitCode != 0 || !isWholeApproval(till.result().value_or(ResultKeys {}))
                || taken.size() != 4) {
                ++kind.failedSales;
                std::string result;
                for (const auto& [key, value] : till.result().value_or(ResultKeys {}))
                    result += " " + key + "=" + value;
                std::fprintf(stderr, "%s: sale %d failed (exit %d, %zu hand-overs seen, result%s)\n%s\n", kind.name,
                    sale + 1, run.exitCode, taken.size(), result.c_str(), run.output.c_str());
                continue;
            }
            kind.handOvers.insert(kind.handOvers.end(), taken.begin(), taken.end());
            kind.sales.push_back(saleMilliseconds);
        }
    }

    std::printf("TEF Dial hand-over: answer in place -> taken away by the terminal\n");
    std::printf("%-8s %6s %10s %10s %10s %14s\n", "kind", "count", "median ms", "p90 ms", "max ms", "sale median ms");
    int failed = 0;
    for (const Kind& kind : kinds) {
        std::printf("%-8s %6zu %10.1f %10.1f %10.1f %14.0f\n", kind.name, kind.handOvers.size(),
            percentile(kind.handOvers, 0.5), percentile(kind.handOvers, 0.9), percentile(kind.handOvers, 1.0),
            percentile(kind.sales, 0.5));
        failed += kind.failedSales;
    }
    if (failed > 0)
        std::printf("%d sales failed\n", failed);
    return failed > 0 ? 1 : 0;
}
