// The operator robot of unattended runs answering real windows in process:
// built windows and the standard prompts, through the same keyboard path a
// person's keys take, so the windows' own key handling (allowed characters,
// button keys) applies to what it types.

#include "framework/libDialogs.h"
#include "framework/libEmail.h"
#include "framework/libForms.h"
#include "framework/libInifile.h"
#include "framework/libReport.h"
#include "framework/libcrypt.h"
#include "payment/simulator/simulatorScenario.h"
#include "platform/lcl/controls.h"
#include "support/testInstallation.h"
#include "terminal/scriptedOperator.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int answerLimitMilliseconds = 10000;

std::vector<payment::OperatorStep> steps(const std::string& json)
{
    return payment::parseScenario("{ \"operator\": " + json + " }").operatorSteps;
}

// A window the robot leaves unanswered would wait for ever: past the limit
// the test fails and every modal window is closed.
class AnswerLimit {
public:
    AnswerLimit()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the robot left a window unanswered";
            closer_.start(50);
        });
        QObject::connect(&closer_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        timer_.start(answerLimitMilliseconds);
    }

private:
    QTimer timer_;
    QTimer closer_;
};

// A small built window: a field that takes digits only, a combo box of
// colours, OK on Enter and CANCELAR on Escape. Gives whether it was answered
// with OK and what its fields hold.
std::string builtWindow()
{
    TVJForm form;
    form.AllowedChars = "0123456789";
    form.form_start("cadastro", 500, 250, true, false, true);
    form.form_fillbuttons({ fbOk, fbCancel }, { VK_RETURN, VK_ESCAPE }, false);
    TEdit* edit = form.form_addedit("edcodigo", "Código:", "", fpLeftHalf, 0);
    form.form_addcombo("cbcor", "Cor:", "azul\r\nverde\r\nvermelho", "azul", false, fpRightHalf);
    form.FocusControl = edit;
    const bool accepted = form.form_show();
    const std::string outcome = (accepted ? "OK " : "CANCELADO ")
        + static_cast<TEdit*>(form.form_findcontrol("edcodigo"))->Text() + " "
        + static_cast<TComboBox*>(form.form_findcontrol("cbcor"))->Text();
    form.form_finish();
    return outcome;
}

std::string askedString()
{
    std::string value;
    const bool answered = dlg_inputstring("Informação Solicitada", "Nome do cliente", "", value);
    return (answered ? "OK " : "CANCELADO ") + value;
}

// The question window of a secret, as the terminal opens it.
std::string askedSecret()
{
    std::string value;
    const bool answered = dlg_inputpassword("Informação Solicitada", "Senha do supervisor", "", value);
    return (answered ? "OK " : "CANCELADO ") + value;
}

std::string askedInteger()
{
    int value = -1;
    const bool answered = dlg_inputinteger("Telefone", "Informe o DDD", 0, value);
    return (answered ? "OK " : "CANCELADO ") + std::to_string(value);
}

// A list box of Qt's own in a plain dialog: Enter on an item accepts it.
std::string chosenInAListBox()
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Escolha"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lbitens"));
    list->addItems({ QStringLiteral("azul"), QStringLiteral("verde"), QStringLiteral("vermelho") });
    QObject::connect(list, &QListWidget::activated, &dialog, &QDialog::accept);
    (new QVBoxLayout(&dialog))->addWidget(list);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    return (accepted ? "OK " : "CANCELADO ") + (list->currentItem() ? list->currentItem()->text().toStdString() : "");
}

std::string askedTwice()
{
    const bool first = dlg_yesno("Confirma?");
    const bool second = dlg_yesno("Tem certeza?");
    return std::string(first ? "sim" : "não") + " " + (second ? "sim" : "não");
}

// What the preview's status bar shows whenever another window opens over it.
class PreviewLabelsAtEachDialog : public QObject {
public:
    PreviewLabelsAtEachDialog() { qApp->installEventFilter(this); }
    ~PreviewLabelsAtEachDialog() override { qApp->removeEventFilter(this); }
    PreviewLabelsAtEachDialog(const PreviewLabelsAtEachDialog&) = delete;
    PreviewLabelsAtEachDialog& operator=(const PreviewLabelsAtEachDialog&) = delete;

    std::vector<std::string> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !window || !window->isWindow()
            || window->objectName() == QLatin1String("frPreview"))
            return false;
        for (QWidget* each : QApplication::topLevelWidgets()) {
            if (each->objectName() != QLatin1String("frPreview") || !each->isVisible())
                continue;
            const auto caption = [each](const char* name) {
                auto* label = each->findChild<TControl*>(QLatin1String(name));
                return label ? label->Caption() : std::string("?");
            };
            seen.push_back(caption("lbPagina") + " / " + caption("lbZoom"));
        }
        return false;
    }
};

class ScriptedOperatorWindows : public ::testing::Test {
protected:
    TestInstallation installation;
    ShownErrors shown;
};

TEST_F(ScriptedOperatorWindows, AnswersBuiltWindowsAndPromptsThroughTheKeyboard)
{
    const struct {
        const char* name;
        const char* steps;
        std::function<std::string()> open;
        std::string outcome;
    } cases[] = {
        { "the field keeps only the allowed characters",
            R"([{ "control": "edcodigo", "text": "1a2,3 -4é", "key": "Enter" }])", builtWindow, "OK 1234 azul" },
        { "a combo box item is chosen by select", R"([{ "control": "cbcor", "select": "verde", "key": "Enter" }])",
            builtWindow, "OK  verde" },
        { "a list box item is chosen by select", R"([{ "control": "lbitens", "select": "vermelho", "key": "Enter" }])",
            chosenInAListBox, "OK vermelho" },
        { "Escape cancels the window", R"([{ "control": "edcodigo", "text": "99", "key": "Escape" }])", builtWindow,
            "CANCELADO 99 azul" },
        { "a prompt takes any character typed",
            R"([{ "target": "modal", "text": "José da Conceição", "key": "Enter" }])", askedString,
            "OK José da Conceição" },
        { "a prompt cancelled with Escape", R"([{ "text": "abc", "key": "Escape" }])", askedString, "CANCELADO " },
        { "a secret prompt takes what is typed into its focused field", R"([{ "text": "739146", "key": "Enter" }])",
            askedSecret, "OK 739146" },
        { "a secret prompt takes what is typed into its field by name",
            R"([{ "control": "ctinput", "text": "739146", "key": "Enter" }])", askedSecret, "OK 739146" },
        { "a number prompt types after its default and drops letters",
            R"([{ "control": "ctinput", "text": "2x1", "key": "Enter" }])", askedInteger, "OK 21" },
        { "each step answers the next window", R"([{ "key": "Enter" }, { "key": "Escape" }])", askedTwice, "sim não" },
        // With no step left every window gets Escape, so an unattended run
        // cannot wait for ever.
        { "without steps every window is cancelled", "[]", askedTwice, "não não" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        ScriptedOperator robot(steps(entry.steps));
        AnswerLimit limit;
        EXPECT_EQ(entry.open(), entry.outcome);
    }
    EXPECT_TRUE(shown.texts.empty());
}

// A step pause holds a step's window in front before its keys, so that
// someone watching the screen (or taking its pictures) sees it; the keys
// then act as without one.
TEST_F(ScriptedOperatorWindows, AStepPauseHoldsTheWindowBeforeItsKeys)
{
    constexpr std::chrono::milliseconds pause(400);
    ScriptedOperator robot(steps(R"([{ "text": "abc", "key": "Enter" }])"), payment::defaultStepTimeout, pause);
    AnswerLimit limit;
    QElapsedTimer asked;
    asked.start();
    EXPECT_EQ(askedString(), "OK abc");
    EXPECT_GE(asked.elapsed(), pause.count());
}

// The preview's buttons never take the focus: the robot presses them by
// name with Enter or Space, and "same" comes back to the window after each.
TEST_F(ScriptedOperatorWindows, PressesThePreviewButtonsByName)
{
    TVJReport builder;
    ASSERT_TRUE(builder.rep_create());
    for (int line = 1; builder.rlreport->pageCount() < 3 && line < 1000; ++line) {
        builder.rep_band(btDetail, false, 0);
        builder.rep_line({ "Linha " + std::to_string(line) }, { 0 }, { 100 }, 1, { 0 });
        builder.rlreport->prepare();
    }
    ASSERT_EQ(builder.rlreport->pageCount(), 3);

    ScriptedOperator robot(steps(R"([
        { "control": "btNext", "key": "Enter" },
        { "target": "same", "control": "btNext", "key": "Space" },
        { "target": "same", "control": "btZoomPlus", "key": "Enter" },
        { "target": "same", "control": "btDouble", "key": "Enter" },
        { "key": "Enter" },
        { "control": "btPrior", "key": "Enter" },
        { "target": "same", "control": "btDouble", "key": "Enter" },
        { "key": "Enter" },
        { "control": "btClose", "key": "Enter" }
    ])"));
    AnswerLimit limit;
    PreviewLabelsAtEachDialog labels;
    builder.rep_preview("");
    EXPECT_FALSE(builder.busy);
    // The two-copy print refuses a report of three pages in its own dialog.
    EXPECT_EQ(labels.seen, (std::vector<std::string> { "Página 3 de 3 / Zoom: 110%", "Página 2 de 3 / Zoom: 110%" }));
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(ScriptedOperatorWindows, FillsTheEmailAccountDialogByControlName)
{
    {
        ScriptedOperator robot(steps(R"([
            { "control": "edmail", "text": "loja@padaria.com.br" },
            { "target": "same", "control": "ednome", "text": "Padaria Pão Quente" },
            { "target": "same", "control": "edhost", "text": "smtp.padaria.com.br" },
            { "target": "same", "control": "edporta", "text": "46a5" },
            { "target": "same", "control": "edusuario", "text": "loja" },
            { "target": "same", "control": "edsenha", "text": "segredo-ç" },
            { "target": "same", "control": "ckssl", "key": "Space" },
            { "target": "same", "key": "F2" }
        ])"));
        AnswerLimit limit;
        mail_config();
    }
    EXPECT_EQ(mail_loadstring("email", ""), "loja@padaria.com.br");
    EXPECT_EQ(mail_loadstring("nome", ""), "Padaria Pão Quente");
    EXPECT_EQ(mail_loadstring("smtp", ""), "smtp.padaria.com.br");
    // The proposed 587 is selected when the field takes the focus, and only
    // digits are typed.
    EXPECT_EQ(mail_loadstring("porta", ""), "465");
    EXPECT_EQ(mail_loadstring("usuario", ""), "loja");
    EXPECT_EQ(cry_decrypt(mail_loadstring("senha", "")), "segredo-ç");
    EXPECT_TRUE(mail_loadbool("ssl", false));
    EXPECT_FALSE(mail_loadbool("tls", true));
    EXPECT_TRUE(mail_configured());

    // The send dialog: Escape sends nothing and shows nothing more.
    ScriptedOperator robot(steps(R"([
        { "control": "edsubj", "text": "Fechamento" },
        { "target": "same", "control": "memens", "text": "Segue." },
        { "target": "same", "key": "Escape" }
    ])"));
    AnswerLimit limit;
    mail_send("gerente@padaria.com.br", "", "", "");
    EXPECT_TRUE(shown.texts.empty());
}

// The save dialog is Qt's own: its list of file types is a list like ours,
// so a script saves the report in the type it chooses there.
TEST_F(ScriptedOperatorWindows, ChoosesTheFileTypeInTheSaveDialog)
{
    TVJReport builder;
    ASSERT_TRUE(builder.rep_create());
    builder.rep_band(btDetail, false, 0);
    builder.rep_line({ "Fechamento do caixa" }, { 0 }, { 100 }, 1, { 0 });
    const std::string saved = installation.path("fechamento");
    ScriptedOperator robot(steps(R"json([
        { "control": "btSave", "key": "Enter" },
        { "control": "fileTypeCombo", "select": "Documento RTF (*.rtf)" },
        { "target": "same", "control": "fileNameEdit", "clear": true, "text": ")json"
        + saved + R"json(", "key": "Enter" },
        { "control": "btClose", "key": "Enter" }
    ])json"));
    AnswerLimit limit;
    builder.rep_preview("");
    builder.rep_free();
    EXPECT_EQ(installation.read("fechamento.rtf").rfind("{\\rtf1", 0), 0u);
    EXPECT_FALSE(installation.exists("fechamento.pdf"));
    EXPECT_TRUE(shown.texts.empty());
}

// A step for a window that closed before it came round is dropped, not
// waited for.
TEST_F(ScriptedOperatorWindows, SameStepAfterTheWindowClosedIsDropped)
{
    ScriptedOperator robot(steps(R"([
        { "key": "Enter" },
        { "target": "same", "key": "Escape" },
        { "key": "Escape" }
    ])"));
    AnswerLimit limit;
    EXPECT_EQ(askedTwice(), "sim não");
}

} // namespace
