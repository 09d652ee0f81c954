// One keystroke through the script colouring engine on a 5,000-line script against the same on a
// 50-line script, measured side by side in one run. The engine recolours only the lines a
// keystroke changes, so the long script should cost at most three times the short one. The full
// rebuild of the whole document (what every keystroke cost before) is shown for comparison.
#include "editor/colour_coding.h"
#include "editor/rtf_reader.h"
#include "editor/script_colouring.h"
#include "support/allocator_tuning.h"

#include "rounds.h"
#include "sample_script.h"
#include <QString>

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QString script(int lines)
{
    return benchmarkScript(lines);
}

// A script loaded into the engine, and the line in its middle where the typing happens.
struct Editor {
    explicit Editor(int lines)
    {
        engine.setText(script(lines));
        while (engine.pending()) // what the editor colours in idle time after a long text
            engine.colourPending(engine.eagerCharacters());
        const int line = engine.lineCount() / 2 - (engine.lineCount() / 2) % 8;
        position = engine.lineStart(line) + 6; // behind "select"
    }
    tsn::ScriptColouring engine;
    int position = 0;
};

// A character typed and taken back with Backspace: two keystrokes, each a rebuild.
void typeAndErase(Editor& editor)
{
    int key = 'x';
    editor.engine.keyFilter(key);
    editor.engine.edit(editor.position, 0, QString(QChar(char16_t(key))));
    key = 8;
    editor.engine.keyFilter(key);
    editor.engine.edit(editor.position, 1, QString());
}

// Enter typed and taken back with Backspace.
void enterAndErase(Editor& editor)
{
    int key = 13;
    editor.engine.keyFilter(key);
    editor.engine.edit(editor.position, 0, QString(QChar(char16_t(key))));
    key = 8;
    editor.engine.keyFilter(key);
    editor.engine.edit(editor.position, 1, QString());
}

// Microseconds per keystroke in each round; the two scripts take turns, so a noisy moment hits
// both.
std::pair<Rounds, Rounds> measure(Editor& small, Editor& large,
                                  const std::function<void(Editor&)>& pairOfKeystrokes, int pairs,
                                  int rounds)
{
    Rounds onSmall;
    Rounds onLarge;
    for (int round = 0; round < rounds; ++round) {
        for (Editor* editor : {&small, &large}) {
            const auto start = Clock::now();
            for (int i = 0; i < pairs; ++i)
                pairOfKeystrokes(*editor);
            const double us =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                (2.0 * pairs);
            (editor == &small ? onSmall : onLarge).add(us);
        }
    }
    return {onSmall, onLarge};
}

void print(const char* what, const Rounds& small, const Rounds& large)
{
    std::printf("%-22s 50 lines: %7.2f us [%.2f-%.2f]   5,000 lines: %7.2f us [%.2f-%.2f]   "
                "ratio %.2fx\n",
                what, small.median(), small.min(), small.max(), large.median(), large.min(),
                large.max(), large.median() / small.median());
}

double fullRebuildMicroseconds(const QString& text, int repeats)
{
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i) {
        bool pending = false;
        const tsn::ScriptRebuild rebuilt = tsn::rebuildScript(text, 6, pending, true);
        const tsn::RtfContent shown = tsn::readRtf(rebuilt.document);
        if (shown.text.isEmpty())
            std::puts("");
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / repeats;
}

} // namespace

int main()
{
    tsn::tuneAllocator(); // as the program does
    Editor small(50);
    Editor large(5000);

    // Warm up caches and allocators before anything is timed.
    measure(small, large, typeAndErase, 200, 1);

    const auto [typeSmall, typeLarge] = measure(small, large, typeAndErase, 2000, 9);
    const auto [enterSmall, enterLarge] = measure(small, large, enterAndErase, 2000, 9);
    const double typeRatio = typeLarge.median() / typeSmall.median();
    const double enterRatio = enterLarge.median() / enterSmall.median();
    std::printf("medians of 9 interleaved rounds [min-max]\n");
    print("keystroke (character)", typeSmall, typeLarge);
    print("keystroke (Enter)", enterSmall, enterLarge);

    const double fullSmall = fullRebuildMicroseconds(script(50), 200);
    const double fullLarge = fullRebuildMicroseconds(script(5000), 5);
    std::printf(
        "full rebuild per key    50 lines: %8.2f us   5,000 lines: %8.2f us   ratio %.2fx\n",
        fullSmall, fullLarge, fullLarge / fullSmall);

    const bool met = typeRatio <= 3.0 && enterRatio <= 3.0;
    std::printf("target: a keystroke on 5,000 lines costs at most 3x one on 50 lines: %s\n",
                met ? "met" : "NOT met");
    return met ? 0 : 1;
}
