#pragma once

#include "payment/operatorScript.h"
#include "payment/paymentJournal.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <deque>
#include <optional>
#include <string>

// Plays the operator's part for unattended runs, step by step, through the
// same keyboard path a person's keys take. A step waits for its window: the
// next modal window to open, the modal window the step before acted on
// (once it is in front again), or the main window (the next message the
// message window shows, or, in the configuration window, until the main
// window is idle). Then it picks a combo box item on the named control (or
// the focused one), types the text one character at a time and presses the
// key. Each action goes to the journal.
//
// When the steps run out, every modal window in front gets Escape and the
// operation in progress is cancelled as the operator's cancel does, so an
// unattended run always ends; an idle configuration window is left with
// Escape too. A step that cannot act (its control is not there, its item is
// not in the list, its control takes no text) or that waits longer than the
// scenario allows ends the script the same way, with the reason in the
// journal and the error log, and the run's exit status says so.
class ScriptedOperator : public QObject {
    Q_OBJECT

public:
    // With a step pause, a step's window stays that long in front before
    // its keys, for whoever watches the screen.
    explicit ScriptedOperator(std::vector<payment::OperatorStep> steps,
        std::chrono::milliseconds stepTimeout = payment::defaultStepTimeout, std::chrono::milliseconds stepPause = {},
        QObject* parent = nullptr);

    // Called for every message the message window shows.
    void messageShown(const std::string& text);

private:
    void poll();
    bool stepReady(const payment::OperatorStep& step, QWidget*& window);
    bool settledInFront(QWidget* modal);
    bool inFront(QWidget* window);
    // Empty when the step acted; else why it could not.
    std::optional<std::string> act(const payment::OperatorStep& step, QWidget* window);
    void stepDone();
    void fail(const QWidget* window, const std::string& reason);
    void finishUnattended();
    // Escape to the target, as a person's cancel; returns the action for
    // the journal.
    payment::OperatorAction pressEscape(QWidget* target, const QWidget* window);

    QTimer timer_;
    std::deque<payment::OperatorStep> steps_;
    // The place of the step in front in the scenario's list, from 1.
    int stepNumber_ = 1;
    std::chrono::milliseconds stepTimeout_;
    std::chrono::milliseconds stepPause_;
    QElapsedTimer waiting_;
    // Since when the step in front has had its window ready, for the pause.
    std::optional<QElapsedTimer> readySince_;
    QPointer<QWidget> lastModal_;
    // The modal window in front, since when, and every one seen so far.
    QPointer<QWidget> front_;
    QElapsedTimer frontSince_;
    std::vector<QPointer<QWidget>> seen_;
    // Messages shown since the current step started waiting.
    std::vector<std::string> messages_;
    bool cancelledAfterSteps_ = false;
    int pollsWaitingForFront_ = 0;
    int pollsSinceAct_ = 0;
};
