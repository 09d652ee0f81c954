#pragma once

#include "sql/script_dialect.h"

#include <QStringView>

// Where the statements of a script end, by the rules Split_Queries cuts by; for a pass that
// needs the places in the text, not the statements' texts.
namespace tsn {

class StatementCuts {
public:
    virtual ~StatementCuts() = default;
    // The statement that began at `start` ended at `last` (its ";", or the "/" line there); the
    // next one begins at `next`.
    virtual void ended(qsizetype start, qsizetype last, qsizetype next) = 0;
    // A line begins at `pos` with nothing but blanks and comments since the last statement
    // ended. Returns where the cut goes on: `pos`, or the start of a later line when this line
    // was taken out of the script.
    virtual qsizetype betweenStatements(qsizetype pos) { return pos; }
};

// Tells cuts each statement's end; returns where the last one, which nothing ended, begins.
qsizetype cutStatements(QStringView text, ScriptDialect dialect, StatementCuts& cuts);

} // namespace tsn
