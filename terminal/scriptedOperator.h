#pragma once

#include "payment/simulatorScenario.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <string>

// Plays the operator's part for unattended runs, step by step, through the
// same keyboard path a person's keys take. A step waits for its window: the
// next modal window to open, the modal window the step before acted on
// (once it is in front again), or the main window (the next message the
// message window shows, or, in the configuration window, until the main
// window is idle). Then it picks a combo box item on the named control (or
// the focused one), types the text one character at a time and presses the
// key. When the steps run out, every further modal window gets Escape and
// the operation in progress is cancelled as the operator's cancel does, so
// an unattended run always ends; an idle configuration window is left with
// Escape too.
class ScriptedOperator : public QObject {
    Q_OBJECT

public:
    explicit ScriptedOperator(std::vector<payment::OperatorStep> steps, QObject* parent = nullptr);

    // Called for every message the message window shows.
    void messageShown(const std::string& text);

private:
    void poll();
    void startNextStep();
    bool stepReady(const payment::OperatorStep& step, QWidget*& window);
    bool inFront(QWidget* window);
    void act(const payment::OperatorStep& step, QWidget* window);
    void finishUnattended();

    QTimer timer_;
    std::deque<payment::OperatorStep> steps_;
    QPointer<QWidget> lastModal_;
    // Messages shown since the current step started waiting.
    std::vector<std::string> messages_;
    bool cancelledAfterSteps_ = false;
    int pollsWaitingForFront_ = 0;
    int pollsSinceAct_ = 0;
};
