#include "payment/tefdial/tefDialSettings.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <optional>

namespace payment {
namespace {

// Whether the client waits on the system's notices of the response folder:
// only a "no" turns them off; a setting absent, left empty or saying
// anything else keeps them.
TEST(TefDialSettings, OnlyANoTurnsTheFolderNoticesOff)
{
    const struct {
        const char* name;
        std::optional<std::string> line;
        bool notices;
    } cases[] = {
        { "absent", std::nullopt, true },
        { "empty", "tefdial_notificacoes=\r\n", true },
        { "sim", "tefdial_notificacoes = sim\r\n", true },
        { "nao", "tefdial_notificacoes=nao\r\n", false },
        { "NAO, spaced", "tefdial_notificacoes =  NAO \r\n", false },
        { "não", "tefdial_notificacoes=não\r\n", false },
        { "something else", "tefdial_notificacoes=talvez\r\n", true },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        TestInstallation installation;
        installation.write(
            "Configura/teftarvik_implantacao.ini", "[implantacao]\r\ncliente=tefdial\r\n" + entry.line.value_or(""));
        EXPECT_EQ(loadTefDialSettings().folderNotices, entry.notices);
    }
}

} // namespace
} // namespace payment
