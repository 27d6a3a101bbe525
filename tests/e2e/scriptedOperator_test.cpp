// The operator robot of unattended runs answering real windows in process:
// built windows and the standard prompts, through the same keyboard path a
// person's keys take, so the windows' own key handling (allowed characters,
// button keys) applies to what it types.

#include "framework/libDialogs.h"
#include "framework/libForms.h"
#include "payment/simulatorScenario.h"
#include "support/testInstallation.h"
#include "terminal/scriptedOperator.h"

#include <QApplication>
#include <QTimer>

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

std::string askedInteger()
{
    int value = -1;
    const bool answered = dlg_inputinteger("Telefone", "Informe o DDD", 0, value);
    return (answered ? "OK " : "CANCELADO ") + std::to_string(value);
}

std::string askedTwice()
{
    const bool first = dlg_yesno("Confirma?");
    const bool second = dlg_yesno("Tem certeza?");
    return std::string(first ? "sim" : "não") + " " + (second ? "sim" : "não");
}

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
        { "Escape cancels the window", R"([{ "control": "edcodigo", "text": "99", "key": "Escape" }])", builtWindow,
            "CANCELADO 99 azul" },
        { "a prompt takes any character typed",
            R"([{ "target": "modal", "text": "José da Conceição", "key": "Enter" }])", askedString,
            "OK José da Conceição" },
        { "a prompt cancelled with Escape", R"([{ "text": "abc", "key": "Escape" }])", askedString, "CANCELADO " },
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

} // namespace
