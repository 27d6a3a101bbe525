#pragma once

#include "support/modalWindows.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The private spooler that scripts/spooler.sh starts for the test run, and
// its queues: tefraw (raw bytes captured into a file, shared), teffile (raw,
// on a local device file, not shared), tefpdf (PDF printer, the default) and
// tefoffice (an office printer on A4 paper with margins and no custom sizes,
// what it gets captured into a file) and teffalha (raw, failing the jobs a
// plan in its folder says, each job kept in that folder).
struct TestSpooler {
    std::string rawQueue;
    std::string rawCapture;
    std::string fileQueue;
    std::string fileCapture;
    std::string pdfQueue;
    std::string pdfFolder;
    std::string folder;
    std::string officeQueue;
    std::string officeCapture;
    std::string faultQueue;
    std::string faultFolder;
};

// The spooler, or why there is none (empty when there is one).
const TestSpooler& testSpooler();
std::string spoolerMissing();

// Skips the running test, saying why, when no spooler could be started.
#define REQUIRE_SPOOLER()                                                                                              \
    do {                                                                                                               \
        if (!spoolerMissing().empty())                                                                                 \
            GTEST_SKIP() << spoolerMissing();                                                                          \
    } while (false)

// Keeps the test processes that share the queues and their capture files
// (ctest runs tests in parallel) from printing at the same time, and those
// that compare printer lists from meeting a queue another test adds.
class SpoolerLock {
public:
    SpoolerLock();
    ~SpoolerLock();
    SpoolerLock(const SpoolerLock&) = delete;
    SpoolerLock& operator=(const SpoolerLock&) = delete;

private:
    int descriptor_ = -1;
};

// Jobs the queue has ever had, finished ones included.
int jobCount(const std::string& queue);
// Waits until the queue has no job left to print; false after 60 seconds.
bool waitUntilIdle(const std::string& queue);
// The value of an attribute of the queue's latest job as the spooler keeps
// it (what the job asked for, "media" say); empty when it has none.
std::string lastJobAttribute(const std::string& queue, const char* name);

std::string readBytes(const std::string& path);
void clearFile(const std::string& path);
std::vector<std::string> filesIn(const std::string& folder, const std::string& extension);

// What a shell command prints on its standard output.
std::string commandOutput(const std::string& command);

// Queues a person's answer to the next modal window: Return (accept) or
// Escape (cancel).
void answerWithKey(ModalAnswers& answers, bool accept);

// Whether one of the shown texts is that message.
bool wasShown(const ModalAnswers& answers, const std::string& message);
