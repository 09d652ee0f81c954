// The script editor on a 100,000-line, 10 MB script, in the query window's own text box on the
// offscreen platform:
//
// - keystrokes on line 50,000: a letter, ' and ", -- and /* (each followed by Backspaces that take
//   it back), Enter, and a paste of 100 lines holding an open quote (taken back with Ctrl+Z), on a
//   script with a literal and comments on most lines and on one without any. Each keystroke is
//   timed from the key's press to its return to the event loop; what is left to colour then runs
//   in idle passes of the event loop, each timed too, until nothing is left.
// - opening the script (the text assigned and the window painted once) with colour coding on
//   against the same with it off.
//
// Every figure is the median of interleaved rounds, with the minimum and maximum, and passes or
// fails on its own; the exit code is 0 only when all pass.
#include "editor/colour_coding.h"
#include "editor/rtf_reader.h"
#include "editor/script_editor.h"
#include "editor/script_text_edit.h"
#include "editor/shown_colours.h"
#include "platform/qt_platform.h"
#include "support/allocator_tuning.h"
#include "support/options.h"

#include "process_memory.h"
#include "rounds.h"
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 100000;
constexpr int kRounds = 5;
constexpr double kKeystrokeGoalMs = 16.0;
constexpr double kIdlePassGoalMs = 10.0;
constexpr double kOpenGoalRatio = 1.5;

// About 115 characters on seven lines of eight, so that 100,000 lines make 10 MB.
QString scriptOf(int lines, bool quotesAndComments)
{
    static const char* const withQuotes[] = {
        "select a.id, a.name, b.total, b.placed, b.due, b.paid from accounts a inner join orders b "
        "on "
        "a.id = b.account",
        "  where a.status = 'open for business' and b.total >= 100 and b.due > 0 and b.paid = 0 -- "
        "it's the big ones",
        "  group by a.id, a.name, b.placed, b.due, b.paid having count(*) > 1 order by b.total "
        "desc, "
        "a.name asc;",
        "insert into audit_log (id, note, made, by_whom, seen) values (42, 'created \"x\" in table "
        "t', "
        "sysdate, user, 0);",
        "/* a block comment, with select and from in it, and a word or two about the next line or "
        "the "
        "one after it */",
        "update accounts set status = null, closed = sysdate, changed = sysdate where id in "
        "(select id "
        "from closed_ones);",
        "create or replace view open_accounts as select * from accounts where status <> 'closed' "
        "and id "
        "> 0 and 1 = 1;",
        "",
    };
    static const char* const plain[] = {
        "select a.id, a.name, b.total, b.placed, b.due, b.paid from accounts a inner join orders b "
        "on "
        "a.id = b.account",
        "  where a.status = 1 and b.total >= 100 and b.placed between sysdate - 30 and sysdate + 1 "
        "and "
        "b.due > b.paid",
        "  group by a.id, a.name, b.placed, b.due, b.paid having count(*) > 1 order by b.total "
        "desc, "
        "a.name asc;",
        "insert into audit_log (id, note, made, by_whom, seen) values (42, 17, sysdate, user, 0) "
        "returning id into :id;",
        "delete from audit_log where made < sysdate - 365 and note is null and id not in (1, 2, 3) "
        "and "
        "by_whom = 0;",
        "update accounts set status = null, closed = sysdate, changed = sysdate where id in "
        "(select id "
        "from closed_ones);",
        "create or replace view open_accounts as select * from accounts where status <> 2 and 1 = "
        "1 and "
        "id > 0 and 2 = 2;",
        "",
    };
    const char* const* shapes = quotesAndComments ? withQuotes : plain;
    QStringList text;
    text.reserve(lines);
    for (int i = 0; i < lines; ++i)
        text << QString::fromLatin1(shapes[i % 8]);
    return text.join(QStringLiteral("\r\n"));
}

// The query window's text box with the script editor on it, shown.
struct Window {
    explicit Window(const QString& script)
    {
        edit = std::make_unique<tsn::ScriptTextEdit>();
        edit->setObjectName(QStringLiteral("txtSQL"));
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setFont(QFont(QStringLiteral("Courier New"), 10));
        edit->resize(900, 700);
        edit->show();
        editor = new tsn::ScriptEditor(edit.get());
        editor->setText(script);
        settle();
    }
    // Runs the event loop until nothing is left to colour; the longest pass in ms.
    double settle()
    {
        double longest = 0;
        QElapsedTimer timer;
        do {
            timer.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, timer.nsecsElapsed() / 1e6);
        } while (editor->colouringPending());
        return longest;
    }
    void placeCaret(int line, int column)
    {
        QTextCursor cursor(edit->document()->findBlockByNumber(line));
        cursor.setPosition(cursor.position() + column);
        edit->setTextCursor(cursor);
        edit->centerCursor();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<tsn::ScriptTextEdit> edit;
    tsn::ScriptEditor* editor = nullptr;
};

struct Key {
    int code;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The key from its press to its return to the event loop, in ms.
double press(QWidget* widget, const Key& key)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent down(QEvent::KeyPress, key.code, key.modifiers, key.text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key.code, key.modifiers, key.text);
    QCoreApplication::sendEvent(widget, &up);
    return timer.nsecsElapsed() / 1e6;
}

const Key kBackspace{Qt::Key_Backspace, QStringLiteral("\b")};

struct Variant {
    const char* name;
    std::vector<Key> keys; // typed, each keystroke timed
    std::vector<Key> back; // what takes them back, each timed too
    Rounds keystroke;      // the slowest keystroke of `keys` in the round
    Rounds takeBack;       // the slowest of `back`
    Rounds idlePass;       // the longest pass of the event loop after any of them
    Rounds catchUp;        // from the first key until nothing was left to colour
};

std::vector<Variant> variants()
{
    const Key paste{Qt::Key_V, QString(), Qt::ControlModifier};
    const Key undo{Qt::Key_Z, QString(), Qt::ControlModifier};
    const Key minus{Qt::Key_Minus, QStringLiteral("-")};
    return {
        {"a letter", {{Qt::Key_X, QStringLiteral("x")}}, {kBackspace}, {}, {}, {}, {}},
        {"'", {{Qt::Key_Apostrophe, QStringLiteral("'")}}, {kBackspace}, {}, {}, {}, {}},
        {"\"", {{Qt::Key_QuoteDbl, QStringLiteral("\"")}}, {kBackspace}, {}, {}, {}, {}},
        {"--", {minus, minus}, {kBackspace, kBackspace}, {}, {}, {}, {}},
        {"/*",
         {{Qt::Key_Slash, QStringLiteral("/")}, {Qt::Key_Asterisk, QStringLiteral("*")}},
         {kBackspace, kBackspace},
         {},
         {},
         {},
         {}},
        {"Enter", {{Qt::Key_Return, QStringLiteral("\r")}}, {kBackspace}, {}, {}, {}, {}},
        {"paste of 100 lines, one open quote (Ctrl+Z after)", {paste}, {undo}, {}, {}, {}, {}},
    };
}

// One round of a variant on line 50,000: each key, then the idle passes until all is coloured.
void runOnce(Window& window, Variant& variant)
{
    window.placeCaret(kLines / 2, 6); // behind "select"
    double typed = 0;
    double back = 0;
    double longestPass = 0;
    QElapsedTimer catchUp;
    catchUp.start();
    for (const Key& key : variant.keys) {
        typed = std::max(typed, press(window.edit.get(), key));
        longestPass = std::max(longestPass, window.settle());
    }
    variant.catchUp.add(catchUp.nsecsElapsed() / 1e6);
    for (const Key& key : variant.back) {
        back = std::max(back, press(window.edit.get(), key));
        longestPass = std::max(longestPass, window.settle());
    }
    variant.keystroke.add(typed);
    variant.takeBack.add(back);
    variant.idlePass.add(longestPass);
}

// The whole rebuild of the text, as the editor must show it.
bool showsTheWholeRebuild(Window& window)
{
    const QString text = window.editor->text();
    bool pending = false;
    const tsn::ScriptRebuild rebuilt = tsn::rebuildScript(text, 0, pending, true);
    const tsn::RtfContent expected = tsn::readRtf(rebuilt.document);
    if (expected.text != text)
        return false;
    std::vector<tsn::ColourRun> runs;
    int lineStart = 0;
    for (QTextBlock block = window.edit->document()->begin(); block.isValid();
         block = block.next()) {
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            const int index = tsn::shownColour(block, range.start);
            const int start = lineStart + range.start;
            if (!runs.empty() && runs.back().colour == index &&
                runs.back().start + runs.back().length == start)
                runs.back().length += range.length;
            else
                runs.push_back({start, range.length, index});
        }
        lineStart += block.length() + 1; // CR LF in the text
    }
    return runs == expected.runs;
}

void printRounds(const char* what, const Rounds& r, const char* unit)
{
    std::printf("  %-28s %9.2f %s [%.2f-%.2f]\n", what, r.median(), unit, r.min(), r.max());
}

struct Verdict {
    int passed = 0;
    int failed = 0;
    void check(bool ok, const std::string& what)
    {
        std::printf("  %-60s %s\n", what.c_str(), ok ? "pass" : "FAIL");
        (ok ? passed : failed)++;
    }
};

double openOnce(const QString& script, bool colourCode, double* catchUp)
{
    modFunctions::Options().ColourCodeScript = colourCode ? 1 : 0;
    auto edit = std::make_unique<tsn::ScriptTextEdit>();
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFont(QFont(QStringLiteral("Courier New"), 10));
    edit->resize(900, 700);
    edit->show();
    auto* editor = new tsn::ScriptEditor(edit.get());
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    editor->setText(script);
    QCoreApplication::processEvents(); // the first paint
    const double shown = timer.nsecsElapsed() / 1e6;
    while (editor->colouringPending())
        QCoreApplication::processEvents();
    if (catchUp)
        *catchUp = timer.nsecsElapsed() / 1e6;
    return shown;
}

// What the editor holds for a script, all of it coloured: the growth of the process's resident
// memory, in MB, from before the text was assigned (the text itself is built before).
double heldMegabytes(const QString& script)
{
    auto edit = std::make_unique<tsn::ScriptTextEdit>();
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->resize(900, 700);
    edit->show();
    auto* editor = new tsn::ScriptEditor(edit.get());
    QCoreApplication::processEvents();
    const long before = statusKb("VmRSS");
    editor->setText(script);
    editor->finishColouring();
    QCoreApplication::processEvents();
    return double(statusKb("VmRSS") - before) / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    tsn::tuneAllocator(); // as the program does
    // For a look while working on it: one round, no opening.
    const bool quick = qEnvironmentVariableIsSet("TSN_QUICK");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tsn::Platform::install(tsn::makeQtPlatform());
    Verdict verdict;

    // Opening: colour coding on and off take turns.
    const QString quoted = scriptOf(kLines, true);
    if (!quick) {
        modFunctions::Options().ColourCodeScript = 1;
        std::printf("memory held for the script of %d lines, %.1f MB of text, all coloured: "
                    "%.0f MB\n",
                    kLines, quoted.size() * 2 / 1e6, heldMegabytes(quoted));
        std::printf("opening a script of %d lines, %.1f MB; medians of %d interleaved rounds "
                    "[min-max]\n",
                    kLines, quoted.size() / 1e6, kRounds);
        Rounds openOn;
        Rounds openOff;
        Rounds colouredOn;
        openOnce(quoted, true, nullptr); // warm up fonts and allocators
        for (int round = 0; round < kRounds; ++round) {
            double all = 0;
            openOn.add(openOnce(quoted, true, &all) / 1000);
            colouredOn.add(all / 1000);
            openOff.add(openOnce(quoted, false, nullptr) / 1000);
        }
        printRounds("shown, colour coding on", openOn, "s");
        printRounds("shown, colour coding off", openOff, "s");
        printRounds("all coloured, on (idle)", colouredOn, "s");
        // Each round's on against the off beside it; the median of those ratios.
        verdict.check(
            printFigure("  shown, on against off", openOn, openOff, "off", kOpenGoalRatio),
            "opening the script, colour coding on against off");
    }

    modFunctions::Options().ColourCodeScript = 1;
    QStringList pasted;
    for (int i = 0; i < 99; ++i)
        pasted << QStringLiteral("select name from t%1 where id = %1;").arg(i);
    pasted << QStringLiteral("select 'it is open");
    QApplication::clipboard()->setText(pasted.join(u'\n'));

    for (const bool withQuotes : {true, false}) {
        const char* scriptName =
            withQuotes ? "literals and comments on most lines" : "no literals, no comments";
        Window window(withQuotes ? quoted : scriptOf(kLines, false));
        std::vector<Variant> list = variants();
        for (Variant& v : list)
            if (!quick)
                runOnce(window, v); // warm up
        for (Variant& v : list) {
            v.keystroke = {};
            v.takeBack = {};
            v.idlePass = {};
            v.catchUp = {};
        }
        for (int round = 0; round < (quick ? 1 : kRounds); ++round) {
            for (Variant& v : list)
                runOnce(window, v);
        }
        std::printf("\nkeystrokes on line %d of %d, script with %s; medians of %d interleaved "
                    "rounds [min-max]\n",
                    kLines / 2, kLines, scriptName, kRounds);
        for (const Variant& v : list) {
            std::printf(" %s\n", v.name);
            printRounds("slowest keystroke", v.keystroke, "ms");
            printRounds("slowest taking it back", v.takeBack, "ms");
            printRounds("longest event-loop pass", v.idlePass, "ms");
            printRounds("typed until all coloured", v.catchUp, "ms");
        }
        for (const Variant& v : list) {
            const std::string name = std::string(v.name) + ", " + scriptName;
            verdict.check(v.keystroke.median() <= kKeystrokeGoalMs, "keystroke <= 16 ms: " + name);
            verdict.check(v.takeBack.median() <= kKeystrokeGoalMs,
                          "taking it back <= 16 ms: " + name);
            verdict.check(v.idlePass.median() <= kIdlePassGoalMs, "idle pass <= 10 ms: " + name);
        }
        verdict.check(showsTheWholeRebuild(window),
                      std::string("afterwards the editor shows the whole rebuild, ") + scriptName);
    }

    std::printf("\n%d passed, %d failed\n", verdict.passed, verdict.failed);
    return verdict.failed == 0 ? 0 : 1;
}
