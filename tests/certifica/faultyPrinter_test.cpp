/*
 * Checks a printer queue whose jobs can be made to fail, against a real CUPS spooler. A plan says
 * which of the coming jobs print, a mark sets the point from which jobs are reported, and the wait
 * after it returns what the printer received. Jobs reach the queue through the platform's raw
 * printing, through lp or from the terminal program itself. A test therefore marks before it
 * prints, or the wait would not count its jobs.
 */
#include "tools/certifica/faultyPrinter.h"

#include "e2e/terminalProcess.h"
#include "platform/spooler/spooler.h"
#include "printing/spoolerSupport.h"

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using certifica::FaultyPrinter;

namespace {

constexpr std::chrono::seconds printLimit(60);

// A receipt copy as the terminal sends it: one raw job on the queue.
void printCopy(const std::string& queue, const std::string& bytes)
{
    auto job = platform::spooler::startRawJob(queue, "");
    job->write(bytes);
    job->finish();
}

// How the spooler ended the queue's latest jobs, oldest first.
std::vector<ipp_jstate_t> latestStates(const std::string& queue, size_t count)
{
    cups_job_t* jobs = nullptr;
    // The zero asks for the jobs of all users, and the last argument takes in the ended ones,
    // whose final state is what is wanted here.
    const int total = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<std::pair<int, ipp_jstate_t>> byId;
    for (int index = 0; index < total; ++index)
        byId.emplace_back(jobs[index].id, jobs[index].state);
    // The array belongs to CUPS and is freed here, so the ids and states have been copied out
    // before.
    cupsFreeJobs(total, jobs);
    // Pairs sort by their first member, and the spooler hands out rising job ids, so this puts the
    // oldest first.
    std::sort(byId.begin(), byId.end());
    std::vector<ipp_jstate_t> states;
    // The minimum keeps the unsigned subtraction from wrapping. With eight jobs and a count of
    // five the loop starts at 3; with three jobs it starts at 0.
    for (size_t index = byId.size() - std::min(count, byId.size()); index < byId.size(); ++index)
        states.push_back(byId[index].second);
    return states;
}

// Holds the spooler's lock for the length of a test. Members are destroyed in reverse order, so
// the printer goes before the lock is given up.
class FaultyPrinterTest : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SPOOLER();
        printer_ = FaultyPrinter::fromEnvironment();
        // The skip returns from SetUp at once, so the lock is taken only where the queue exists,
        // and the test body does not run.
        if (!printer_)
            GTEST_SKIP() << "o spooler de teste não tem a fila de falhas: carregue de novo scripts/spooler.sh";
        lock_.emplace();
    }

    std::optional<SpoolerLock> lock_;
    std::optional<FaultyPrinter> printer_;
};

TEST_F(FaultyPrinterTest, EachJobPrintsOrFailsAsPlannedAndThePrinterComesBack)
{
    // What a case before left of its plan is replaced, not appended to.
    printer_->plan({ false, false, false });
    // The plan covers four jobs and five are printed, so the fifth shows what happens past its
    // end.
    printer_->plan({ true, false, false, true });
    printer_->mark();
    // The copies hold control bytes, zero bytes and UTF-8, all of which must arrive unchanged. The
    // third needs its explicit length: built from the literal alone it would end after "via". Nine
    // bytes take in the zero in the middle and the literal's closing zero as well.
    const std::vector<std::string> copies { "via 1\r\n", "via 2\r\n\x1b\x69", std::string("via\0 3\r\n", 9),
        "via 4\r\n", "via 5 \xc3\xa9\r\n" };
    for (const std::string& copy : copies)
        printCopy(printer_->queue(), copy);

    const std::vector<FaultyPrinter::Job> jobs = printer_->jobsSinceMark(printLimit);

    const std::vector<bool> printed { true, false, false, true, true };
    ASSERT_EQ(jobs.size(), copies.size());
    for (size_t index = 0; index < jobs.size(); ++index) {
        SCOPED_TRACE("trabalho " + std::to_string(index + 1));
        EXPECT_EQ(jobs[index].bytes, copies[index]);
        EXPECT_EQ(jobs[index].printed, printed[index]);
        // The numbers must follow one another without a gap, so no job was lost and no other came
        // in between.
        EXPECT_EQ(jobs[index].sequence, jobs.front().sequence + static_cast<int>(index));
    }
    // The failed jobs are aborted, not left to be retried nor stopping the
    // printer: a printer switched off and on again.
    EXPECT_EQ(latestStates(printer_->queue(), copies.size()),
        (std::vector<ipp_jstate_t> { IPP_JSTATE_COMPLETED, IPP_JSTATE_ABORTED, IPP_JSTATE_ABORTED, IPP_JSTATE_COMPLETED,
            IPP_JSTATE_COMPLETED }));
}

TEST_F(FaultyPrinterTest, AMarkShowsOnlyTheJobsAfterIt)
{
    printer_->plan({ false });
    printer_->mark();
    printCopy(printer_->queue(), "primeira\r\n");
    const std::vector<FaultyPrinter::Job> first = printer_->jobsSinceMark(printLimit);
    ASSERT_EQ(first.size(), 1U);
    EXPECT_FALSE(first[0].printed);

    // Past its plan, and with no plan at all, the printer prints.
    printer_->mark();
    printCopy(printer_->queue(), "segunda\r\n");
    // The second job may still be waiting when the plan is removed. That changes nothing, because
    // it prints either way: past the plan or without one.
    std::filesystem::remove(std::filesystem::path(printer_->folder()) / "plano");
    printCopy(printer_->queue(), "terceira\r\n");
    const std::vector<FaultyPrinter::Job> later = printer_->jobsSinceMark(printLimit);
    ASSERT_EQ(later.size(), 2U);
    EXPECT_EQ(later[0].bytes, "segunda\r\n");
    EXPECT_EQ(later[1].bytes, "terceira\r\n");
    // A mark does not restart the numbering, so the job after it carries the next number.
    EXPECT_EQ(later[0].sequence, first[0].sequence + 1);
    EXPECT_TRUE(later[0].printed && later[1].printed);

    printer_->mark();
    EXPECT_TRUE(printer_->jobsSinceMark(printLimit).empty());
}

TEST_F(FaultyPrinterTest, AJobThatNeverEndsFailsTheWaitAtItsLimit)
{
    printer_->mark();
    // The hold keeps the job from ever being printed. The error output is joined in so that a
    // refused submission shows in the assertion below.
    const std::string submitted
        = commandOutput("echo retida | lp -d " + printer_->queue() + " -o raw -H indefinite 2>&1");
    // The job's id is the queue's name, a dash and a number. It is cut out of lp's answer up to
    // the next space or line end, to be cancelled by name later.
    const size_t id = submitted.find(printer_->queue() + "-");
    ASSERT_NE(id, std::string::npos) << submitted;
    const std::string job = submitted.substr(id, submitted.find_first_of(" \n", id) - id);

    try {
        // One second is enough, since this wait is meant to run out.
        printer_->jobsSinceMark(std::chrono::seconds(1));
        ADD_FAILURE() << "a espera terminou com um trabalho retido na fila";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("ainda tem 1 trabalho"), std::string::npos) << error.what();
    }
    // The held job would otherwise stay in the queue and spoil later waits. Once cancelled it is
    // no longer waited for, nor reported as a job.
    commandOutput("cancel " + job);
    EXPECT_TRUE(printer_->jobsSinceMark(printLimit).empty());
}

// The case the queue is for: the printer is off for the first copy, the
// operator sees nothing came out and asks for both copies again.
TEST_F(FaultyPrinterTest, TheTerminalPrintsEachCopyAsOneJobAndReprintsAfterAFailure)
{
    TerminalInstallation till;
    till.writeValidSettings(true);
    // The receipt settings come from the printer object, which sends the terminal's copies to the
    // faulty queue.
    till.files().write("Configura/cupom_teftarvik.ini", printer_->receiptSettings());
    till.writeScenario(scenarioJson({ { "iterate", R"json([{ "kind": 1, "approved": {
        "authorization": "A1B2C3", "control": "26030500042", "nsu": "123", "nsuNumber": 123,
        "brand": "VISA", "brandCode": 1, "acquirer": "ADQUIRENTE SIMULADO",
        "establishmentReceipt": "VIA ESTABELECIMENTO", "customerReceipt": "VIA CLIENTE" } }])json" },
        // The approval dialog: REIMPRIME, then SIM.
        { "operator", modalKeySteps({ "F2", "Enter" }) } }));
    // Only the first of the four jobs fails: the establishment's copy in the first round. The
    // customer's copy and both reprints lie past the plan.
    printer_->plan({ false });
    printer_->mark();

    const ProgramRun run = till.run({ "CREDITO", "1500", "1", "3" });
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // A missing result is replaced by an empty set of keys, so the check is made on that rather
    // than on an empty optional.
    EXPECT_TRUE(isWholeApproval(till.result().value_or(ResultKeys {})));

    const std::string establishment = receiptBytes({ "VIA ESTABELECIMENTO" });
    const std::string customer = receiptBytes({ "VIA CLIENTE" });
    const std::vector<FaultyPrinter::Job> jobs = printer_->jobsSinceMark(printLimit);
    // The loop below indexes the four expected entries by job, so a different count must stop the
    // test here.
    ASSERT_EQ(jobs.size(), 4U);
    const struct {
        bool printed;
        const std::string& bytes;
    } expected[] = { { false, establishment }, { true, customer }, { true, establishment }, { true, customer } };
    for (size_t index = 0; index < jobs.size(); ++index) {
        SCOPED_TRACE("trabalho " + std::to_string(index + 1));
        EXPECT_EQ(jobs[index].printed, expected[index].printed);
        EXPECT_EQ(jobs[index].bytes, expected[index].bytes);
    }
}

} // namespace
