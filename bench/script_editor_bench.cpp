// Keystrokes in the script editor on a 5,000-line script against the same on a 50-line script,
// side by side in one run, on the offscreen platform. Each keystroke goes through the key filter,
// the widget's own handling, the rebuild of the lines it changed and a round of the event loop
// that lays out and paints the editor. The long script should cost at most three times the short
// one.
//
// It runs on both widgets the editor attaches to. A QTextEdit lays out every line below an edit
// again, so the same keys on a bare QTextEdit, without the editor, are measured too: they show
// what the widget itself costs.
#include "editor/script_editor.h"
#include "platform/qt_platform.h"
#include "support/options.h"

#include "rounds.h"
#include "sample_script.h"
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

QString script(int lines)
{
    return benchmarkScript(lines);
}

// A shown editor holding a script, the caret in its middle line behind "select".
struct Window {
    virtual ~Window() = default;
    virtual QWidget* widget() const = 0;
    virtual QTextDocument* document() const = 0;
    virtual void setCaret(int position) = 0;

    void placeCaret() { setCaret(position); }
    void finishSetUp()
    {
        const int middle = document()->blockCount() / 2 - (document()->blockCount() / 2) % 8;
        position = document()->findBlockByNumber(middle).position() + 6;
        placeCaret();
        QCoreApplication::processEvents();
    }
    int position = 0;
};

template <class Edit> struct WindowOf final : Window {
    WindowOf(int lines, bool withEditor)
    {
        edit = std::make_unique<Edit>();
        edit->setObjectName(QStringLiteral("txtSQL"));
        edit->setLineWrapMode(Edit::NoWrap);
        edit->resize(800, 600);
        edit->show();
        if (withEditor) {
            auto* editor = new tsn::ScriptEditor(edit.get());
            editor->setText(script(lines));
        } else {
            edit->setPlainText(script(lines).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
        finishSetUp();
    }
    QWidget* widget() const override { return edit.get(); }
    QTextDocument* document() const override { return edit->document(); }
    void setCaret(int to) override
    {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(to);
        edit->setTextCursor(cursor);
    }
    std::unique_ptr<Edit> edit;
};

void key(QWidget* widget, int code, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
    QCoreApplication::processEvents();
}

// "x" typed behind "select" (the keyword loses its colour) and taken back with Backspace (it
// gets it again): two keystrokes, each a rebuild that writes.
void typeAndErase(Window& window)
{
    key(window.widget(), Qt::Key_X, QStringLiteral("x"));
    key(window.widget(), Qt::Key_Backspace, QStringLiteral("\b"));
}

// Enter (the marker becomes a line break) and Backspace, which joins the lines again.
void enterAndErase(Window& window)
{
    key(window.widget(), Qt::Key_Return, QStringLiteral("\r"));
    key(window.widget(), Qt::Key_Backspace, QStringLiteral("\b"));
}

struct Ratio {
    Rounds small;
    Rounds large;
    double ratio() const { return large.median() / small.median(); }
};

// Microseconds per keystroke in each round; the two scripts take turns, so a noisy moment hits
// both.
Ratio measure(Window& small, Window& large, const std::function<void(Window&)>& pairOfKeystrokes,
              int pairs, int rounds)
{
    Ratio timings;
    for (int round = 0; round < rounds; ++round) {
        for (Window* window : {&small, &large}) {
            window->placeCaret();
            const auto start = Clock::now();
            for (int i = 0; i < pairs; ++i)
                pairOfKeystrokes(*window);
            const double us =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                (2.0 * pairs);
            (window == &small ? timings.small : timings.large).add(us);
        }
    }
    return timings;
}

void print(const char* what, const Ratio& r)
{
    std::printf("%-46s 50 lines: %7.1f us [%.1f-%.1f]   5,000 lines: %7.1f us [%.1f-%.1f]   "
                "ratio %5.2fx\n",
                what, r.small.median(), r.small.min(), r.small.max(), r.large.median(),
                r.large.min(), r.large.max(), r.ratio());
}

// Both keystrokes on one kind of window; true when both meet the target and the scripts are as
// they were (every keystroke was taken back).
template <class Edit> bool run(const char* name, bool withEditor)
{
    WindowOf<Edit> small(50, withEditor);
    WindowOf<Edit> large(5000, withEditor);
    measure(small, large, typeAndErase, 20, 1); // warm up caches and allocators

    const Ratio typed = measure(small, large, typeAndErase, 150, 7);
    const Ratio enter = measure(small, large, enterAndErase, 150, 7);
    print((std::string(name) + ", a character").c_str(), typed);
    print((std::string(name) + ", Enter").c_str(), enter);
    const bool intact =
        small.document()->blockCount() == 50 && large.document()->blockCount() == 5000;
    if (!intact)
        std::printf("  the keystrokes did not leave the scripts as they were\n");
    return intact && typed.ratio() <= 3.0 && enter.ratio() <= 3.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tsn::Platform::install(tsn::makeQtPlatform());
    modFunctions::Options().ColourCodeScript = 1;
    std::printf("medians of 7 interleaved rounds [min-max]\n");

    const bool plain = run<QPlainTextEdit>("script editor on QPlainTextEdit", true);
    const bool rich = run<QTextEdit>("script editor on QTextEdit", true);
    run<QTextEdit>("bare QTextEdit, no script editor", false);

    std::printf("target: a keystroke on 5,000 lines costs at most 3x one on 50 lines\n");
    std::printf("  on QPlainTextEdit: %s\n", plain ? "met" : "NOT met");
    std::printf("  on QTextEdit:      %s\n", rich ? "met" : "NOT met");
    return plain ? 0 : 1;
}
