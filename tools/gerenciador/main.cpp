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

#include "cashierWindow.h"
#include "endRequest.h"
#include "managerLoop.h"
#include "managerScript.h"
#include "programArguments.h"
#include "standInManager.h"

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments = standin::programArguments(argc, argv);
    if (arguments.size() < 3 || arguments.size() > 6) {
        std::fprintf(stderr,
            "Uso: teftarvik_gerenciador PASTA_REQUISICAO PASTA_RESPOSTA [ROTEIRO.json [REGISTRO [PASTA_TROCAS]]]\n");
        return 2;
    }
    try {
        const standin::Script script
            = arguments.size() >= 4 && !arguments[3].empty() ? standin::loadScript(arguments[3]) : standin::Script {};
        // A window only for a script that waits for the cashier: every other
        // run starts at once and needs no display.
        std::unique_ptr<standin::CashierWindow> cashierWindow
            = standin::needsCashierWindow(script) ? standin::openCashierWindow(argc, argv) : nullptr;
        standin::ManagerLoop loop;
        standin::StandInManager manager(arguments[1], arguments[2], script,
            arguments.size() >= 5 ? arguments[4] : std::string(), loop, cashierWindow.get(),
            arguments.size() == 6 ? arguments[5] : std::string());
        standin::watchEndRequests();
        std::printf("Gerenciador simulado atendendo em %s\n", arguments[1].c_str());
        std::fflush(stdout);
        loop.run(standin::endRequested, [&] {
            if (cashierWindow)
                cashierWindow->pump();
        });
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "teftarvik_gerenciador: %s\n", failure.what());
        return 1;
    }
}
