#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The window a real manager shows the cashier while it talks to the card,
// where this build has windows (Qt); a build without them has none, and a
// script that asks for it is refused.

namespace standin {

class CashierWindow {
public:
    virtual ~CashierWindow() = default;

    // Shows the operation and its amount; done(agrees) runs from a later
    // pump() once the cashier answered: Enter goes on as the card holder
    // would, Escape gives up.
    virtual void ask(const std::string& operation, std::int64_t cents, std::function<void(bool)> done) = 0;

    // Lets the window see its events; called at every step of the loop.
    virtual void pump() = 0;
};

// Null where this build has no windows.
std::unique_ptr<CashierWindow> openCashierWindow(int& argc, char** argv);

} // namespace standin
