// A full disk, as a file size limit makes one: POSIX only (Windows has no
// such limit, and the replacement's steps are the same there).

#include "framework/libInifile.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

class SettingsFileOnAFullDisk : public ::testing::Test {
protected:
    TestInstallation installation;
    ShownErrors shown;

    void store(const std::string& content) const { installation.write("Configura/teste.ini", content); }
    std::string stored() const { return installation.read("Configura/teste.ini"); }
};

TEST_F(SettingsFileOnAFullDisk, KeepsTheOldFileWhole)
{
    const std::string original = "[s]\r\nk=antigo\r\n";
    store(original);

    // A file size limit makes every write beyond it fail, as a full disk does;
    // the error log's own short write still fits.
    discardPendingTrace();
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 2048;
    ::setrlimit(RLIMIT_FSIZE, &small);
    ini_savestring("teste.ini", "s", "k", std::string(8000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(stored(), original);
    EXPECT_EQ(installation.list("Configura"), std::vector<std::string> { "teste.ini" }) << "no temporary file left";
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_EQ(shown.texts[0].rfind("Erro em \"ini_savestring\": ", 0), 0u);
    EXPECT_NE(installation.read("Logs/log_libInifile.txt").find("ini_savestring"), std::string::npos);
}

} // namespace
