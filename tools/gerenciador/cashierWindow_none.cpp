/*
 * Has no window to offer: opening one yields null, arguments untouched.
 */
#include "cashierWindow.h"

namespace standin {

std::unique_ptr<CashierWindow> openCashierWindow(int&, char**)
{
    return nullptr;
}

} // namespace standin
