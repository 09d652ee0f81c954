#pragma once

#include "support/output_mode.h"

#include <optional>

// What a batch is asked to show; apart from the run, so that the steps of a statement can read
// it without the run that drives them.
namespace tsn {

struct BatchSettings {
    // Where a SELECT's rows go; none presents nothing (a mode the list does not know).
    std::optional<OutputMode> mode = OutputMode::Grid;
    bool showResults = true;
    bool showPlan = false;
    // 0: every row.
    long maxRecords = 0;
    // The script's SET SERVEROUTPUT ON (Oracle): the server's own output (DBMS_OUTPUT) is read
    // after each statement and shown. The script switches it as it runs.
    bool serverOutput = false;
};

} // namespace tsn
