#pragma once

#include <functional>

// Runs `work` in `count` child processes at once, each given its number from
// 0, as that many runs of the terminal on one base. A child that throws or
// returns false fails the test; the children use no assertions of their own,
// as theirs would never reach the test's report.
void runInChildProcesses(int count, const std::function<bool(int)>& work);
