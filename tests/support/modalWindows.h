#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// Answers modal windows the way a person does, from inside their modal loop:
// a timer waits for the next modal window to open and then runs the action
// on it (typically pressing keys or clicking a button).
class ModalAnswers {
public:
    using Action = std::function<void(QWidget* window)>;

    ModalAnswers();
    ~ModalAnswers();
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    // Queues an action for the next modal window that opens.
    ModalAnswers& then(Action action);
    // Queues an action for the next modal window that opens and that the
    // test accepts; others (a window in front again while work runs on,
    // say) are passed over.
    ModalAnswers& thenWhen(std::function<bool(QWidget* window)> accepts, Action action);
    // How many queued actions have run.
    int answered() const { return answered_; }
    // Texts of the labels of every window answered, in order.
    const std::vector<std::string>& shownTexts() const { return shownTexts_; }

private:
    void poll();

    struct Impl;
    Impl* impl_;
    int answered_ = 0;
    std::vector<std::string> shownTexts_;
};

// Keys and typing as a person's keyboard sends them, to the focused control
// of the window.
void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void typeText(QWidget* window, const QString& text);
// Clicks the themed button of that name on the window.
void clickButton(QWidget* window, const std::string& name);
// All label and panel captions of a window, for checking what it shows.
std::vector<std::string> captionsOf(QWidget* window);
