#include "support/modalWindows.h"

#include "platform/lcl/bcControls.h"
#include "platform/lcl/stdCtrls.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <deque>

struct ModalAnswers::Impl {
    struct Pending {
        std::function<bool(QWidget*)> accepts;
        Action action;
    };
    QTimer timer;
    std::deque<Pending> actions;
    QPointer<QWidget> lastAnswered;
    int inactivePolls = 0;
};

// 10 ms each: two seconds.
constexpr int patientPolls = 200;

ModalAnswers::ModalAnswers()
    : impl_(new Impl)
{
    impl_->timer.setInterval(10);
    QObject::connect(&impl_->timer, &QTimer::timeout, [this] { poll(); });
    impl_->timer.start();
}

ModalAnswers::~ModalAnswers()
{
    delete impl_;
}

ModalAnswers& ModalAnswers::then(Action action)
{
    impl_->actions.push_back({ nullptr, std::move(action) });
    return *this;
}

ModalAnswers& ModalAnswers::thenWhen(std::function<bool(QWidget* window)> accepts, Action action)
{
    impl_->actions.push_back({ std::move(accepts), std::move(action) });
    return *this;
}

void ModalAnswers::poll()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || window == impl_->lastAnswered || impl_->actions.empty())
        return;
    // A task's progress window asks nothing; a person waits for what comes
    // after it.
    if (window->objectName() == QLatin1String("frProgresso"))
        return;
    if (impl_->actions.front().accepts && !impl_->actions.front().accepts(window))
        return;
    // An operator types into the window in front. On a loaded machine the
    // window system may activate a new window a few polls after it shows,
    // and until then its focused field hears no focus or keys as it would.
    // A window that never comes to the front is answered all the same after
    // a while rather than hang the test.
    if (!window->isActiveWindow() && impl_->inactivePolls < patientPolls) {
        if (impl_->inactivePolls++ == 0)
            window->activateWindow();
        return;
    }
    impl_->inactivePolls = 0;
    impl_->lastAnswered = window;
    Action action = std::move(impl_->actions.front().action);
    impl_->actions.pop_front();
    for (const std::string& caption : captionsOf(window))
        shownTexts_.push_back(caption);
    ++answered_;
    action(window);
}

void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

void typeText(QWidget* window, const QString& text)
{
    for (const QChar character : text) {
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

void clickButton(QWidget* window, const std::string& name)
{
    auto* button = window->findChild<QWidget*>(QString::fromStdString(name));
    if (!button)
        return;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

std::vector<std::string> captionsOf(QWidget* window)
{
    std::vector<std::string> captions;
    for (TLabel* label : window->findChildren<TLabel*>()) {
        if (!label->Caption().empty())
            captions.push_back(label->Caption());
    }
    return captions;
}
