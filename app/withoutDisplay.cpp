#include "app/withoutDisplay.h"

#include "app/qtLog.h"
#include "terminal/tefBase.h"
#include "terminal/tefCommandLine.h"
#include "terminal/tefDispatch.h"
#include "terminal/tefFolders.h"
#include "terminal/tefResult.h"
#include "terminal/tefState.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// What the window system was asked to open, in the words of the session.
std::string whatCouldNotOpen(const DisplaySession& session)
{
    const std::string& platform = session.chosenPlatform;
    if (platform.starts_with("wayland")) {
        const std::string display = session.waylandDisplay.empty() ? "wayland-0" : session.waylandDisplay;
        return "a tela \"" + display + "\" não pôde ser aberta";
    }
    if (!platform.empty() && !platform.starts_with("xcb"))
        return "a plataforma de janelas \"" + platform + "\" não pôde ser iniciada";
    if (session.x11Display.empty())
        return "nenhuma tela foi indicada (DISPLAY vazio)";
    return "a tela \"" + session.x11Display + "\" não pôde ser aberta";
}

int withoutDisplay(const TefArguments& arguments, const DisplaySession& session)
{
    if (const std::optional<int> status = tef_answercommandline(arguments))
        return *status;
    const std::string reason
        = "Não foi possível abrir as janelas do terminal: " + whatCouldNotOpen(session) + "; nada foi feito.";
    if (tef_hasoutcome(arguments)) {
        if (const std::optional<TefFolderRefusal> refusal = tef_folderrefusal()) {
            tef_tellintegrator(refusal->message + "\n" + refusal->details);
            return tefExitFoldersRefused;
        }
        // Held until the process ends.
        static TefBaseHold hold;
        hold = tef_holdbase();
        if (hold.anotherCopyRuns) {
            tef_tellintegrator(anotherCopyRunsMessage);
            return tefExitAlreadyRunning;
        }
        // What the window system said goes to the log, for support.
        setQtMessageWriter(writeQtMessageToLog);
        if (tef_resetresult())
            tef_outcomemessage(reason);
    }
    tef_tellintegrator(reason);
    const int status = tef_state().exitStatus;
    return status == tefExitNormal ? tefExitNoDisplay : status;
}

} // namespace

void endWithoutDisplay(const TefArguments& arguments, const DisplaySession& session)
{
    // The message file is written in the system's code page.
    std::setlocale(LC_ALL, "");
    const int status = withoutDisplay(arguments, session);
    std::fflush(nullptr);
    // Inside the failed start of the window system: nothing of the program
    // is to be torn down, only the process ended.
    std::_Exit(status);
}
