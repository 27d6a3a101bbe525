/*
 * Updates the simulator's store from three child processes at once, then tries to update a store
 * whose JSON is cut short. The first test holds only if reading, changing and writing the file
 * form one step that no other process can enter; the parent reads the result after the children's
 * runs. The second expects PaymentError before the callback gets to run, with the file's bytes
 * left as they were.
 */
#include "payment/paymentClient.h"
#include "payment/simulator/simulatorStore.h"
#include "support/testInstallation.h"

#include "childProcesses.h"

#include <gtest/gtest.h>

#include <set>

namespace payment {
namespace {

// Several runs of the terminal on one base, each approving in its own
// process while the others do: every change each of them made is kept.
TEST(SimulatorStoreUpdate, RunsInSeveralProcessesLoseNoChange)
{
    TestInstallation installation;
    constexpr int runs = 3;
    constexpr int changesPerRun = 60;
    // Were the 180 entries above the cap, the counts below could fall short for a reason other
    // than a lost update.
    static_assert(runs * changesPerRun <= static_cast<int>(storedTransactionCap));

    runInChildProcesses(runs, [](int run) {
        for (int change = 0; change < changesPerRun; ++change) {
            updateSimulatorStore([&](SimulatorStore& store) {
                StoredTransaction transaction;
                transaction.control = std::to_string(run) + "-" + std::to_string(change);
                // Drawn inside the update: two processes that read the same sequence would store
                // the same number, and the set of numbers would shrink.
                transaction.nsuNumber = store.advanceSequence();
                store.transactions.push_back(transaction);
                return 0;
            });
        }
        return true;
    });

    const SimulatorStore store = loadSimulatorStore();
    EXPECT_EQ(store.sequence, runs * changesPerRun);
    std::set<std::string> controls;
    std::set<std::int64_t> numbers;
    for (const StoredTransaction& transaction : store.transactions) {
        controls.insert(transaction.control);
        numbers.insert(transaction.nsuNumber);
    }
    EXPECT_EQ(controls.size(), static_cast<size_t>(runs * changesPerRun));
    // No two runs were handed the same number either.
    EXPECT_EQ(numbers.size(), static_cast<size_t>(runs * changesPerRun));
}

TEST(SimulatorStoreUpdate, ADamagedStoreIsReportedAndKept)
{
    TestInstallation installation;
    installation.write("Configura/teftarvik_simulador.json", "{\"sequencia\": 4, ");
    bool changed = false;
    EXPECT_THROW(updateSimulatorStore([&](SimulatorStore& store) {
        changed = true;
        return store.advanceSequence();
    }),
        PaymentError);
    EXPECT_FALSE(changed);
    EXPECT_EQ(installation.read("Configura/teftarvik_simulador.json"), "{\"sequencia\": 4, ");
}

} // namespace
} // namespace payment
