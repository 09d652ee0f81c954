#include "query/statement_batch.h"

#include "dbaccess/app_error.h"

#include <algorithm>
#include <initializer_list>

namespace tsn {
namespace {

// Only the space character: a tab at either end is part of the text.
QStringView trimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

// A statement's ends lose spaces and line breaks (those before a "/" line, those of a literal
// left open at the end); tabs stay.
QStringView trimStatement(QStringView text)
{
    const auto trimmed = [](QChar c) { return c == u' ' || isLineBreak(c); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QChar at(QStringView text, qsizetype i)
{
    return i < text.size() ? text[i] : QChar();
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The end of the line that begins at `pos` (its line break, or the end of the text) when the line
// holds only "/" and blanks; -1 otherwise.
qsizetype slashLineEnd(QStringView text, qsizetype pos)
{
    qsizetype i = pos;
    while (i < text.size() && isSpaceOrTab(text[i]))
        ++i;
    if (at(text, i) != u'/')
        return -1;
    ++i;
    while (i < text.size() && isSpaceOrTab(text[i]))
        ++i;
    return i == text.size() || isLineBreak(text[i]) ? i : -1;
}

// One past the line break at `pos`: CR LF is one break.
qsizetype pastLineBreak(QStringView text, qsizetype pos)
{
    return text[pos] == u'\r' && at(text, pos + 1) == u'\n' ? pos + 2 : pos + 1;
}

qsizetype wordEnd(QStringView text, qsizetype pos)
{
    while (pos < text.size() && isWordCharacter(text[pos]))
        ++pos;
    return pos;
}

QString typeOf(QStringView statement)
{
    const QStringView s = statement.trimmed();
    if (s.startsWith(u"SELECT", Qt::CaseInsensitive))
        return QStringLiteral("SELECT");
    // A WITH clause always leads into a query; "WITHIN" or "WITH_X" does not.
    if (s.startsWith(u"WITH", Qt::CaseInsensitive) && (s.size() == 4 || !isWordCharacter(s[4])))
        return QStringLiteral("SELECT");
    return QStringLiteral("GENERAL");
}

void addStatement(colQueries& queries, QStringView part)
{
    const QString statement = trimStatement(part).toString();
    queries.Add(typeOf(statement), statement);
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

// Writes the joined text of Remove_Comments: spaces at the ends of a line are dropped, one space
// begins each line, a dropped block comment leaves one space between what stood around it.
class LineJoiner {
public:
    explicit LineJoiner(QString& out) : out_(out) {}

    void beginLine()
    {
        out_.append(u' ');
        atLineStart_ = true;
        spaces_ = 0;
        gap_ = false;
    }
    void slashLine()
    {
        out_.append(u"\n/\n");
        atLineStart_ = true;
        spaces_ = 0;
        gap_ = false;
    }
    void space()
    {
        if (!atLineStart_ && !gap_)
            ++spaces_;
    }
    void droppedComment() { gap_ = true; }
    void endLine()
    {
        spaces_ = 0;
        gap_ = false;
    }
    // Text that stays: what waits to be written before it goes first.
    QString& keep()
    {
        if (!atLineStart_) {
            if (spaces_ > 0)
                out_.append(QString(spaces_, u' '));
            else if (gap_)
                out_.append(u' ');
        }
        spaces_ = 0;
        gap_ = false;
        atLineStart_ = false;
        return out_;
    }

private:
    QString& out_;
    bool atLineStart_ = true;
    qsizetype spaces_ = 0;
    bool gap_ = false;
};

bool isHint(QStringView comment)
{
    return comment.startsWith(u"/*+");
}

} // namespace

cQuery& colQueries::Add(const QString& QueryType, const QString& QueryString)
{
    records_.push_back(std::make_unique<cQuery>(cQuery{QueryType, QueryString}));
    return *records_.back();
}

std::size_t colQueries::checkedPosition(int vntIndexKey, const char* operation) const
{
    if (vntIndexKey < 1 || vntIndexKey > Count()) {
        AppError e(9, QStringLiteral("Tessellon"), QStringLiteral("Subscript out of range"));
        e.addSource(operation);
        throw e;
    }
    return static_cast<std::size_t>(vntIndexKey - 1);
}

cQuery& colQueries::Item(int vntIndexKey)
{
    return *records_[checkedPosition(vntIndexKey, "colQueries.Item")];
}

const cQuery& colQueries::Item(int vntIndexKey) const
{
    return *records_[checkedPosition(vntIndexKey, "colQueries.Item")];
}

void colQueries::Remove(int vntIndexKey)
{
    const std::size_t position = checkedPosition(vntIndexKey, "colQueries.Remove");
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(position));
}

QString Remove_Comments(const QString& text, ScriptDialect dialect)
{
    if (text.isEmpty())
        return {};
    const QStringView all(text);
    const qsizetype size = all.size();
    QString joined;
    joined.reserve(size + 1);
    LineJoiner out(joined);

    LexState state;
    qsizetype pos = 0;
    // Every line begins outside literals and comments: those that span lines hold their breaks.
    const auto beginLine = [&] {
        const qsizetype slash = dialect == ScriptDialect::Oracle ? slashLineEnd(all, pos) : -1;
        if (slash < 0) {
            out.beginLine();
            return;
        }
        out.slashLine();
        pos = slash;
    };
    beginLine();
    while (pos < size) {
        const LexPiece piece = nextLexPiece(all, pos, state, dialect);
        const QStringView part = all.sliced(pos, piece.end - pos);
        switch (piece.kind) {
        case LexKind::Literal:
            out.keep().append(part);
            break;
        case LexKind::Comment:
            // A "--" comment leaves its line break to the code after it.
            if (isHint(part) && state.kind == LexState::Plain) {
                QString& kept = out.keep();
                for (qsizetype i = 0; i < part.size();) {
                    if (isLineBreak(part[i])) {
                        kept.append(u' ');
                        i = pastLineBreak(part, i);
                    } else {
                        kept.append(part[i++]);
                    }
                }
            } else if (part.startsWith(u"/*")) {
                out.droppedComment();
            }
            break;
        case LexKind::Code:
            for (; pos < piece.end; ++pos) {
                if (all[pos] == u' ') {
                    out.space();
                } else if (isLineBreak(all[pos])) {
                    out.endLine();
                    pos = pastLineBreak(all, pos);
                    beginLine();
                    break; // the next line may begin with anything
                } else {
                    out.keep().append(all[pos]);
                }
            }
            continue;
        }
        pos = piece.end;
    }
    return joined;
}

int unclosedCommentLine(const QString& text, ScriptDialect dialect)
{
    const QStringView all(text);
    const qsizetype start = unclosedCommentStart(all, dialect);
    if (start < 0)
        return 0;
    int line = 1;
    for (qsizetype i = 0; i < start;) {
        if (isLineBreak(all[i])) {
            ++line;
            i = pastLineBreak(all, i);
        } else {
            ++i;
        }
    }
    return line;
}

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

QString Get_Query_Type(const QString& statement)
{
    return typeOf(statement);
}

} // namespace tsn
