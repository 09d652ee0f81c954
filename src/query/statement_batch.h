#pragma once

#include "sql/sql_lexer.h"

#include <QString>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// A script on its way to the database: comments out, cut into statements, each one classified.
// Plain text in, plain text out; no database and no window involved.
namespace tsn {

// One statement of a batch.
struct cQuery {
    QString QueryType;   // "SELECT" or "GENERAL"
    QString QueryString; // trimmed of spaces, without its ";"
};

// The statements of one batch in script order. Records live on the heap so that the reference
// Add() hands back stays valid while more are added.
class colQueries {
    using Records = std::vector<std::unique_ptr<cQuery>>;

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = cQuery;
        using difference_type = std::ptrdiff_t;
        using pointer = const cQuery*;
        using reference = const cQuery&;

        const_iterator() = default;
        explicit const_iterator(Records::const_iterator it) : it_(it) {}
        reference operator*() const { return **it_; }
        pointer operator->() const { return it_->get(); }
        const_iterator& operator++()
        {
            ++it_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++it_;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        Records::const_iterator it_;
    };

    colQueries() = default;
    colQueries(colQueries&&) noexcept = default;
    colQueries& operator=(colQueries&&) noexcept = default;

    cQuery& Add(const QString& queryType, const QString& queryString);
    // 1-based, as the batch's statements are numbered; an index out of range fails with
    // error 9 "Subscript out of range".
    cQuery& Item(int index);
    const cQuery& Item(int index) const;
    int Count() const { return static_cast<int>(records_.size()); }
    void Remove(int index);

    const_iterator begin() const { return const_iterator(records_.cbegin()); }
    const_iterator end() const { return const_iterator(records_.cend()); }

private:
    std::size_t checkedPosition(int index, const char* operation) const;

    Records records_;
};

// Drops the comments and joins the lines into one, each line preceded by a single space: "--"
// ends with its line, /* ... */ may span lines and leaves a single space where it stood. An
// optimizer hint /*+ ... */ is kept, as the server reads it. Every character of a literal or a
// quoted name stays as written, line breaks included. By Oracle's rules a line that holds only
// "/" stays a line of its own, for Split_Queries. CR LF, a lone CR, a lone LF and the paragraph
// separators that Qt's selections hold each count as one line break.
QString Remove_Comments(const QString& text, ScriptDialect dialect = ScriptDialect::Oracle);

// The 1-based line on which a block comment opens that the text never closes; 0 when every one
// closes. Everything after such an opening is comment: Remove_Comments drops it.
int unclosedCommentLine(const QString& text, ScriptDialect dialect = ScriptDialect::Oracle);

// Cuts at every ";" outside literals, quoted names and comments. A text without such a ";" is one
// statement even when empty; an empty part between two ";" is a statement too. Blocks hold their
// semicolons and run whole:
// - Oracle: DECLARE or BEGIN blocks (labelled ones too), WITH FUNCTION queries and CREATE [OR
//   REPLACE] PROCEDURE, FUNCTION, PACKAGE [BODY], TRIGGER, TYPE [BODY] and JAVA SOURCE run to a
//   line that holds only "/", or to the end of the text, and keep
//   their last ";". A "/" line ends an ordinary statement too; one with nothing before it since
//   the last statement ended is ignored, so nothing runs twice.
// - SQLite: CREATE TRIGGER ... BEGIN ...; END; ends at the ";" after its END.
// - PostgreSQL: dollar quotes are literals; CREATE FUNCTION or PROCEDURE ... BEGIN ATOMIC ...; END
//   ends at the first ";" outside its BEGIN ... END.
colQueries Split_Queries(const QString& text, ScriptDialect dialect = ScriptDialect::Oracle);

// "SELECT" for a statement that begins (after any white space, in any case) with SELECT or
// with the word WITH; "GENERAL" for everything else.
QString Get_Query_Type(const QString& statement);

} // namespace tsn
