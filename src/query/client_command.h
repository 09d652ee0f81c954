#pragma once

#include "sql/script_dialect.h"

#include <QString>
#include <QStringView>

#include <optional>

// The lines of a script that a command-line client reads itself and never sends to the server:
// SQL*Plus commands in an Oracle script, psql's backslash commands in a PostgreSQL one.
namespace tsn {

struct ClientCommand {
    enum class Kind {
        Skip,         // nothing this program does: a line says so
        Remark,       // REM: nothing at all
        Prompt,       // argument: the text for the messages pane
        Include,      // argument: the file; nested: found from the including file's folder
        Define,       // name, and argument: its value
        Undefine,     // argument: the names
        ServerOutput, // on
        Substitution, // SET DEFINE ON|OFF: on
        ShowErrors,   // argument: "[type] [schema.]name", or empty for the last unit created
        Exec,         // argument: the call
    };
    Kind kind = Kind::Skip;
    // The command as the messages pane names it: "SPOOL", "SET LINESIZE", "\set".
    QString name;
    QString argument;
    bool on = false;
    bool nested = false;
};

// The command a line (without its line break) is; none when the line belongs to a statement.
std::optional<ClientCommand> clientCommandOf(QStringView line, ScriptDialect dialect);

} // namespace tsn
