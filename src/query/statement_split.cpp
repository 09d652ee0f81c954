// The split: a script cut into statements, blocks whole.
#include "query/script_lines.h"
#include "query/statement_batch.h"

#include <algorithm>
#include <initializer_list>

namespace tsn {

using namespace script_lines;

namespace {

template <typename Trimmed> QStringView trimmedOf(QStringView text, Trimmed trimmed)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Only the space character: a tab at either end is part of the text.
QStringView trimSpaces(QStringView text)
{
    return trimmedOf(text, [](QChar c) { return c == u' '; });
}

// A statement's ends lose spaces and line breaks (those before a "/" line, those of a literal
// left open at the end); tabs stay.
QStringView trimStatement(QStringView text)
{
    return trimmedOf(text, [](QChar c) { return c == u' ' || isLineBreak(c); });
}

qsizetype wordEnd(QStringView text, qsizetype pos)
{
    while (pos < text.size() && isWordCharacter(text[pos]))
        ++pos;
    return pos;
}

void addStatement(colQueries& queries, QStringView part)
{
    const QString statement = trimStatement(part).toString();
    queries.Add(Get_Query_Type(statement), statement);
}

// What ends a statement, known from its first words.
enum class Shape {
    Statement,       // its ";"
    OracleBlock,     // a "/" line or the end of the script
    SqliteTrigger,   // the ";" after ";" END
    PostgresRoutine, // a ";" outside BEGIN ... END
};

bool isWord(QStringView word, const char* upper)
{
    return word.compare(QLatin1StringView(upper), Qt::CaseInsensitive) == 0;
}

Shape shapeOf(const QStringView* words, int count, ScriptDialect dialect)
{
    const auto is = [&](int i, std::initializer_list<const char*> any) {
        if (i >= count)
            return false;
        for (const char* word : any) {
            if (isWord(words[i], word))
                return true;
        }
        return false;
    };
    if (!is(0, {"CREATE"}))
        return dialect == ScriptDialect::Oracle && is(0, {"DECLARE", "BEGIN"}) ? Shape::OracleBlock
                                                                               : Shape::Statement;
    int i = 1;
    switch (dialect) {
    case ScriptDialect::Oracle:
        if (is(i, {"OR"}) && is(i + 1, {"REPLACE"}))
            i += 2;
        if (is(i, {"EDITIONABLE", "NONEDITIONABLE", "EDITIONING"}))
            ++i;
        return is(i, {"PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER", "TYPE"}) ? Shape::OracleBlock
                                                                              : Shape::Statement;
    case ScriptDialect::SQLite:
        if (is(i, {"TEMP", "TEMPORARY"}))
            ++i;
        return is(i, {"TRIGGER"}) ? Shape::SqliteTrigger : Shape::Statement;
    case ScriptDialect::PostgreSQL:
        if (is(i, {"OR"}) && is(i + 1, {"REPLACE"}))
            i += 2;
        return is(i, {"FUNCTION", "PROCEDURE"}) ? Shape::PostgresRoutine : Shape::Statement;
    }
    return Shape::Statement;
}

// The shape of the statement that begins at `pos`, from its first words (comments skipped).
Shape shapeAt(QStringView text, qsizetype pos, ScriptDialect dialect)
{
    constexpr int kWords = 5;
    QStringView words[kWords];
    int count = 0;
    LexState state;
    while (pos < text.size() && count < kWords) {
        const QChar c = text[pos];
        if (isSpaceOrTab(c) || isLineBreak(c)) {
            ++pos;
            continue;
        }
        const LexPiece piece = nextLexPiece(text, pos, state, dialect);
        if (piece.kind == LexKind::Comment) {
            pos = piece.end;
            continue;
        }
        if (piece.kind != LexKind::Code || !isWordCharacter(c))
            break;
        const qsizetype end = wordEnd(text, pos);
        words[count++] = text.sliced(pos, end - pos);
        pos = end;
    }
    return shapeOf(words, count, dialect);
}

// Follows a statement's words and semicolons and tells which ";" ends it.
class StatementEnd {
public:
    explicit StatementEnd(Shape shape) : shape_(shape) {}

    bool needsWords() const
    {
        return shape_ == Shape::SqliteTrigger || shape_ == Shape::PostgresRoutine;
    }
    void word(QStringView word)
    {
        if (shape_ == Shape::SqliteTrigger) {
            triggerStep_ = triggerStep_ == 1 && isWord(word, "END") ? 2 : 0;
        } else if (shape_ == Shape::PostgresRoutine) {
            if (isWord(word, "BEGIN") || isWord(word, "CASE"))
                ++depth_;
            else if (isWord(word, "END") && depth_ > 0)
                --depth_;
        }
    }
    // Anything but a word, a ";", a blank or a comment.
    void other() { triggerStep_ = 0; }
    bool semicolonEnds()
    {
        switch (shape_) {
        case Shape::Statement:
            return true;
        case Shape::OracleBlock:
            return false;
        case Shape::SqliteTrigger:
            if (triggerStep_ == 2)
                return true;
            triggerStep_ = 1;
            return false;
        case Shape::PostgresRoutine:
            return depth_ == 0;
        }
        return true;
    }

private:
    Shape shape_;
    int triggerStep_ = 0; // SQLite: 1 after a ";", 2 after ";" END
    int depth_ = 0;       // PostgreSQL: open BEGIN and CASE
};

} // namespace

colQueries Split_Queries(const QString& text, ScriptDialect dialect)
{
    colQueries queries;
    const QStringView all = trimSpaces(text);
    const qsizetype size = all.size();

    // One pass over the text: each statement is a slice of it, so a script of many statements
    // is not copied again for every one of them.
    LexState state;
    qsizetype start = 0;
    StatementEnd end(shapeAt(all, 0, dialect));
    bool cut = false;
    const auto statementEndsAt = [&](qsizetype last, qsizetype next) {
        addStatement(queries, all.sliced(start, last - start));
        cut = true;
        start = next;
        end = StatementEnd(shapeAt(all, next, dialect));
    };

    bool lineBegins = true; // and so the lexer stands outside literals and comments
    qsizetype pos = 0;
    while (pos < size) {
        if (lineBegins && dialect == ScriptDialect::Oracle) {
            const qsizetype slash = slashLineEnd(all, pos);
            if (slash >= 0) {
                if (!trimStatement(all.sliced(start, pos - start)).isEmpty()) {
                    statementEndsAt(pos, slash);
                } else {
                    // After a statement's ";": nothing to run again.
                    start = slash;
                    end = StatementEnd(shapeAt(all, slash, dialect));
                }
                pos = slash;
                lineBegins = false;
                continue;
            }
        }
        lineBegins = false;
        const LexPiece piece = nextLexPiece(all, pos, state, dialect);
        if (piece.kind != LexKind::Code) {
            if (piece.kind == LexKind::Literal)
                end.other();
            pos = piece.end;
            continue;
        }
        while (pos < piece.end) {
            const QChar c = all[pos];
            if (isLineBreak(c)) {
                lineBegins = true;
                ++pos;
                break; // the next line may be a "/" line
            }
            if (isWordCharacter(c)) {
                const qsizetype wordStop = std::min(wordEnd(all, pos), piece.end);
                if (end.needsWords())
                    end.word(all.sliced(pos, wordStop - pos));
                pos = wordStop;
                continue;
            }
            if (c == u';') {
                if (end.semicolonEnds())
                    statementEndsAt(pos, pos + 1);
            } else if (!isSpaceOrTab(c)) {
                end.other();
            }
            ++pos;
        }
    }
    const QStringView rest = trimStatement(all.sliced(start));
    if (!cut || !rest.isEmpty())
        addStatement(queries, rest);
    return queries;
}

} // namespace tsn
