#pragma once

#include "query/frm_query.h"

#include <QSignalSpy>

// Batches run on a thread of their own, so Run_Queries (and F5, and opening a table) return at
// once. Tests wait for the end here, the one way they do.
namespace tsn::testing {

// Runs the event loop until the window's batch has ended and told everything it shows (its
// batchFinished signal); at once when none runs. False when it did not end in time.
inline bool waitForBatch(frmQuery& window, int timeoutMs = 120000)
{
    if (!window.isRunning())
        return true;
    QSignalSpy finished(&window, &frmQuery::batchFinished);
    return finished.wait(timeoutMs) || !window.isRunning();
}

} // namespace tsn::testing
