#pragma once

#include <optional>
#include <string>
#include <vector>

// How the terminal's rules reach the person at the till: the message
// window, the questions and prompts, the receipt printer and the end of the
// run. The windows implement it; tests use a fake, so that what decides
// money (what the outcome is, when to confirm or undo) runs without windows.
class TefOperator {
public:
    virtual ~TefOperator() = default;

    // Shows the title and the text in the message window (modes below) and
    // lets pending window events run once, so that a cancel can come in.
    virtual void showMessage(const std::string& title, const std::string& text, int mode) = 0;
    // Waits while the windows stay alive and answer the cancel.
    virtual void pause(int milliseconds) = 0;
    // Shows in the message window what the operator must read before the
    // run goes on, and leaves it there long enough to be read.
    virtual void showNotice(const std::string& title, const std::string& text) = 0;
    // The approval dialog: apSim, apNao or apReimprime.
    virtual int approve() = 0;
    // A yes/no question (warning kind, yes on Enter, no on Esc).
    virtual bool askYesNo(const std::string& question) = 0;
    // Prompts; nothing when the operator cancelled.
    virtual std::optional<std::string> askText(const std::string& title, const std::string& prompt) = 0;
    // A prompt for a secret: what is typed is not shown.
    virtual std::optional<std::string> askSecret(const std::string& title, const std::string& prompt) = 0;
    virtual std::optional<std::string> chooseItem(
        const std::string& title, const std::string& prompt, const std::vector<std::string>& items)
        = 0;
    virtual std::optional<int> askInteger(const std::string& title, const std::string& prompt) = 0;
    virtual std::optional<double> askDecimal(const std::string& title, const std::string& prompt) = 0;
    // Prints a receipt text on the receipt printer.
    virtual void printReceipt(const std::string& text) = 0;
    // While the provider's own windows talk to the cashier (card, PIN), the
    // terminal's windows step back behind them (aside), and come to the
    // front again when the terminal has something to ask (not aside).
    virtual void keepAside(bool aside) = 0;
    // The configuration window of "CONFIGURA"; the run goes on until the
    // operator saves or cancels there.
    virtual void showConfiguration() = 0;
    // Asks the program to end as soon as the running command returns; every
    // window opened from then on closes unanswered.
    virtual void endRun() = 0;
};

// Modes of the message window.
constexpr int tmInformation = 0;
constexpr int tmError = 1;

// Answers of the approval dialog.
constexpr int apSim = 0;
constexpr int apNao = 1;
constexpr int apReimprime = 2;

// The operator of this run. Until one is set, an operator that answers
// nothing stands in (every prompt cancelled, every question no).
void tef_setoperator(TefOperator* person);
TefOperator& tef_operator();

// Shows the message window (see TefOperator::showMessage).
void tef_message(const std::string& title, const std::string& text, int mode);
// The operator's cancel, also what a termination request of the system does:
// marks the run cancelled and asks the program to end.
void tef_requestcancel();
