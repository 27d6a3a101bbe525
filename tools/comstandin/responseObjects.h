#pragma once

#include "payment/paymentClient.h"

#include <windows.h>

#include <oaidl.h>

// The simulator's answers as the objects the terminal reads through
// IDispatch, each holding one reference for its caller.

namespace comstandin {

IDispatch* iterationResponseObject(const payment::IterationResponse& response);
IDispatch* rechargeResponseObject(const payment::RechargeResponse& response);
IDispatch* productObject(const payment::Product& product);

} // namespace comstandin
