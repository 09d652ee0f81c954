#pragma once

// The rules by which servers read an unquoted name, apart from the code that applies them, so
// that the reserved words and the table reference can both name them.
namespace tsn::browser {

enum class NameRule {
    // An upper-case letter, then upper-case letters, digits, "_", "$" or "#".
    Oracle,
    // A lower-case letter, then lower-case letters, digits, "_" or "$".
    PostgreSQL,
    // A letter of any case or "_", then letters, digits, "_" or "$".
    SQLite,
};

} // namespace tsn::browser
