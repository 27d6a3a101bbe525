// The terminal's start-up: the framework, the application folders, the
// theme, the main window and the event loop. The command of the command line
// runs on the main window's first activation.

#include "framework/libDialogs.h"
#include "framework/libFiles.h"
#include "framework/libInterface.h"
#include "framework/libInterfaceWindows.h"
#include "framework/liblog.h"
#include "platform/lcl/application.h"
#include "platform/lcl/qtText.h"
#include "platform/payment/simulatorScenario.h"
#include "terminal/formPrincipal.h"
#include "terminal/scriptedOperator.h"
#include "terminal/tefState.h"

#include <QApplication>
#include <QTimer>

#include <clocale>
#include <memory>

namespace {

TefArguments commandLine()
{
    const QStringList arguments = QCoreApplication::arguments();
    TefArguments result;
    for (qsizetype index = 1; index < arguments.size(); ++index)
        result.push_back(toStdString(arguments[index]));
    return result;
}

// An unattended run: the deployment's scenario names the operator's steps.
std::unique_ptr<ScriptedOperator> scriptedOperator()
{
    try {
        const std::optional<payment::Scenario> scenario
            = payment::loadDeploymentScenario(payment::loadDeploymentSettings());
        if (!scenario || scenario->operatorSteps.empty())
            return nullptr;
        auto robot = std::make_unique<ScriptedOperator>(scenario->operatorSteps);
        tef_state().messageShown
            = [operatorRobot = robot.get()](const std::string& text) { operatorRobot->messageShown(text); };
        return robot;
    } catch (const std::exception&) {
        // The client reports an unusable scenario when the command uses it.
        return nullptr;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Numbers on the command line follow the machine's notation.
    std::setlocale(LC_ALL, "");
    Application();
    dlg_installerrordisplay();

    file_initfolders();
    int_loadfile(int_processtheme());
    int_hookscreen(int_processtheme());

    tef_state().arguments = commandLine();
    const std::unique_ptr<ScriptedOperator> robot = scriptedOperator();

    TfrPrincipal principal;
    tef_state().principal = &principal;
    principal.Show();
    // Where no window manager activates windows (a bare virtual display),
    // the command still runs once, right after the window appears.
    QTimer::singleShot(0, [] { tef_dispatch(); });
    Application().Run();

    tef_state().principal = nullptr;
    tef_state().mensagem = nullptr;
    tef_state().configura = nullptr;
    return 0;
}
