/*
 * Builds the COM client from the deployment settings; a PaymentError on the way is logged and its
 * text goes into an UnavailableClient, while other exceptions reach the caller.
 */
#include "framework/liblog.h"
#include "payment/com/comClient.h"
#include "payment/com/comSettings.h"
#include "payment/comClientCreation.h"
#include "payment/unavailableClient.h"

namespace payment {

std::unique_ptr<PaymentClient> createComClient()
{
    try {
        return std::make_unique<ComClient>(loadComSettings());
    } catch (const PaymentError& failure) {
        log_error("com", "createClient", failure.what(), logWrite);
        return std::make_unique<UnavailableClient>(failure.what());
    }
}

} // namespace payment
