#pragma once

#include "terminal/tefOperator.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

class TfrPrincipal;

// The operator as the terminal's windows reach them: the message and
// configuration windows inside the main window, the approval dialog, the
// standard prompts and the receipt printer. It also turns the system's
// termination requests into the operator's cancel.
class TefWindowOperator final : public QObject, public TefOperator {
    Q_OBJECT

public:
    explicit TefWindowOperator(TfrPrincipal& principal);

    void showMessage(const std::string& title, const std::string& text, int mode) override;
    void pause(int milliseconds) override;
    // Kept on screen for a few seconds, when a person is there to read it.
    void showNotice(const std::string& title, const std::string& text) override;
    int approve() override;
    bool askYesNo(const std::string& question) override;
    std::optional<std::string> askText(const std::string& title, const std::string& prompt) override;
    std::optional<std::string> askSecret(const std::string& title, const std::string& prompt) override;
    std::optional<std::string> chooseItem(
        const std::string& title, const std::string& prompt, const std::vector<std::string>& items) override;
    std::optional<int> askInteger(const std::string& title, const std::string& prompt) override;
    std::optional<double> askDecimal(const std::string& title, const std::string& prompt) override;
    void printReceipt(const std::string& text) override;
    void keepAside(bool aside) override;
    void showConfiguration() override;
    void endRun() override;

    // Told of every message the message window shows (the scripted operator
    // waits for them).
    std::function<void(const std::string& text)> messageShown;
    // Set when the scripted operator plays the operator's part.
    bool unattended = false;

private:
    void pollTerminationRequest();

    TfrPrincipal& principal_;
    QTimer terminationPoll_;
};
