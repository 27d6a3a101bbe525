/*
 * Builds the folder tree in which a case runs the terminal program, gives access to the files in
 * it, and runs the program there as a child process. The constructor must succeed first, since run
 * starts the program it placed in bin. While the child lives, run polls it, watching the time
 * limit and, if asked, the pending record on disk that tells when to simulate a power cut.
 */
#include "tools/certifica/caseInstallation.h"

#include "framework/iniDocument.h"
#include "terminal/tefPending.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace certifica {

namespace {

// The approval kept and not yet answered: from here a power cut leaves a
// payment that the next start must settle.
bool approvalKept(const CaseInstallation& installation)
{
    // The record is absent until the program writes it, so a missing file simply means not yet.
    const std::optional<std::string> record = installation.read(std::string("Configura/") + pendingFileName);
    return record && IniDocument::parse(*record).value("pendente", "estado") == "aprovada";
}

// A hard link where the folders share a file system (the program is large
// and every case has one), else a copy.
void placeProgram(const fs::path& from, const fs::path& to)
{
    // With an error code the failed link does not throw, and whatever the cause, the copy is
    // tried; a failure of the copy does throw.
    std::error_code linkError;
    fs::create_hard_link(from, to, linkError);
    if (linkError)
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

} // namespace

CaseInstallation::CaseInstallation(std::string folder, const std::string& source)
    : base_(std::move(folder))
{
    // path() only concatenates, so the base must end in a slash.
    if (base_.empty() || base_.back() != '/')
        base_ += '/';
    fs::create_directories(path("bin"));
    fs::create_directories(path("Configura"));
    fs::create_directories(path("Temp/runtime"));
    // The folder serves as XDG_RUNTIME_DIR, which must be accessible to its owner alone; replace
    // drops whatever the umask had granted others.
    fs::permissions(path("Temp/runtime"), fs::perms::owner_all, fs::perm_options::replace);
    const fs::path programs = fs::path(source) / "bin";
    if (!fs::exists(programs / "teftarvik"))
        throw std::runtime_error("Não há o programa " + (programs / "teftarvik").string() + " para homologar.");
    for (const fs::directory_entry& entry : fs::directory_iterator(programs))
        if (entry.is_regular_file())
            placeProgram(entry.path(), fs::path(path("bin")) / entry.path().filename());
}

bool CaseInstallation::exists(const std::string& relative) const
{
    return fs::exists(path(relative));
}

std::optional<std::string> CaseInstallation::read(const std::string& relative) const
{
    std::ifstream stream(path(relative), std::ios::binary);
    // A file that cannot be opened gives nothing, while an empty file gives an empty string;
    // callers tell the two apart.
    if (!stream)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

void CaseInstallation::write(const std::string& relative, const std::string& bytes) const
{
    const fs::path file = path(relative);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

void CaseInstallation::remove(const std::string& relative) const
{
    // Errors are swallowed, so removing a file that is not there is harmless.
    std::error_code ignored;
    fs::remove(path(relative), ignored);
}

ProgramRun CaseInstallation::run(const std::vector<std::string>& command, bool powerOffAtApproval, int limitSeconds,
    const std::function<void()>& whileRunning) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(path("Temp/runtime")));
    // Inserted last, so a variable set through setEnvironment wins over both the inherited one and
    // the runtime folder above.
    for (const auto& [name, value] : environment_)
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(base_));
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments;
    for (const std::string& part : command)
        arguments << QString::fromStdString(part);
    process.start(QString::fromStdString(path("bin/teftarvik")), arguments);

    ProgramRun run;
    if (!process.waitForStarted()) {
        // ended stays false and exitCode -1, so a program that never started is not mistaken for
        // one that finished.
        run.output = "O programa não pôde ser iniciado: " + process.errorString().toStdString();
        return run;
    }
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < limitSeconds * 1000LL) {
        if (powerOffAtApproval && approvalKept(*this)) {
            process.kill();
            run.poweredOff = true;
            break;
        }
        if (whileRunning)
            whileRunning();
        // This returns early if the program ends. The wait is 5 ms when something must be polled,
        // to catch the approval before it is answered, and 50 ms otherwise.
        process.waitForFinished(powerOffAtApproval || whileRunning ? 5 : 50);
    }
    if (run.poweredOff) {
        // kill only requests the end; waiting ensures the process is gone before its output and
        // files are read.
        process.waitForFinished();
    } else if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    } else {
        run.ended = true;
        // A crash has no meaningful exit code, so it is reported as -1.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    run.output = process.readAll().toStdString();
    return run;
}

} // namespace certifica
