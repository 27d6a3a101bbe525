#include "terminal/scriptedOperator.h"

#include "framework/libForms.h"
#include "framework/liblog.h"
#include "payment/paymentJournal.h"
#include "platform/lcl/application.h"
#include "platform/lcl/qtText.h"
#include "terminal/choosableList.h"
#include "terminal/tefOperator.h"
#include "terminal/tefState.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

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

bool isProgressWindow(const QWidget* window)
{
    return window && window->objectName() == QLatin1String(progressWindowName);
}

QWidget* focusTarget(QWidget* widget)
{
    QWidget* target = widget;
    while (target->focusProxy())
        target = target->focusProxy();
    return target;
}

// Whether typed characters can land in the control, as they would for a
// person's keys.
bool takesText(QWidget* target)
{
    if (!target->isEnabled())
        return false;
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        return !edit->isReadOnly();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(target))
        return !memo->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(target))
        return !rich->isReadOnly();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(target))
        return !spin->isReadOnly();
    if (auto* combo = qobject_cast<QComboBox*>(target))
        return combo->isEditable();
    return false;
}

std::string nameOf(const QWidget* widget)
{
    return widget ? toStdString(widget->objectName()) : std::string();
}

payment::OperatorAction actionOn(int step, const QWidget* window)
{
    payment::OperatorAction action;
    action.step = step;
    if (window) {
        action.window = toStdString(window->windowTitle());
        action.windowName = nameOf(window);
    }
    return action;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string secondsText(std::chrono::milliseconds duration)
{
    return toStdString(QString::number(static_cast<double>(duration.count()) / 1000.0));
}

// Long enough for the keys of a step to be handled (a window to close, the
// next one to open), short beside any wait of an operation.
constexpr int settlePolls = 8;

} // namespace

ScriptedOperator::ScriptedOperator(std::vector<payment::OperatorStep> steps, std::chrono::milliseconds stepTimeout,
    std::chrono::milliseconds stepPause, QObject* parent)
    : QObject(parent)
    , steps_(steps.begin(), steps.end())
    , stepTimeout_(stepTimeout)
    , stepPause_(stepPause)
{
    waiting_.start();
    frontSince_.start();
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
    const payment::OperatorTarget target = step.target.value_or(payment::OperatorTarget::Modal);
    // A task's progress asks nothing: only a step meant for it acts on it.
    if (isProgressWindow(modal) != (target == payment::OperatorTarget::Progress))
        return false;
    // Followed at every look, so that the time in front counts from when the
    // window came there.
    const bool settled = modal && settledInFront(modal);
    const bool newModal = modal && modal->isVisible() && modal != lastModal_ && settled;
    if (target == payment::OperatorTarget::Modal || target == payment::OperatorTarget::Progress) {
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

bool ScriptedOperator::settledInFront(QWidget* modal)
{
    // A window that comes to the front for the first time has just opened
    // and is there to ask. One in front again, after a dialog over it
    // closed, may be there only for the moment between that dialog and the
    // next one its work opens (the program lets events run in between):
    // it counts once it has stayed in front for a while.
    constexpr int settleMilliseconds = 150;
    if (modal != front_) {
        front_ = modal;
        frontSince_.restart();
    }
    const bool seenBefore = std::find(seen_.begin(), seen_.end(), modal) != seen_.end();
    if (!seenBefore)
        seen_.emplace_back(modal);
    return !seenBefore || frontSince_.elapsed() >= settleMilliseconds;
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
        stepDone();
        return;
    }
    if (!stepReady(step, window)) {
        if (std::chrono::milliseconds(waiting_.elapsed()) > stepTimeout_) {
            const QWidget* front = QApplication::activeModalWidget();
            fail(front ? front : mainWindow(),
                "a janela da etapa não apareceu em " + secondsText(stepTimeout_) + " s (stepTimeout)");
        }
        return;
    }
    if (stepPause_.count() > 0) {
        if (!readySince_)
            readySince_.emplace().start();
        if (std::chrono::milliseconds(readySince_->elapsed()) < stepPause_)
            return;
    }
    messages_.clear();
    if (window != mainWindow())
        lastModal_ = window;
    if (const std::optional<std::string> failure = act(step, window)) {
        fail(window, *failure);
        return;
    }
    stepDone();
}

std::optional<std::string> ScriptedOperator::act(const payment::OperatorStep& step, QWidget* window)
{
    pollsSinceAct_ = 0;
    payment::OperatorAction action = actionOn(stepNumber_, window);
    QWidget* control = nullptr;
    if (step.control) {
        control = window->findChild<QWidget*>(toQString(*step.control));
        if (!control)
            return "o controle " + quoted(*step.control) + " não existe na janela";
        if (!control->isVisible() || !control->isEnabled())
            return "o controle " + quoted(*step.control) + " não está disponível (oculto ou desabilitado)";
    } else {
        control = window->focusWidget() ? window->focusWidget() : window;
    }
    const std::string controlName = step.control ? *step.control : nameOf(control);
    if (!controlName.empty())
        action.control = controlName;
    std::optional<ChoosableList> list;
    if (step.select) {
        list = ChoosableList::of(control);
        if (!list)
            return "o controle " + quoted(controlName) + " não é uma lista para escolher " + quoted(*step.select);
        if (!list->has(*step.select))
            return "a lista " + quoted(controlName) + " não tem o item " + quoted(*step.select);
    }
    QWidget* target = focusTarget(control);
    if (step.text && !takesText(target))
        return "o controle " + quoted(controlName) + " não aceita texto";

    if (list) {
        list->choose(*step.select);
        action.select = step.select;
    }
    if (step.control && target->focusPolicy() != Qt::NoFocus)
        target->setFocus(Qt::OtherFocusReason);
    if (step.clear) {
        clearControl(target);
        action.cleared = true;
    }
    if (step.text) {
        for (const QChar character : toQString(*step.text))
            postKey(target, Qt::Key_unknown, QString(character));
        action.typed = step.text;
    }
    if (step.key) {
        const Qt::Key key = qtKey(*step.key);
        postKey(target, key, keyText(key));
        action.key = std::string(payment::operatorKeyName(*step.key));
    }
    payment::journalOperatorAction(action);
    return std::nullopt;
}

void ScriptedOperator::stepDone()
{
    steps_.pop_front();
    ++stepNumber_;
    waiting_.restart();
    readySince_.reset();
}

void ScriptedOperator::fail(const QWidget* window, const std::string& reason)
{
    payment::OperatorAction action = actionOn(stepNumber_, window);
    action.failure = reason;
    payment::journalOperatorAction(action);
    std::string where = "janela " + quoted(action.window);
    if (!action.windowName.empty())
        where += " (" + action.windowName + ")";
    if (!window)
        where = "nenhuma janela";
    log_error("teftarvik", "ScriptedOperator",
        "O roteiro do operador parou na etapa " + std::to_string(stepNumber_) + ", " + where + ": " + reason, logWrite);
    // A failed outcome stays the more urgent news for the PDV.
    if (tef_state().exitStatus == tefExitNormal)
        tef_state().exitStatus = tefExitScriptFailed;
    steps_.clear();
    // The window where the script stopped is answered like any other.
    lastModal_ = nullptr;
    pollsSinceAct_ = settlePolls;
}

payment::OperatorAction ScriptedOperator::pressEscape(QWidget* target, const QWidget* window)
{
    postKey(target, Qt::Key_Escape, keyText(Qt::Key_Escape));
    pollsSinceAct_ = 0;
    payment::OperatorAction action = actionOn(0, window);
    action.key = std::string(payment::operatorKeyName(payment::OperatorKey::Escape));
    return action;
}

void ScriptedOperator::finishUnattended()
{
    QWidget* principal = mainWindow();
    QWidget* modal = QApplication::activeModalWidget();
    // A task in progress ends by itself, within its own limit.
    if (isProgressWindow(modal))
        return;
    if (modal && modal->isVisible()) {
        // A window the robot has just given keys gets the time to act on
        // them; one that is still in front after that, a window a step
        // left open or one that asked again, gets Escape like a new one.
        if (modal == lastModal_ && pollsSinceAct_ < settlePolls)
            return;
        lastModal_ = modal;
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        payment::OperatorAction action = pressEscape(target, modal);
        // A dialogue that asks again after Escape would never end: the
        // operation is cancelled as a person's cancel would.
        if (embeds(principal, "frMensagem") && !cancelledAfterSteps_) {
            cancelledAfterSteps_ = true;
            action.cancelled = true;
            tef_requestcancel();
        }
        payment::journalOperatorAction(action);
        return;
    }
    if (!modal && embeds(principal, "frConfigura") && !Application().Terminated()) {
        if (pollsSinceAct_ < settlePolls)
            return;
        payment::journalOperatorAction(pressEscape(principal, principal));
    }
}
