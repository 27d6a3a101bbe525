#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace certifica {

// The receipt printer of the certification cases that need one to fail: a
// raw CUPS queue whose backend reads, job by job, whether to print or to
// fail from a plan file in its folder, and keeps every job's bytes there
// (trabalhos/<sequence>-ok or -falha) whatever became of it. A failed job is
// aborted in the spooler and the terminal is not told, as with a printer
// switched off after it took the job; the next job prints again.
class FaultyPrinter {
public:
    FaultyPrinter(std::string queue, std::string folder);

    // The queue and folder the test spooler exports (TEF_TEST_FAULT_QUEUE,
    // TEF_TEST_FAULT_DIR); nothing when it exported none.
    static std::optional<FaultyPrinter> fromEnvironment();

    const std::string& queue() const { return queue_; }
    const std::string& folder() const { return folder_; }

    // The next jobs print (true) or fail (false), in this order; those after
    // them print. Replaces what was left of the previous plan.
    void plan(const std::vector<bool>& outcomes);

    // From here on jobsSinceMark() sees only the jobs that come after: a
    // case marks before it starts. Jobs still printing now count as later.
    void mark();

    struct Job {
        int sequence = 0;
        bool printed = false;
        std::string bytes;
    };

    // The jobs kept since the mark, in the order the printer took them, once
    // the queue has nothing left to print and every job it ended since the
    // mark is kept. Throws std::runtime_error past the limit, or when the
    // spooler cannot be asked.
    std::vector<Job> jobsSinceMark(std::chrono::seconds limit);

    // The terminal's receipt settings (Configura/cupom_teftarvik.ini) that
    // print each receipt copy as one raw job on this queue.
    std::string receiptSettings() const;

private:
    std::string queue_;
    std::string folder_;
    int markedSequence_ = 0;
    int markedJob_ = 0;
};

} // namespace certifica
