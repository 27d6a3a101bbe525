/*
 * Drives a CUPS queue whose print jobs can be told to fail, and collects the bytes of its jobs for
 * the certification checks. A caller writes a plan of outcomes, marks the present state, runs a
 * case and then asks for the jobs since the mark. The plan and the kept jobs pass through files in
 * a folder shared with the queue's backend, while CUPS is asked for job ids and states. The mark
 * therefore holds two separate numberings, the backend's sequence numbers and the spooler's job
 * ids, and jobsSinceMark() weighs one against the other.
 */
#include "faultyPrinter.h"

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace certifica {
namespace {

// Names the backend shares with us, in the printer's folder.
constexpr const char* planFile = "plano";
constexpr const char* lockFile = "trava";
constexpr const char* jobsFolder = "trabalhos";

// Folds an unset variable into an empty string, so that fromEnvironment() needs one test for both.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Reads errno, so it has to run before another system call can change it.
std::string systemReason()
{
    return std::strerror(errno);
}

// The lock the backend holds while it takes its line of the plan: a plan
// written meanwhile would otherwise be overwritten by the rest of the old
// one.
class PlanLock {
public:
    explicit PlanLock(const std::string& path)
        : descriptor_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (descriptor_ < 0)
            throw std::runtime_error(
                "Não foi possível abrir a trava do plano de falhas " + path + ": " + systemReason());
        // A signal can end the wait with EINTR; that is no failure and the lock is asked for
        // again.
        while (::flock(descriptor_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                // Taken before close(), which may set errno itself.
                const std::string reason = systemReason();
                ::close(descriptor_);
                throw std::runtime_error("Não foi possível travar o plano de falhas " + path + ": " + reason);
            }
        }
    }
    // Closing the descriptor also drops the flock, so there is no separate unlock; the lock file
    // stays in the folder.
    ~PlanLock() { ::close(descriptor_); }
    // A copy would close the same descriptor a second time and let go of the lock too early.
    PlanLock(const PlanLock&) = delete;
    PlanLock& operator=(const PlanLock&) = delete;

private:
    int descriptor_;
};

struct SpoolerJob {
    int id;
    ipp_jstate_t state;
};

// Copies id and state out of the CUPS array so that it can be freed here; the 0 asks for the jobs
// of all users, not only ours.
std::vector<SpoolerJob> spoolerJobs(const std::string& queue, int which)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, which);
    if (count < 0)
        throw std::runtime_error("O spooler não informou os trabalhos da fila " + queue + ": " + cupsLastErrorString());
    std::vector<SpoolerJob> result;
    result.reserve(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index)
        result.push_back({ jobs[index].id, jobs[index].state });
    cupsFreeJobs(count, jobs);
    return result;
}

struct KeptJob {
    int sequence;
    bool printed;
    std::filesystem::path path;
};

// A kept job's name is its sequence number and how it ended, "0007-falha";
// the backend writes under a name starting with a dot until the bytes are
// all there.
std::optional<KeptJob> keptJobOf(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    const size_t dash = name.find('-');
    // A dash at position 0 would leave no digits for std::stoi. "0007-falha" has its dash at 4 and
    // four digits before it; ".0007-ok" is turned away by its dot.
    if (dash == 0 || dash == std::string::npos
        || !std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dash),
            [](char character) { return character >= '0' && character <= '9'; }))
        return std::nullopt;
    const std::string outcome = name.substr(dash + 1);
    if (outcome != "ok" && outcome != "falha")
        return std::nullopt;
    return KeptJob { std::stoi(name.substr(0, dash)), outcome == "ok", path };
}

std::vector<KeptJob> keptJobs(const std::string& folder)
{
    std::vector<KeptJob> kept;
    std::error_code missing;
    // With the error code given, a folder that does not exist yet reads as empty instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder) / jobsFolder, missing)) {
        if (auto job = keptJobOf(entry.path()))
            kept.push_back(std::move(*job));
    }
    // Directory order is unspecified. mark() relies on the highest sequence being last, and
    // jobsSinceMark() on the printing order.
    std::sort(kept.begin(), kept.end(), [](const KeptJob& a, const KeptJob& b) { return a.sequence < b.sequence; });
    return kept;
}

std::string bytesOf(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw std::runtime_error("Não foi possível ler o trabalho guardado " + path.string());
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

} // namespace

FaultyPrinter::FaultyPrinter(std::string queue, std::string folder)
    : queue_(std::move(queue))
    , folder_(std::move(folder))
{
}

std::optional<FaultyPrinter> FaultyPrinter::fromEnvironment()
{
    std::string queue = environment("TEF_TEST_FAULT_QUEUE");
    std::string folder = environment("TEF_TEST_FAULT_DIR");
    if (queue.empty() || folder.empty())
        return std::nullopt;
    return FaultyPrinter(std::move(queue), std::move(folder));
}

void FaultyPrinter::plan(const std::vector<bool>& outcomes)
{
    // One line per job: { false, true } becomes "falha" and then "ok". An empty vector leaves an
    // empty plan.
    std::string text;
    for (const bool prints : outcomes)
        text += prints ? "ok\n" : "falha\n";

    const std::filesystem::path folder(folder_);
    // Held until the function returns, so it covers both the writing and the rename.
    const PlanLock lock((folder / lockFile).string());
    // Written beside the plan, on the same file system, so that the rename swaps it in whole.
    const std::filesystem::path written = folder / (std::string(planFile) + ".novo");
    {
        std::ofstream stream(written, std::ios::binary | std::ios::trunc);
        stream << text;
        // Closed before the test, as buffered bytes may fail only when they are flushed.
        stream.close();
        if (!stream)
            throw std::runtime_error("Não foi possível escrever o plano de falhas " + written.string());
    }
    std::error_code error;
    std::filesystem::rename(written, folder / planFile, error);
    if (error)
        throw std::runtime_error("Não foi possível trocar o plano de falhas em " + folder_ + ": " + error.message());
}

void FaultyPrinter::mark()
{
    const std::vector<KeptJob> kept = keptJobs(folder_);
    markedSequence_ = kept.empty() ? 0 : kept.back().sequence;
    // The highest id is searched for, whatever order CUPS lists them in. A job still active now
    // gets an id within the mark, but if its file is kept later it is numbered past
    // markedSequence_: it is then returned without being counted as ended.
    markedJob_ = 0;
    for (const SpoolerJob& job : spoolerJobs(queue_, CUPS_WHICHJOBS_ALL))
        markedJob_ = std::max(markedJob_, job.id);
}

std::vector<FaultyPrinter::Job> FaultyPrinter::jobsSinceMark(std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    size_t pending = 0;
    size_t ended = 0;
    size_t keptCount = 0;
    for (;;) {
        pending = spoolerJobs(queue_, CUPS_WHICHJOBS_ACTIVE).size();
        if (pending == 0) {
            // Listed before the kept files: a job ended here has its bytes
            // kept already, as the backend keeps them before it exits.
            ended = 0;
            for (const SpoolerJob& job : spoolerJobs(queue_, CUPS_WHICHJOBS_COMPLETED)) {
                // The list also holds cancelled jobs. They are not counted, since a job can be
                // cancelled before the backend receives it.
                if (job.id > markedJob_ && (job.state == IPP_JSTATE_COMPLETED || job.state == IPP_JSTATE_ABORTED))
                    ++ended;
            }
            std::vector<KeptJob> kept = keptJobs(folder_);
            std::erase_if(kept, [this](const KeptJob& job) { return job.sequence <= markedSequence_; });
            keptCount = kept.size();
            // With 2 ended and 1 kept, the loop waits another round. With no job since the mark
            // both are 0 and an empty list returns at once, so the case must have sent its jobs
            // before this call.
            if (keptCount >= ended) {
                std::vector<Job> jobs;
                jobs.reserve(kept.size());
                for (const KeptJob& job : kept)
                    jobs.push_back({ job.sequence, job.printed, bytesOf(job.path) });
                return jobs;
            }
        }
        // Tested after a full look at the queue, so even a limit of zero gets one try.
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The last round's count tells a queue that is still busy from one whose kept files are short.
    if (pending > 0)
        throw std::runtime_error("A fila " + queue_ + " ainda tem " + std::to_string(pending)
            + " trabalho(s) por imprimir após " + std::to_string(limit.count()) + " s");
    throw std::runtime_error("A fila " + queue_ + " terminou " + std::to_string(ended) + " trabalho(s) desde a marca, "
        + "mas só " + std::to_string(keptCount) + " foram guardados em " + folder_ + " após "
        + std::to_string(limit.count()) + " s");
}

std::string FaultyPrinter::receiptSettings() const
{
    return "[cupom]\r\nprintername=" + queue_ + "\r\nstyle=csTextRaw\r\npaperwidth=40\r\npagecut=cpcNone\r\n";
}

} // namespace certifica
