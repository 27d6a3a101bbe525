#pragma once

// Every test runs under a Brazilian locale, a fixed time zone and, for
// windows, Qt's offscreen platform: log lines, month names and amounts
// depend on the first two. Set here rather than by the test runner, so a
// test binary run by hand behaves the same. What the environment already
// names is kept.
void setTestEnvironment();
