#include "terminal/scriptedOperator.h"

#include "platform/lcl/application.h"
#include "platform/lcl/qtText.h"
#include "platform/lcl/stdCtrls.h"
#include "terminal/tefOperator.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using payment::OperatorKey;

Qt::Key qtKey(OperatorKey key)
{
    if (key >= OperatorKey::F1 && key <= OperatorKey::F12)
        return static_cast<Qt::Key>(Qt::Key_F1 + (static_cast<int>(key) - static_cast<int>(OperatorKey::F1)));
    switch (key) {
    case OperatorKey::Enter:
        return Qt::Key_Return;
    case OperatorKey::Escape:
        return Qt::Key_Escape;
    case OperatorKey::Tab:
        return Qt::Key_Tab;
    case OperatorKey::Space:
        return Qt::Key_Space;
    case OperatorKey::Backspace:
        return Qt::Key_Backspace;
    case OperatorKey::Delete:
        return Qt::Key_Delete;
    case OperatorKey::Home:
        return Qt::Key_Home;
    case OperatorKey::End:
        return Qt::Key_End;
    case OperatorKey::Up:
        return Qt::Key_Up;
    case OperatorKey::Down:
        return Qt::Key_Down;
    case OperatorKey::Left:
        return Qt::Key_Left;
    default:
        return Qt::Key_Right;
    }
}

// The text a keyboard gives with the key, as the windows' key handling
// reads it.
QString keyText(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QString(QChar(0x1B));
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Backspace:
        return QString(QChar(0x08));
    case Qt::Key_Delete:
        return QString(QChar(0x7F));
    default:
        return {};
    }
}

// Empties a field, the way selecting all and deleting would.
void clearControl(QWidget* target)
{
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->clear();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(target))
        memo->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->isEditable())
        combo->clearEditText();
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
    const payment::OperatorTarget target = step.target.value_or(payment::OperatorTarget::Modal);
    if (target == payment::OperatorTarget::Modal) {
        window = modal;
        return newModal;
    }
    if (target == payment::OperatorTarget::Same) {
        // The keys of the step before are handled before the timer comes
        // round again; a dialog they open is then in front of the window.
        if (pollsSinceAct_ < 2)
            return false;
        window = modal;
        return modal && modal == lastModal_ && modal->isVisible();
    }
    window = mainWindow();
    if (!window || modal)
        return false;
    if (embeds(window, "frConfigura") && !embeds(window, "frMensagem"))
        return inFront(window); // the configuration window: the main window is idle
    for (const std::string& text : messages_) {
        if (!step.message || text.find(*step.message) != std::string::npos)
            return true;
    }
    return false;
}

bool ScriptedOperator::inFront(QWidget* window)
{
    // A window a dialog has just left is activated a moment later; until
    // then its fields would take the focus without hearing of it (and
    // select nothing), and keys could go astray. A platform that never says
    // the window is active gets half a second.
    constexpr int patientPolls = 20;
    if (window->isActiveWindow()) {
        pollsWaitingForFront_ = 0;
        return true;
    }
    window->activateWindow();
    return ++pollsWaitingForFront_ > patientPolls;
}

void ScriptedOperator::poll()
{
    ++pollsSinceAct_;
    if (steps_.empty()) {
        finishUnattended();
        return;
    }
    QWidget* window = nullptr;
    const payment::OperatorStep step = steps_.front();
    // A step for a window that has closed meanwhile has nothing left to act
    // on; waiting for it would hold the run for ever.
    if (step.target == payment::OperatorTarget::Same && (!lastModal_ || !lastModal_->isVisible())) {
        steps_.pop_front();
        return;
    }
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
    pollsSinceAct_ = 0;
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
    if (step.clear)
        clearControl(target);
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
