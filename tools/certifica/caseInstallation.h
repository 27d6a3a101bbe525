#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A throw-away installation of the terminal for one case: the program (and
// what must sit beside it) taken from the installation under test, settings
// a shop would have, and the files it leaves, which become the case's
// evidence. The program finds its folders from its own path, so it is a
// copy (or a hard link), never a symbolic link.
namespace certifica {

struct ProgramRun {
    bool ended = false;
    int exitCode = -1;
    bool poweredOff = false;
    std::string output;
};

class CaseInstallation {
public:
    // Makes <folder> with bin/ holding the programs of <source>/bin.
    CaseInstallation(std::string folder, const std::string& source);

    const std::string& base() const { return base_; }
    std::string path(const std::string& relative) const { return base_ + relative; }
    bool exists(const std::string& relative) const;
    std::optional<std::string> read(const std::string& relative) const;
    void write(const std::string& relative, const std::string& bytes) const;
    void remove(const std::string& relative) const;

    // Variables of the program's environment over the kit's own.
    void setEnvironment(const std::string& name, const std::string& value) { environment_[name] = value; }

    // Runs bin/teftarvik with the command, as the PDV starts it, until it
    // ends or the limit passes (then it is killed). With powerOffAtApproval
    // the program is killed, as a power cut would end it, as soon as the
    // approval is kept on disk and before it is answered. While it runs,
    // whileRunning is called every few milliseconds.
    ProgramRun run(const std::vector<std::string>& command, bool powerOffAtApproval, int limitSeconds,
        const std::function<void()>& whileRunning = {}) const;

private:
    std::string base_;
    std::map<std::string, std::string> environment_;
};

} // namespace certifica
