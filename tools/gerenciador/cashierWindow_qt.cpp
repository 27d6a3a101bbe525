/*
 * Shows the operation and its amount in a Qt window and turns the cashier's key into a yes or no.
 * ask() only puts up the window and keeps the callback; the key arrives while pump() processes
 * Qt's events, and the window notes it and hides. That same pump() then finds the answer, drops
 * the window and runs the callback, so pump() must be called repeatedly for an answer to come
 * through.
 */
#include "cashierWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

namespace standin {
namespace {

bool isCancellation(std::string operation)
{
    for (char& character : operation) {
        if (character >= 'a' && character <= 'z')
            character = static_cast<char>(character - 'a' + 'A');
    }
    return operation == "CNC";
}

// Keeps the cashier's answer for the loop: the manager goes on from the
// loop, never from inside the window's event.
class AnswerWindow : public QWidget {
public:
    AnswerWindow(const std::string& operation, std::int64_t cents)
    {
        setWindowTitle(QStringLiteral("Gerenciador de Pagamento (simulado)"));
        auto* layout = new QVBoxLayout(this);
        // Cents become a two-decimal text: 12345 gives "123.45".
        const QString amount = QString::number(static_cast<double>(cents) / 100.0, 'f', 2);
        layout->addWidget(
            new QLabel((isCancellation(operation) ? QStringLiteral("CANCELAMENTO") : QStringLiteral("VENDA"))
                + QStringLiteral(" R$ ") + amount + QStringLiteral("\n\nInsira ou passe o cartão.\n")
                + QStringLiteral("Enter aprova, Esc desiste.")));
        resize(420, 200);
    }

    std::optional<bool> answer;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The first answer stands; once it is set, further keys go to the base class.
        if (!answer
            && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)) {
            answer = event->key() != Qt::Key_Escape;
            hide();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

class QtCashierWindow final : public CashierWindow {
public:
    QtCashierWindow(int& argc, char** argv)
        : application_(argc, argv)
    {
    }

    void ask(const std::string& operation, std::int64_t cents, std::function<void(bool)> done) override
    {
        window_ = std::make_unique<AnswerWindow>(operation, cents);
        done_ = std::move(done);
        window_->show();
        window_->activateWindow();
    }

    void pump() override
    {
        QCoreApplication::processEvents();
        if (!window_ || !window_->answer)
            return;
        const bool agrees = *window_->answer;
        // The window and the stored callback are both cleared before the callback runs, so that it
        // may call ask() again without its new window or callback being wiped on return. The
        // answer was copied first because it lives in the window.
        window_.reset();
        std::exchange(done_, nullptr)(agrees);
    }

private:
    // Declared before the window so that it is destroyed after it: a widget must not outlive its
    // QApplication.
    QApplication application_;
    std::unique_ptr<AnswerWindow> window_;
    std::function<void(bool)> done_;
};

} // namespace

std::unique_ptr<CashierWindow> openCashierWindow(int& argc, char** argv)
{
    // A manager runs without a display too (a server, a test): its window
    // then goes nowhere.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QtCashierWindow>(argc, argv);
}

} // namespace standin
