#pragma once

namespace tsn {
class DbConnection;

// The session's one connection for the query window's runners. Before the first login and after
// Disconnect there is none: that fails as a closed connection does, a data-access error.
DbConnection& sessionConnection();

} // namespace tsn
