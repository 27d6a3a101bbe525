/*
 * Runs Chromium without a window on a page from the disk, to get back its DOM or a picture of it.
 * Both public functions go through runBrowser(), which finds the program, makes the file URL,
 * starts the browser with a temporary profile and throws on a failure or timeout. Each then checks
 * its own product, since a normal exit does not prove that a DOM or a picture was made.
 */
#include "headlessChromium.h"

#include "platform/qtText.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

// Applied to the start and to the run separately. The timeout message spells out the 30 s, so both
// have to change together.
constexpr int timeLimitMilliseconds = 30'000;

QString browserProgram()
{
    // An empty variable counts as unset. A path given here is not checked, so a wrong one shows up
    // when the start fails.
    if (const char* named = std::getenv("TEF_CHROMIUM"); named != nullptr && *named != '\0')
        return toQString(named);
    const QString found = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (found.isEmpty())
        throw std::runtime_error("Chromium is not installed: no chromium on PATH and TEF_CHROMIUM is not set "
                                 "(scripts/setup.sh installs it with the test packages)");
    return found;
}

QString fileUrl(const std::string& htmlFile)
{
    const std::filesystem::path absolute = std::filesystem::absolute(htmlFile);
    // Checked before the browser runs, because Chromium answers a missing file with an error page,
    // which has a DOM of its own.
    if (!std::filesystem::exists(absolute))
        throw std::runtime_error("no page to open: " + absolute.string());
    // Spaces and accents are percent-encoded, so "caso 1.html" becomes "caso%201.html" in the URL.
    return QUrl::fromLocalFile(toQString(absolute.string())).toString(QUrl::FullyEncoded);
}

// Runs the browser on the page with the extra arguments and returns what it
// wrote on its standard output.
std::string runBrowser(const QStringList& extra, const std::string& htmlFile)
{
    const QString program = browserProgram();
    const QString url = fileUrl(htmlFile);
    // A profile of the user's would carry its extensions, its cache and a
    // lock another browser may hold.
    QTemporaryDir profile;
    if (!profile.isValid())
        throw std::runtime_error("cannot make a temporary profile folder for Chromium");
    // The machine may have no network at all: these keep the browser from
    // reaching for it (updates, sync, QUIC probes) and stalling on it.
    QStringList arguments { QStringLiteral("--headless"), QStringLiteral("--disable-gpu"),
        QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
        QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.path() };
    // Chromium refuses to start its sandbox as root (a container's usual
    // user).
    if (geteuid() == 0)
        arguments << QStringLiteral("--no-sandbox");
    arguments << extra << url;

    // Declared after the profile, so the process object is gone before the temporary folder is
    // removed. The arguments go to the program without a shell and need no quoting.
    QProcess browser;
    browser.start(program, arguments);
    if (!browser.waitForStarted(timeLimitMilliseconds))
        throw std::runtime_error(
            "cannot start Chromium (" + toStdString(program) + "): " + toStdString(browser.errorString()));
    if (!browser.waitForFinished(timeLimitMilliseconds)) {
        browser.kill();
        // The kill only sends the signal; this second wait lets the process end and be collected
        // before its error output is read.
        browser.waitForFinished(5'000);
        throw std::runtime_error("Chromium did not finish within 30 s on " + toStdString(url)
            + "; it said: " + toStdString(QString::fromUtf8(browser.readAllStandardError())));
    }
    const std::string output = browser.readAllStandardOutput().toStdString();
    // The exit status is looked at first, since the exit code means nothing after a crash.
    if (browser.exitStatus() != QProcess::NormalExit || browser.exitCode() != 0)
        throw std::runtime_error("Chromium failed (exit code " + std::to_string(browser.exitCode()) + ") on "
            + toStdString(url) + "; it said: " + toStdString(QString::fromUtf8(browser.readAllStandardError())));
    return output;
}

} // namespace

std::string renderedDom(const std::string& htmlFile)
{
    std::string dom = runBrowser({ QStringLiteral("--dump-dom") }, htmlFile);
    if (dom.find("<html") == std::string::npos)
        throw std::runtime_error("Chromium gave no DOM for " + htmlFile);
    return dom;
}

void screenshot(const std::string& htmlFile, const std::string& pngFile, int width, int height)
{
    const std::filesystem::path target = std::filesystem::absolute(pngFile);
    std::error_code ignored;
    // An old picture would satisfy the check below even if the browser wrote nothing. The error
    // code takes the place of an exception when the file cannot be removed.
    std::filesystem::remove(target, ignored);
    runBrowser({ QStringLiteral("--hide-scrollbars"), QStringLiteral("--window-size=%1,%2").arg(width).arg(height),
                   QStringLiteral("--screenshot=") + toQString(target.string()) },
        htmlFile);
    if (!std::filesystem::exists(target))
        throw std::runtime_error("Chromium wrote no screenshot at " + target.string());
}
