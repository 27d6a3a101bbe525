// Every window the program opens while another of its windows is up is
// transient for that window and keeps its stay-on-top state, which is what
// window managers stack by. What a window manager then does with it is tested
// on a real desktop (tests/desktop); here, each kind of window the program
// opens is checked to ask for it.

#include "framework/libDialogs.h"
#include "framework/libForms.h"
#include "platform/lcl/dialogs.h"
#include "platform/lcl/forms.h"
#include "platform/report/printDialog.h"
#include "support/modalWindows.h"
#include "support/testInstallation.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Standing {
    const QWindow* transientParent = nullptr;
    bool staysOnTop = false;
};

Standing standingOf(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    if (!handle)
        return {};
    return { handle->transientParent(), (handle->flags() & Qt::WindowStaysOnTopHint) != 0 };
}

// The terminal's main window: frameless and stay-on-top.
class StayOnTopWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.setBorderStyle(bsNone);
        main.setFormStyle(fsStayOnTop);
        main.resize(300, 200);
        main.Show();
    }

    TestInstallation installation;
    TForm main;
    ModalAnswers answers;
};

TEST_F(StayOnTopWindow, EveryKindOfWindowOpensOverIt)
{
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        { "message box", [] { dlg_information("Operação concluída."); } },
        { "question", [] { dlg_yesno("Tem certeza?"); } },
        { "prompt",
            [] {
                std::string typed;
                dlg_inputstring("Informação Solicitada", "DIGITE", "", typed);
            } },
        { "save dialog",
            [] {
                TSaveDialog save;
                save.Filter = "PDF|*.pdf";
                save.Execute();
            } },
        { "print dialog",
            [] {
                platform::report::PrintChoice choice;
                platform::report::askPrintChoice(choice, 1, true);
            } },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        Standing standing;
        answers.then([&](QWidget* window) {
            standing = standingOf(*window);
            pressKey(window, Qt::Key_Escape);
        });
        entry.open();
        EXPECT_EQ(standing.transientParent, main.windowHandle());
        EXPECT_TRUE(standing.staysOnTop);
    }
}

TEST_F(StayOnTopWindow, AWindowOpensOverTheLatestWindowStillUp)
{
    // A window opened from a dialog (a question of the save dialog, the
    // print dialog of the preview) stands over that dialog, which stands
    // over the main window; once they are gone, the next one stands over
    // the main window again.
    Standing overDialog;
    const QWindow* dialog = nullptr;
    answers.then([&](QWidget* window) {
        dialog = window->windowHandle();
        TForm nested;
        nested.resize(100, 100);
        nested.Show();
        overDialog = standingOf(nested);
        nested.Close();
        pressKey(window, Qt::Key_Escape);
    });
    TSaveDialog save;
    save.Execute();
    EXPECT_EQ(overDialog.transientParent, dialog);
    EXPECT_TRUE(overDialog.staysOnTop);

    TVJFormProgress progress;
    progress.prg_start("Aguarde", true, 10);
    ASSERT_TRUE(progress.Form && progress.Form->Form);
    EXPECT_EQ(standingOf(*progress.Form->Form).transientParent, main.windowHandle());
    progress.prg_finish();
}

TEST(WindowStacking, TheFirstWindowIsLeftAsItIs)
{
    TestInstallation installation;
    TForm first;
    first.resize(200, 100);
    first.Show();
    const Standing standing = standingOf(first);
    EXPECT_EQ(standing.transientParent, nullptr);
    EXPECT_FALSE(standing.staysOnTop);
    EXPECT_EQ(first.windowType(), Qt::Window);
}

} // namespace
