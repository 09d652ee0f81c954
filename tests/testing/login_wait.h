#pragma once

#include "shell/connection_controller.h"
#include "shell/mdi_main.h"
#include "testing/modal_driver.h"

// The login answers later, with the window live meanwhile: a test that has pressed OK waits
// here before it looks at what the login did.
namespace tsn::testing {

inline bool waitForLogin(const ConnectionController& connection)
{
    return waitUntil([&] { return !connection.loginPending(); });
}

inline bool waitForLogin(const MDIMain* main)
{
    return main && waitForLogin(main->connectionController());
}

} // namespace tsn::testing
