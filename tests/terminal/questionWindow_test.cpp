// The terminal's question window, offscreen: a secret is typed without echo,
// so neither the field nor anything else on the window shows it, while the
// answer is what was typed.

#include "terminalFakes.h"

#include "platform/lcl/stdCtrls.h"
#include "support/modalWindows.h"
#include "terminal/formPrincipal.h"
#include "terminal/tefState.h"
#include "terminal/tefWindows.h"

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What the window showed while the answer was in its field.
struct Shown {
    std::optional<std::string> answer;
    QString fieldText;
    QImage field;
    std::vector<std::string> captions;
};

Shown asked(TefWindowOperator& windows, bool secret, const QString& typed)
{
    Shown shown;
    ModalAnswers answers;
    answers.then([&](QWidget* window) {
        typeText(window, typed);
        auto* edit = window->findChild<TEdit*>(QStringLiteral("ctinput"));
        if (edit) {
            shown.fieldText = edit->lineEdit()->displayText();
            shown.field = edit->lineEdit()->grab().toImage();
        }
        shown.captions = captionsOf(window);
        pressKey(window, Qt::Key_Return);
    });
    const std::string prompt = "SENHA DO SUPERVISOR";
    shown.answer = secret ? windows.askSecret("Informação Solicitada", prompt)
                          : windows.askText("Informação Solicitada", prompt);
    EXPECT_EQ(answers.answered(), 1);
    return shown;
}

TEST(QuestionWindow, ASecretIsTypedWithoutEcho)
{
    TestInstallation installation;
    // A steady caret: two pictures of a field differ only by its text.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    tef_state().dispatched = true;
    TfrPrincipal principal;
    TefWindowOperator windows(principal);
    principal.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));

    const QString secrets[] = { QStringLiteral("739146"), QStringLiteral("258013") };
    std::vector<QImage> pictures;
    for (const QString& typed : secrets) {
        SCOPED_TRACE(typed.toStdString());
        const Shown secret = asked(windows, true, typed);
        EXPECT_EQ(secret.answer, typed.toStdString());
        EXPECT_EQ(secret.fieldText.size(), typed.size());
        for (const QChar character : typed)
            EXPECT_FALSE(secret.fieldText.contains(character)) << secret.fieldText.toStdString();
        bool promptShown = false;
        for (const std::string& caption : secret.captions) {
            EXPECT_EQ(caption.find(typed.toStdString()), std::string::npos) << caption;
            promptShown = promptShown || caption.find("SENHA DO SUPERVISOR") != std::string::npos;
        }
        EXPECT_TRUE(promptShown);
        pictures.push_back(secret.field);
    }
    EXPECT_FALSE(pictures[0].isNull());
    EXPECT_EQ(pictures[0], pictures[1]) << "the field's picture tells the secrets apart";

    // The same two answers to a plain question: its field shows them, and
    // its pictures differ.
    const Shown first = asked(windows, false, secrets[0]);
    const Shown second = asked(windows, false, secrets[1]);
    EXPECT_EQ(first.fieldText, secrets[0]);
    EXPECT_NE(first.field, second.field);
}

} // namespace
