/*
 * Forks the children one after another and only then waits for each, so their work overlaps. A
 * child's exit status alone carries its result back to the test.
 */
#include "childProcesses.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <vector>

void runInChildProcesses(int count, const std::function<bool(int)>& work)
{
    std::vector<pid_t> children;
    for (int number = 0; number < count; ++number) {
        const pid_t child = ::fork();
        if (child == 0) {
            bool worked = false;
            try {
                worked = work(number);
            } catch (...) {
            }
            // Straight out: the child must not run the test's own clean-up.
            ::_exit(worked ? 0 : 1);
        }
        // The children already forked are still waited for below, so a failed fork leaves none of
        // them unreaped.
        if (child < 0) {
            ADD_FAILURE() << "fork failed";
            break;
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child << " status " << status;
    }
}
