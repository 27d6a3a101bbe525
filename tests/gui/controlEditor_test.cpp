// The screen editor: Ctrl+E asks for the access code of the day, the editor
// lists the window's named controls and changes the chosen one live, and the
// window keeps answering its keys whatever the editor did to its fields.

#include "framework/libControls.h"
#include "framework/libForms.h"
#include "framework/libInifile.h"
#include "framework/libcrypt.h"
#include "payment/deploymentSettings.h"
#include "platform/lcl/propertyGrid.h"
#include "support/modalWindows.h"
#include "support/testInstallation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// SetUp writes the editor's word here, and the first test reads the file back from the Configura
// folder to see how the word was left.
const std::string deploymentFile = "teftarvik_implantacao.ini";

// A record window as the form builder makes them: OK on Enter, CANCELAR on
// Escape, two fields, a named label and field inside a panel without a name,
// and a panel without a name holding nothing named.
class EditedWindow : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the form goes first, while the installation, the
    // error capture and the clock still exist.
    TestInstallation installation;
    ShownErrors shown;
    // The code of the day is the stored word followed by the date as yyyymmdd. With this clock and
    // the word abcdefghi it is abcdefghi20250418, and the day before it ended in 20250417.
    FixedClock clock { 2025, 4, 18, 14, 5, 9 };
    TVJForm form;
    TEdit* nome = nullptr;
    TEdit* cidade = nullptr;
    TLabel* aviso = nullptr;

    void SetUp() override
    {
        // The framework learns from this where the word is kept. TearDown takes it away again, so
        // the next test does not inherit it.
        ctr_installeditorword(payment::screenEditorWord);
        // Stored in the clear on purpose: the first test expects to find it enciphered after the
        // editor has been asked for.
        ini_savestring(deploymentFile, "implantacao", "senha_edicao", "abcdefghi");
        form.form_start("cadastro", 400, 300, true, false, false);
        form.form_fillbuttons({ fbOk, fbCancel }, { VK_RETURN, VK_ESCAPE }, false);
        nome = form.form_addedit("edNome", "Nome:", "Maria", fpFull, 0);
        cidade = form.form_addedit("edCidade", "Cidade:", "", fpFull, 0);
        // Neither this panel nor the one inside it gets a name, so a search for named controls has
        // to go down two unnamed levels to reach the label and the field.
        auto* box = new TPanel(form.MainPanel);
        box->SetBounds(2, form.form_lastpaneltop(), 390, 60);
        auto* inner = new TPanel(box);
        inner->setAlign(alClient);
        aviso = new TLabel(inner);
        aviso->setName("lbAviso");
        aviso->setCaption("Confira os dados");
        auto* interno = new TEdit(inner);
        interno->setName("edInterno");
        interno->setTop(20);
        // A name of blanks only counts as no name: the list test expects nothing for this label.
        auto* blank = new TLabel(inner);
        blank->setName("   ");
        form.FocusControl = nome;
    }

    void TearDown() override
    {
        form.form_finish();
        ctr_installeditorword(nullptr);
    }

    // ASSERT_TRUE needs a function returning void. When it fails it leaves this helper only, and
    // the calling test goes on.
    void showActive()
    {
        form.form_show_normal();
        form.Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.Form));
    }

    void pressCtrlE(Qt::KeyboardModifiers extra = Qt::NoModifier)
    {
        pressKey(form.Form, Qt::Key_E, Qt::ControlModifier | extra);
    }
};

// Answers the prompt for the access code by typing the code and Enter.
ModalAnswers::Action typeCode(const QString& code)
{
    // The code is captured by value because the action runs later, when the prompt opens and the
    // argument may be gone.
    return [code](QWidget* prompt) {
        typeText(prompt, code);
        pressKey(prompt, Qt::Key_Return);
    };
}

// The prompt and the editor are both modal windows; the property grid is what tells them apart.
bool isEditor(QWidget* window)
{
    return window->findChild<TTIPropertyGrid*>(QStringLiteral("grcontrol")) != nullptr;
}

// Chooses the control in the editor's list, as a person picks it.
TTIPropertyGrid* chooseControl(QWidget* editor, const std::string& name)
{
    auto* selector = editor->findChild<TComboBox*>(QStringLiteral("cbcontrol"));
    selector->setItemIndex(selector->IndexOf(name));
    return editor->findChild<TTIPropertyGrid*>(QStringLiteral("grcontrol"));
}

// Column 0 holds the property names and column 1 the values. A missing row is recorded as a
// failure and a spare item is returned, so callers can chain setText or setCheckState without a
// null check. The spare is static and shared, so what one caller writes to it stays there for the
// next.
QTableWidgetItem* valueOf(TTIPropertyGrid* grid, const QString& property)
{
    QTableWidget* table = grid->table();
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == property)
            return table->item(row, 1);
    }
    ADD_FAILURE() << "no row " << property.toStdString();
    static QTableWidgetItem none;
    return &none;
}

// The cases share one window and run in order. The last one repeats a code that was already
// accepted, to show that enciphering the stored word does not change what has to be typed.
TEST_F(EditedWindow, CtrlEOpensTheEditorOnlyForTheExactCodeOfTheDay)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers extra;
        ModalAnswers::Action answer;
        bool opens;
    };
    const Case cases[] = {
        { "cancelled", Qt::NoModifier, [](QWidget* prompt) { pressKey(prompt, Qt::Key_Escape); }, false },
        { "a wrong code", Qt::NoModifier, typeCode(QStringLiteral("senha")), false },
        { "yesterday's code", Qt::NoModifier, typeCode(QStringLiteral("abcdefghi20250417")), false },
        { "the word alone", Qt::NoModifier, typeCode(QStringLiteral("abcdefghi")), false },
        { "upper case", Qt::NoModifier, typeCode(QStringLiteral("ABCDEFGHI20250418")), false },
        { "with a trailing blank", Qt::NoModifier, typeCode(QStringLiteral("abcdefghi20250418 ")), false },
        { "today's code", Qt::NoModifier, typeCode(QStringLiteral("abcdefghi20250418")), true },
        { "today's code, by Ctrl+Shift+E", Qt::ShiftModifier, typeCode(QStringLiteral("abcdefghi20250418")), true },
        { "today's code again, the word now enciphered", Qt::NoModifier, typeCode(QStringLiteral("abcdefghi20250418")),
            true },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The offscreen platform leaves no window active when a modal one
        // closes; a window manager gives the activation back.
        showActive();
        ModalAnswers answers;
        QString promptTitle;
        bool editorShown = false;
        // The answers must be queued before the key is pressed, since the prompt opens during that
        // press. The second answer is used only if another window follows: a refused code leaves
        // the count at 1, an accepted one brings it to 2.
        answers
            .then([&](QWidget* prompt) {
                promptTitle = prompt->windowTitle();
                entry.answer(prompt);
            })
            .then([&](QWidget* next) {
                // Noted apart from the count, so that some other window opening after the prompt
                // does not pass for the editor.
                editorShown = isEditor(next);
                pressKey(next, Qt::Key_Escape);
            });
        pressCtrlE(entry.extra);
        EXPECT_EQ(promptTitle, QStringLiteral("Edição de Tela"));
        EXPECT_EQ(editorShown, entry.opens);
        EXPECT_EQ(answers.answered(), entry.opens ? 2 : 1) << "a refused code shows nothing";
        EXPECT_TRUE(shown.texts.empty());
    }

    // The setting must still be there, under the same key, but without the readable word.
    const std::string settings = installation.read("Configura/" + deploymentFile);
    EXPECT_EQ(settings.find("abcdefghi"), std::string::npos) << "the word typed in the clear is enciphered";
    EXPECT_NE(settings.find("senha_edicao="), std::string::npos);
    // The folder may not exist if nothing was logged, in which case there is nothing to search.
    // Otherwise no log may contain the word, although several refused codes included it.
    for (const std::string& log : installation.exists("Logs") ? installation.list("Logs") : std::vector<std::string>())
        EXPECT_EQ(installation.read("Logs/" + log).find("abcdefghi"), std::string::npos) << log;
}

// A window where no control takes the focus, as a message box whose buttons
// take none: Ctrl+E comes first all the same, and edits that window.
TEST_F(EditedWindow, CtrlEInAWindowWithNoFocusedControlOpensTheEditor)
{
    // A second window beside the fixture's own: the list checked below must hold this window's
    // controls and none of edNome or edCidade.
    TVJForm message;
    message.form_start("aviso", 400, 200, true, true, false);
    message.form_fillbuttons({ fbOk }, { VK_RETURN }, false);
    auto* text = new TLabel(message.MainPanel);
    text->setName("lbMensagem");
    text->setCaption("Confira os dados");
    message.form_show_normal();
    message.Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(message.Form));
    // The whole test rests on this. With a focused control the key would take the usual way and
    // the case would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), nullptr);

    std::vector<std::string> listed;
    ModalAnswers answers;
    answers.then(typeCode(QStringLiteral("abcdefghi20250418"))).then([&](QWidget* editor) {
        listed = editor->findChild<TComboBox*>(QStringLiteral("cbcontrol"))->Items();
        pressKey(editor, Qt::Key_Escape);
    });
    // Sent to the form itself, there being no focused control to receive it.
    pressKey(message.Form, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(answers.answered(), 2);
    // The button was created before the label but is listed after it, so the list does not follow
    // the order of creation.
    EXPECT_EQ(listed, (std::vector<std::string> { "lbMensagem", "btok" }));
    EXPECT_TRUE(shown.texts.empty());
    message.form_finish();
}

// The stored text abc is not accepted as a word. The two codes are those that would fit if it
// were: abc with the date if it were taken as it stands, and the date alone if it were read as an
// empty word.
TEST_F(EditedWindow, AStoredWordThatIsNoWordOpensTheEditorToNoCode)
{
    ini_savestring(deploymentFile, "implantacao", "senha_edicao", "abc");
    for (const QString& code : { QStringLiteral("abc20250418"), QStringLiteral("20250418") }) {
        SCOPED_TRACE(code.toStdString());
        showActive();
        ModalAnswers answers;
        // The second answer is there for a failing run: it closes a window that should not have
        // opened, which would otherwise keep the test waiting, and raises the count to 2.
        answers.then(typeCode(code)).then([](QWidget* next) { pressKey(next, Qt::Key_Escape); });
        pressCtrlE();
        EXPECT_EQ(answers.answered(), 1);
    }
    // Unlike the test of wrong codes, this one allows an error to be shown, as long as it does not
    // quote the setting.
    for (const std::string& text : shown.texts)
        EXPECT_EQ(text.find("abc"), std::string::npos) << "the setting is not shown";

    // A program that never said where its word is keeps the editor shut.
    ctr_installeditorword(nullptr);
    // A good word is stored again, so the missing source of the word is the only reason left for
    // the refusal.
    ini_savestring(deploymentFile, "implantacao", "senha_edicao", "abcdefghi");
    showActive();
    ModalAnswers answers;
    answers.then(typeCode(QStringLiteral("abcdefghi20250418"))).then([](QWidget* next) {
        pressKey(next, Qt::Key_Escape);
    });
    pressCtrlE();
    EXPECT_EQ(answers.answered(), 1);
}

TEST_F(EditedWindow, TheListHasEveryNamedControlInsideUnnamedPanelsInOrder)
{
    // The editor object is used directly, without prompt or window; it only needs its target
    // before the list is asked for.
    TVJControlEditor editor;
    editor.Target = form.Form;
    // The fields come first, then the contents of the unnamed panels, then the buttons, although
    // the buttons were created before the rest. Each name ends with a line break, the last one
    // too, and the label named with blanks is absent.
    EXPECT_EQ(editor.GetControlList(), "edNome\r\nedCidade\r\nlbAviso\r\nedInterno\r\nbtok\r\nbtcancelar\r\n");
    EXPECT_EQ(editor.FindControl("edInterno"), form.Form->findChild<TControl*>(QStringLiteral("edInterno")));
    EXPECT_EQ(editor.FindControl("lbAviso"), aviso);
    EXPECT_EQ(editor.FindControl("ednome"), nullptr) << "names are compared exactly";
}

TEST_F(EditedWindow, TheEditorChangesTheChosenControlLiveAndNoneWhenNothingIsChosen)
{
    showActive();
    std::string captionWhileEditing;
    // Starts at -1 so that the expected 0 can only come from the grid.
    int rowsWithoutChoice = -1;
    ModalAnswers answers;
    answers.then(typeCode(QStringLiteral("abcdefghi20250418"))).then([&](QWidget* editor) {
        auto* grid = editor->findChild<TTIPropertyGrid*>(QStringLiteral("grcontrol"));
        // Read before a control is chosen, when the grid must still be empty.
        rowsWithoutChoice = grid->table()->rowCount();
        grid = chooseControl(editor, "lbAviso");
        valueOf(grid, QStringLiteral("Caption"))->setText(QStringLiteral("Conferido às 14h"));
        // Read while the editor is still open, which shows that the edit reaches the label at once
        // and not when the editor closes.
        captionWhileEditing = aviso->Caption();
        pressKey(editor, Qt::Key_Escape);
    });
    pressCtrlE();
    // Fatal, because the values checked below are set only inside the answers.
    ASSERT_EQ(answers.answered(), 2);
    EXPECT_EQ(rowsWithoutChoice, 0);
    EXPECT_EQ(captionWhileEditing, "Conferido às 14h");
    EXPECT_EQ(aviso->Caption(), "Conferido às 14h") << "the change lasts while the window is open";
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(EditedWindow, TakingAwayTheFocusedFieldMovesTheFocusOnAndEnterAndEscapeStillAnswer)
{
    // Stored enciphered already: enciphering lets pending events run, and
    // the answers below must not meet the window between prompt and editor.
    ini_savestring(deploymentFile, "implantacao", "senha_edicao", cry_encrypt("abcdefghi"));
    struct Case {
        const char* name;
        QString property;
        Qt::Key key;
        int result;
    };
    const Case cases[] = {
        { "disabled, Enter", QStringLiteral("Enabled"), Qt::Key_Return, mrOk },
        { "disabled, Escape", QStringLiteral("Enabled"), Qt::Key_Escape, mrCancel },
        { "hidden, Enter", QStringLiteral("Visible"), Qt::Key_Return, mrOk },
        { "hidden, Escape", QStringLiteral("Visible"), Qt::Key_Escape, mrCancel },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each case needs a new window: the key closes it with a result, and the field has been
        // disabled or hidden by then.
        TVJForm window;
        window.form_start("cadastro", 400, 300, true, false, false);
        window.form_fillbuttons({ fbOk, fbCancel }, { VK_RETURN, VK_ESCAPE }, false);
        TEdit* first = window.form_addedit("edNome", "Nome:", "Maria", fpFull, 0);
        TEdit* second = window.form_addedit("edCidade", "Cidade:", "", fpFull, 0);
        window.FocusControl = first;

        QWidget* focusAfterEditing = nullptr;
        ModalAnswers answers;
        // Four windows are answered in turn: the record window, the code prompt, the editor, and
        // the record window again once the editor has closed. The last answer presses the key
        // under test.
        answers
            .then([](QWidget* shownWindow) {
                // Posted, as a keyboard's keys come: the prompt and the editor
                // must run in the event loop, not inside this answer.
                QWidget* target = shownWindow->focusWidget();
                // The event queue takes ownership of posted events and deletes them, so they are
                // created with new and not freed here.
                QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier));
                QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_E, Qt::ControlModifier));
            })
            .then(typeCode(QStringLiteral("abcdefghi20250418")))
            .then([&](QWidget* editor) {
                TTIPropertyGrid* grid = chooseControl(editor, "edNome");
                valueOf(grid, entry.property)->setCheckState(Qt::Unchecked);
                // Taken while the editor is still open, so the focus must have moved with the edit
                // itself and not on the return to the window.
                focusAfterEditing = window.Form->focusWidget();
                pressKey(editor, Qt::Key_Escape);
            })
            .then([&](QWidget* backAgain) { pressKey(backAgain, entry.key); });
        // Returns only when the fourth answer has closed the window, so all the answers have to be
        // queued by now.
        window.form_show();
        EXPECT_EQ(answers.answered(), 4);
        // The focus sits on the line edit inside the TEdit, not on the TEdit, so that is what is
        // compared.
        EXPECT_EQ(focusAfterEditing, second->lineEdit()) << "the focus went on to the next field";
        EXPECT_EQ(window.Form->ModalResult(), entry.result);
        window.form_finish();
    }
}

// The counterpart of the test above: with no other field to go to, the focus is dropped, and Enter
// must still reach the OK button through the form.
TEST_F(EditedWindow, TakingAwayTheOnlyFieldLeavesTheKeysToTheWindow)
{
    TVJForm window;
    window.form_start("cadastro", 400, 200, true, false, false);
    window.form_fillbuttons({ fbOk, fbCancel }, { VK_RETURN, VK_ESCAPE }, false);
    TEdit* only = window.form_addedit("edNome", "Nome:", "Maria", fpFull, 0);
    window.FocusControl = only;
    window.form_show_normal();
    window.Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.Form));

    // The grid works on the field directly, without prompt or editor window, so the form can be
    // shown without a modal loop.
    TTIPropertyGrid grid(nullptr);
    grid.setTIObject(only);
    valueOf(&grid, QStringLiteral("Visible"))->setCheckState(Qt::Unchecked);
    EXPECT_EQ(window.Form->focusWidget(), nullptr);
    // Sent to the form, as no field is left to receive it.
    pressKey(window.Form, Qt::Key_Return);
    EXPECT_EQ(window.Form->ModalResult(), mrOk);
    window.form_finish();
}

TEST(PropertyGrid, EditsFlagsColoursFontAndSizesAndRefusesWhatThePropertyDoesNotTake)
{
    TForm window;
    auto* label = new TLabel(&window);
    // With automatic sizing on, the label would fit itself to its text and the width of 200 set
    // below might not hold.
    label->setAutoSize(false);
    label->SetBounds(10, 10, 120, 20);
    label->setCaption("Total");
    TTIPropertyGrid grid(nullptr);
    grid.setTIObject(label);

    struct Case {
        QString property;
        QString typed;
        QString shown;
        // Asks the label itself, while the shown text is read from the grid cell: an edit has to
        // be right in both places.
        std::function<bool()> applied;
    };
    // The order matters, since a refused text falls back to the value left by the case before.
    // After #ff8000 the cell shows #FF8000, so laranja must bring #FF8000 back; after 200, largo
    // must bring back 200.
    const Case cases[] = {
        { QStringLiteral("Color"), QStringLiteral("#ff8000"), QStringLiteral("#FF8000"),
            [&] { return label->Color() == rgbToColor(255, 128, 0); } },
        { QStringLiteral("Color"), QStringLiteral("laranja"), QStringLiteral("#FF8000"),
            [&] { return label->Color() == rgbToColor(255, 128, 0); } },
        { QStringLiteral("Color"), QStringLiteral("clDefault"), QStringLiteral("clDefault"),
            [&] { return label->Color() == clDefault; } },
        { QStringLiteral("Font.Size"), QStringLiteral("14"), QStringLiteral("14"),
            [&] { return label->Font()->Size() == 14; } },
        { QStringLiteral("Font.Color"), QStringLiteral("#0000FF"), QStringLiteral("#0000FF"),
            [&] { return label->Font()->Color() == rgbToColor(0, 0, 255); } },
        { QStringLiteral("Width"), QStringLiteral("200"), QStringLiteral("200"),
            [&] { return label->width() == 200; } },
        { QStringLiteral("Width"), QStringLiteral("largo"), QStringLiteral("200"),
            [&] { return label->width() == 200; } },
        { QStringLiteral("Caption"), QStringLiteral("Total a pagar"), QStringLiteral("Total a pagar"),
            [&] { return label->Caption() == "Total a pagar"; } },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE((entry.property + QLatin1Char(' ') + entry.typed).toStdString());
        QTableWidgetItem* value = valueOf(&grid, entry.property);
        // Changing the cell's text is the edit. The grid answers within the call, so the same item
        // already holds the accepted or restored text on the next line.
        value->setText(entry.typed);
        EXPECT_EQ(value->text(), entry.shown);
        EXPECT_TRUE(entry.applied());
    }

    // Yes-or-no properties are edited by their check box instead of by typed text.
    valueOf(&grid, QStringLiteral("Enabled"))->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(label->isEnabled());
}

} // namespace
