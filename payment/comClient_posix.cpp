/*
 * Stands in where COM does not exist: logs the reason and returns an UnavailableClient carrying
 * it, so callers still get a client.
 */
#include "framework/liblog.h"
#include "payment/comClientCreation.h"
#include "payment/unavailableClient.h"

namespace payment {

std::unique_ptr<PaymentClient> createComClient()
{
    static constexpr const char* reason = "O componente COM do provedor só existe no Windows.";
    log_error("com", "createClient", reason, logWrite);
    return std::make_unique<UnavailableClient>(reason);
}

} // namespace payment
