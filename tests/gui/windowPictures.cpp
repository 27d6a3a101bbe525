// Saves a picture of each kind of built window (message boxes, prompts, a
// form with every field kind, the progress window) into the build folder,
// rendered offscreen, so that a person can look at them.

#include "framework/libDialogs.h"
#include "framework/libForms.h"
#include "platform/lcl/application.h"
#include "support/modalWindows.h"
#include "support/testEnvironment.h"
#include "support/testInstallation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdio>

namespace {

const QString picturesFolder = QStringLiteral(TEF_PICTURES_DIR);
int saved = 0;

ModalAnswers::Action saveThen(const QString& name, Qt::Key key, const QString& typed = {})
{
    return [name, key, typed](QWidget* window) {
        if (!typed.isEmpty())
            typeText(window, typed);
        QTest::qWait(20);
        if (window->grab().save(picturesFolder + QLatin1Char('/') + name + QStringLiteral(".png")))
            ++saved;
        pressKey(window, key);
    };
}

void copyPictures(const TestInstallation& installation)
{
    QDir().mkpath(QString::fromStdString(installation.path("Imagens")));
    const QDir source(QStringLiteral(TEF_ASSETS_IMAGES));
    for (const QString& file : source.entryList({ QStringLiteral("*.png") }))
        QFile::copy(source.filePath(file), QString::fromStdString(installation.path("Imagens/")) + file);
}

} // namespace

int main(int argc, char** argv)
{
    setTestEnvironment();
    LclApplication application(argc, argv);
    QDir().mkpath(picturesFolder);
    TestInstallation installation;
    copyPictures(installation);
    ModalAnswers answers;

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

    double amount = 0;
    int number = 0;
    std::string text;
    answers.then(saveThen(QStringLiteral("prompt-float"), Qt::Key_Return));
    dlg_inputfloat("RECARGA", "Valor da recarga:", amount, 12.5);
    answers.then(saveThen(QStringLiteral("prompt-integer"), Qt::Key_Return, QStringLiteral("3")));
    dlg_inputinteger("PARCELAS", "Quantidade de parcelas:", 1, number);
    answers.then(saveThen(QStringLiteral("prompt-string"), Qt::Key_Return));
    dlg_inputstring("CLIENTE", "Nome do cliente:", "Maria da Conceição", text);
    answers.then(saveThen(QStringLiteral("prompt-password"), Qt::Key_Return, QStringLiteral("1234")));
    dlg_inputpassword("SENHA", "Digite a senha do supervisor:", "", text);
    answers.then(saveThen(QStringLiteral("prompt-combo"), Qt::Key_Return));
    dlg_inputcombo("OPERADORA", "Escolha a operadora:", "CLARO", "VIVO\r\nCLARO\r\nTIM\r\nOI", text, false);

    TVJForm form;
    form.form_start("configuração de cupom", 500, 350, true, false, false);
    form.form_fillbuttons({ fbSave, fbCancel }, { VK_F1 + 1, VK_ESCAPE }, false);
    form.form_addcombo("cbprinter", "Impressora:", "PDF\r\nBalcao", "PDF", true, fpLeftHalf);
    form.form_addcombo(
        "cbstyle", "Formato Impressão:", "csTextDirect\r\ncsTextRaw\r\ncsVisual", "csVisual", false, fpRightHalf);
    form.form_addedit("edwidth", "Largura Cupom:", "74", fpLeftHalf, eoDigitsOnly);
    form.form_addedit("edleft", "Margem Esquerda:", "1", fpRightHalf, eoDigitsOnly);
    form.form_addcheck("ckbreak", "Quebrar página (formato visual)", true, fpLeftHalf);
    form.form_addcheck("ckpreview", "Pré-visualizar (formato visual)", false, fpRightHalf);
    form.form_addmemo("mmobs", "Observações:", "Primeira linha\r\nSegunda linha", fpFull);
    answers.then(saveThen(QStringLiteral("form-fields"), Qt::Key_Escape));
    form.form_show();
    form.form_finish();

    TVJFormProgress progress;
    progress.prg_start("imprimindo", true, 10);
    progress.prg_progress("Imprimindo a via do cliente...", 6);
    QTest::qWait(20);
    if (progress.Form->Form->grab().save(picturesFolder + QStringLiteral("/progress.png")))
        ++saved;
    progress.prg_finish();

    std::printf("%d pictures in %s\n", saved, qPrintable(picturesFolder));
    return saved == 12 ? 0 : 1;
}
