// The keys every built window hands to ctr_keydown: Delete, T, keypad + and -
// on combo boxes and date pickers, plain and data-bound, and the holiday
// listings of F and A; and Enter as the designed windows pass it to
// ctr_entertab.

#include "framework/libControls.h"
#include "framework/libDatetime.h"
#include "framework/libForms.h"
#include "platform/lcl/dateTimePicker.h"
#include "platform/lcl/dbCtrls.h"
#include "support/modalWindows.h"
#include "support/testInstallation.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The value a picker shows: its own date, or its field's for a bound one.
std::optional<TDateTime> shownDate(const TDateTimePicker* picker)
{
    // An empty picker becomes nullopt, so callers can compare whether there is a date before they
    // compare dates.
    if (picker->DateIsNull())
        return std::nullopt;
    return picker->DateTime();
}

// Shared ground for the shortcut tests: a stopped clock, a window that owns the controls, and a
// queue of answers for modal boxes. Most tests call ctr_keydown directly with a key passed by
// reference; a key that comes back as 0 was consumed, and any other value is left for the control.
class KeyShortcuts : public ::testing::Test {
protected:
    TestInstallation installation;
    ShownErrors shown;
    // 18 April 2025, a Friday.
    FixedClock clock { 2025, 4, 18, 14, 5, 9 };
    TForm window;
    ModalAnswers answers;

    // Must name the same moment as clock, because the cases for T and for stepping an empty picker
    // expect this value.
    TDateTime now() const { return dtt_encodedatetime(2025, 4, 18, 14, 5, 9); }
};

TEST_F(KeyShortcuts, EnterMovesToTheNextFieldExceptInAMemo)
{
    auto* nome = new TEdit(&window);
    auto* observacao = new TMemo(&window);
    auto* anotacao = new TDBMemo(&window);
    auto* cidade = new TEdit(&window);
    window.Show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        const char* name;
        TWinControl* focused;
        std::string key;
        TWinControl* focusedAfter;
        std::string keyAfter;
    };
    // A consumed Enter comes back as an empty string, and the focus has moved on in the order the
    // controls were created. A memo keeps "\r" and the focus, since Enter is a line break there.
    // From cidade, the last control, the focus wraps round to nome.
    const Case cases[] = {
        { "Enter in a field", nome, "\r", observacao, "" },
        { "Enter in a memo", observacao, "\r", observacao, "\r" },
        { "Enter in a bound memo", anotacao, "\r", anotacao, "\r" },
        { "another key", cidade, "a", cidade, "a" },
        { "Enter in the last field goes round", cidade, "\r", nome, "" },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        entry.focused->SetFocus();
        // ctr_entertab changes the key it is given, so it works on a copy of the table's entry.
        std::string key = entry.key;
        ctr_entertab(&window, key);
        EXPECT_EQ(key, entry.keyAfter);
        EXPECT_EQ(window.ActiveControl(), entry.focusedAfter);
    }
}

TEST_F(KeyShortcuts, DeleteClearsAListOnlyComboOrItsFieldAndLeavesFreeTextAlone)
{
    struct Case {
        const char* name;
        bool bound;
        TComboBoxStyle style;
        bool readOnly;
        bool consumed;
        bool cleared;
    };
    // Read-only matters only to the bound list: it keeps both its value and the key, while the
    // plain list is cleared all the same. With free text the key is left alone, so that the edit
    // can delete a character with it.
    const Case cases[] = {
        { "list only", false, csDropDownList, false, true, true },
        { "list only, read-only", false, csDropDownList, true, true, true },
        { "free text", false, csDropDown, false, false, false },
        { "bound, list only", true, csDropDownList, false, true, true },
        { "bound, list only, read-only", true, csDropDownList, true, false, false },
        { "bound, free text", true, csDropDown, false, false, false },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TField field;
        TComboBox* combo = entry.bound ? new TDBComboBox(&window) : new TComboBox(&window);
        combo->setItemsText("Dinheiro\r\nCartão\r\n");
        combo->setStyle(entry.style);
        combo->setReadOnly(entry.readOnly);
        // Index 1 is "Cartão", the second item. A bound combo gets the same text through its field
        // below, so all cases start from the same state.
        combo->setItemIndex(1);
        if (entry.bound) {
            field.setAsString("Cartão");
            static_cast<TDBComboBox*>(combo)->setField(&field);
        }

        int key = VK_DELETE;
        ctr_keydown(combo, key, 0);
        EXPECT_EQ(key == 0, entry.consumed);
        EXPECT_EQ(combo->ItemIndex(), entry.cleared ? -1 : 1);
        EXPECT_EQ(combo->Text(), entry.cleared ? "" : "Cartão");
        if (entry.bound) {
            // Clearing a bound combo makes the field null and does not merely blank the combo's
            // text.
            EXPECT_EQ(field.IsNull(), entry.cleared);
        }
        // Deleted here, while field still exists, so that no combo in the window stays bound to a
        // field that has gone out of scope.
        delete combo;
    }
}

TEST_F(KeyShortcuts, DeleteInAFreeTextComboDeletesTextAsTyped)
{
    TVJForm form;
    form.form_start("pagamento", 400, 200, true, false, false);
    TComboBox* combo = form.form_addcombo("cbforma", "Forma:", "Dinheiro\r\nCartão\r\n", "Cartão", true, fpFull);
    form.FocusControl = combo;
    // Shows the window without a modal loop, so the test itself can go on to press keys and read
    // the combo.
    form.form_show_normal();
    // The window hands keys to ctr_keydown only with the focus in it.
    form.Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Form));
    // With the caret before the "C", Delete removes that one letter: "Cartão" becomes "artão".
    // Clearing the choice would have left no text at all.
    combo->comboBox()->lineEdit()->setCursorPosition(0);

    QTest::keyClick(combo->comboBox()->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(combo->Text(), "artão");
    form.form_finish();
}

TEST_F(KeyShortcuts, PickerKeysSetStepAndClearTheDateOrTheField)
{
    struct Case {
        const char* name;
        bool bound;
        TDateTimeKind kind;
        bool readOnly;
        std::optional<TDateTime> start;
        int key;
        bool consumed;
        std::optional<TDateTime> expected;
    };
    const TDateTime someTime = dtt_encodedatetime(2025, 1, 31, 10, 30, 0);
    // A date picker steps by a day and keeps the time; a time picker steps by an hour and may
    // cross midnight, so 23:30 on 31 January becomes 00:30 on 1 February. An empty picker steps
    // from the clock: minus on a bound time gives 13:05:09 from 14:05:09. Read-only pickers
    // neither change nor consume the key.
    const Case cases[] = {
        { "+ across a month end", false, dtkDate, false, dtt_encodedate(2025, 1, 31), VK_ADD, true,
            dtt_encodedate(2025, 2, 1) },
        { "- into a leap day", false, dtkDate, false, dtt_encodedate(2024, 3, 1), VK_SUBTRACT, true,
            dtt_encodedate(2024, 2, 29) },
        { "+ keeps the time of a date", false, dtkDate, false, someTime, VK_ADD, true, someTime + 1 },
        { "+ on a time picker", false, dtkTime, false, someTime, VK_ADD, true,
            dtt_encodedatetime(2025, 1, 31, 11, 30, 0) },
        { "+ on a time past 23:00", false, dtkTime, false, dtt_encodedatetime(2025, 1, 31, 23, 30, 0), VK_ADD, true,
            dtt_encodedatetime(2025, 2, 1, 0, 30, 0) },
        { "- on a time picker", false, dtkTime, false, someTime, VK_SUBTRACT, true,
            dtt_encodedatetime(2025, 1, 31, 9, 30, 0) },
        { "+ without a date starts from now", false, dtkDate, false, std::nullopt, VK_ADD, true, now() + 1 },
        { "T", false, dtkDate, false, someTime, 'T', true, now() },
        { "Delete", false, dtkDate, false, someTime, VK_DELETE, true, std::nullopt },
        { "read-only, Delete", false, dtkDate, true, someTime, VK_DELETE, false, someTime },
        { "read-only, T", false, dtkDate, true, someTime, 'T', false, someTime },
        { "read-only, +", false, dtkDate, true, someTime, VK_ADD, false, someTime },
        { "another key", false, dtkDate, false, someTime, 'X', false, someTime },
        { "bound, +", true, dtkDate, false, dtt_encodedate(2025, 1, 31), VK_ADD, true, dtt_encodedate(2025, 2, 1) },
        { "bound, + on a null field", true, dtkDate, false, std::nullopt, VK_ADD, true, now() + 1 },
        { "bound time, - on a null field", true, dtkTime, false, std::nullopt, VK_SUBTRACT, true,
            dtt_encodedatetime(2025, 4, 18, 13, 5, 9) },
        { "bound, T", true, dtkDate, false, std::nullopt, 'T', true, now() },
        { "bound, Delete", true, dtkDate, false, someTime, VK_DELETE, true, std::nullopt },
        { "bound, read-only, Delete", true, dtkDate, true, someTime, VK_DELETE, false, someTime },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TField field;
        TDateTimePicker* picker = entry.bound ? new TDBDateTimePicker(&window) : new TDateTimePicker(&window);
        picker->setKind(entry.kind);
        picker->setReadOnly(entry.readOnly);
        if (entry.bound) {
            // Without a start value the field is left as constructed, which is the null field
            // those cases ask for.
            if (entry.start)
                field.setAsDateTime(*entry.start);
            static_cast<TDBDateTimePicker*>(picker)->setField(&field);
        } else {
            picker->setDateTime(entry.start ? *entry.start : NullDate);
        }

        int key = entry.key;
        ctr_keydown(picker, key, 0);
        EXPECT_EQ(key == 0, entry.consumed);
        const std::optional<TDateTime> value = shownDate(picker);
        // Stops the test on a mismatch, because the comparison below dereferences both values.
        ASSERT_EQ(value.has_value(), entry.expected.has_value());
        if (value) {
            // TDateTime counts days, so an hour is 1/24 and has no exact binary value. The
            // tolerance of 1e-8 days is a little under a millisecond.
            EXPECT_NEAR(*value, *entry.expected, 1e-8);
        }
        if (entry.bound) {
            // The change has to reach the field as well: after Delete it is null, and after a step
            // it holds the new date.
            ASSERT_EQ(field.IsNull(), !entry.expected.has_value()) << "the picker shows its field";
            if (entry.expected) {
                EXPECT_NEAR(field.AsDateTime(), *entry.expected, 1e-8);
            }
        }
        // The picker goes before the field it may be bound to, which ends with this pass of the
        // loop.
        delete picker;
    }
    EXPECT_EQ(answers.answered(), 0);
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(KeyShortcuts, KeypadPlusFromTheKeyboardStepsThePickerOfABuiltWindow)
{
    TVJForm form;
    form.form_start("vencimento", 400, 200, true, false, false);
    // The picker is placed by hand in a row's panel, so the test also shows that the window routes
    // keys to a control it did not create itself.
    auto* picker = new TDateTimePicker(form.form_makepanelcontrol("Vencimento:", fpFull, true));
    picker->setAlign(alClient);
    picker->setDateTime(dtt_encodedate(2025, 1, 31));
    form.FocusControl = picker;
    form.form_show_normal();
    form.Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Form));

    // The keypad modifier is what makes this plus the shortcut; it takes 31 January to 1 February.
    pressKey(form.Form, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(picker->DateTime(), dtt_encodedate(2025, 2, 1));
    // The plus of the main keyboard is no shortcut.
    pressKey(form.Form, Qt::Key_Plus);
    EXPECT_EQ(picker->DateTime(), dtt_encodedate(2025, 2, 1));
    form.form_finish();
}

TEST_F(KeyShortcuts, FAndAListTheHolidaysOfTheMonthAndOfTheYearInDateOrder)
{
    struct Case {
        const char* name;
        int key;
        TDateTime date;
        std::optional<std::string> shownText;
    };
    // F lists the whole month of the date and A the whole year, including days before the picker's
    // date: 31 December still lists the 25th. The movable days follow Easter, in 2025 on 20 April:
    // Carnaval falls 47 days before it, on 4 March, and Corpus Crist 60 days after it, on 19 June.
    // A month without holidays expects no box at all.
    const Case cases[] = {
        { "F in April 2025", 'F', dtt_encodedate(2025, 4, 3),
            "FERIADOS DE ABRIL\r\n"
            "sexta, 18/04/2025: Sexta-Feira Santa\r\n"
            "domingo, 20/04/2025: Páscoa\r\n"
            "segunda, 21/04/2025: Tiradentes" },
        { "A in 2025", 'A', dtt_encodedate(2025, 8, 10),
            "FERIADOS DE 2025\r\n"
            "quarta, 01/01/2025: Confraternização Universal\r\n"
            "terça, 04/03/2025: Carnaval\r\n"
            "sexta, 18/04/2025: Sexta-Feira Santa\r\n"
            "domingo, 20/04/2025: Páscoa\r\n"
            "segunda, 21/04/2025: Tiradentes\r\n"
            "quinta, 01/05/2025: Dia do Trabalho\r\n"
            "quinta, 19/06/2025: Corpus Crist\r\n"
            "domingo, 07/09/2025: Independência do Brasil\r\n"
            "domingo, 12/10/2025: Nossa Senhora Aparecida\r\n"
            "domingo, 02/11/2025: Finados\r\n"
            "sábado, 15/11/2025: Proclamação da República\r\n"
            "quinta, 20/11/2025: Consciência Negra\r\n"
            "quinta, 25/12/2025: Natal" },
        { "F in a December, from its last day", 'F', dtt_encodedatetime(2025, 12, 31, 23, 0, 0),
            "FERIADOS DE DEZEMBRO\r\nquinta, 25/12/2025: Natal" },
        { "F in a month without holidays", 'F', dtt_encodedate(2025, 8, 10), std::nullopt },
    };
    for (const Case& entry : cases) {
        for (const bool bound : { false, true }) {
            SCOPED_TRACE(std::string(entry.name) + (bound ? ", bound" : ""));
            // A queue of its own for each pass, so that answered() counts only the box opened by
            // this key.
            ModalAnswers box;
            std::string text;
            box.then([&](QWidget* shownBox) {
                // The box shows other captions too, so the listing is picked out by how its
                // heading begins.
                for (const std::string& caption : captionsOf(shownBox)) {
                    if (caption.starts_with("FERIADOS"))
                        text = caption;
                }
                // Closes the box; until then ctr_keydown does not return.
                pressKey(shownBox, Qt::Key_Return);
            });
            TField field;
            TDateTimePicker* picker = bound ? new TDBDateTimePicker(&window) : new TDateTimePicker(&window);
            if (bound) {
                field.setAsDateTime(entry.date);
                static_cast<TDBDateTimePicker*>(picker)->setField(&field);
            } else {
                picker->setDateTime(entry.date);
            }

            int key = entry.key;
            ctr_keydown(picker, key, 0);
            // The key is consumed even when the month has no holidays and nothing is shown.
            EXPECT_EQ(key, 0);
            EXPECT_EQ(box.answered(), entry.shownText ? 1 : 0);
            if (entry.shownText) {
                EXPECT_EQ(text, *entry.shownText);
            }
            delete picker;
        }
    }
}

TEST_F(KeyShortcuts, FAndAOnATimeOrWithoutADateShowNothingButTakeTheKey)
{
    auto* timePicker = new TDateTimePicker(&window);
    timePicker->setKind(dtkTime);
    // This date is itself a holiday, Sexta-Feira Santa, so it is the time kind alone that keeps
    // the listing away.
    timePicker->setDateTime(dtt_encodedatetime(2025, 4, 18, 10, 0, 0));
    auto* emptyPicker = new TDateTimePicker(&window);
    emptyPicker->setDateTime(NullDate);
    auto* emptyField = new TDBDateTimePicker(&window);
    TField field;
    emptyField->setField(&field);

    // Queued although no box is expected: one that did open would be closed and counted instead of
    // blocking the test.
    answers.then([](QWidget* shownBox) { pressKey(shownBox, Qt::Key_Return); });
    // The cast gives the list a single element type, which the loop needs to deduce it.
    for (TDateTimePicker* picker : { timePicker, emptyPicker, static_cast<TDateTimePicker*>(emptyField) }) {
        for (const int letter : { 'F', 'A' }) {
            int key = letter;
            ctr_keydown(picker, key, 0);
            EXPECT_EQ(key, 0);
        }
    }
    EXPECT_EQ(answers.answered(), 0);
}

} // namespace
