/*
 * Builds windows through TVJForm and checks their row geometry, buttons, key handling and field
 * settings, then does the same for the text and bar of TVJFormProgress. A window goes through
 * form_start, then the buttons and fields, then possibly form_show, and last form_finish. Where
 * keys are needed, the test queues an answer in ModalAnswers before form_show, because the modal
 * window holds the test until that answer closes it. Tests of one window use the fixture's form,
 * while the table-driven ones build and finish a TVJForm for each case.
 */
#include "framework/libForms.h"
#include "support/modalWindows.h"
#include "support/testInstallation.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A built window that is finished and freed with the test.
class BuiltWindow : public ::testing::Test {
protected:
    TestInstallation installation;
    ShownErrors shown;
    TVJForm form;

    // Runs even for the two table-driven tests that never start this form, so form_finish has to
    // accept a form without a window.
    void TearDown() override { form.form_finish(); }
};

TEST_F(BuiltWindow, RowsSplitTheWindowWidthInHalves)
{
    form.form_start("cadastro", 500, 300, true, false, false);
    TPanel* left = form.form_makepanelcontrol("Esquerda:", fpLeftHalf, true);
    TPanel* right = form.form_makepanelcontrol("Direita:", fpRightHalf, true);
    TPanel* full = form.form_makepanelcontrol("Inteira:", fpFull, true);
    TPanel* secondLeft = form.form_makepanelcontrol("", fpLeftHalf, false);
    TPanel* overlapping = form.form_makepanelcontrol("", fpLeftHalf, false);

    // In a window 500 wide the left half covers 2 to 250, the right half 252 to 494, and a full
    // row 2 to 494, which makes it 492 wide.
    EXPECT_EQ(left->geometry(), QRect(2, 1, 248, 50));
    EXPECT_EQ(right->geometry(), QRect(252, 1, 242, 50)) << "a right half shares the left half's line";
    EXPECT_EQ(full->geometry(), QRect(2, 51, 492, 50)) << "a full row goes below both halves";
    EXPECT_EQ(secondLeft->geometry(), overlapping->geometry()) << "two left halves in a row overlap";
    // Rows here are 50 high and start at 1: the halves at 1, the full row at 51, and both later
    // left halves at 101.
    EXPECT_EQ(form.form_lastpaneltop(), 101);
    EXPECT_EQ(full->Constraints()->MinWidth(), 492);
    EXPECT_EQ(form.Form->Caption(), "Cadastro");
}

TEST_F(BuiltWindow, GrowsOnShowByTheOverflowOnlyWhenRowsRunPastIt)
{
    const struct {
        int rows;
        const char* caption;
    } cases[] = { { 2, "Campo:" }, { 4, "Linha um\r\nlinha dois\r\nlinha três" } };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.caption);
        TVJForm window;
        // The fifth argument lets Escape close the window. The only button here answers Enter, so
        // without it the Escape sent below would leave form_show waiting.
        window.form_start("janela", 500, 250, true, true, false);
        window.form_fillbuttons({ fbOk }, { VK_RETURN }, false);
        for (int row = 0; row < entry.rows; ++row)
            window.form_addedit("campo" + std::to_string(row), entry.caption, "", fpFull, 0);

        // Rows with a caption of several lines size themselves to it.
        const int rowsBottom = window.LastPanel->Top() + window.LastPanel->Height();
        // Measured before form_show, because the window may grow there and MainPanel with it. A
        // positive value is the number of pixels by which the last row runs past the panel.
        const int overflow = rowsBottom - window.MainPanel->Height();
        if (entry.rows == 4) {
            // Four rows of the plain height would end at 201, so a larger value proves that the
            // three-line captions made their rows taller.
            EXPECT_GT(rowsBottom, 4 * 50 + 1);
        }

        ModalAnswers answers;
        int heightShown = 0;
        answers.then([&](QWidget* shownWindow) {
            heightShown = shownWindow->height();
            pressKey(shownWindow, Qt::Key_Escape);
        });
        window.form_show();
        // Growth is the overflow plus 2: rows that run 30 past the panel open the window at 282
        // instead of 250.
        if (overflow > 0)
            EXPECT_EQ(heightShown, 250 + overflow + 2);
        else
            EXPECT_EQ(heightShown, 250) << "rows that fit leave the window as opened";
        window.form_finish();
    }
}

TEST_F(BuiltWindow, ButtonsShowTheirShortcutAndStandRightToLeft)
{
    form.form_start("teste", 600, 300, true, false, false);
    // Buttons and keys are paired by position, so fbSave gets F2, fbCancel gets Escape and
    // fbReprint gets key code 65.
    form.form_fillbuttons({ fbSave, fbCancel, fbReprint }, { VK_F2, VK_ESCAPE, 65 }, false);

    ASSERT_EQ(form.Buttons.size(), 3u);
    EXPECT_EQ(form.Buttons[0].Name, "btsalvar");
    EXPECT_EQ(form.Buttons[0].Control->Caption(), "SALVAR (F2)");
    EXPECT_EQ(form.Buttons[1].Control->Caption(), "CANCELAR (ESC)");
    EXPECT_EQ(form.Buttons[2].Control->Caption(), "REIMPRIME") << "no suffix for other keys";
    form.Form->show();
    // The first button of the list stands furthest to the right, so a larger x is expected for
    // index 0 than for index 1.
    EXPECT_GT(form.Buttons[0].Control->x(), form.Buttons[1].Control->x());
    EXPECT_EQ(form.Buttons[0].Control->width(), 170);
    EXPECT_EQ(form.Buttons[0].Control->Tag(), 8192);
    EXPECT_EQ(form.Buttons[0].Control->focusPolicy(), Qt::NoFocus) << "plain buttons never take the focus";
}

TEST_F(BuiltWindow, KeysPressButtonsBeforeTheyReachTheField)
{
    struct Case {
        const char* name;
        std::vector<TVJFormButtonType> buttons;
        std::vector<std::uint16_t> keys;
        bool closeOnEscape;
        Qt::Key key;
        int expectedResult;
    };
    // With two buttons on Enter the one listed first wins, hence mrYes. In the last case no button
    // owns Escape, and mrCancel comes from closeOnEscape alone.
    const Case cases[] = {
        { "Enter answers OK", { fbOk, fbCancel }, { VK_RETURN, VK_ESCAPE }, false, Qt::Key_Return, mrOk },
        { "Escape answers CANCELAR", { fbOk, fbCancel }, { VK_RETURN, VK_ESCAPE }, false, Qt::Key_Escape, mrCancel },
        { "first of two buttons on one key", { fbYes, fbNo }, { VK_RETURN, VK_RETURN }, false, Qt::Key_Return, mrYes },
        { "F5 reprints", { fbReprint }, { VK_F5 }, false, Qt::Key_F5, mrReprint },
        { "Escape closes when asked", { fbOk }, { VK_RETURN }, true, Qt::Key_Escape, mrCancel },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TVJForm window;
        window.form_start("teclas", 500, 200, true, entry.closeOnEscape, false);
        window.form_fillbuttons(entry.buttons, entry.keys, false);
        // The focus is put in an edit on purpose: the key has to press the button although a field
        // is there to receive it.
        window.FocusControl = window.form_addedit("campo", "Campo:", "abc", fpFull, 0);
        ModalAnswers answers;
        answers.then([&](QWidget* shownWindow) { pressKey(shownWindow, entry.key); });
        window.form_show();
        // The result is read before form_finish, which ends the window that holds it.
        EXPECT_EQ(window.Form->ModalResult(), entry.expectedResult);
        window.form_finish();
    }
}

TEST_F(BuiltWindow, EscapeWithoutCloseOnEscapeOrButtonDoesNothing)
{
    form.form_start("teclas", 500, 200, true, false, false);
    form.form_fillbuttons({ fbOk }, { VK_RETURN }, false);
    form.form_addedit("campo", "Campo:", "", fpFull, 0);
    ModalAnswers answers;
    bool stillOpen = false;
    answers.then([&](QWidget* window) {
        pressKey(window, Qt::Key_Escape);
        // Gives a close that was only queued by Escape time to happen, so that the check below
        // does not pass too early.
        QTest::qWait(30);
        stillOpen = window->isVisible() && static_cast<TForm*>(window)->ModalResult() == mrNone;
        // Enter presses OK and ends the modal loop. Without it form_show would not return, and its
        // true result comes from this key, not from Escape.
        pressKey(window, Qt::Key_Return);
    });
    EXPECT_TRUE(form.form_show());
    EXPECT_TRUE(stillOpen);
}

TEST_F(BuiltWindow, EnterMovesToTheNextFieldWhenNoButtonOwnsIt)
{
    form.form_start("campos", 500, 300, true, false, false);
    // Only Escape has a button, which leaves Enter free to move the focus.
    form.form_fillbuttons({ fbCancel }, { VK_ESCAPE }, false);
    TEdit* first = form.form_addedit("primeiro", "Primeiro:", "", fpFull, 0);
    TEdit* second = form.form_addedit("segundo", "Segundo:", "", fpFull, 0);
    form.FocusControl = first;
    ModalAnswers answers;
    bool movedToSecond = false;
    answers.then([&](QWidget* window) {
        typeText(window, QStringLiteral("ab"));
        pressKey(window, Qt::Key_Return);
        // Noted while the window is still open and checked after form_show, since the following
        // Escape closes it.
        movedToSecond = second->Focused();
        typeText(window, QStringLiteral("cd"));
        pressKey(window, Qt::Key_Escape);
    });
    form.form_show();
    EXPECT_TRUE(movedToSecond);
    EXPECT_EQ(first->Text(), "ab") << "the Enter itself is not typed";
    EXPECT_EQ(second->Text(), "cd");
}

TEST_F(BuiltWindow, AllowedCharactersFilterWhatIsTypedButBackspace)
{
    form.AllowedChars = "0123456789,";
    form.form_start("valor", 350, 150, true, false, false);
    form.form_fillbuttons({ fbOk, fbCancel }, { VK_RETURN, VK_ESCAPE }, false);
    TEdit* edit = form.form_addedit("ctinput", "Valor:", "", fpFull, 0);
    form.FocusControl = edit;
    ModalAnswers answers;
    answers.then([&](QWidget* window) {
        // Of "1a-2,5" the filter keeps "12,5". Ctrl+V and the control character 0x16 add nothing,
        // and Backspace, though not in the allowed list, removes the 5 and leaves "12,".
        typeText(window, QStringLiteral("1a-2,5"));
        pressKey(window, Qt::Key_V, Qt::ControlModifier);
        typeText(window, QString(QChar(0x16)));
        pressKey(window, Qt::Key_Backspace);
        pressKey(window, Qt::Key_Return);
    });
    EXPECT_TRUE(form.form_show());
    EXPECT_EQ(edit->Text(), "12,");
}

TEST_F(BuiltWindow, FindsTheLastControlAddedUnderAName)
{
    form.form_start("campos", 500, 300, true, false, false);
    // A repeated name is accepted: both edits exist side by side, and the lookup returns the later
    // one.
    TEdit* first = form.form_addedit("campo", "A:", "", fpFull, 0);
    TEdit* second = form.form_addedit("campo", "B:", "", fpFull, 0);
    EXPECT_EQ(form.form_findcontrol("campo"), second);
    EXPECT_NE(first, second);
    EXPECT_EQ(form.form_findcontrol("Campo"), nullptr) << "names match exactly";
    EXPECT_EQ(form.form_findcontrol("nunca"), nullptr);
}

TEST_F(BuiltWindow, FieldsTakeTheirSettings)
{
    form.form_start("campos", 500, 400, true, false, false);
    // Items are separated by CR LF and the fourth argument is the text to select. The flag after
    // it decides the style: false gives a list to choose from only, true also allows free text.
    TComboBox* missing = form.form_addcombo("cbum", "Um:", "a\r\nb\r\nc", "x", false, fpFull);
    TComboBox* present = form.form_addcombo("cbdois", "Dois:", "a\r\nb\r\nc", "b", true, fpFull);
    // The options are bit flags, so one field can be both masked and limited to digits.
    TEdit* password = form.form_addedit("senha", "Senha:", "segredo", fpFull, eoPassword | eoDigitsOnly);
    TCheckBox* check = form.form_addcheck("ck", "Marcar", true, fpFull);

    EXPECT_EQ(missing->ItemIndex(), -1) << "a text not among the items selects nothing";
    EXPECT_EQ(missing->Style(), csDropDownList);
    EXPECT_EQ(present->ItemIndex(), 1);
    EXPECT_EQ(present->Style(), csDropDown);
    EXPECT_EQ(password->PasswordChar(), '*');
    EXPECT_TRUE(password->NumbersOnly());
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(check->Caption(), "Marcar");
    EXPECT_EQ(check->Tag(), 16384);
    EXPECT_EQ(present->BorderSpacing()->Around(), 5);
}

TEST_F(BuiltWindow, DeleteClearsTheChoiceOfADropDownList)
{
    form.form_start("lista", 500, 300, true, false, false);
    form.form_fillbuttons({ fbOk }, { VK_RETURN }, false);
    // "dois" is the second item, so the list starts at index 1 and the -1 expected at the end can
    // only come from Delete.
    TComboBox* list = form.form_addcombo("lista", "Lista:", "um\r\ndois", "dois", false, fpFull);
    form.FocusControl = list;
    ModalAnswers answers;
    answers.then([&](QWidget* window) {
        pressKey(window, Qt::Key_Delete);
        pressKey(window, Qt::Key_Return);
    });
    form.form_show();
    EXPECT_EQ(list->ItemIndex(), -1);
}

TEST(ProgressWindow, ShowsTextAndKeepsTheBarWithinItsLimits)
{
    TestInstallation installation;
    TVJFormProgress progress;
    // The last argument is the upper limit of the bar: 3 is shown as 3, while 25 is held at 10.
    progress.prg_start("processando", true, 10);
    ASSERT_NE(progress.Bar, nullptr);
    EXPECT_EQ(progress.Form->Form->height(), 220);
    progress.prg_progress("Passo 3 de 10", 3);
    EXPECT_EQ(progress.Label->Caption(), "Passo 3 de 10");
    EXPECT_EQ(progress.Bar->Value(), 3);
    progress.prg_progress("fim", 25);
    EXPECT_EQ(progress.Bar->Value(), 10);
    progress.prg_finish();
    // prg_finish resets Form to null, so the window must not be reached through it afterwards.
    EXPECT_EQ(progress.Form, nullptr);

    TVJFormProgress plain;
    plain.prg_start("aguarde", false, 0);
    EXPECT_EQ(plain.Bar, nullptr);
    // Without a bar the position 5 has nowhere to go. The call must cope with the null Bar and
    // still change the label.
    plain.prg_progress("só texto", 5);
    EXPECT_EQ(plain.Label->Caption(), "só texto");
    plain.prg_finish();
}

} // namespace
