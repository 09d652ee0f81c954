// The split: a script cut into statements, blocks whole.
#include "query/statement_batch.h"
#include "query/statement_cuts.h"
#include "sql/script_lines.h"
#include "sql/statement_end.h"

#include <algorithm>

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

void addStatement(colQueries& queries, QStringView part)
{
    const QString statement = trimStatement(part).toString();
    queries.Add(Get_Query_Type(statement), statement);
}

} // namespace

namespace {

// One pass over the text: each statement is a slice of it, so a script of many statements is
// not copied again for every one of them.
class Cutter {
public:
    Cutter(QStringView all, ScriptDialect dialect, StatementCuts& cuts)
        : all_(all), dialect_(dialect), cuts_(cuts), end_(statementShapeAt(all, 0, dialect))
    {
    }

    qsizetype run()
    {
        while (pos_ < all_.size()) {
            if (lineBegins_ && lineStart())
                continue;
            lineBegins_ = false;
            const LexPiece piece = nextLexPiece(all_, pos_, state_, dialect_);
            if (piece.kind == LexKind::Code) {
                code(piece.end);
                continue;
            }
            if (piece.kind == LexKind::Literal) {
                end_.other();
                inside_ = true;
            }
            pos_ = piece.end;
        }
        return start_;
    }

private:
    void nextBeginsAt(qsizetype next)
    {
        start_ = next;
        end_ = StatementEnd(statementShapeAt(all_, next, dialect_));
        inside_ = false;
    }
    void statementEndsAt(qsizetype last, qsizetype next)
    {
        cuts_.ended(start_, last, next);
        nextBeginsAt(next);
    }

    // A line taken out of the script, or a "/" line: true when it was one.
    bool lineStart()
    {
        if (!inside_) {
            const qsizetype past = cuts_.betweenStatements(pos_);
            if (past != pos_) {
                nextBeginsAt(past);
                pos_ = past;
                return true;
            }
        }
        if (dialect_ != ScriptDialect::Oracle)
            return false;
        const qsizetype slash = slashLineEnd(all_, pos_);
        if (slash < 0)
            return false;
        if (!trimStatement(all_.sliced(start_, pos_ - start_)).isEmpty())
            statementEndsAt(pos_, slash);
        else
            nextBeginsAt(slash); // after a statement's ";": nothing to run again
        pos_ = slash;
        lineBegins_ = false;
        return true;
    }

    void code(qsizetype pieceEnd)
    {
        while (pos_ < pieceEnd) {
            const QChar c = all_[pos_];
            if (isLineBreak(c)) {
                lineBegins_ = true;
                ++pos_;
                return; // the next line may be a "/" line
            }
            if (isWordCharacter(c)) {
                const qsizetype wordStop = std::min(wordEnd(all_, pos_), pieceEnd);
                if (end_.needsWords())
                    end_.word(all_.sliced(pos_, wordStop - pos_));
                pos_ = wordStop;
                inside_ = true;
                continue;
            }
            if (c == u';') {
                if (end_.semicolonEnds())
                    statementEndsAt(pos_, pos_ + 1);
                else
                    inside_ = true;
            } else if (!isSpaceOrTab(c)) {
                end_.other();
                inside_ = true;
            }
            ++pos_;
        }
    }

    QStringView all_;
    ScriptDialect dialect_;
    StatementCuts& cuts_;
    LexState state_;
    qsizetype start_ = 0;
    StatementEnd end_;
    qsizetype pos_ = 0;
    // Code or a literal since the last statement ended: a line beginning now is inside one.
    bool inside_ = false;
    bool lineBegins_ = true; // and so the lexer stands outside literals and comments
};

} // namespace

qsizetype cutStatements(QStringView all, ScriptDialect dialect, StatementCuts& cuts)
{
    return Cutter(all, dialect, cuts).run();
}

colQueries Split_Queries(const QString& text, ScriptDialect dialect)
{
    struct Collect final : StatementCuts {
        QStringView all;
        colQueries queries;
        bool cut = false;
        void ended(qsizetype start, qsizetype last, qsizetype) override
        {
            addStatement(queries, all.sliced(start, last - start));
            cut = true;
        }
    } collect;
    collect.all = trimSpaces(text);
    const qsizetype start = cutStatements(collect.all, dialect, collect);
    const QStringView rest = trimStatement(collect.all.sliced(start));
    if (!collect.cut || !rest.isEmpty())
        addStatement(collect.queries, rest);
    return std::move(collect.queries);
}

} // namespace tsn
