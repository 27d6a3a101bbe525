/*
 * Carries out the operator's side of a run by passing each request to the terminal's windows,
 * dialogs and printer. Prompts hand their answer back as an optional, empty when the dialog
 * reports false, so callers can tell a refusal from a blank or zero answer. Alongside this, a
 * timer started in the constructor watches for a termination request and turns it into a cancel,
 * which relies on an event loop running while the operator is awaited.
 */
#include "terminal/tefWindows.h"

#include "framework/libDialogs.h"
#include "framework/textCodec.h"
#include "platform/lcl/application.h"
#include "platform/terminationRequest.h"
#include "terminal/formConfigura.h"
#include "terminal/formMensagem.h"
#include "terminal/formPrincipal.h"
#include "terminal/tefApproval.h"
#include "terminal/tefPrint.h"

#include <QEventLoop>

namespace {

// Often enough that a shutdown is answered before the system loses
// patience, rarely enough to cost nothing.
constexpr int terminationPollMilliseconds = 50;

// Long enough to read a few lines; the PDV gets the same text in the
// message file.
constexpr int noticeMilliseconds = 3000;

} // namespace

TefWindowOperator::TefWindowOperator(TfrPrincipal& principal)
    : principal_(principal)
{
    // Timers fire inside every event loop, modal dialogs and pauses
    // included: a request is seen wherever the run waits for the operator.
    terminationPoll_.setInterval(terminationPollMilliseconds);
    connect(&terminationPoll_, &QTimer::timeout, this, &TefWindowOperator::pollTerminationRequest);
    terminationPoll_.start();
}

void TefWindowOperator::pollTerminationRequest()
{
    if (!platform::terminationRequested())
        return;
    // Stopped before the cancel is requested and not started again here, so a request that stays
    // set is passed on once, not every 50 ms.
    terminationPoll_.stop();
    tef_requestcancel();
}

void TefWindowOperator::showMessage(const std::string& title, const std::string& text, int mode)
{
    tef_showmessage(principal_, title, text, mode);
    if (messageShown)
        messageShown(text);
    // Lets the new text be painted even if the caller goes straight on to blocking work. Other
    // pending handlers, the termination poll included, may run before this returns.
    Application().ProcessMessages();
}

void TefWindowOperator::pause(int milliseconds)
{
    QEventLoop loop;
    // The timer can only fire once the loop below runs, so even a pause of 0 ms ends properly. The
    // caller waits, while windows and timers stay alive.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void TefWindowOperator::showNotice(const std::string& title, const std::string& text)
{
    showMessage(title, text, tmInformation);
    if (!unattended)
        pause(noticeMilliseconds);
}

int TefWindowOperator::approve()
{
    return tef_approval();
}

bool TefWindowOperator::askYesNo(const std::string& question)
{
    return dlg_yesno(question);
}

std::optional<std::string> TefWindowOperator::askText(const std::string& title, const std::string& prompt)
{
    std::string answer;
    if (!dlg_inputstring(title, prompt, "", answer))
        return std::nullopt;
    return answer;
}

std::optional<std::string> TefWindowOperator::askSecret(const std::string& title, const std::string& prompt)
{
    std::string answer;
    if (!dlg_inputpassword(title, prompt, "", answer))
        return std::nullopt;
    return answer;
}

std::optional<std::string> TefWindowOperator::chooseItem(
    const std::string& title, const std::string& prompt, const std::vector<std::string>& items)
{
    std::string chosen;
    // The result is the chosen item's text, not its position in the list.
    if (!dlg_inputcombo(title, prompt, "", joinLines(items), chosen, false))
        return std::nullopt;
    return chosen;
}

std::optional<int> TefWindowOperator::askInteger(const std::string& title, const std::string& prompt)
{
    int value = 0;
    // An accepted 0 comes back as a value; only a false from the dialog gives nullopt.
    if (!dlg_inputinteger(title, prompt, 0, value))
        return std::nullopt;
    return value;
}

std::optional<double> TefWindowOperator::askDecimal(const std::string& title, const std::string& prompt)
{
    double value = 0;
    if (!dlg_inputfloat(title, prompt, value, 0))
        return std::nullopt;
    return value;
}

void TefWindowOperator::printReceipt(const std::string& text)
{
    tef_printtext(text);
}

void TefWindowOperator::keepAside(bool aside)
{
    principal_.StandBack(aside);
}

void TefWindowOperator::showConfiguration()
{
    tef_showconfig(principal_);
}

void TefWindowOperator::endRun()
{
    Application().Terminate();
}
