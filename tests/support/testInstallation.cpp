#include "support/testInstallation.h"

#include "framework/libFiles.h"
#include "framework/liblog.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string latest;

} // namespace

const std::string& TestInstallation::latestBase()
{
    return latest;
}

TestInstallation::TestInstallation()
{
    if (const char* shared = std::getenv(sharedBaseVariable))
        base_ = shared;
    // A handed installation belongs to the process that made it, which
    // still reads it once this one has ended.
    owned_ = base_.empty();
    // A name of its own, made the same way on every system (Windows has no
    // mkdtemp); written with '/', which Windows takes as well.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && base_.empty(); ++attempt) {
        const fs::path folder = fs::temp_directory_path() / ("teftarvik-test-" + std::to_string(random()));
        if (fs::create_directory(folder))
            base_ = folder.generic_string() + "/";
    }
    if (base_.empty())
        throw std::runtime_error("cannot create a temporary folder");
    latest = base_;
    file_setprogramfile(base_ + "bin/teftarvik");
    file_initfolders();
}

TestInstallation::~TestInstallation()
{
    if (owned_) {
        std::error_code ignored;
        fs::permissions(base_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(base_, ignored);
    }
    file_setprogramfile({});
    file_initfolders();
}

std::string TestInstallation::folderPath(const std::string& relative) const
{
    return path(relative) + static_cast<char>(fs::path::preferred_separator);
}

bool TestInstallation::exists(const std::string& relative) const
{
    return fs::exists(path(relative));
}

std::string TestInstallation::read(const std::string& relative) const
{
    std::ifstream stream(path(relative), std::ios::binary);
    // The failure is recorded but does not end the test; the caller then gets an empty string.
    if (!stream)
        ADD_FAILURE() << "cannot read " << relative;
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

void TestInstallation::write(const std::string& relative, const std::string& bytes) const
{
    const fs::path file = path(relative);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::string> TestInstallation::list(const std::string& relativeFolder) const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path(relativeFolder)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

FixedClock::FixedClock(int year, int month, int day, int hour, int minute, int second)
{
    using namespace std::chrono;
    const auto date = sys_days(std::chrono::year(year) / month / day);
    const auto time = date + hours(hour) + minutes(minute) + seconds(second);
    // The source keeps its own copy of the time, as the constructor's locals are gone when the
    // clock is read.
    platform::setClockSource([time] { return time_point_cast<system_clock::duration>(time); });
}

FixedClock::~FixedClock()
{
    platform::setClockSource({});
}

ShownErrors::ShownErrors()
{
    log_setdisplay([this](const std::string& text) { texts.push_back(text); });
}

ShownErrors::~ShownErrors()
{
    log_setdisplay({});
}

void discardPendingTrace()
{
    // Any log write consumes the trace; a folder that does not exist makes
    // this one fail quietly, as nothing is shown without a display.
    log_writefile("log_descarte.txt", "descarte", false);
}
