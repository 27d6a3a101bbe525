// The terminal's start-up: the command line, the framework, the application
// folders, the theme, the main window and the event loop. The command of the
// command line runs on the main window's first activation.

#include "app/qtLog.h"
#include "app/withoutDisplay.h"
#include "framework/libControls.h"
#include "framework/libDialogs.h"
#include "framework/libFiles.h"
#include "framework/libInterface.h"
#include "framework/libInterfaceTheme.h"
#include "payment/deploymentSettings.h"
#include "payment/operatorScript.h"
#include "payment/paymentJournal.h"
#include "platform/lcl/application.h"
#include "platform/lcl/displayPlatform.h"
#include "platform/lcl/qtMessages.h"
#include "platform/lcl/qtText.h"
#include "platform/terminationRequest.h"
#include "terminal/formPrincipal.h"
#include "terminal/scriptedOperator.h"
#include "terminal/tefBase.h"
#include "terminal/tefCommandLine.h"
#include "terminal/tefDispatch.h"
#include "terminal/tefFolders.h"
#include "terminal/tefState.h"
#include "terminal/tefWindows.h"

#include <QApplication>
#include <QTimer>

#include <clocale>
#include <memory>
#include <optional>
#include <string>

namespace {

// How long a run that does nothing shows why before it ends.
constexpr int refusalMilliseconds = 2500;

// The arguments after the program's name, as Qt left them once it took its
// own options out.
TefArguments commandLine()
{
    const QStringList arguments = QCoreApplication::arguments();
    TefArguments result;
    for (qsizetype index = 1; index < arguments.size(); ++index)
        result.push_back(toStdString(arguments[index]));
    return result;
}

// The same before Qt exists, or while it starts, from the program's own
// arguments, which Qt edits in place as it takes its options out.
TefArguments commandLine(int argc, char** argv)
{
    TefArguments result;
    for (int index = 1; index < argc; ++index)
        result.push_back(argv[index]);
    return result;
}

// An unattended run: the deployment's scenario has an operator list (an
// empty one included). Read before anything can show a window, so that the
// robot answers an error of the start-up too; the scenario is only read.
std::unique_ptr<ScriptedOperator> scriptedOperator()
{
    try {
        const std::optional<payment::OperatorScript> script = payment::loadDeploymentOperatorScript();
        if (!script || !script->unattended)
            return nullptr;
        return std::make_unique<ScriptedOperator>(script->steps, script->stepTimeout, script->stepPause);
    } catch (const std::exception&) {
        // The client reports an unusable scenario when the command uses it.
        return nullptr;
    }
}

// Shows the operator why the run does nothing, for a moment, on the main
// window, and runs no command.
void tellWhyNothingIsDone(const std::string& text)
{
    tef_state().dispatched = true;
    TfrPrincipal principal;
    TefWindowOperator windows(principal);
    tef_setoperator(&windows);
    principal.Show();
    tef_message("ERRO", text, tmError);
    windows.pause(refusalMilliseconds);
    tef_setoperator(nullptr);
}

// A second copy on a base whose terminal is running (a double start by the
// PDV) touches none of the first one's files: it tells the operator, and
// whoever started it, and ends.
int tellAnotherCopyRuns()
{
    tef_tellintegrator(anotherCopyRunsMessage);
    tellWhyNothingIsDone(anotherCopyRunsMessage);
    return tefExitAlreadyRunning;
}

// A user the terminal's folders are closed to reads none of its settings:
// the windows keep the theme's defaults. Whoever started the program by hand
// reads the reason, with what to do, where they typed the command.
int tellFoldersRefused(const TefFolderRefusal& refusal)
{
    tef_tellintegrator(refusal.message + "\n" + refusal.details);
    int_hookscreen(int_processtheme());
    tellWhyNothingIsDone(refusal.message);
    return tefExitFoldersRefused;
}

} // namespace

int main(int argc, char* argv[])
{
    // What needs no window is answered before Qt starts, so that it works
    // without a display: the help, the version, a command line that names
    // no command. One that may hold Qt's own options waits until Qt took
    // them out.
    if (const TefArguments given = commandLine(argc, argv); !tef_mayholdsystemoptions(given)) {
        if (const std::optional<int> status = tef_answercommandline(given))
            return *status;
    }

    file_initfolders();
    // A window system that cannot start ends the run from inside Qt's
    // start, with the arguments as Qt left them.
    keepQtMessages([&argc, argv] { endWithoutDisplay(commandLine(argc, argv), displaySession(argc, argv)); });
    choosePreferredPlatform(argc, argv);
    LclApplication application(argc, argv);
    qtPlatformStarted();
    // Numbers on the command line follow the machine's notation.
    std::setlocale(LC_ALL, "");
    // From here a shutdown, Ctrl+C or a closed terminal ends the run the way
    // the operator's cancel does.
    platform::catchTerminationRequests();
    Application();
    dlg_installerrordisplay();
    // The screen editor opens to the word of this deployment.
    ctr_installeditorword(payment::screenEditorWord);

    tef_state().arguments = commandLine();
    // Qt's options taken out, anything but a known command does nothing and
    // ends at once: no window, no theme, no scenario read, no file of the
    // base touched.
    if (const std::optional<int> status = tef_answercommandline(tef_state().arguments))
        return *status;

    // Before anything reads the folders: an error in reading them would wait
    // for an operator's answer, with the scenario's robot unread too.
    if (const std::optional<TefFolderRefusal> refusal = tef_folderrefusal())
        return tellFoldersRefused(*refusal);

    const std::unique_ptr<ScriptedOperator> robot = scriptedOperator();
    int_loadfile(int_processtheme());
    int_hookscreen(int_processtheme());

    const TefBaseHold base = tef_holdbase();
    if (base.anotherCopyRuns)
        return tellAnotherCopyRuns();
    // The base is this run's: what Qt said so far, and says from now on,
    // goes to its log, and the run's first line in the journal names the
    // version.
    setQtMessageWriter(writeQtMessageToLog);
    payment::journalRunOfVersion(tef_version());

    TfrPrincipal principal;
    TefWindowOperator windows(principal);
    tef_setoperator(&windows);
    if (robot) {
        windows.messageShown
            = [operatorRobot = robot.get()](const std::string& text) { operatorRobot->messageShown(text); };
        windows.unattended = true;
    }

    principal.Show();
    // Where no window manager activates windows (a bare virtual display),
    // the command still runs once, right after the window appears.
    QTimer::singleShot(0, [] { tef_dispatch(); });
    Application().Run();

    tef_setoperator(nullptr);
    writeKeptQtMessages();
    return tef_state().exitStatus;
}
