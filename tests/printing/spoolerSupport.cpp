/*
 * Gives the printing tests their view of the private spooler: queue names from the environment, a
 * lock between test processes, job queries through CUPS, and small helpers for files, commands and
 * modal windows. A test normally checks spoolerMissing first, takes a SpoolerLock, prints, and
 * waits for the queue to become idle before it reads a capture.
 */
#include "spoolerSupport.h"

#include <QWidget>

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// An unset variable reads as empty, since a std::string must not be built from a null pointer.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The 0 asks for the jobs of all users, not just the caller's.
int countJobs(const std::string& queue, int which)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, which);
    cupsFreeJobs(count, jobs);
    return count;
}

} // namespace

const TestSpooler& testSpooler()
{
    // Read once, on the first call. The values follow the member order of TestSpooler; as all are
    // strings, a swapped pair would still compile.
    static const TestSpooler spooler { environment("TEF_TEST_RAW_QUEUE"), environment("TEF_TEST_RAW_CAPTURE"),
        environment("TEF_TEST_FILE_QUEUE"), environment("TEF_TEST_FILE_CAPTURE"), environment("TEF_TEST_PDF_QUEUE"),
        environment("TEF_TEST_PDF_FOLDER"), environment("TEF_TEST_SPOOLER_DIR"), environment("TEF_TEST_OFFICE_QUEUE"),
        environment("TEF_TEST_OFFICE_CAPTURE"), environment("TEF_TEST_FAULT_QUEUE"),
        environment("TEF_TEST_FAULT_DIR") };
    return spooler;
}

std::string spoolerMissing()
{
    const std::string reason = environment("TEF_TEST_SPOOLER_UNAVAILABLE");
    if (!reason.empty())
        return "sem spooler de teste: " + reason;
    if (testSpooler().rawQueue.empty() || testSpooler().folder.empty())
        return "sem spooler de teste: rode scripts/test.sh, ou carregue scripts/spooler.sh e chame spooler_start "
               "antes do ctest";
    return {};
}

SpoolerLock::SpoolerLock()
{
    if (testSpooler().folder.empty())
        return;
    // O_CLOEXEC keeps commands run by the tests from inheriting the descriptor, which would hold
    // the lock after this process closes it.
    descriptor_ = ::open((testSpooler().folder + "/tests.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Blocks until the other holder lets go. The kernel drops the lock when a process dies, so a
    // crashed test leaves none behind.
    if (descriptor_ >= 0)
        ::flock(descriptor_, LOCK_EX);
}

SpoolerLock::~SpoolerLock()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

int jobCount(const std::string& queue)
{
    return countJobs(queue, CUPS_WHICHJOBS_ALL);
}

bool waitUntilIdle(const std::string& queue)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (countJobs(queue, CUPS_WHICHJOBS_ACTIVE) > 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string lastJobAttribute(const std::string& queue, const char* name)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    // Job ids start at 1, so 0 stands for no job. The highest id is taken as the latest, whatever
    // order the list has.
    int latest = 0;
    for (int index = 0; index < count; ++index)
        latest = std::max(latest, jobs[index].id);
    cupsFreeJobs(count, jobs);
    if (latest == 0)
        return {};
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", latest);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, name);
    // cupsDoRequest frees the request itself, so only the response is deleted below.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::string value;
    // IPP_TAG_ZERO accepts a value of whatever type, and ippAttributeString then writes it as
    // text.
    if (ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
        char text[1024];
        ippAttributeString(attribute, text, sizeof text);
        value = text;
    }
    ippDelete(response);
    return value;
}

std::string readBytes(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

void clearFile(const std::string& path)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc);
}

// The extension includes its dot. A folder that cannot be opened gives an empty list, and the
// order is unspecified.
std::vector<std::string> filesIn(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        if (entry.path().extension() == extension)
            files.push_back(entry.path().string());
    }
    return files;
}

std::string commandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t read = 0;
        // Appending by length keeps zero bytes in the output.
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, read);
        ::pclose(pipe);
    }
    return output;
}

void answerWithKey(ModalAnswers& answers, bool accept)
{
    // The flag is captured by value because the action runs later, when the window appears.
    answers.then([accept](QWidget* window) { pressKey(window, accept ? Qt::Key_Return : Qt::Key_Escape); });
}

bool wasShown(const ModalAnswers& answers, const std::string& message)
{
    const auto& texts = answers.shownTexts();
    // The whole text must match; a part of a caption does not count.
    return std::find(texts.begin(), texts.end(), message) != texts.end();
}
