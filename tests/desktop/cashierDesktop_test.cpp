// What a cashier sees on a real X desktop with a window manager: the PDV
// (a stand-in) has the keyboard and starts the real program with F5; at each
// step of an operation the window that holds the keyboard must be the one
// that asks the question, standing above every other window of the program
// and the PDV, wholly on the screen, with no window asking for attention;
// the answer is typed as real X key events. When the run ends the keyboard
// is back at the PDV. A picture of every step is kept in the build folder.

#include "desktop/x11Desktop.h"
#include "e2e/standInManager.h"
#include "e2e/terminalProcess.h"
#include "e2e/unattendedFlows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <unistd.h>

namespace {

// Far beyond what a step takes (a few hundred milliseconds), also for a
// sanitized build on a loaded machine.
constexpr int stepLimitMilliseconds = 20000;
constexpr int pollMilliseconds = 25;
// What the window needs to paint itself once it stands in front.
constexpr int paintMilliseconds = 250;

const std::string mainWindow = "Terminal PDV Tarvik";
const std::string pdvWindow = "PDV";

std::string windowManager()
{
    const char* name = std::getenv("TEF_WINDOW_MANAGER");
    return name && *name ? name : "desconhecido";
}

std::string approvedResponse()
{
    return R"({ "kind": 1, "approved": { "authorization": "654321", "control": "00000000042", "nsu": "4242",
        "brand": "VISA", "brandCode": 1, "acquirer": "REDE TESTE",
        "establishmentReceipt": "VIA DO ESTABELECIMENTO\nDEBITO R$ 10,00", "customerReceipt": "VIA DO CLIENTE\nDEBITO R$ 10,00" } })";
}

// Messages that keep the main window in front for a while (the terminal
// shows each for half a second), then what the scenario asks.
std::string paymentScenario(const std::string& asks = {})
{
    std::string responses = R"({ "message": "INSIRA OU PASSE OUTRO CARTÃO" }, { "message": "AGUARDE" })";
    if (!asks.empty())
        responses += ", " + asks;
    responses += ", " + approvedResponse();
    return scenarioJson({ { "iterate", "[" + responses + "]" } });
}

class CashierDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktop_.connected());
        QElapsedTimer waited;
        waited.start();
        while (!desktop_.windowManagerRuns() && waited.elapsed() < stepLimitMilliseconds)
            QThread::msleep(pollMilliseconds);
        ASSERT_TRUE(desktop_.windowManagerRuns()) << "no window manager on the display";
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        picturePrefix_ = QStringLiteral(TEF_PICTURES_DIR "/desktop/%1/%2-")
                             .arg(QString::fromStdString(windowManager()), QString::fromLatin1(test->name()));
        QDir pictures(QFileInfo(picturePrefix_).absolutePath());
        pictures.mkpath(QStringLiteral("."));
        // Only this run's steps stay, so that the folder shows what was seen.
        for (const QString& earlier :
            pictures.entryList({ QString::fromLatin1(test->name()) + QStringLiteral("-*.png") }, QDir::Files))
            pictures.remove(earlier);
        // The pictures of a shop's installation, so that the windows look
        // as the cashier sees them.
        std::filesystem::copy(TEF_ASSETS_IMAGES, till_.files().path("Imagens"));
        till_.writeValidSettings(false);
        till_.writeFileReceiptSettings();
    }

    void TearDown() override
    {
        if (pdv_) {
            // The stand-in and the terminal it started go together, so that
            // a terminal a failed step left up does not stand over the next
            // test's windows.
            ::kill(-static_cast<pid_t>(pdv_->processId()), SIGKILL);
            pdv_->waitForFinished();
        }
    }

    // The stand-in PDV opens, holds the keyboard, and F5 in it starts the
    // terminal with the command.
    void payAtThePdv(const std::vector<std::string>& command)
    {
        QStringList arguments { QString::fromStdString(till_.files().path("bin/teftarvik")) };
        for (const std::string& argument : command)
            arguments << QString::fromStdString(argument);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The tests' own default; the programs on this desktop use it.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        pdv_ = std::make_unique<QProcess>();
        pdv_->setProcessEnvironment(environment);
        pdv_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A process group of its own, which the terminal joins.
        pdv_->setChildProcessModifier([] { ::setpgid(0, 0); });
        pdv_->setWorkingDirectory(QString::fromStdString(till_.files().base()));
        pdv_->start(QStringLiteral(TEF_STANDIN_PDV), arguments);
        ASSERT_TRUE(pdv_->waitForStarted());
        ASSERT_TRUE(waitFor([&] { return desktop_.title(desktop_.keyboardWindow()) == pdvWindow; }))
            << "the PDV's window does not get the keyboard\n"
            << desktop_.describe();
        desktop_.pressKey("F5");
        ASSERT_TRUE(pdv_->waitForReadyRead(stepLimitMilliseconds) && pdv_->readLine().trimmed() == "started")
            << "the PDV did not start the terminal";
    }

    // Waits until a window with one of the titles, newly in front since the
    // last answer, holds the keyboard and stands as the cashier must see it;
    // keeps its picture. Returns the title found.
    std::string expectInFront(const std::set<std::string>& titles, const std::string& picture)
    {
        // After a step went wrong the rest of the operation cannot be
        // followed; the test ends with that step's description.
        if (HasFailure())
            return {};
        std::string why;
        const bool standing = waitFor([&] { return standsInFront(titles, why); });
        EXPECT_TRUE(standing) << "step " << step_ + 1 << " (" << picture << "): " << why << '\n' << desktop_.describe();
        if (!standing)
            return {};
        ++step_;
        QThread::msleep(paintMilliseconds);
        const QString name = picturePrefix_
            + QStringLiteral("%1-%2.png").arg(step_, 2, 10, QLatin1Char('0')).arg(QString::fromStdString(picture));
        EXPECT_TRUE(desktop_.picture().save(name)) << name.toStdString();
        inFront_ = desktop_.keyboardWindow();
        return desktop_.title(inFront_);
    }
    std::string expectInFront(const std::string& title, const std::string& picture)
    {
        return expectInFront(std::set<std::string> { title }, picture);
    }

    // The cashier's answer to the window in front: keys as typed.
    void answer(const std::vector<std::string>& keys, const std::string& text = {})
    {
        if (HasFailure())
            return;
        answered_ = inFront_;
        desktop_.typeText(text);
        for (const std::string& key : keys)
            desktop_.pressKey(key);
    }

    // The terminal ends by itself and the keyboard is the PDV's again.
    int expectRunEndsAtThePdv()
    {
        int status = -1;
        if (HasFailure())
            return status;
        if (pdv_->waitForReadyRead(stepLimitMilliseconds)) {
            const QByteArray line = pdv_->readLine().trimmed();
            if (line.startsWith("ended ") && line != "ended crashed")
                status = line.mid(6).toInt();
        }
        EXPECT_NE(status, -1) << "the terminal did not end by itself\n" << desktop_.describe();
        const bool keyboardBack = waitFor([&] { return desktop_.title(desktop_.keyboardWindow()) == pdvWindow; });
        EXPECT_TRUE(keyboardBack) << "the keyboard did not go back to the PDV\n" << desktop_.describe();
        return status;
    }

    // The point of a window's own area, in screen coordinates.
    QPoint inWindow(QPoint point) const { return desktop_.area(inFront_).topLeft() + point; }

    TerminalInstallation till_;
    X11Desktop desktop_;

private:
    template <typename Condition> static bool waitFor(Condition condition)
    {
        QElapsedTimer waited;
        waited.start();
        while (!condition()) {
            if (waited.elapsed() > stepLimitMilliseconds)
                return false;
            QThread::msleep(pollMilliseconds);
        }
        return true;
    }

    bool standsInFront(const std::set<std::string>& titles, std::string& why) const
    {
        const X11Desktop::Window keyboard = desktop_.keyboardWindow();
        const std::string title = desktop_.title(keyboard);
        if (!keyboard) {
            why = "no window holds the keyboard";
            return false;
        }
        if (!titles.contains(title) || keyboard == answered_) {
            why = "\"" + title + "\" holds the keyboard";
            return false;
        }
        if (desktop_.processId(keyboard) == pdv_->processId()) {
            why = "a window of the PDV holds the keyboard";
            return false;
        }
        const std::vector<X11Desktop::Window> stacking = desktop_.stacking();
        if (stacking.empty() || stacking.back() != keyboard) {
            why = "\"" + title + "\" holds the keyboard under another window";
            return false;
        }
        if (!desktop_.screen().contains(desktop_.frame(keyboard))) {
            why = "\"" + title + "\" is not wholly on the screen";
            return false;
        }
        for (X11Desktop::Window window : stacking) {
            if (desktop_.hasState(window, "_NET_WM_STATE_DEMANDS_ATTENTION")) {
                why = "\"" + desktop_.title(window) + "\" asks for attention";
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<QProcess> pdv_;
    QString picturePrefix_;
    int step_ = 0;
    X11Desktop::Window inFront_ = 0;
    X11Desktop::Window answered_ = 0;
};

TEST_F(CashierDesktop, APromptAndTheApprovalQuestionTakeTheKeysInFront)
{
    till_.writeScenario(paymentScenario(R"({ "parameter": "DIGITE OS 4 ÚLTIMOS DÍGITOS DO CARTÃO" })"));
    payAtThePdv({ "DEBITO", "1000" });

    expectInFront(mainWindow, "mensagem");
    expectInFront("Informação Solicitada", "ultimos-digitos");
    answer({ "Return" }, "1234");
    expectInFront("Transação Aprovada", "aprovada");
    answer({ "Return" });

    EXPECT_EQ(expectRunEndsAtThePdv(), 0);
    EXPECT_TRUE(isWholeApproval(till_.result().value_or(ResultKeys {})));
    // The digits went to the prompt, not to a window behind it.
    const std::vector<QJsonObject> parameters = till_.callsOf("SendParameter");
    ASSERT_EQ(parameters.size(), 1U);
    EXPECT_EQ(
        parameters.front().value(QStringLiteral("args")).toObject().value(QStringLiteral("answerLength")).toInt(), 4);
}

TEST_F(CashierDesktop, NaoAsksToMakeSureInFrontThenUndoes)
{
    till_.writeScenario(paymentScenario());
    payAtThePdv({ "DEBITO", "1000" });

    expectInFront(mainWindow, "mensagem");
    expectInFront("Transação Aprovada", "aprovada");
    answer({ "Escape" });
    expectInFront("Aviso", "cancelar-pagamento");
    answer({ "Return" });

    EXPECT_EQ(expectRunEndsAtThePdv(), 0);
    EXPECT_EQ(till_.result(), failedResult);
    EXPECT_EQ(till_.callsOf("UndoPayment").size(), 1U);
    EXPECT_TRUE(till_.callsOf("ConfirmPayment").empty());
}

TEST_F(CashierDesktop, ReimprimeAsksAgainInFront)
{
    till_.writeScenario(paymentScenario());
    payAtThePdv({ "DEBITO", "1000" });

    expectInFront("Transação Aprovada", "aprovada");
    answer({ "F2" });
    expectInFront("Transação Aprovada", "aprovada-de-novo");
    answer({ "Return" });

    EXPECT_EQ(expectRunEndsAtThePdv(), 0);
    // Only REIMPRIME opens the question again.
    EXPECT_TRUE(isWholeApproval(till_.result().value_or(ResultKeys {})));
}

TEST_F(CashierDesktop, TheReceiptsPrintDialogStandsInFront)
{
    REQUIRE_SPOOLER();
    CapturedReceipts receipts;
    till_.writeValidSettings(true);
    till_.files().write("Configura/cupom_teftarvik.ini",
        "[cupom]\r\nprintername=" + testSpooler().rawQueue + "\r\nstyle=csVisual\r\npaperwidth=80\r\n");
    till_.writeScenario(paymentScenario());
    payAtThePdv({ "DEBITO", "1000" });

    expectInFront("Imprimir", "imprimir-via-estabelecimento");
    answer({ "Return" });
    expectInFront("Imprimir", "imprimir-via-cliente");
    answer({ "Return" });
    expectInFront("Transação Aprovada", "aprovada");
    answer({ "Return" });

    EXPECT_EQ(expectRunEndsAtThePdv(), 0);
    EXPECT_EQ(occurrences(receipts.bytes(), "%PDF-"), 2U);
}

TEST_F(CashierDesktop, ThePreviewFillsTheScreenInFrontAndPrints)
{
    REQUIRE_SPOOLER();
    CapturedReceipts receipts;
    till_.files().write("Configura/cupom_teftarvik.ini",
        "[cupom]\r\nprintername=" + testSpooler().rawQueue + "\r\nstyle=csVisual\r\npaperwidth=80\r\npreview=1\r\n");
    till_.writeScenario(paymentScenario());
    payAtThePdv({ "DEBITO", "1000" });

    expectInFront("Relatório", "pre-visualizacao");
    // The print button is the seventh of the row under the title, each 70
    // pixels wide with 3 around it; a cashier clicks it.
    answer({});
    desktop_.click(inWindow(QPoint(3 + 6 * 76 + 35, 113)));
    expectInFront("Imprimir", "imprimir");
    answer({ "Return" });
    expectInFront("Relatório", "pre-visualizacao-depois");
    answer({ "Escape" });
    expectInFront("Transação Aprovada", "aprovada");
    answer({ "Return" });

    EXPECT_EQ(expectRunEndsAtThePdv(), 0);
    EXPECT_EQ(occurrences(receipts.bytes(), "%PDF-"), 1U);
}

TEST_F(CashierDesktop, TheReceiptSettingsStandOverTheConfiguration)
{
    payAtThePdv({ "CONFIGURA" });

    expectInFront(mainWindow, "configuracao");
    answer({ "F3" });
    expectInFront("Configuração de Cupom", "configuracao-cupom");
    answer({ "Escape" });
    expectInFront(mainWindow, "configuracao-depois");
    answer({ "Escape" });

    EXPECT_EQ(expectRunEndsAtThePdv(), 0);
}

TEST_F(CashierDesktop, AnErrorAtStartUpStandsInFront)
{
    // A theme that cannot be read: every setting read from it fails before
    // the main window opens.
    std::filesystem::create_directories(till_.files().path("Configura/tema.ini"));
    payAtThePdv({ "CONFIGURA" });

    expectInFront("Erro", "erro-tema");
    answer({ "Return" });
    while (expectInFront({ "Erro", mainWindow }, "depois-do-erro") == "Erro")
        answer({ "Return" });
    answer({ "Escape" });

    EXPECT_EQ(expectRunEndsAtThePdv(), 0);
}

TEST_F(CashierDesktop, ThePaymentManagersWindowIsNotCoveredAndTheApprovalComesBack)
{
    // A real manager talks to the cashier in windows of its own while the
    // terminal waits: they must stand in front, and the terminal's question
    // after them too.
    writeTefDialDeployment(till_);
    StandInManager manager(till_, R"({ "CRT": [ { "waitForCashier": true } ] })", true);
    payAtThePdv({ "DEBITO", "1000" });

    expectInFront("Gerenciador de Pagamento (simulado)", "gerenciador");
    answer({ "Return" });
    expectInFront("Transação Aprovada", "aprovada");
    answer({ "Return" });

    EXPECT_EQ(expectRunEndsAtThePdv(), 0);
    EXPECT_TRUE(isWholeApproval(till_.result().value_or(ResultKeys {})));
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "CRT", "CNF" }));
}

// The interactive TEF library asks inside the terminal's own process: its
// messages, its field and its yes/no question come in the terminal's
// windows, in front of the PDV, and take the cashier's keys.
TEST_F(CashierDesktop, TheInteractiveLibrarysQuestionsTakeTheKeysInFront)
{
    // The stand-in library as a shop installs it, with its script beside
    // it in CliSiTef.ini.
    const std::string library = till_.files().path("lib/clisitef/libclisitef.so");
    std::filesystem::create_directories(till_.files().path("lib/clisitef"));
    std::filesystem::copy_file(TEF_CLISITEF_STANDIN, library);
    till_.files().write("lib/clisitef/CliSiTef.ini", "[Simulador]\r\nRoteiro=roteiro.json\r\n");
    till_.files().write("lib/clisitef/roteiro.json", R"({ "log": "chamadas.log", "pendingFolder": "pendentes",
        "functions": { "2": { "steps": [
            { "command": 1, "text": "INSIRA OU PASSE O CARTAO" },
            { "command": 3, "text": "AGUARDE A AUTORIZACAO" },
            { "command": 30, "minimum": 4, "maximum": 4, "text": "Digite os 4 ultimos digitos do cartao" },
            { "command": 20, "text": "Confirma o pagamento?", "end": { "1": -2 } },
            { "command": 0, "fieldType": 133, "text": "{nsu}" }, { "command": 0, "fieldType": 134, "text": "{nsu}" },
            { "command": 0, "fieldType": 135, "text": "A{nsu}" }, { "command": 0, "fieldType": 132, "text": "20002" },
            { "command": 0, "fieldType": 156, "text": "REDE TESTE" },
            { "command": 0, "fieldType": 121, "text": "VIA DO CLIENTE" },
            { "command": 0, "fieldType": 122, "text": "VIA DO ESTABELECIMENTO" } ] } } })");
    till_.files().write("Configura/teftarvik_implantacao.ini",
        "[implantacao]\r\ncliente=clisitef\r\nclisitef_biblioteca=" + library
            + "\r\nclisitef_servidor=127.0.0.1\r\nclisitef_terminal=AA000001\r\n");
    payAtThePdv({ "DEBITO", "1000" });

    expectInFront(mainWindow, "mensagem-da-biblioteca");
    expectInFront("Informação Solicitada", "campo-da-biblioteca");
    answer({ "Return" }, "4321");
    expectInFront("Informação Solicitada", "sim-ou-nao-da-biblioteca");
    answer({ "Return" }, "s");
    expectInFront("Transação Aprovada", "aprovada");
    answer({ "Return" });

    EXPECT_EQ(expectRunEndsAtThePdv(), 0);
    EXPECT_TRUE(isWholeApproval(till_.result().value_or(ResultKeys {})));
    // The keys reached the library as its answers, and the sale was
    // confirmed.
    const std::string calls = till_.files().read("lib/clisitef/chamadas.log");
    EXPECT_NE(calls.find("continua\t30\t-1\t0\t4321\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("continua\t20\t-1\t0\t0\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("finaliza\t1\t"), std::string::npos) << calls;
}

// The operator robot's preview and e-mail steps end the same on a real
// desktop as on the offscreen platform.
TEST(RobotOnTheDesktop, PreviewMailAndPrintAsOffscreen)
{
    REQUIRE_SPOOLER();
    TerminalInstallation till;
    till.setPlatform("");
    expectPreviewMailAndPrint(till);
}

} // namespace
