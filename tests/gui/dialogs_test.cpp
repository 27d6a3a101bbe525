/*
 * Opens the message boxes, prompts and save dialog for real and answers them as a person would, by
 * key, click or typed text. A dialog call does not return until its window is closed, so each test
 * queues its answers beforehand; the queued lambda then runs on the open window, and what it reads
 * there leaves through captured locals that are checked after the call. Tests that let failures
 * open an error box install that display themselves and clear it again with log_setdisplay({}),
 * since the fixture does not do it.
 */
#include "framework/libDialogs.h"
#include "framework/libInterface.h"
#include "framework/libInterfaceTheme.h"
#include "framework/liblog.h"
#include "platform/lcl/stdCtrls.h"
#include "support/modalWindows.h"
#include "support/testInstallation.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Dialogs : public ::testing::Test {
protected:
    // Built before the answers and destroyed after them; the tests read the log and build their
    // save paths below it.
    TestInstallation installation;
    ModalAnswers answers;
};

TEST_F(Dialogs, MessageBoxesAnswerByKeyAndByClick)
{
    struct Case {
        const char* name;
        int buttons;
        std::function<void(QWidget*)> answer;
        bool expected;
    };
    // Enter and Escape must agree with the clicks. Escape is false even when the box has no
    // negative button, as the rows with dbOk alone and with no buttons at all show.
    const Case cases[] = {
        { "SIM by Enter", dbYes | dbNo, [](QWidget* w) { pressKey(w, Qt::Key_Return); }, true },
        { "NÃO by Escape", dbYes | dbNo, [](QWidget* w) { pressKey(w, Qt::Key_Escape); }, false },
        { "SIM by click", dbYes | dbNo, [](QWidget* w) { clickButton(w, "btyes"); }, true },
        { "NÃO by click", dbYes | dbNo, [](QWidget* w) { clickButton(w, "btno"); }, false },
        { "OK by Enter", dbOk, [](QWidget* w) { pressKey(w, Qt::Key_Return); }, true },
        { "OK box closed by Escape", dbOk, [](QWidget* w) { pressKey(w, Qt::Key_Escape); }, false },
        { "no buttons, Escape", 0, [](QWidget* w) { pressKey(w, Qt::Key_Escape); }, false },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        answers.then(entry.answer);
        EXPECT_EQ(dlg_dialog("Confirma a operação?", dkWarning, entry.buttons), entry.expected);
        EXPECT_FALSE(DialogOpen);
    }
    // One answer per row. A box that returned false without ever opening would satisfy the rows
    // expecting false, but would leave this count short.
    EXPECT_EQ(answers.answered(), 7);
}

TEST_F(Dialogs, QuestionIsAWarningWithSimAndNao)
{
    QString title;
    QStringList buttons;
    answers.then([&](QWidget* window) {
        title = window->windowTitle();
        // The title bar's window buttons are the window's chrome, not answers.
        const QWidget* titleBar = window->findChild<QWidget*>(QStringLiteral("pnTitlePanel"));
        // The pattern takes each name starting with bt at any depth, so the title bar's own
        // buttons match too and are dropped by ancestry; without a title bar every match counts.
        for (TControl* button : window->findChildren<TControl*>(QRegularExpression(QStringLiteral("^bt")))) {
            if (!titleBar || !titleBar->isAncestorOf(button))
                buttons << QString::fromStdString(button->Caption());
        }
        pressKey(window, Qt::Key_Return);
    });
    EXPECT_TRUE(dlg_yesno("Imprimir a segunda via?"));
    EXPECT_EQ(title, QStringLiteral("Aviso"));
    // The order in which the children are found is not what is tested, so both lists are compared
    // sorted.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList { QStringLiteral("NÃO (ESC)"), QStringLiteral("SIM (ENTER)") }));
    EXPECT_EQ(answers.shownTexts(), std::vector<std::string> { "Imprimir a segunda via?" });
}

TEST_F(Dialogs, FrameworkFailuresShowTheErrorDialogButNeverInsideOne)
{
    dlg_installerrordisplay();
    answers.then([&](QWidget* window) {
        // A failure while the box is open is written, and opens no second box.
        log_error("libTeste", "rotina_interna", "falhou por dentro", logAll);
        // Keeps the event loop turning while the first box is still open, so that a second one
        // would have the time to appear and be counted.
        QTest::qWait(50);
        pressKey(window, Qt::Key_Return);
    });
    log_error("libTeste", "rotina", "falhou", logAll);
    log_setdisplay({});

    EXPECT_EQ(answers.answered(), 1);
    EXPECT_EQ(answers.shownTexts(), std::vector<std::string> { "Erro em \"rotina\": falhou" });
    const std::string log = installation.read("Logs/log_libTeste.txt");
    EXPECT_NE(log.find("falhou por dentro"), std::string::npos);
}

TEST_F(Dialogs, PromptsShowTheDefaultAndReturnWhatWasTyped)
{
    // Neither the default nor anything typed, so the 7 can only have been written by the call.
    int integer = -1;
    answers.then([](QWidget* w) {
        pressKey(w, Qt::Key_A, Qt::ControlModifier);
        pressKey(w, Qt::Key_Backspace);
        pressKey(w, Qt::Key_Return);
    });
    EXPECT_TRUE(dlg_inputinteger("Quantidade", "Parcelas:", 7, integer));
    EXPECT_EQ(integer, 7) << "an empty field keeps the default";

    QString shownDefault;
    double amount = -1;
    answers.then([&](QWidget* w) {
        shownDefault = static_cast<TEdit*>(w->findChild<QWidget*>(QStringLiteral("ctinput")))->lineEdit()->text();
        // End drops any selection and moves the caret behind the default: 12,5 becomes 12,55, read
        // with the comma as decimal separator as 12.55.
        pressKey(w, Qt::Key_End);
        typeText(w, QStringLiteral("5"));
        pressKey(w, Qt::Key_Return);
    });
    EXPECT_TRUE(dlg_inputfloat("Valor", "Valor da recarga:", amount, 12.5));
    EXPECT_EQ(shownDefault, QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(amount, 12.55);

    answers.then([&](QWidget* w) {
        shownDefault = static_cast<TEdit*>(w->findChild<QWidget*>(QStringLiteral("ctinput")))->lineEdit()->text();
        pressKey(w, Qt::Key_Escape);
    });
    // Cancelling returns false and still writes the default: amount goes from 12.55 to 0.
    EXPECT_FALSE(dlg_inputfloat("Valor", "Valor:", amount, 0));
    EXPECT_EQ(shownDefault, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(amount, 0);

    std::string text;
    answers.then([](QWidget* w) {
        typeText(w, QStringLiteral(" mais"));
        pressKey(w, Qt::Key_Return);
    });
    EXPECT_TRUE(dlg_inputstring("Nome", "Cliente:", "João", text));
    EXPECT_EQ(text, "João mais") << "a text prompt puts the caret after its default";

    answers.then([](QWidget* w) {
        // Nothing is cleared first: the typed digits replace the selected 0, where a caret at
        // either end would leave 011 or 110.
        typeText(w, QStringLiteral("11"));
        pressKey(w, Qt::Key_Return);
    });
    EXPECT_TRUE(dlg_inputinteger("Telefone", "Informe o DDD", 0, integer));
    EXPECT_EQ(integer, 11) << "a number prompt opens with its default selected: not 011";

    answers.then([](QWidget* w) {
        typeText(w, QStringLiteral("1234"));
        pressKey(w, Qt::Key_Return);
    });
    EXPECT_TRUE(dlg_inputpassword("Senha", "Senha:", "", text));
    EXPECT_EQ(text, "1234");
}

// A payment library's question brings its hints on lines of their own: the
// field still shows whole above the buttons, in the fonts the window wears.
TEST_F(Dialogs, APromptOfSeveralLinesKeepsItsFieldInSight)
{
    int_hookscreen(int_processtheme());
    QRect field;
    QRect buttons;
    answers.then([&](QWidget* window) {
        const QWidget* edit = window->findChild<QWidget*>(QStringLiteral("ctinput"));
        // Field and buttons may have different parents, so both are mapped to the window's
        // coordinates before they are compared.
        field = QRect(edit->mapTo(window, QPoint()), edit->size());
        for (const QWidget* button :
            window->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^bt(ok|cancelar)$"))))
            buttons |= QRect(button->mapTo(window, QPoint()), button->size());
        pressKey(window, Qt::Key_Escape);
    });
    std::string text;
    dlg_inputstring("Informação Solicitada",
        "Selecione a forma de pagamento\r\n1 - A vista\r\n2 - Parcelado pela loja\r\n3 - Parcelado pelo "
        "emissor\r\n(digite o número da opção)",
        "", text);
    // With no button found the union stays null and the comparison below would say nothing.
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_GE(field.height(), 18);
    EXPECT_LE(field.bottom(), buttons.top()) << "the buttons cover the field";
}

TEST_F(Dialogs, InvalidNumbersShowAnErrorNamingThePromptAndKeepTheDefault)
{
    dlg_installerrordisplay();
    double amount = -1;
    answers.then([](QWidget* w) {
        pressKey(w, Qt::Key_End);
        // Appended to the default 3 this gives 3,,5, which is no number.
        typeText(w, QStringLiteral(",,5"));
        pressKey(w, Qt::Key_Return);
    });
    // Closes the error box that follows the rejected prompt; it is queued now because both windows
    // open during the one call.
    answers.then([](QWidget* w) { pressKey(w, Qt::Key_Return); });
    EXPECT_FALSE(dlg_inputfloat("Valor", "Valor:", amount, 3));
    EXPECT_DOUBLE_EQ(amount, 3);

    int integer = -1;
    answers.then([](QWidget* w) {
        // Eleven digits, beyond the 2147483647 a 32-bit int can hold; the prompt must refuse it
        // rather than store a wrapped value.
        typeText(w, QStringLiteral("99999999999"));
        pressKey(w, Qt::Key_Return);
    });
    answers.then([](QWidget* w) { pressKey(w, Qt::Key_Return); });
    EXPECT_FALSE(dlg_inputinteger("Número", "Número:", 0, integer));
    EXPECT_EQ(integer, 0);
    log_setdisplay({});

    const std::vector<std::string>& texts = answers.shownTexts();
    // rfind with position 0 tests for a prefix only, so the wording after the colon stays free.
    const auto mentions = [&](const std::string& routine) {
        return std::any_of(texts.begin(), texts.end(),
            [&](const std::string& text) { return text.rfind("Erro em \"" + routine + "\": ", 0) == 0; });
    };
    EXPECT_TRUE(mentions("dlg_inputfloat"));
    EXPECT_TRUE(mentions("dlg_inputinteger"));
}

TEST_F(Dialogs, ComboPromptOffersItsItems)
{
    std::string chosen;
    int selectedIndex = 0;
    answers.then([&](QWidget* w) {
        selectedIndex = static_cast<TComboBox*>(w->findChild<QWidget*>(QStringLiteral("ctinput")))->ItemIndex();
        // From no selection, Down goes to the first item, VIVO.
        pressKey(w, Qt::Key_Down);
        pressKey(w, Qt::Key_Return);
    });
    EXPECT_TRUE(dlg_inputcombo("Operadora", "Operadora:", "TIM", "VIVO\r\nCLARO\r\nOI", chosen, false));
    EXPECT_EQ(selectedIndex, -1) << "a default not among the items selects nothing";
    EXPECT_EQ(chosen, "VIVO");

    answers.then([](QWidget* w) { pressKey(w, Qt::Key_Return); });
    EXPECT_TRUE(dlg_inputcombo("Operadora", "Operadora:", "CLARO", "VIVO\r\nCLARO\r\nOI", chosen, false));
    EXPECT_EQ(chosen, "CLARO");
}

TEST_F(Dialogs, CancelledSaveGivesAnEmptyPath)
{
    answers.then([](QWidget* w) { static_cast<QFileDialog*>(w)->reject(); });
    // Not empty, so the empty result must come from the call.
    std::string path = "antes";
    dlg_save("PDF|*.pdf|RTF|*.rtf", "*.pdf", "", "", path);
    EXPECT_EQ(path, "");

    answers.then([&](QWidget* w) {
        // Typed into the name field, as a person does. selectFile() leaves
        // the field alone once it has the focus, which the dialog's field
        // gets only when the window is activated: on a busy machine after
        // this answer, and the dialog then waited with an empty name.
        auto* dialog = static_cast<QFileDialog*>(w);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(installation.path("relatorio.pdf")));
        // accept is protected in QFileDialog, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    dlg_save("PDF|*.pdf", "*.pdf", installation.base(), "", path);
    EXPECT_EQ(path, installation.path("relatorio.pdf"));
}

} // namespace
