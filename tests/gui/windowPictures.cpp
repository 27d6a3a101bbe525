// Saves pictures of the windows the operator meets, dressed by the
// program's theme in three colour styles, into the build folder, rendered
// offscreen, so that a person can look at them: the terminal's main window
// with a message, with an error and with the longest notice of an
// interrupted payment, the approval question, a prompt over the main
// window, the configuration window, the receipt settings dialog, each
// message box kind, every prompt, a form with every field kind and the
// progress window. As a test it also proves that each one renders.

#include "framework/libDialogs.h"
#include "framework/libForms.h"
#include "framework/libInifile.h"
#include "framework/libInterface.h"
#include "framework/libInterfaceTheme.h"
#include "framework/libReport.h"
#include "platform/lcl/application.h"
#include "support/modalWindows.h"
#include "support/testEnvironment.h"
#include "support/testInstallation.h"
#include "terminal/formConfigura.h"
#include "terminal/formMensagem.h"
#include "terminal/formPrincipal.h"
#include "terminal/tefApproval.h"
#include "terminal/tefOperator.h"
#include "terminal/tefState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>

#include <cstdio>

namespace {

const QString picturesRoot = QStringLiteral(TEF_PICTURES_DIR);
// Set by main for each style before any picture is taken; save reads it.
QString picturesFolder;
// Counts the files written, over all styles. The program's exit code depends on it.
int saved = 0;

// A picture that cannot be written is just not counted, and the shortfall shows at the end of
// main. Within a style each name must be used once, since a second picture would replace the first
// and still be counted.
void save(const QPixmap& picture, const QString& name)
{
    if (picture.save(picturesFolder + QLatin1Char('/') + name + QStringLiteral(".png")))
        ++saved;
}

// Lets the window paint and the theme dress it as it becomes active.
void settle()
{
    // Waits with the event loop running, so that pending paint and activation events are handled
    // before the picture is taken.
    QTest::qWait(30);
}

// Makes the answer to a modal window: type, let it paint, save, then press the key that ends it.
// The picture has to come before the key, as the window may be gone afterwards. The values are
// captured by copy because the action runs after this function has returned.
ModalAnswers::Action saveThen(const QString& name, Qt::Key key, const QString& typed = {})
{
    return [name, key, typed](QWidget* window) {
        if (!typed.isEmpty())
            typeText(window, typed);
        settle();
        save(window->grab(), name);
        pressKey(window, key);
    };
}

// The windows as they stand on the screen, the later ones over the earlier.
QPixmap screenOf(const std::vector<QWidget*>& windows)
{
    // Starts empty and grows to the smallest rectangle around all the frames. Its corner is taken
    // off each window's position below, so the picture begins at the first window and not at the
    // screen's edge.
    QRect area;
    for (const QWidget* window : windows)
        area |= window->frameGeometry();
    QPixmap picture(area.size());
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    for (QWidget* window : windows)
        painter.drawPixmap(window->frameGeometry().topLeft() - area.topLeft(), window->grab());
    return picture;
}

void copyPictures(const TestInstallation& installation)
{
    // The folder must exist first, as QFile::copy does not create it.
    QDir().mkpath(QString::fromStdString(installation.path("Imagens")));
    const QDir source(QStringLiteral(TEF_ASSETS_IMAGES));
    for (const QString& file : source.entryList({ QStringLiteral("*.png") }))
        QFile::copy(source.filePath(file), QString::fromStdString(installation.path("Imagens/")) + file);
}

// A main window that runs no command when it becomes active.
void showPrincipal(TfrPrincipal& principal)
{
    // Set before Show, because becoming active is what would start the command.
    tef_state().dispatched = true;
    principal.Show();
    // Missing the focus is reported but does not stop the run; the pictures are still taken and
    // counted.
    if (!QTest::qWaitForWindowActive(&principal))
        std::fprintf(stderr, "The main window did not become active: pictures without the focus\n");
}

void terminalWindows(ModalAnswers& answers)
{
    {
        // The block destroys this main window before the next one is made, so that the
        // configuration is shown in a fresh one.
        TfrPrincipal principal;
        showPrincipal(principal);
        tef_showmessage(principal, "PROCESSANDO", "INSIRA OU PASSE O CARTÃO", tmInformation);
        settle();
        save(principal.grab(), QStringLiteral("main-message"));

        tef_showmessage(
            principal, "ERRO", "Ocorreu um erro ao pagar no débito: \r\nCartão recusado pela operadora.", tmError);
        settle();
        save(principal.grab(), QStringLiteral("main-error"));

        tef_showmessage(principal, "TRANSAÇÃO ANTERIOR",
            "Não foi possível saber se o pagamento interrompido na operação anterior foi confirmado. Confira no "
            "relatório do provedor.\r\nBandeira: HIPERCARD CRÉDITO PARCELADO LOJA\r\nNSU: 12345678901234567890\r\n"
            "Valor: R$ 90.071.992.547.409,91\r\nNúmero de Controle: 98765432109876543210",
            tmInformation);
        settle();
        save(principal.grab(), QStringLiteral("main-notice"));

        std::string text;
        // The answer is handed over before the prompt opens, since dlg_inputstring does not return
        // until the prompt is closed. Capturing by reference is enough here, as the action runs
        // during that call, while principal still exists.
        answers.then([&](QWidget* window) {
            typeText(window, QStringLiteral("1234"));
            settle();
            save(screenOf({ &principal, window }), QStringLiteral("prompt-over-main"));
            pressKey(window, Qt::Key_Escape);
        });
        tef_showmessage(principal, "PROCESSANDO", "DIGITE OS 4 ÚLTIMOS DÍGITOS DO CARTÃO", tmInformation);
        dlg_inputstring("PROCESSANDO", "DIGITE OS 4 ÚLTIMOS DÍGITOS DO CARTÃO", "", text);
    }
    {
        TfrPrincipal principal;
        showPrincipal(principal);
        tef_showconfig(principal);
        settle();
        save(principal.grab(), QStringLiteral("configuration"));
    }

    answers.then(saveThen(QStringLiteral("approval"), Qt::Key_Escape));
    tef_approval();

    TVJReportCupom cupom;
    // Names the file of settings before the dialog that works on it is opened.
    cupom.inifile = "cupom_teftarvik.ini";
    answers.then(saveThen(QStringLiteral("receipt-settings"), Qt::Key_Escape));
    cupom.cupom_config();
}

void messageBoxes(ModalAnswers& answers)
{
    // Here and in the functions below, an answer is registered right before the call it belongs
    // to. Without one the modal window would wait for a key that does not come.
    answers.then(saveThen(QStringLiteral("dialog-information"), Qt::Key_Return));
    dlg_information("Transação aprovada!\r\nRetire o cartão.");
    answers.then(saveThen(QStringLiteral("dialog-warning"), Qt::Key_Return));
    dlg_warning("A impressora não respondeu. Verifique o papel.");
    answers.then(saveThen(QStringLiteral("dialog-error"), Qt::Key_Return));
    dlg_error("Erro em \"ini_savestring\": Não foi possível gravar o arquivo \"teftarvik.ini\"");
    answers.then(saveThen(QStringLiteral("dialog-confirmation"), Qt::Key_Escape));
    dlg_dialog("Deseja cancelar a venda?", dkConfirmation, dbYes | dbNo);
    answers.then(saveThen(QStringLiteral("dialog-yesno"), Qt::Key_Return));
    dlg_yesno("O cupom foi impresso corretamente?");
}

void prompts(ModalAnswers& answers)
{
    // The prompts need somewhere to put their results, but nothing reads them: the pictures are
    // what counts.
    double amount = 0;
    int number = 0;
    std::string text;
    answers.then(saveThen(QStringLiteral("prompt-float"), Qt::Key_Return));
    dlg_inputfloat("RECARGA", "Valor da recarga:", amount, 12.5);
    answers.then(saveThen(QStringLiteral("prompt-integer"), Qt::Key_Return, QStringLiteral("3")));
    dlg_inputinteger("PARCELAS", "Quantidade de parcelas:", 1, number);
    answers.then(saveThen(QStringLiteral("prompt-string"), Qt::Key_Return));
    dlg_inputstring("CLIENTE", "Nome do cliente:", "Maria da Conceição", text);
    // A payment library's question comes with its hints on lines of their
    // own; the field stays in sight under them.
    answers.then(saveThen(QStringLiteral("prompt-lines"), Qt::Key_Return, QStringLiteral("2")));
    dlg_inputstring("INFORMAÇÃO SOLICITADA",
        "Selecione a forma de pagamento\r\n1 - A vista\r\n2 - Parcelado pela loja\r\n3 - Parcelado pelo "
        "emissor\r\n(digite o número da opção)",
        "", text);
    answers.then(saveThen(QStringLiteral("prompt-password"), Qt::Key_Return, QStringLiteral("1234")));
    dlg_inputpassword("SENHA", "Digite a senha do supervisor:", "", text);
    answers.then(saveThen(QStringLiteral("prompt-combo"), Qt::Key_Return));
    dlg_inputcombo("OPERADORA", "Escolha a operadora:", "CLARO", "VIVO\r\nCLARO\r\nTIM\r\nOI", text, false);
}

void builtWindows(ModalAnswers& answers)
{
    TVJForm form;
    form.form_start("formulário de exemplo", 500, 350, true, false, true);
    form.form_fillbuttons({ fbSave, fbCancel }, { VK_F2, VK_ESCAPE }, false);
    form.form_addcombo("cbprinter", "Impressora:", "PDF\r\nBalcao", "PDF", true, fpLeftHalf);
    form.form_addcombo(
        "cbstyle", "Formato Impressão:", "csTextDirect\r\ncsTextRaw\r\ncsVisual", "csVisual", false, fpRightHalf);
    form.form_addedit("edwidth", "Largura Cupom:", "74", fpLeftHalf, eoDigitsOnly);
    form.form_addedit("edleft", "Margem Esquerda:", "1", fpRightHalf, eoDigitsOnly);
    form.form_addcheck("ckbreak", "Quebrar página (formato visual)", true, fpLeftHalf);
    form.form_addcheck("ckpreview", "Pré-visualizar (formato visual)", false, fpRightHalf);
    form.form_addmemo("mmobs", "Observações:", "Primeira linha\r\nSegunda linha", fpFull);
    answers.then(saveThen(QStringLiteral("form-fields"), Qt::Key_Escape));
    // Returns once the queued answer has saved the picture and pressed Escape, so the fields must
    // all have been added by now.
    form.form_show();
    form.form_finish();

    // Not modal, so no answer is queued: the window is brought to step 6 of 10, painted and saved
    // from here, before prg_finish ends it.
    TVJFormProgress progress;
    progress.prg_start("imprimindo", true, 10);
    progress.prg_progress("Imprimindo a via do cliente...", 6);
    settle();
    save(progress.Form->Form->grab(), QStringLiteral("progress"));
    progress.prg_finish();
}

// The sum of 7 from terminalWindows, 5 from messageBoxes, 6 from prompts and 2 from builtWindows.
// Adding or removing a picture means changing this number, or main reports failure.
constexpr int picturesPerStyle = 20;

} // namespace

// Prepares one application, installation and theme, then goes through the same four groups of
// windows once per style. The windows find their style through the process's theme, which is
// reloaded at the start of each round.
int main(int argc, char** argv)
{
    // Comes before the application is built, because Qt chooses its platform while constructing
    // it.
    setTestEnvironment();
    LclApplication application(argc, argv);
    TestInstallation installation;
    copyPictures(installation);
    ModalAnswers answers;
    int_hookscreen(int_processtheme());

    const char* const styles[] = { "tcsGelo", "tcsCorPlana", "tcsEscuro" };
    for (const char* style : styles) {
        picturesFolder = picturesRoot + QLatin1Char('/') + QLatin1String(style);
        QDir().mkpath(picturesFolder);
        // The style is written to the theme's file and then loaded from it, in this order; loading
        // first would dress the windows in the style of the round before.
        ini_savestring("tema.ini", "tema", "themecolorstyle", style);
        int_loadfile(int_processtheme());

        terminalWindows(answers);
        messageBoxes(answers);
        prompts(answers);
        builtWindows(answers);
    }

    std::printf("%d pictures in %s\n", saved, qPrintable(picturesRoot));
    // Succeeds when the count is exact: 20 pictures in 3 styles make 60. One that failed to save,
    // or one too many, gives exit code 1.
    return saved == picturesPerStyle * static_cast<int>(std::size(styles)) ? 0 : 1;
}
