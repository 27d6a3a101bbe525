/*
 * Checks, with a real window, that the global screen object reports changes of active form and
 * control, and that Qt's translations are loaded. The handlers are set before the form is shown,
 * so the first focus is recorded too.
 */
#include "platform/lcl/application.h"
#include "platform/lcl/forms.h"
#include "platform/lcl/stdCtrls.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ScreenObject, TellsWhenTheActiveWindowAndControlChange)
{
    TForm form;
    auto* first = new TEdit(&form);
    first->setName("primeiro");
    auto* second = new TEdit(&form);
    second->setName("segundo");
    second->setTop(40);

    std::vector<std::string> controls;
    int formChanges = 0;
    Screen().OnActiveFormChange = [&](TObject*) { ++formChanges; };
    Screen().OnActiveControlChange = [&](TObject*) {
        if (TControl* control = Screen().ActiveControl())
            controls.push_back(control->Name());
    };
    form.Show();
    // Activation comes from the window system after Show returns, and the focus checks depend on
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    second->SetFocus();
    QTest::qWait(10);
    // The handlers refer to local variables, so they must be removed before the test returns.
    Screen().OnActiveFormChange = {};
    Screen().OnActiveControlChange = {};

    EXPECT_EQ(Screen().ActiveForm(), &form);
    EXPECT_GE(formChanges, 1);
    EXPECT_EQ(controls, (std::vector<std::string> { "primeiro", "segundo" }))
        << "the first field takes the focus when the window opens, then the one chosen";
    EXPECT_EQ(form.ActiveControl(), second);
}

} // namespace

namespace {

// Qt's own windows (print and file dialogs, a field's context menu) speak
// the user's language: the tests run under pt_BR.
TEST(QtTranslations, AreLoadedForTheUsersLanguage)
{
    // Without a loaded translation, translate returns the English source text.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimir"));
}

} // namespace
