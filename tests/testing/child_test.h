#pragma once

#include <QString>

// Runs one test of this very test program again, alone, in a child process: for what must not
// touch the test process itself (a file-size limit, a process's own memory). The child test finds
// its instructions in an environment variable and skips itself when it is not set, so that it
// does nothing when the suite runs it on its own.
namespace tsn::testing {

struct ChildRun {
    int exitCode = -1;
    // Standard output and standard error together.
    QString output;
    // The child's one test ran and passed (not skipped, not failed).
    bool passed = false;
};

ChildRun runChildTest(const QString& testName, const QString& variable, const QString& value);

// The value the parent gave the child; empty in a test run on its own.
QString childInstruction(const char* variable);

} // namespace tsn::testing
