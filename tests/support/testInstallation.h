#pragma once

#include <chrono>
#include <string>
#include <vector>

// A throw-away installation of the program in a temporary folder: the
// framework computes its folders from <base>/bin/teftarvik, so settings, logs
// and other files of a test land in <base> and vanish with it.
class TestInstallation {
public:
    TestInstallation();
    ~TestInstallation();
    TestInstallation(const TestInstallation&) = delete;
    TestInstallation& operator=(const TestInstallation&) = delete;

    const std::string& base() const { return base_; }
    std::string path(const std::string& relative) const { return base_ + relative; }
    // A folder of the installation as the framework names it: ending in the
    // system's separator.
    std::string folderPath(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    std::string read(const std::string& relative) const;
    void write(const std::string& relative, const std::string& bytes) const;
    // Names of the entries of a folder of the installation, sorted.
    std::vector<std::string> list(const std::string& relativeFolder) const;

    // The environment variable that hands a test's installation to the
    // processes it starts (tests/payment/childProcesses.h), which then make
    // none of their own.
    static constexpr const char* sharedBaseVariable = "TEF_TEST_INSTALLATION";
    // The base of the installation made last in this process.
    static const std::string& latestBase();

private:
    std::string base_;
    bool owned_ = true;
};

// Pins the framework's clock for the lifetime of the object (UTC; the tests
// run with TZ=UTC).
class FixedClock {
public:
    FixedClock(int year, int month, int day, int hour, int minute, int second);
    ~FixedClock();
};

// Collects what the framework would show in its error dialog.
class ShownErrors {
public:
    ShownErrors();
    ~ShownErrors();
    std::vector<std::string> texts;
};

// Drops the trace the earlier tests left behind, so that a test sees only
// its own trace lines.
void discardPendingTrace();
