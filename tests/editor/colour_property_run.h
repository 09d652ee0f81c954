#pragma once

#include "colour_printers.h"
#include "editor/colour_coding.h"
#include "editor/rtf_reader.h"
#include "editor/script_colouring.h"
#include "engine_runs.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <random>

// The colouring engine driven by random edits and checked after each against the full rebuild of
// the editor's text: what the engine tests run.
namespace colour_property {

using namespace tsn;

using Changes = ScriptColouring::Changes;

// What the editor widget holds: it makes the user's edit itself, then applies the changed lines.
class MirrorEditor {
public:
    void setText(const QString& text)
    {
        lines_ = text.split(QStringLiteral("\r\n"));
        runs_.assign(size_t(lines_.size()), {stale()});
    }

    // Positions count a line break once; `added` uses CR LF. The lines the edit touched lose
    // their colours until the engine gives them new ones.
    void edit(int position, int removed, const QString& added)
    {
        const auto [fromLine, fromColumn] = locate(position);
        const auto [toLine, toColumn] = locate(position + removed);
        QStringList pieces = added.split(QStringLiteral("\r\n"));
        pieces.front().prepend(lines_[fromLine].left(fromColumn));
        pieces.back().append(lines_[toLine].mid(toColumn));
        lines_.remove(fromLine, toLine - fromLine + 1);
        runs_.erase(runs_.begin() + fromLine, runs_.begin() + toLine + 1);
        for (int i = 0; i < pieces.size(); ++i) {
            lines_.insert(fromLine + i, pieces[i]);
            runs_.insert(runs_.begin() + fromLine + i, {stale()});
        }
    }

    std::pair<int, int> locate(int position) const
    {
        int line = 0;
        while (line + 1 < lines_.size() && position > lines_[line].size()) {
            position -= int(lines_[line].size()) + 1;
            ++line;
        }
        return {line, position};
    }

    QString text() const { return lines_.join(QStringLiteral("\r\n")); }

    int selStart(int position) const { return position + locate(position).first; }

    void apply(const Changes& changes, const ScriptColouring& engine)
    {
        lines_.remove(changes.firstLine, changes.removedLines);
        runs_.erase(runs_.begin() + changes.firstLine,
                    runs_.begin() + changes.firstLine + changes.removedLines);
        for (int i = 0; i < changes.addedLines; ++i) {
            const ScriptLine& line = engine.line(changes.firstLine + i);
            lines_.insert(changes.firstLine + i, line.text);
            runs_.insert(runs_.begin() + changes.firstLine + i, line.runs);
        }
    }

    void expectEqual(const ScriptColouring& engine) const
    {
        ASSERT_EQ(int(lines_.size()), engine.lineCount());
        for (int i = 0; i < engine.lineCount(); ++i) {
            ASSERT_EQ(lines_[i], engine.line(i).text) << "line " << i;
            ASSERT_EQ(runs_[size_t(i)], engine.line(i).runs) << "line " << i;
        }
    }

private:
    // Colours of a line the editor changed and was not told to redraw; never a real run.
    static ColourRun stale() { return {-1, -1, -1}; }

    QStringList lines_{QString()};
    std::vector<std::vector<ColourRun>> runs_{{}};
};

// Where the engine keeps its lines: a list of its own, unless a host gives it the editor's
// document, where the editor makes the user's edit before the engine hears of it and writes what
// the engine kept back after each call.
class EngineHost {
public:
    virtual ~EngineHost() = default;
    virtual ScriptColouring& engine() = 0;
    // Positions count a line break once; `added` uses CR LF.
    virtual void userEdit(int /*position*/, int /*removed*/, const QString& /*added*/) {}
    virtual void settle() {}
};

class OwnLines final : public EngineHost {
public:
    ScriptColouring& engine() override { return engine_; }

private:
    ScriptColouring engine_;
};

// The full rebuild of the editor's text, as the original way would produce it.
struct FullRebuild {
    RtfContent shown;
    int selStart = 0;
};

inline FullRebuild fullRebuild(const QString& text, int selStart, bool& pending, bool colourCode,
                               ScriptDialect dialect, bool fillBlank = true)
{
    const ScriptRebuild rebuilt =
        rebuildScript(text, selStart, pending, colourCode, dialect, fillBlank);
    return FullRebuild{readRtf(rebuilt.document), rebuilt.selStart};
}

class PropertyRun {
public:
    // With `eagerCharacters`, a change leaves what lies beyond that many characters pending,
    // and the pending lines are coloured a random slice at a time, now straight after the
    // change, now only after more changes have come.
    PropertyRun(unsigned seed, ScriptDialect dialect, int eagerCharacters = 0,
                bool withUndo = false, EngineHost* host = nullptr)
        : random_(seed), eager_(eagerCharacters), withUndo_(withUndo),
          host_(host ? *host : ownLines_), engine_(host_.engine())
    {
        engine_.setDialect(dialect);
        if (eager_ > 0)
            engine_.setEagerCharacters(eager_);
    }

    void run(int steps)
    {
        reset(pick(kSnippets()));
        for (step_ = 0; step_ < steps && !::testing::Test::HasFatalFailure(); ++step_)
            once();
    }

private:
    static const QStringList& kSnippets()
    {
        static const QStringList snippets{
            QStringLiteral("select a, b from t where x = 'for sale' and y <> 2 order by a"),
            QStringLiteral("create or replace view v as select 1 from dual\r\n"),
            QStringLiteral("-- don't\r\nwhere s = 'it''s in'\r\n"),
            QStringLiteral("/* comment it's\r\nfor all */ select \"from x\" from t\r\n"),
            QStringLiteral("insert into t values ('a\r\nb or c', 'x')\r\n"),
            QStringLiteral("\\{} \\par {\\cf2 x} ") +
                QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x98\x80 "),
            QStringLiteral("vendor join in or and not like null "),
            QStringLiteral("a<=b\r\n\r\n c>d ~ ~"),
            QStringLiteral("'"),
            QStringLiteral("\"\r\n"),
            QStringLiteral("/*"),
            QStringLiteral("*/ "),
            QStringLiteral("--"),
            QStringLiteral("update t set a = null where b in (1)\r\ngroup by x having y"),
            QStringLiteral("\r\n"),
            QStringLiteral("   "),
            // What only some servers read as literals or comments.
            QStringLiteral("select q'[it's for\r\n all]' from dual\r\n"),
            QStringLiteral("q'{"),
            QStringLiteral("}' "),
            QStringLiteral("nq'<a = b>' "),
            QStringLiteral("as $$ select 1\r\n from t; $$ "),
            QStringLiteral("$fn$"),
            QStringLiteral("v$session $$plsql_unit $1 "),
            QStringLiteral("E'it\\'s in\\\r\n' "),
            QStringLiteral("/* a /* b */ for c */ "),
            QStringLiteral("select [a = b for\r\n c], `x``or y` from t "),
            QStringLiteral("["),
            QStringLiteral("] "),
            QStringLiteral("`"),
        };
        return snippets;
    }

    const QString& pick(const QStringList& list)
    {
        return list[std::uniform_int_distribution<int>(0, int(list.size()) - 1)(random_)];
    }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return below(100) < percent; }

    void reset(const QString& text)
    {
        mirror_.setText(text);
        check("set text", engine_.setText(text, 0), 0, false);
    }

    // Typed keys: letters that form keywords, spaces, quotes, comment characters, operators,
    // the marker, the filtered ones, Enter and a character beyond 7 bits.
    int randomKey()
    {
        static const char16_t keys[] =
            u"selctfromwhrandinoubyg  \t  ''\"--/**<>=~\\{}(),;\r\r\r\xe9$$qE[]!`";
        return keys[below(int(std::size(keys)) - 1)];
    }

    void activate()
    {
        const int end = engine_.length();
        check("activate", engine_.rebuild(end), end, false);
    }

    void once()
    {
        const int length = engine_.length();
        const int kind = below(100);
        int position = chance(15) ? below(length + 1) : caret_;
        int removed = 0;
        QString added;
        const char* what = "";

        if (chance(engine_.colourCode() ? 1 : 10)) {
            // The option, switched off now and then for a few edits.
            engine_.setColourCode(!engine_.colourCode());
            activate();
            return;
        }
        if (chance(1)) {
            // Connected to another kind of server.
            static const ScriptDialect dialects[] = {
                ScriptDialect::Oracle, ScriptDialect::PostgreSQL, ScriptDialect::SQLite};
            engine_.setDialect(dialects[below(3)]);
            activate();
            return;
        }
        if (withUndo_ && kind < 8 && history_.size() > 1) {
            undo();
            return;
        }
        if (kind < 55) {
            int key = randomKey();
            int referenceKey = key;
            engine_.keyFilter(key);
            scriptKeyFilter(referenceKey, pending_);
            ASSERT_EQ(key, referenceKey);
            ASSERT_EQ(engine_.pendingLineBreak(), pending_);
            if (key == 0)
                return; // the filter dropped it: no change, no rebuild
            if (chance(10))
                removed = below(std::min(8, length - position) + 1); // typed over a selection
            added = QString(QChar(char16_t(key)));
            what = "type";
        } else if (kind < 72) {
            // Backspace, Delete, or a selection over several lines.
            const int span = chance(50) ? 1 : below(60) + 1;
            if (chance(50) && position > 0) {
                removed = std::min(span, position);
                position -= removed;
            } else {
                removed = std::min(span, length - position);
            }
            what = "delete";
        } else if (kind < 97) {
            added = pick(kSnippets());
            if (chance(30))
                removed = below(std::min(40, length - position) + 1);
            what = "paste";
        } else if (kind < 98) {
            position = 0;
            removed = length;
            what = "delete all";
        } else {
            if (chance(50))
                reset(pick(kSnippets()));
            else
                activate();
            return;
        }
        if (length > 4000) {
            // Keeps the script small enough for the full rebuild to stay quick.
            position = 0;
            removed = length / 2;
            added.clear();
            what = "trim";
        }
        if (removed == 0 && added.isEmpty())
            return;

        SCOPED_TRACE(::testing::Message() << what << " at " << position << " removing " << removed
                                          << " adding \"" << added.toStdString() << "\"");
        userEdit(position, removed, added);
        const int caret =
            position +
            int(QString(added).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).size());
        check(what, engine_.edit(position, removed, added), caret);
    }

    // What the editor's undo does: the text of an earlier step comes back, changed where the two
    // differ, blank or not.
    void undo()
    {
        history_.pop_back();
        const QString wanted = history_.back();
        const QString now = mirror_.text();
        const QString lfNow = QString(now).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QString lfWanted =
            QString(wanted).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        qsizetype prefix = 0;
        const qsizetype shorter = std::min(lfNow.size(), lfWanted.size());
        while (prefix < shorter && lfNow[prefix] == lfWanted[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix &&
               lfNow[lfNow.size() - 1 - suffix] == lfWanted[lfWanted.size() - 1 - suffix])
            ++suffix;
        const int position = int(prefix);
        const int removed = int(lfNow.size() - prefix - suffix);
        const QString added = lfWanted.sliced(prefix, lfWanted.size() - prefix - suffix)
                                  .replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        const int caret = position + int(lfWanted.size() - prefix - suffix);
        SCOPED_TRACE(::testing::Message() << "undo at " << position << " removing " << removed);
        userEdit(position, removed, added);
        const qsizetype steps = history_.size();
        check("undo", engine_.edit(position, removed, added, caret, false), caret, false);
        if (history_.size() > steps)
            history_.pop_back(); // check() remembered it again
    }

    void userEdit(int position, int removed, const QString& added)
    {
        mirror_.edit(position, removed, added);
        host_.userEdit(position, removed, added);
    }

    // The user's edit is in the editor (the mirror); the engine's answer must equal the full
    // rebuild of the editor's text with its caret at `caret`. Only an edit fills a blank text.
    void check(const char* what, const Changes& changes, int caret, bool edited = true)
    {
        host_.settle();
        const QString before = mirror_.text();
        SCOPED_TRACE(::testing::Message() << "step " << step_ << " (" << what
                                          << "), text before: " << before.toStdString());
        const FullRebuild full = fullRebuild(before, mirror_.selStart(caret), pending_,
                                             engine_.colourCode(), engine_.dialect(), edited);

        ASSERT_EQ(changes.selStart, full.selStart);
        ASSERT_EQ(engine_.toSelStart(changes.caretPosition), changes.selStart);
        ASSERT_EQ(engine_.lineStart(changes.caretLine) + changes.caretColumn,
                  changes.caretPosition);
        ASSERT_FALSE(engine_.pendingLineBreak());
        mirror_.apply(changes, engine_);
        caret_ = changes.caretPosition;

        if (eager_ > 0) {
            if (engine_.pending() && chance(60))
                return; // checked once a later change has been coloured to the end
            while (engine_.pending()) {
                const Changes slice = engine_.colourPending(1 + below(300));
                host_.settle();
                ASSERT_EQ(slice.removedLines, slice.addedLines);
                mirror_.apply(slice, engine_);
            }
        }
        // The rebuild of a text is the same whether pending lines were upper-cased yet or not.
        ASSERT_EQ(engine_.text(), full.shown.text);
        ASSERT_EQ(allRuns(engine_), full.shown.runs);
        mirror_.expectEqual(engine_);
        history_.push_back(mirror_.text());
    }

    std::mt19937 random_;
    int eager_ = 0;
    bool withUndo_ = false;
    // The text after each checked step, for the undo to go back to.
    QStringList history_;
    OwnLines ownLines_;
    EngineHost& host_;
    ScriptColouring& engine_;
    MirrorEditor mirror_;
    bool pending_ = false;
    int caret_ = 0;
    int step_ = 0;
};

} // namespace colour_property
