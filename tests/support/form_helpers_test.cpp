/*
 * Checks the helpers that forms share: window placement, a filter for digits, the computer name
 * and text selection on focus. Placement is tested first as plain arithmetic on sizes and then on
 * a real window, which keeps the exact numbers apart from what the screen adds. The input helpers
 * are likewise called directly with chosen values and then installed on real boxes that receive
 * simulated keys and clicks. This second pass matters because Qt's own handling of the same events
 * runs alongside them.
 */
#include "support/form_helpers.h"
#include "support/mod_functions.h"

#include "platform/twips.h"
#include "support/window_placement.h"
#include "testing/modal_driver.h"
#include "testing/scripted_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Much wider than the 120 px given to the line edits below, so whether a box shows the start or
// the end of its text makes a difference.
const QString kLongText =
    QStringLiteral("scott_the_user_with_a_rather_long_name@very.long.service.example.com");

TEST(CentreForm, ArithmeticInTwipsRoundsDown)
{
    // Half the spare room, rounded towards minus infinity. A width of 4801 gives 9599 / 2 = 4799.5
    // and so 4799, while a height of 11801 gives -500.5 and so -501, where plain truncation would
    // give -500.
    struct Case {
        double screenW, screenH, windowW, windowH;
        double left, top;
    } cases[] = {
        {14400, 10800, 4800, 3600, 4800, 3600},
        {14400, 10800, 14400, 10800, 0, 0},       // as large as the screen
        {14400, 10800, 15000, 11801, -300, -501}, // larger: negative, rounded down
        {14400, 10800, 4801, 3601, 4799, 3599},   // odd remainder rounds down
        {14400.0, 10800.0, 4800.6, 3600.2, 4799, 3599},
    };
    for (const Case& c : cases) {
        const tsn::TwipsPosition p =
            tsn::centredPosition(c.screenW, c.screenH, c.windowW, c.windowH);
        EXPECT_EQ(p.left, c.left) << c.windowW;
        EXPECT_EQ(p.top, c.top) << c.windowH;
    }
}

TEST(StaggeredPosition, StepsByATitleBarAndStartsAgainWhereTheWindowNoLongerFits)
{
    // With steps of 20, a 500 by 400 window in 800 by 600 has 300 by 200 to spare. The height
    // allows ten steps, so indexes 0 to 10 fit and 11 starts again at the corner. In a 510 wide
    // area just 10 is spare, so a third of the area counts instead: 170 holds eight steps, and
    // index 8 is back at 0.
    struct Case {
        int index;
        QSize window, area;
        QPoint expected;
    } cases[] = {
        {0, {500, 400}, {800, 600}, {0, 0}},
        {1, {500, 400}, {800, 600}, {20, 20}},
        {10, {500, 400}, {800, 600}, {200, 200}}, // the last place where it fits whole
        {11, {500, 400}, {800, 600}, {0, 0}},
        {12, {500, 400}, {800, 600}, {20, 20}},
        // Whole at the corner only, or nowhere: the title bars step over the area's top third.
        {4, {500, 400}, {510, 600}, {80, 80}},
        {8, {500, 400}, {510, 600}, {0, 0}},
        {5, {900, 700}, {800, 600}, {100, 100}},
        {10, {900, 700}, {800, 600}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tsn::staggeredPosition(c.index, c.window, c.area, 20), c.expected) << c.index;
}

TEST(TiledRects, RowsOrColumnsUpToThreeWindowsThenAGridWhoseLastColumnTakesTheRest)
{
    // Three rows of 400 get 133, 133 and 134, so the last one absorbs the remainder and no gap is
    // left. Five windows make a column of two and a column of three. Both grid cases fill a column
    // downwards before starting the next, whichever direction is asked for.
    const QSize area(600, 400);
    struct Case {
        int count;
        bool horizontal;
        QList<QRect> expected;
    } cases[] = {
        {0, true, {}},
        {1, true, {{0, 0, 600, 400}}},
        {2, true, {{0, 0, 600, 200}, {0, 200, 600, 200}}},
        {2, false, {{0, 0, 300, 400}, {300, 0, 300, 400}}},
        {3, true, {{0, 0, 600, 133}, {0, 133, 600, 133}, {0, 266, 600, 134}}},
        {3, false, {{0, 0, 200, 400}, {200, 0, 200, 400}, {400, 0, 200, 400}}},
        {4, true, {{0, 0, 300, 200}, {0, 200, 300, 200}, {300, 0, 300, 200}, {300, 200, 300, 200}}},
        {5,
         false,
         {{0, 0, 300, 200},
          {0, 200, 300, 200},
          {300, 0, 300, 133},
          {300, 133, 300, 133},
          {300, 266, 300, 134}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tsn::tiledRects(c.count, area, c.horizontal), c.expected)
            << c.count << (c.horizontal ? " horizontally" : " vertically");
}

TEST(CentreForm, PlacesARealWindowInTheMiddleOfItsScreen)
{
    modFunctions::Centre_Form(nullptr); // ignored, as every failure is

    QWidget window;
    window.resize(300, 200);
    modFunctions::Centre_Form(&window);
    // Positions are taken relative to the screen's own corner, since a screen in a larger desktop
    // need not start at 0.
    const QRect screen = window.screen()->geometry();
    const QRect frame = window.frameGeometry();
    EXPECT_LE(std::abs(frame.left() - screen.left() - (screen.width() - frame.width()) / 2), 1);
    EXPECT_LE(std::abs(frame.top() - screen.top() - (screen.height() - frame.height()) / 2), 1);

    window.resize(screen.size());
    modFunctions::Centre_Form(&window);
    // No room is spare on either side, so the corner must match exactly, without the tolerance
    // used above.
    EXPECT_EQ(window.frameGeometry().topLeft(), screen.topLeft());
}

TEST(DigitsOnly, PassesBackspaceAndDigitsOnly)
{
    // The counter is wider than the 16-bit code on purpose: a ushort would wrap from 0xFFFF to 0
    // and the loop would never end.
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        // Code 8 is backspace. A refused character comes back as 0.
        const bool passes = code == 8 || (code >= '0' && code <= '9');
        const auto c = static_cast<ushort>(code);
        ASSERT_EQ(modFunctions::Digits_Only(c), passes ? c : 0) << code;
    }
    for (const char c : {'-', '.', ' ', 'a', 'Z', '+'})
        EXPECT_EQ(modFunctions::Digits_Only(static_cast<ushort>(c)), 0) << c;
}

TEST(DigitsOnly, FilterDropsTypedCharactersButNotEditingKeysOrPastedText)
{
    QLineEdit box;
    modFunctions::digitsOnly(&box);
    box.show();
    box.setFocus();

    QTest::keyClicks(&box, QStringLiteral("1a2-3.4 5x"));
    EXPECT_EQ(box.text(), QStringLiteral("12345"));

    // From 12345, Backspace leaves 1234, and Home with Delete leaves 234. End and Left put the
    // caret before the 4, so typing 9 gives 2394.
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Home);
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_9);
    EXPECT_EQ(box.text(), QStringLiteral("2394"));

    // Shortcuts must get through the filter although their letters would be dropped when typed
    // plainly.
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box.selectedText(), QStringLiteral("2394"));
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2394"));

    QGuiApplication::clipboard()->setText(QStringLiteral("-1.5e3"));
    // End drops the selection, so the paste is appended instead of replacing the digits. The
    // pasted text keeps its minus, point and letter because the filter acts on typed keys.
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("2394-1.5e3"));
}

TEST(ComputerName, IsTheSystemsNameCutTo31Characters)
{
    tsn::testing::ScriptedPlatform platform;
    // Lengths 31 and 40 sit on and beyond the limit: the first is kept whole, the second loses
    // nine characters, and an empty name stays empty.
    struct Case {
        QString system, expected;
    } cases[] = {
        {QStringLiteral("WORKSTATION-7"), QStringLiteral("WORKSTATION-7")},
        {QString(31, QLatin1Char('N')), QString(31, QLatin1Char('N'))},
        {QString(40, QLatin1Char('N')), QString(31, QLatin1Char('N'))},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        platform->computerName = c.system;
        EXPECT_EQ(modFunctions::Get_Computer_Name(), c.expected) << c.system.size();
    }
}

// The direct call, for every kind of box and focus reason.
TEST(SelectOnFocus, KeyboardSelectsAllFromTheStartOtherReasonsClearTheSelection)
{
    QWidget window;
    auto* line = new QLineEdit(&window);
    auto* plain = new QPlainTextEdit(&window);
    auto* rich = new QTextEdit(&window);
    line->setFixedWidth(120);
    window.show();

    struct Case {
        Qt::FocusReason reason;
        bool keyboard;
    } cases[] = {
        {Qt::TabFocusReason, true},      {Qt::BacktabFocusReason, true},
        {Qt::ShortcutFocusReason, true}, {Qt::MouseFocusReason, false},
        {Qt::OtherFocusReason, false},   {Qt::ActiveWindowFocusReason, false},
    };
    const auto length = static_cast<int>(kLongText.size());
    for (const Case& c : cases) {
        line->setText(kLongText);
        line->setCursorPosition(5);
        // Selects positions 5 to 8, which leaves the caret at 9. Clearing the selection must keep
        // it there, as the other branch checks.
        line->setSelection(5, 4);
        modFunctions::Select_On_Focus(&window, line, c.reason);
        if (c.keyboard) {
            EXPECT_EQ(line->selectedText(), kLongText) << c.reason;
            // Everything is selected but the caret sits at the front, so the box shows the
            // beginning of a long text.
            EXPECT_EQ(line->cursorPosition(), 0) << c.reason;
        } else {
            EXPECT_FALSE(line->hasSelectedText()) << c.reason;
            EXPECT_EQ(line->cursorPosition(), 9) << c.reason;
        }

        line->setText(QStringLiteral("42"));
        line->setCursorPosition(1);
        modFunctions::Select_On_Focus(&window, line, c.reason);
        EXPECT_EQ(line->selectedText(), c.keyboard ? QStringLiteral("42") : QString()) << c.reason;
        // QLineEdit reports -1 as the start when nothing is selected.
        EXPECT_EQ(line->selectionStart(), c.keyboard ? 0 : -1) << c.reason;

        for (QWidget* edit : {static_cast<QWidget*>(plain), static_cast<QWidget*>(rich)}) {
            // Exactly one of the two casts succeeds, as neither class derives from the other, so p
            // decides which box is meant.
            auto* p = qobject_cast<QPlainTextEdit*>(edit);
            auto* r = qobject_cast<QTextEdit*>(edit);
            p ? p->setPlainText(kLongText + "\n" + kLongText)
              : r->setPlainText(kLongText + "\n" + kLongText);
            QTextCursor cursor = p ? p->textCursor() : r->textCursor();
            cursor.setPosition(7);
            cursor.setPosition(11, QTextCursor::KeepAnchor);
            p ? p->setTextCursor(cursor) : r->setTextCursor(cursor);

            modFunctions::Select_On_Focus(&window, edit, c.reason);
            cursor = p ? p->textCursor() : r->textCursor();
            if (c.keyboard) {
                EXPECT_EQ(cursor.selectionStart(), 0) << c.reason;
                // Two copies of the text plus the one position that the line break between them
                // takes up.
                EXPECT_EQ(cursor.selectionEnd(), 2 * length + 1) << c.reason;
                EXPECT_EQ(cursor.position(), 0) << c.reason;
            } else {
                EXPECT_FALSE(cursor.hasSelection()) << c.reason;
                EXPECT_EQ(cursor.position(), 11) << c.reason;
            }
        }
    }
    modFunctions::Select_On_Focus(&window, nullptr, Qt::TabFocusReason); // ignored
}

// Through the installed filter, with the real focus events of Tab and a mouse click, so that
// QLineEdit's own focus and mouse handling have had their say.
TEST(SelectOnFocus, TabShowsTheBeginningSelectedAndAClickSelectsNothing)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* user = new QLineEdit(&window);
    auto* service = new QLineEdit(&window);
    layout->addWidget(user);
    layout->addWidget(service);
    service->setFixedWidth(120);
    service->setText(kLongText);
    modFunctions::selectOnFocus(&window, user);
    modFunctions::selectOnFocus(&window, service);
    window.show();
    // Focus moves between boxes reliably only in an active window, hence the wait before the first
    // key.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, tsn::testing::kPatienceMs));
    user->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(user->hasFocus());

    QTest::keyClick(user, Qt::Key_Tab);
    ASSERT_TRUE(service->hasFocus());
    EXPECT_EQ(service->selectedText(), kLongText);
    EXPECT_EQ(service->cursorPosition(), 0);
    // The caret, and so the visible part, is at the start of the box.
    const QRect caret = service->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // A small offset from the left edge means that the box has not scrolled along to the end of
    // its text.
    EXPECT_LT(caret.left(), 12);

    QTest::keyClick(service, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(user->hasFocus());
    service->setSelection(0, 10); // what a program might leave behind
    // The middle of the box lies well past the first character, so a caret left by the click
    // cannot be at 0.
    const QPoint inside(service->width() / 2, service->height() / 2);
    QTest::mouseClick(service, Qt::LeftButton, Qt::NoModifier, inside);
    ASSERT_TRUE(service->hasFocus());
    EXPECT_FALSE(service->hasSelectedText());
    EXPECT_GT(service->cursorPosition(), 0); // placed at the click, not reset
}

} // namespace
