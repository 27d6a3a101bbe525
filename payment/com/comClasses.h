#pragma once

#include "payment/com/comObject.h"
#include "payment/com/comSettings.h"

#include <functional>
#include <string_view>

namespace payment {

// Makes one object of the component's class, by its name in comClassNames.
using ComObjectMaker = std::function<ComObject(const ComSettings& settings, std::string_view className)>;

// Creates the object in this process (the component is an in-process
// server), by the class identifier setting or else by the ProgID. A class
// that is not registered throws PaymentError naming the ProgID.
ComObject createComObject(const ComSettings& settings, std::string_view className);

} // namespace payment
