/*
 * Opens the small test module through platform::moduleCalls and platform::moduleEntry, and checks
 * both the table that comes back and the messages of failed requests.
 */
#include "platform/loadableModule.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

struct TestModuleCalls {
    int (*twice)(int);
};

// An empty result means nothing was thrown, so the searches below fail. Other exception types pass
// through to the test framework.
std::string failureOf(const std::string& module, const char* entry)
{
    try {
        platform::moduleEntry(module, entry);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST(LoadableModule, OpensTheModuleWhereTheProgramsModulesAreAndKeepsItsTable)
{
    const TestModuleCalls& calls = platform::moduleCalls<TestModuleCalls>(PLATFORM_TEST_MODULE, "platform_test_calls");
    EXPECT_EQ(calls.twice(21), 42);
    // Addresses are compared, not contents: a second request must return the very same table.
    EXPECT_EQ(&platform::moduleCalls<TestModuleCalls>(PLATFORM_TEST_MODULE, "platform_test_calls"), &calls);
}

TEST(LoadableModule, FailuresNameTheModuleFileAndWhatIsMissing)
{
    const std::string missingModule = failureOf("platform_test_module_absent", "platform_test_calls");
    // The searched text ends at the dot because module file extensions differ between systems.
    EXPECT_NE(
        missingModule.find("Não foi possível carregar o módulo \"platform_test_module_absent."), std::string::npos)
        << missingModule;

    const std::string missingEntry = failureOf(PLATFORM_TEST_MODULE, "platform_test_absent");
    EXPECT_NE(missingEntry.find("não tem \"platform_test_absent\""), std::string::npos) << missingEntry;
}
