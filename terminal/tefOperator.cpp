/*
 * Keeps the one pointer through which the terminal's rules reach the person at the till, and
 * answers in that person's place while none is set. The pointer is looked up again on each call,
 * so an operator set later takes effect at once for messages and for the cancel.
 */
#include "terminal/tefOperator.h"

#include "terminal/tefState.h"

namespace {

// Stands in before the windows exist (and in tools): nobody answers.
class AbsentOperator final : public TefOperator {
public:
    void showMessage(const std::string&, const std::string&, int) override { }
    void pause(int) override { }
    void showNotice(const std::string&, const std::string&) override { }
    // With nobody there to approve, the answer is a no, so an approval is never taken as accepted.
    int approve() override { return apNao; }
    bool askYesNo(const std::string&) override { return false; }
    std::optional<std::string> askText(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> askSecret(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> chooseItem(
        const std::string&, const std::string&, const std::vector<std::string>&) override
    {
        return std::nullopt;
    }
    std::optional<int> askInteger(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<double> askDecimal(const std::string&, const std::string&) override { return std::nullopt; }
    void printReceipt(const std::string&) override { }
    void keepAside(bool) override { }
    void showConfiguration() override { }
    void endRun() override { }
};

TefOperator*& currentOperator()
{
    static TefOperator* person = nullptr;
    return person;
}

} // namespace

void tef_setoperator(TefOperator* person)
{
    currentOperator() = person;
}

TefOperator& tef_operator()
{
    static AbsentOperator absent;
    TefOperator* person = currentOperator();
    return person ? *person : absent;
}

void tef_message(const std::string& title, const std::string& text, int mode)
{
    tef_operator().showMessage(title, text, mode);
}

void tef_requestcancel()
{
    // Marked before endRun, so that code reached from there already finds the run cancelled.
    tef_state().cancelled = true;
    tef_operator().endRun();
}
