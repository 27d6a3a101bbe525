// Replacing files whole: a new content prepared beside its file and put in
// place later, and the copies killed replacements leave behind.

#include "platform/fileReplace.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace {

TEST(FileReplacement, APreparedContentIsPutInPlaceWholeOrNotAtAll)
{
    TestInstallation folder;
    const std::string path = folder.path("Configura/retorno.ini");
    folder.write("Configura/retorno.ini", "antes");
    {
        platform::PreparedFile prepared = platform::prepareFile(path, "preparado", platform::Durability::Synced);
        EXPECT_EQ(folder.read("Configura/retorno.ini"), "antes");
        // A replacement in between does not take the prepared content's
        // place beside the file.
        platform::replaceFile(path, "entre", platform::Durability::Synced);
        prepared.commit();
        EXPECT_EQ(folder.read("Configura/retorno.ini"), "preparado");
    }
    {
        const platform::PreparedFile dropped = platform::prepareFile(path, "largado", platform::Durability::Cached);
    }
    EXPECT_EQ(folder.read("Configura/retorno.ini"), "preparado");
    EXPECT_EQ(folder.list("Configura"), std::vector<std::string> { "retorno.ini" });
}

TEST(FileReplacement, OnlyCopiesOfOtherProcessesReplacementsAreLeftovers)
{
    TestInstallation folder;
    const std::string own = std::to_string(::getpid());
    for (const std::string& name : std::vector<std::string> { "retorno.ini.4.2.tmp",
             "teftarvik_cliente.log.123456.17.tmp", "retorno.ini." + own + ".3.tmp", "anotacoes.tmp",
             "retorno.ini.4.tmp", "retorno.ini.x4.2.tmp", "retorno.ini" })
        folder.write("Configura/" + name, "x");

    platform::removeLeftoverReplacements(folder.path("Configura"));
    std::vector<std::string> kept = { "anotacoes.tmp", "retorno.ini", "retorno.ini." + own + ".3.tmp",
        "retorno.ini.4.tmp", "retorno.ini.x4.2.tmp" };
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folder.list("Configura"), kept);
}

} // namespace
