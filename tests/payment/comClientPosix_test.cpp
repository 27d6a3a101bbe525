#include "payment/paymentClientFactory.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

namespace payment {
namespace {

TEST(ComClientElsewhere, EveryCallSaysTheComponentIsWindowsOnly)
{
    const TestInstallation installation;
    const ShownErrors shown;
    installation.write("Configura/teftarvik_implantacao.ini", "[implantacao]\r\ncliente=com\r\n");
    const std::unique_ptr<PaymentClient> client = createClient(loadDeploymentSettings());
    for (int call = 0; call < 2; ++call) {
        try {
            client->PayDebit(10);
            ADD_FAILURE() << "no error";
        } catch (const PaymentError& error) {
            EXPECT_STREQ(error.what(), "O componente COM do provedor só existe no Windows.");
        }
    }
    EXPECT_THROW(client->Iterate(), PaymentError);
    EXPECT_TRUE(shown.texts.empty());
}

} // namespace
} // namespace payment
