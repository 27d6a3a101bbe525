// The decimal prompt as a cashier types into it: a typed amount is read in
// the machine's notation or refused with a hint, never taken a hundred times
// off. The same cases run under a Brazilian system (decimal comma) and under
// the C locale (decimal point): CTest runs this program once with each.

#include "framework/libDialogs.h"
#include "platform/lcl/stdCtrls.h"
#include "platform/systemLocale.h"
#include "support/modalWindows.h"
#include "support/testInstallation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <variant>

namespace {

struct Refused { };
struct Invalid { };
// What the prompt gives: the value read, the hint to type it again, or the
// error of a text that is no number.
using Reading = std::variant<double, Refused, Invalid>;

// Types into the next prompt, presses Enter, and, when the prompt asks
// again, notes its hint and cancels.
class Cashier {
public:
    Cashier(std::function<void(QWidget*)> type)
        : type_(std::move(type))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    std::optional<std::string> hint;

private:
    void poll()
    {
        QWidget* prompt = QApplication::activeModalWidget();
        if (!prompt || !prompt->isVisible() || busy_)
            return;
        if (!typed_) {
            typed_ = true;
            type_(prompt);
            post(prompt, Qt::Key_Return, QStringLiteral("\r"));
            return;
        }
        // Asked again: the hint shows, and the cashier gives up.
        if (auto* label = prompt->findChild<TLabel*>(QStringLiteral("lbdica"))) {
            busy_ = true;
            hint = label->Caption();
            post(prompt, Qt::Key_Escape, QString(QChar(0x1B)));
        }
    }

    static void post(QWidget* window, Qt::Key key, const QString& text)
    {
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    }

    std::function<void(QWidget*)> type_;
    QTimer timer_;
    bool typed_ = false;
    bool busy_ = false;
};

void typeCharacters(QWidget* prompt, const QString& text)
{
    typeText(prompt, text);
}

// A keypad's decimal key, as the keyboard reports it: the point, from the
// keypad.
void typeWithKeypadDecimal(QWidget* prompt)
{
    typeText(prompt, QStringLiteral("20"));
    QTest::keyClick(prompt->focusWidget(), Qt::Key_Period, Qt::KeypadModifier);
    typeText(prompt, QStringLiteral("50"));
}

TEST(DecimalPrompt, ReadsTheOtherSeparatorOnlyWhenItCanMeanNothingElse)
{
    TestInstallation installation;
    ShownErrors shown;
    const bool comma = platform::decimalSeparator() == ',';
    const struct {
        const char* name;
        std::function<void(QWidget*)> type;
        Reading brazilian;
        Reading pointLocale;
    } cases[] = {
        { "20,50", [](QWidget* w) { typeCharacters(w, QStringLiteral("20,50")); }, 20.5, 20.5 },
        { "20.50", [](QWidget* w) { typeCharacters(w, QStringLiteral("20.50")); }, 20.5, 20.5 },
        { "1.000", [](QWidget* w) { typeCharacters(w, QStringLiteral("1.000")); }, Refused {}, 1.0 },
        { "1.000,50", [](QWidget* w) { typeCharacters(w, QStringLiteral("1.000,50")); }, Refused {}, Refused {} },
        { "keypad decimal", typeWithKeypadDecimal, 20.5, 20.5 },
        { "2.5.0", [](QWidget* w) { typeCharacters(w, QStringLiteral("2.5.0")); }, Refused {}, Invalid {} },
    };
    const std::string separator(1, platform::decimalSeparator());
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        shown.texts.clear();
        const Reading expected = comma ? entry.brazilian : entry.pointLocale;
        Cashier cashier(entry.type);
        double value = -1;
        const bool answered = dlg_inputfloat("Valor", "Informe o Valor", value, 0);

        if (const double* read = std::get_if<double>(&expected)) {
            EXPECT_TRUE(answered);
            EXPECT_DOUBLE_EQ(value, *read);
            EXPECT_FALSE(cashier.hint);
        } else if (std::holds_alternative<Refused>(expected)) {
            EXPECT_FALSE(answered);
            EXPECT_EQ(
                cashier.hint, "Use \"" + separator + "\" para separar os decimais, como em 20" + separator + "50.");
        } else {
            EXPECT_FALSE(answered);
            EXPECT_FALSE(cashier.hint);
            ASSERT_EQ(shown.texts.size(), 1u);
            EXPECT_NE(shown.texts.front().find("não é um número válido"), std::string::npos);
        }
    }
}

} // namespace
