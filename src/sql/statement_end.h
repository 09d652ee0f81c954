#pragma once

#include "sql/script_dialect.h"

#include <QStringView>

// What ends a statement of a script, by each server's rules: a ";", or for the blocks that hold
// semicolons of their own, what closes the block.
namespace tsn {

// What ends a statement, known from its first words.
enum class StatementShape {
    Statement,       // its ";"
    OracleBlock,     // a "/" line or the end of the script
    SqliteTrigger,   // the ";" after ";" END
    PostgresRoutine, // a ";" outside BEGIN ... END
};

// The shape of the statement that begins at `pos`, from its first words (comments and an Oracle
// block's <<label>> skipped).
StatementShape statementShapeAt(QStringView text, qsizetype pos, ScriptDialect dialect);

// Follows a statement's words and semicolons and tells which ";" ends it.
class StatementEnd {
public:
    explicit StatementEnd(StatementShape shape) : shape_(shape) {}

    bool needsWords() const
    {
        return shape_ == StatementShape::SqliteTrigger || shape_ == StatementShape::PostgresRoutine;
    }
    void word(QStringView word);
    // Anything but a word, a ";", a blank or a comment.
    void other() { triggerStep_ = 0; }
    bool semicolonEnds();

private:
    StatementShape shape_;
    int triggerStep_ = 0; // SQLite: 1 after a ";", 2 after ";" END
    int depth_ = 0;       // PostgreSQL: open BEGIN and CASE
};

} // namespace tsn
