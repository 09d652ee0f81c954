/*
 * Exercises a trace log that keeps its newest entry in front, and a window that mirrors such a log
 * in a read-only text box. Two tests fill a log of their own, while the others go through
 * Write_Trace, which adds to the log that traceLog() returns. That log outlives a single test, so
 * what is checked there is growth or leading text and not the whole content. The window has to
 * pick up entries from before it was built as well as those added later, shown or hidden.
 */
#include "shell/frm_trace.h"
#include "support/mod_functions.h"
#include "support/trace_log.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(TraceLog, NewestEntryFirstEachFollowedByAnEmptyLine)
{
    tsn::TraceLog log;
    QSignalSpy added(&log, &tsn::TraceLog::entryAdded);
    EXPECT_EQ(log.text(), QString());

    log.add(QStringLiteral("SELECT TABLE_NAME FROM USER_TABLES"));
    log.add(QStringLiteral("<SUCCESS>"));
    log.add(QStringLiteral("SELECT *\r\nFROM USER_VIEWS"));
    log.add(QString());
    log.add(QStringLiteral("<FAILURE>"));

    // The entry added last comes first and two CRLF pairs follow it. The empty entry, fourth in,
    // therefore still leaves its own "\r\n\r\n" behind.
    EXPECT_EQ(log.text(), QStringLiteral("<FAILURE>\r\n\r\n"
                                         "\r\n\r\n"
                                         "SELECT *\r\nFROM USER_VIEWS\r\n\r\n"
                                         "<SUCCESS>\r\n\r\n"
                                         "SELECT TABLE_NAME FROM USER_TABLES\r\n\r\n"));
    EXPECT_EQ(log.count(), 5);
    EXPECT_EQ(log.entries().first(), QStringLiteral("<FAILURE>"));
    ASSERT_EQ(added.count(), 5);
    // Emission 2 belongs to the third add, and its argument is the bare entry without the blank
    // line that text() appends.
    EXPECT_EQ(added.at(2).at(0).toString(), QStringLiteral("SELECT *\r\nFROM USER_VIEWS"));
}

TEST(TraceLog, WriteTraceAddsToTheRunsLog)
{
    // Taken before writing, because earlier tests in the same process may have left entries.
    const qsizetype before = tsn::traceLog().count();
    modFunctions::Write_Trace(QStringLiteral("SELECT 1 FROM DUAL"));
    modFunctions::Write_Trace(QStringLiteral("<SUCCESS>"));
    EXPECT_EQ(tsn::traceLog().count(), before + 2);
    EXPECT_TRUE(tsn::traceLog().text().startsWith(
        QStringLiteral("<SUCCESS>\r\n\r\nSELECT 1 FROM DUAL\r\n\r\n")));
}

TEST(TraceWindow, ShowsEarlierAndLaterEntriesNewestAtTheTop)
{
    tsn::TraceLog log;
    log.add(QStringLiteral("CREATE TABLE PLAN_TABLE (ID NUMBER)"));
    log.add(QStringLiteral("SELECT *\r\nFROM DUAL"));

    // Built after two adds, so the box must be filled from the log's existing entries and not just
    // from later signals.
    frmTrace window(log);
    EXPECT_EQ(window.objectName(), QStringLiteral("frmTrace"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Trace Log"));
    EXPECT_TRUE(window.isWindow());
    EXPECT_FALSE(window.isVisible());
    auto* box = window.findChild<QPlainTextEdit*>(QStringLiteral("txtSQL"));
    auto* hide = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_TRUE(box && hide);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(hide->text(), QStringLiteral("Hide"));
    // A line break inside an entry stays one line break.
    EXPECT_EQ(box->toPlainText(),
              QStringLiteral("SELECT *\nFROM DUAL\n\nCREATE TABLE PLAN_TABLE (ID NUMBER)\n\n"));

    // A selection the user made survives a new entry: it is inserted, not the text replaced.
    QTextCursor selection = box->textCursor();
    // CREATE starts at 20 here. The entry added below puts 11 characters in front, so the
    // selection has to move to 31 and still cover the same 12 characters.
    const qsizetype createAt = box->toPlainText().indexOf(QStringLiteral("CREATE"));
    selection.setPosition(static_cast<int>(createAt));
    selection.setPosition(static_cast<int>(createAt + 12), QTextCursor::KeepAnchor);
    box->setTextCursor(selection);

    log.add(QStringLiteral("<SUCCESS>"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("<SUCCESS>\n\nSELECT *\nFROM DUAL\n\n"
                                                 "CREATE TABLE PLAN_TABLE (ID NUMBER)\n\n"));
    EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("CREATE TABLE"));
}

TEST(TraceWindow, HideKeepsTheTextAndShowBringsItBack)
{
    modFunctions::Write_Trace(QStringLiteral("written before the window"));
    std::unique_ptr<frmTrace> window(modFunctions::Load_Trace_Window());
    EXPECT_FALSE(window->isVisible());
    auto* box = window->findChild<QPlainTextEdit*>(QStringLiteral("txtSQL"));
    EXPECT_TRUE(box->toPlainText().startsWith(QStringLiteral("written before the window\n\n")));

    modFunctions::Show_Trace_Window();
    EXPECT_TRUE(window->isVisible());
    modFunctions::Write_Trace(QStringLiteral("written while shown"));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // The box must take this entry while hidden, since showing the window again is expected to
    // reveal it.
    modFunctions::Write_Trace(QStringLiteral("written while hidden"));

    modFunctions::Show_Trace_Window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(box->toPlainText().startsWith(QStringLiteral(
        "written while hidden\n\nwritten while shown\n\nwritten before the window\n\n")));

    // The test owns the window and deletes it here, so the next call must notice that it is gone.
    window.reset();
    modFunctions::Show_Trace_Window(); // nothing loaded any more: nothing happens
}

} // namespace
