// A stand-in payment manager that speaks the TEF Dial file protocol, for
// trying a point-of-sale program (and this terminal with "cliente=tefdial")
// without a real manager, a card or a PIN pad. No money moves.
//
//   teftarvik_gerenciador REQUEST_FOLDER RESPONSE_FOLDER [SCRIPT.json [REGISTER]]
//
// It runs until it is ended (Ctrl+C). The script says how it answers (see
// managerScript.h and the README); without one it acknowledges everything
// and approves every sale and cancellation. REGISTER gets every request it
// took, one JSON object a line; one that breaks the protocol's layout is
// told on the standard error, recorded with its fault and not answered.

#include "managerScript.h"
#include "standInManager.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

namespace {

void endOnSignal(int)
{
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char* argv[])
{
    // A manager runs without a display too (a server, a test): its window
    // then goes nowhere.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3 || arguments.size() > 5) {
        std::fprintf(stderr, "Uso: teftarvik_gerenciador PASTA_REQUISICAO PASTA_RESPOSTA [ROTEIRO.json [REGISTRO]]\n");
        return 2;
    }
    try {
        const standin::Script script = arguments.size() >= 4 && !arguments[3].isEmpty()
            ? standin::loadScript(arguments[3].toStdString())
            : standin::Script {};
        standin::StandInManager manager(arguments[1].toStdString(), arguments[2].toStdString(), script,
            arguments.size() == 5 ? arguments[4].toStdString() : std::string());
        std::signal(SIGTERM, endOnSignal);
        std::signal(SIGINT, endOnSignal);
        std::printf("Gerenciador simulado atendendo em %s\n", arguments[1].toLocal8Bit().constData());
        std::fflush(stdout);
        return QApplication::exec();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "teftarvik_gerenciador: %s\n", failure.what());
        return 1;
    }
}
