/*
 * Tests the start-up window and the About box. The splash is given a callback that hands over to
 * the main window, set off by a key or by its timer. The fixture's callback counts the calls and
 * notes the state of the splash at that moment, and the tests check that it runs once, however
 * keys and ticks arrive. The splash destroys itself afterwards, so the fixture holds it in a
 * QPointer. The About box is checked and closed from a handler that runs while its modal call is
 * blocked.
 */
#include "shell/frm_about.h"
#include "shell/frm_splash.h"
#include "testing/modal_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using tsn::testing::whenModal;

// Every label and button carries the name a person would read, never its code name.
void expectReadableNames(const QWidget* window)
{
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (!qobject_cast<const QLabel*>(control) && !qobject_cast<const QAbstractButton*>(control))
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_FALSE(control->accessibleName().isEmpty());
        // An accessible name merely copied from the object name would pass the check above, but
        // not this one.
        EXPECT_NE(control->accessibleName(), control->objectName());
    }
}

// The whole text has to match, so a longer title that contains the wanted one does not count.
bool showsText(const QWidget* window, const QString& text)
{
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show along with the window, so the answer does
        // not depend on the window being shown.
        if (label->text() == text && label->isVisibleTo(window))
            return true;
    }
    return false;
}

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callback reads the splash through the member, which is assigned only when the
        // constructor has returned.
        splash = new frmSplash([this] {
            ++handOvers;
            visibleDuringHandOver = splash->isVisible();
            timerRunningDuringHandOver = splash->Timer1()->isActive();
            if (duringHandOver)
                duringHandOver();
        });
    }
    // The pointer is null if the splash has already destroyed itself, and deleting null does
    // nothing.
    void TearDown() override { delete splash.data(); }

    QTimer* timer1() const { return splash->findChild<QTimer*>(QStringLiteral("Timer1")); }
    // Sends the timeout signal directly, so a tick needs no waiting and can be sent even after the
    // timer has stopped.
    void tickTimer1() const { QMetaObject::invokeMethod(timer1(), "timeout"); }

    QPointer<frmSplash> splash;
    int handOvers = 0;
    // Both flags start as the opposite of what the tests expect, so a callback that never ran
    // cannot pass for a good one.
    bool visibleDuringHandOver = false;
    bool timerRunningDuringHandOver = true;
    std::function<void()> duringHandOver;
};

TEST_F(SplashTest, ShowsProductAndVersionCentredOnTheScreen)
{
    splash->show();
    EXPECT_EQ(splash->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
              QStringLiteral("Version 2.0.3"));
    EXPECT_TRUE(showsText(splash, QStringLiteral("Tessellon")));
    EXPECT_TRUE(showsText(splash, QStringLiteral("Pellworth Tessellon")));
    for (const char* name : {"Picture1", "Picture2"}) {
        const QLabel* picture = splash->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_FALSE(picture->pixmap().isNull()) << name;
    }
    expectReadableNames(splash);
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);

    ASSERT_NE(timer1(), nullptr);
    EXPECT_EQ(timer1()->interval(), 2000);
    EXPECT_TRUE(timer1()->isActive());

    const QRect screen = splash->screen()->geometry();
    // Centres are whole pixels, so odd and even sizes can differ slightly by rounding.
    EXPECT_LE(std::abs(splash->geometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(splash->geometry().center().y() - screen.center().y()), 2);
    // Showing the splash does not hand over by itself.
    EXPECT_EQ(handOvers, 0);
}

// Whatever part of the window is under the keyboard, the window itself takes the key.
TEST_F(SplashTest, AKeyAnywhereHandsOverOnceAndTheTimerNeverAgain)
{
    for (const QWidget* child : splash->findChildren<QWidget*>())
        EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->objectName().toStdString();
    EXPECT_NE(splash->focusPolicy(), Qt::NoFocus);

    // The empty name stands for the window itself.
    for (const QString& target : {QString(), QStringLiteral("Picture1"), QStringLiteral("Picture2"),
                                  QStringLiteral("lblVersion")}) {
        SCOPED_TRACE(target.toStdString());
        // The splash of the round before has destroyed itself, so each later round makes a new
        // one.
        if (!splash)
            SetUp();
        handOvers = 0;
        splash->show();
        QWidget* receiver = target.isEmpty() ? splash.data() : splash->findChild<QWidget*>(target);
        ASSERT_NE(receiver, nullptr);

        QTest::keyClick(receiver, Qt::Key_Space);
        EXPECT_EQ(handOvers, 1);
        EXPECT_TRUE(visibleDuringHandOver) << "the main window loads before the splash goes";
        EXPECT_FALSE(timerRunningDuringHandOver);
        EXPECT_TRUE(splash->finished());
        EXPECT_FALSE(splash->isVisible());

        // The splash is hidden but still exists until the event loop runs, so a late tick or key
        // can reach it and must not count.
        tickTimer1();
        QTest::keyClick(splash.data(), Qt::Key_A);
        EXPECT_EQ(handOvers, 1);
        // Runs the event loop until the splash is destroyed and the QPointer turns null.
        QTRY_VERIFY(splash.isNull());
    }
}

TEST_F(SplashTest, TheFirstTickHandsOverOnceWithoutAKey)
{
    splash->show();
    // The real timer, only quicker than two seconds.
    timer1()->setInterval(1);
    QTRY_COMPARE(handOvers, 1);
    EXPECT_TRUE(visibleDuringHandOver);
    EXPECT_FALSE(timerRunningDuringHandOver);
    QTRY_VERIFY(splash.isNull());
    // Counted again after the splash has gone, in case a further tick came in the meantime.
    EXPECT_EQ(handOvers, 1);
}

// The main window's load runs the modal login, whose event loop can deliver a tick or a key to
// the splash before the hand-over has returned.
TEST_F(SplashTest, TicksAndKeysDuringTheHandOverAreIgnored)
{
    splash->show();
    // Runs inside the callback. If the splash marked itself as done only after the callback
    // returned, the tick sent here would call the callback again, and so on without end.
    duringHandOver = [this] {
        tickTimer1();
        QTest::keyClick(splash.data(), Qt::Key_Return);
    };
    tickTimer1();
    EXPECT_EQ(handOvers, 1);
    QTRY_VERIFY(splash.isNull());
}

void expectAboutContents(frmAbout* about)
{
    // Ends only this function when it fails, so the caller still goes on to close the dialog.
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Tessellon"));
    EXPECT_TRUE(about->isModal());
    const auto* title = about->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Tessellon"));
    // The title must be more than one and a half times the normal size. With 13 pixels the
    // whole-number sum gives 19, so 20 is the least that passes.
    EXPECT_GT(title->fontInfo().pixelSize(), about->fontInfo().pixelSize() * 3 / 2);
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
              QStringLiteral("Version 2.0.3"));
    EXPECT_FALSE(about->findChild<QLabel*>(QStringLiteral("Picture1"))->pixmap().isNull());
    const auto* ok = about->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    expectReadableNames(about);
}

TEST(AboutBox, ShowsTitleAndVersionAndOkClosesIt)
{
    const std::vector<std::pair<const char*, std::function<void(frmAbout*)>>> closers{
        {"click OK",
         [](frmAbout* about) {
             QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("cmdOK")),
                               Qt::LeftButton);
         }},
        {"Enter presses the default button",
         [](frmAbout* about) { QTest::keyClick(about, Qt::Key_Return); }},
    };
    for (const auto& [how, close] : closers) {
        SCOPED_TRACE(how);
        bool acted = false;
        bool closedByIt = false;
        // The handler runs before showModal returns, so it can use the local variables by
        // reference.
        whenModal(QStringLiteral("frmAbout"), [&](QWidget* modal) {
            acted = true;
            auto* about = qobject_cast<frmAbout*>(modal);
            expectAboutContents(about);
            close(about);
            // Noted before the fallback below, which would otherwise make a failed close look like
            // a good one.
            closedByIt = !about->isVisible();
            // A failed close must not leave the test waiting on the dialog for ever.
            if (!closedByIt)
                about->reject();
        });
        frmAbout::showModal(nullptr);
        // Stays false if the dialog never appeared, in which case none of the checks in the
        // handler ran.
        EXPECT_TRUE(acted);
        EXPECT_TRUE(closedByIt);
        for (const QWidget* window : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<const frmAbout*>(window), nullptr)
                << "the about box is destroyed";
    }
}

} // namespace
