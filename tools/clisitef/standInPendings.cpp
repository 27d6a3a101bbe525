#include "standInPendings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t finishedKept = 500;

// A PDV's texts are its own; a tab or a line end in one would break the line
// it is kept on.
std::string flat(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return out;
}

void makeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            throw std::runtime_error("não cria a pasta " + part + ": " + std::strerror(errno));
        }
        if (slash == std::string::npos) {
            return;
        }
    }
}

} // namespace

StandInPendings::StandInPendings(std::string folder)
    : folder_(std::move(folder))
{
}

std::string StandInPendings::path() const
{
    return folder_ + "/pendentes.txt";
}

std::vector<StandInPending> StandInPendings::all() const
{
    std::vector<StandInPending> pendings;
    std::ifstream file(path());
    std::string line;
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::string field;
        std::istringstream split(line);
        while (std::getline(split, field, '\t')) {
            fields.push_back(field);
        }
        if (fields.size() != 7 || fields[0].size() != 1) {
            continue;
        }
        StandInPending pending;
        pending.state = fields[0][0];
        pending.coupon = fields[1];
        pending.date = fields[2];
        pending.time = fields[3];
        pending.function = std::atoi(fields[4].c_str());
        pending.value = fields[5];
        pending.nsu = fields[6];
        pendings.push_back(std::move(pending));
    }
    return pendings;
}

void StandInPendings::write(const std::vector<StandInPending>& pendings) const
{
    makeFolders(folder_);
    const std::string temporary = path() + ".novo";
    {
        std::ofstream file(temporary, std::ios::trunc);
        for (const StandInPending& pending : pendings) {
            file << pending.state << '\t' << flat(pending.coupon) << '\t' << flat(pending.date) << '\t'
                 << flat(pending.time) << '\t' << pending.function << '\t' << flat(pending.value) << '\t'
                 << flat(pending.nsu) << '\n';
        }
        file.flush();
        if (!file) {
            throw std::runtime_error("não grava " + temporary);
        }
    }
    // The approval is what a crash must not lose: on disk before the PDV
    // hears of it.
    const int descriptor = ::open(temporary.c_str(), O_RDONLY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
    if (std::rename(temporary.c_str(), path().c_str()) != 0) {
        throw std::runtime_error("não grava " + path() + ": " + std::strerror(errno));
    }
}

void StandInPendings::add(const StandInPending& pending)
{
    std::vector<StandInPending> pendings = all();
    pendings.push_back(pending);
    write(pendings);
}

int StandInPendings::finish(const std::string& coupon, const std::string& date, bool confirm)
{
    std::vector<StandInPending> pendings = all();
    int finished = 0;
    for (StandInPending& pending : pendings) {
        if (pending.state == 'P' && pending.coupon == flat(coupon) && pending.date == flat(date)) {
            pending.state = confirm ? 'C' : 'D';
            ++finished;
        }
    }
    if (finished == 0) {
        return 0;
    }
    size_t finishedCount = 0;
    for (const StandInPending& pending : pendings) {
        finishedCount += pending.state != 'P' ? 1 : 0;
    }
    for (auto it = pendings.begin(); it != pendings.end() && finishedCount > finishedKept;) {
        if (it->state != 'P') {
            it = pendings.erase(it);
            --finishedCount;
        } else {
            ++it;
        }
    }
    write(pendings);
    return finished;
}

int StandInPendings::pendingCount(const std::string& coupon, const std::string& date) const
{
    int count = 0;
    bool known = false;
    for (const StandInPending& pending : all()) {
        if (pending.coupon == flat(coupon) && pending.date == flat(date)) {
            known = true;
            count += pending.state == 'P' ? 1 : 0;
        }
    }
    return known ? count : -1;
}

int StandInPendings::nextNumber() const
{
    int highest = 0;
    for (const StandInPending& pending : all()) {
        highest = std::max(highest, std::atoi(pending.nsu.c_str()));
    }
    return highest + 1;
}
