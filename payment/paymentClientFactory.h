#pragma once

#include "payment/deploymentSettings.h"
#include "payment/paymentClient.h"

#include <memory>

namespace payment {

// The client the deployment names, already wrapped in the journal. A client
// name this system does not have throws PaymentError. A simulator scenario
// that cannot be used does not throw here: it is written to the error log
// ("log_simulador.txt") and the client returned fails every call with the
// same message, so that the terminal reports it like any provider failure.
std::unique_ptr<PaymentClient> createClient(const DeploymentSettings& settings);

} // namespace payment
