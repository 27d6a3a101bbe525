#pragma once

#include "payment/paymentClient.h"

#include <windows.h>

#include <oaidl.h>

#include <string>
#include <string_view>

namespace payment {

// The failure of a call to the component, as the operations catch it: the
// component's own text (from the exception it raised, or else from the
// thread's error information), or a text of ours naming the call and the
// code. Frees what the exception information holds.
PaymentError comCallFailure(HRESULT result, EXCEPINFO& exception, std::string_view call);

std::string hresultText(HRESULT result);

} // namespace payment
