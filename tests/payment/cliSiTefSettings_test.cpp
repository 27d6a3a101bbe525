#include "payment/clisitef/cliSiTefSettings.h"
#include "payment/paymentClient.h"
#include "platform/loadableModule.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace payment {
namespace {

std::optional<std::string> failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const PaymentError& failure) {
        return std::string(failure.what());
    }
    return std::nullopt;
}

TEST(CliSiTefSettings, DefaultsAndWidthsAreCheckedWithAClearMessage)
{
    const struct {
        const char* name;
        const char* lines;
        std::string failure;
    } cases[] = {
        { "complete", "clisitef_servidor=10.0.0.1\r\nclisitef_terminal=SE000001\r\n", "" },
        { "no server", "clisitef_terminal=SE000001\r\n", "clisitef_servidor" },
        { "no terminal", "clisitef_servidor=10.0.0.1\r\n", "informe o código do terminal" },
        { "short store", "clisitef_servidor=x\r\nclisitef_terminal=SE000001\r\nclisitef_loja=1234\r\n",
            "exatamente 8 caracteres (\"1234\" tem 4)" },
        { "long terminal", "clisitef_servidor=x\r\nclisitef_terminal=SE0000011\r\n", "exatamente 8 caracteres" },
        { "library of no module's kind",
            "clisitef_servidor=x\r\nclisitef_terminal=SE000001\r\nclisitef_biblioteca=lib.txt\r\n",
            "terminado em \"" + std::string(platform::moduleFileSuffix()) + "\"" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TestInstallation installation;
        installation.write(
            "Configura/teftarvik_implantacao.ini", std::string("[implantacao]\r\ncliente=clisitef\r\n") + entry.lines);
        CliSiTefSettings loaded;
        const std::optional<std::string> failure = failureOf([&] { loaded = loadCliSiTefSettings(); });
        if (entry.failure.empty()) {
            ASSERT_FALSE(failure) << *failure;
            EXPECT_EQ(loaded.library, platform::moduleFileSuffix() == ".dll" ? "CliSiTef64I.dll" : "libclisitef.so");
            EXPECT_EQ(loaded.store, "00000000");
            EXPECT_EQ(loaded.terminal, "SE000001");
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_NE(failure->find(entry.failure), std::string::npos) << *failure;
    }
}

} // namespace
} // namespace payment
