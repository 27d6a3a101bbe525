#include "terminal/scriptedOperator.h"

#include "platform/lcl/application.h"
#include "platform/lcl/qtText.h"
#include "platform/lcl/stdCtrls.h"
#include "terminal/tefOperator.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

Qt::Key qtKey(payment::OperatorKey key)
{
    switch (key) {
    case payment::OperatorKey::Enter:
        return Qt::Key_Return;
    case payment::OperatorKey::Escape:
        return Qt::Key_Escape;
    case payment::OperatorKey::Tab:
        return Qt::Key_Tab;
    default:
        return static_cast<Qt::Key>(Qt::Key_F1 + (static_cast<int>(key) - static_cast<int>(payment::OperatorKey::F1)));
    }
}

QString keyText(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QString(QChar(0x1B));
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    default:
        return {};
    }
}

// Keys are posted, not sent: what a key starts (a dialog of its own) must
// run in the event loop, not inside the robot's timer.
void postKey(QWidget* target, Qt::Key key, const QString& text)
{
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// The terminal's windows, found by name: the robot reaches them as a person
// sees them, not through the terminal's state.
QWidget* mainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("frPrincipal"))
            return window;
    }
    return nullptr;
}

bool embeds(QWidget* principal, const char* name)
{
    return principal && principal->findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

QWidget* focusTarget(QWidget* widget)
{
    QWidget* target = widget;
    while (target->focusProxy())
        target = target->focusProxy();
    return target;
}

} // namespace

ScriptedOperator::ScriptedOperator(std::vector<payment::OperatorStep> steps, QObject* parent)
    : QObject(parent)
    , steps_(steps.begin(), steps.end())
{
    timer_.setInterval(25);
    connect(&timer_, &QTimer::timeout, this, &ScriptedOperator::poll);
    timer_.start();
}

void ScriptedOperator::messageShown(const std::string& text)
{
    messages_.push_back(text);
    // A step on the main window acts while its message shows: the message
    // window runs the step's keys right after this call. Left to the timer,
    // the step could come round only once a modal window covers the main
    // window (the approval dialog follows its message at once), and would
    // then wait for ever.
    if (!steps_.empty() && steps_.front().target == payment::OperatorTarget::Main)
        poll();
}

bool ScriptedOperator::stepReady(const payment::OperatorStep& step, QWidget*& window)
{
    QWidget* modal = QApplication::activeModalWidget();
    const bool newModal = modal && modal->isVisible() && modal != lastModal_;
    if (step.target.value_or(payment::OperatorTarget::Modal) == payment::OperatorTarget::Modal) {
        window = modal;
        return newModal;
    }
    window = mainWindow();
    if (!window || modal)
        return false;
    if (embeds(window, "frConfigura") && !embeds(window, "frMensagem"))
        return true; // the configuration window: the main window is idle
    for (const std::string& text : messages_) {
        if (!step.message || text.find(*step.message) != std::string::npos)
            return true;
    }
    return false;
}

void ScriptedOperator::poll()
{
    if (steps_.empty()) {
        finishUnattended();
        return;
    }
    QWidget* window = nullptr;
    const payment::OperatorStep step = steps_.front();
    if (!stepReady(step, window))
        return;
    steps_.pop_front();
    messages_.clear();
    if (window != mainWindow())
        lastModal_ = window;
    act(step, window);
}

void ScriptedOperator::act(const payment::OperatorStep& step, QWidget* window)
{
    QWidget* control = nullptr;
    if (step.control)
        control = window->findChild<QWidget*>(toQString(*step.control));
    if (!control)
        control = window->focusWidget() ? window->focusWidget() : window;
    if (step.select) {
        if (auto* combo = qobject_cast<TComboBox*>(controlOf(control)))
            combo->setItemIndex(combo->IndexOf(*step.select));
    }
    QWidget* target = focusTarget(control);
    if (step.control && target->focusPolicy() != Qt::NoFocus)
        target->setFocus(Qt::OtherFocusReason);
    if (step.text) {
        for (const QChar character : toQString(*step.text))
            postKey(target, Qt::Key_unknown, QString(character));
    }
    if (step.key) {
        const Qt::Key key = qtKey(*step.key);
        postKey(target, key, keyText(key));
    }
}

void ScriptedOperator::finishUnattended()
{
    QWidget* principal = mainWindow();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && modal != lastModal_) {
        lastModal_ = modal;
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        postKey(target, Qt::Key_Escape, keyText(Qt::Key_Escape));
        // A dialogue that asks again after Escape would never end: the
        // operation is cancelled as a person's cancel would.
        if (embeds(principal, "frMensagem") && !cancelledAfterSteps_) {
            cancelledAfterSteps_ = true;
            tef_requestcancel();
        }
        return;
    }
    if (!modal && embeds(principal, "frConfigura") && !Application().Terminated())
        postKey(principal, Qt::Key_Escape, keyText(Qt::Key_Escape));
}
