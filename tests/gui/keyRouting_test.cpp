// Keys and text as a person gives them: each key reaches the window's key
// preview once, however deep the windows it opens are nested and wherever
// the focus is; a field selects its text when the keyboard brings the focus
// to it; and what a field keeps out when typed stays out when pasted.

#include "framework/libForms.h"
#include "platform/lcl/application.h"
#include "platform/lcl/stdCtrls.h"
#include "support/modalWindows.h"
#include "support/testInstallation.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with a field that has the focus; F3 opens the next level
// modally, Escape closes a modal level. Counts the keys its preview saw.
class Level {
public:
    explicit Level(std::function<void()> openNext)
        : openNext_(std::move(openNext))
    {
        form.setKeyPreview(true);
        form.resize(300, 120);
        field = new TEdit(&form);
        field->SetBounds(10, 10, 200, 24);
        form.OnKeyDown = [this](TObject*, int& key, TShiftState) {
            if (key == VK_F3) {
                ++f3;
                if (openNext_)
                    openNext_();
            } else if (key == VK_ESCAPE) {
                ++escapes;
                if (form.Modal())
                    form.setModalResult(mrCancel);
            }
        };
    }

    TForm form;
    TEdit* field;
    int f3 = 0;
    int escapes = 0;

private:
    std::function<void()> openNext_;
};

// Posted, as a keyboard's keys come: a key that opens a window of its own
// must run in the event loop, not inside the answer that pressed it.
void postKey(QWidget* window, Qt::Key key)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

TEST(KeyRouting, AKeyThatOpensNestedWindowsActsOnceAtEveryLevel)
{
    Level inner({});
    Level middle([&] { inner.form.ShowModal(); });
    Level outer([&] { middle.form.ShowModal(); });
    outer.form.Show();
    outer.field->SetFocus();

    int unexpected = 0;
    ModalAnswers answers;
    answers.then([](QWidget* window) { postKey(window, Qt::Key_F3); })
        .then([](QWidget* window) { postKey(window, Qt::Key_Escape); })
        .then([](QWidget* window) { postKey(window, Qt::Key_Escape); });
    // A level opened twice would wait here for ever; these close it.
    for (int extra = 0; extra < 4; ++extra) {
        answers.then([&](QWidget* window) {
            ++unexpected;
            postKey(window, Qt::Key_Escape);
        });
    }

    pressKey(&outer.form, Qt::Key_F3);
    EXPECT_EQ(unexpected, 0) << "a window opened again by the same key";
    EXPECT_EQ(outer.f3, 1);
    EXPECT_EQ(middle.f3, 1);
    EXPECT_EQ(inner.f3, 0);
    EXPECT_EQ(inner.escapes, 1);
    EXPECT_EQ(middle.escapes, 1);
    EXPECT_EQ(outer.escapes, 0);
}

TEST(KeyRouting, EnterAndEscapeAnswerAWindowWhoseFocusedFieldWentAway)
{
    TestInstallation installation;
    const struct {
        const char* name;
        std::function<void(TEdit*)> takeAway;
        Qt::Key key;
        int result;
    } cases[] = {
        { "disabled, Enter", [](TEdit* field) { field->setEnabled(false); }, Qt::Key_Return, mrOk },
        { "disabled, Escape", [](TEdit* field) { field->setEnabled(false); }, Qt::Key_Escape, mrCancel },
        { "hidden, Enter", [](TEdit* field) { field->hide(); }, Qt::Key_Return, mrOk },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TVJForm window;
        window.form_start("campo", 400, 150, true, false, false);
        window.form_fillbuttons({ fbOk, fbCancel }, { VK_RETURN, VK_ESCAPE }, false);
        TEdit* field = window.form_addedit("campo", "Campo:", "", fpFull, 0);
        window.FocusControl = field;
        ModalAnswers answers;
        answers.then([&](QWidget* shown) {
            // A key to the field first: the next key event may well be made
            // where this one was.
            typeText(shown, QStringLiteral("x"));
            entry.takeAway(field);
            pressKey(shown, entry.key);
        });
        window.form_show();
        EXPECT_EQ(window.Form->ModalResult(), entry.result);
        window.form_finish();
    }
}

TEST(FieldText, TheKeyboardSelectsAFieldsTextAndAClickKeepsTheCaret)
{
    TForm window;
    window.resize(300, 120);
    auto* first = new TEdit(&window);
    first->SetBounds(10, 10, 200, 24);
    auto* second = new TEdit(&window);
    second->SetBounds(10, 50, 200, 24);
    second->setText("1500");
    window.Show();
    // Fields get the focus only in the active window.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->SetFocus();

    QTest::keyClick(first->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(second->lineEdit()->selectedText(), QStringLiteral("1500")) << "Tab";
    first->SetFocus();
    second->SetFocus();
    EXPECT_EQ(second->lineEdit()->selectedText(), QStringLiteral("1500")) << "from the program";

    first->SetFocus();
    QTest::mouseClick(second->lineEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 12));
    EXPECT_TRUE(second->lineEdit()->hasFocus());
    EXPECT_FALSE(second->lineEdit()->hasSelectedText()) << "a click";

    second->setAutoSelect(false);
    first->SetFocus();
    second->SetFocus();
    EXPECT_FALSE(second->lineEdit()->hasSelectedText()) << "AutoSelect off";
}

TEST(FieldText, APasteKeepsOnlyWhatTypingWould)
{
    TestInstallation installation;
    const struct {
        const char* name;
        const char* allowed;
        int options;
        QString pasted;
        QString kept;
    } cases[] = {
        { "a decimal prompt", "0123456789,", 0, QStringLiteral("-5,5 inf"), QStringLiteral("5,5") },
        { "a digits-only field", "", eoDigitsOnly, QStringLiteral("11.222.333/0001-81"),
            QStringLiteral("11222333000181") },
        { "a free field", "", 0, QStringLiteral("José, 42"), QStringLiteral("José, 42") },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TVJForm window;
        window.AllowedChars = entry.allowed;
        window.form_start("colar", 400, 150, true, false, false);
        TEdit* field = window.form_addedit("campo", "Campo:", "", fpFull, entry.options);
        field->lineEdit()->insert(entry.pasted); // what the context menu's paste does
        EXPECT_EQ(field->lineEdit()->text(), entry.kept);
        window.form_finish();
    }

    TForm window;
    auto* upperCase = new TEdit(&window);
    upperCase->setAllowedCharacters("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    upperCase->setCharCase(ecUppercase);
    upperCase->lineEdit()->insert(QStringLiteral("12.abc.345/01de-35"));
    EXPECT_EQ(upperCase->lineEdit()->text(), QStringLiteral("12ABC34501DE35")) << "letters upper-cased, then filtered";
}

} // namespace
