#pragma once

#include "query/client_command.h"
#include "sql/script_dialect.h"

#include <QString>

#include <vector>

// A script read the way a command-line client reads it: the statements for the server, and the
// lines the client reads itself, in script order. Plain text in; no database and no window.
namespace tsn {

struct ScriptStep {
    enum class Kind { Statement, Client };
    Kind kind = Kind::Statement;
    // A statement: "SELECT" or "GENERAL", and the text sent.
    QString type;
    QString text;
    ClientCommand command;
    // The 1-based script line the step begins on; 0 where it is not known.
    int line = 0;
};

// Client commands stand on lines of their own between statements and end with their line. A
// script without them and without blocks gives the statements of Split_Queries(Remove_Comments)
// exactly. Oracle's blocks (see Split_Queries) are sent as written, their line breaks (as "\n")
// and comments kept, so that the server's line numbers are the script's; EXEC p becomes the block
// BEGIN p; END;. Without clientCommands every line goes to the server: a server read by Oracle's
// rules that is not Oracle (MariaDB, SQL Server) has SHOW, DESC and EXEC of its own.
std::vector<ScriptStep> scriptSteps(const QString& script, ScriptDialect dialect,
                                    bool clientCommands = true);

} // namespace tsn
