/*
 * Follows an error report from its plain text, through a mailto address, to the modal dialog that
 * offers to send it. The address is checked by decoding it as a mail program would and comparing
 * the body with the report. The dialog blocks its caller, so the tests hand runReport a function
 * that a timer calls once the dialog is up. A ScriptedPlatform takes the place of the desktop and
 * records mail addresses and message boxes, which are examined after the dialog has closed.
 */
#include "support/error_report.h"
#include "support/form_helpers.h"
#include "support/frm_error.h"

#include "platform/application.h"
#include "platform/busy_pointer.h"
#include "testing/scripted_platform.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

TEST(ErrorReportText, FiveLinesWithProductVersionAndTheThreeFields)
{
    const QString text = tsn::errorReportText(QStringLiteral("5"),
                                              QStringLiteral("Engine..modDatabase.Get_Recordset"),
                                              QStringLiteral("Invalid procedure call"));
    EXPECT_EQ(text, QStringLiteral("-----Error Report for Product:Pellworth Tessellon 2.0.3\r\n"
                                   "----- ***** NO: 5\r\n"
                                   " ***** SOURCE: Engine..modDatabase.Get_Recordset\r\n"
                                   " ***** DESCRIPTION:Invalid procedure call\r\n"
                                   " ***** "));
    const QStringList lines = text.split(kCrLf);
    // The closing " ***** " has no line break after it, so the split yields five parts and no
    // empty sixth.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("-----Error Report for Product:")));
    EXPECT_EQ(lines[1], QStringLiteral("----- ***** NO: 5"));
    EXPECT_TRUE(text.endsWith(kCrLf + QStringLiteral(" ***** ")));
}

// What a mail program does with the address: parse it and decode the body completely.
struct ParsedMail {
    QString recipient, subject, body;
};

// Strict parsing makes a badly encoded address invalid instead of quietly repairing it. In a
// mailto address the path holds the recipient.
ParsedMail parseMail(const QString& address)
{
    const QUrl url = QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
    EXPECT_TRUE(url.isValid()) << address.toStdString();
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    // The query is split at & and = while still encoded, and its values are decoded afterwards. An
    // encoded %26 inside the body therefore stays part of the body.
    const QUrlQuery query(url);
    return {url.path(QUrl::FullyDecoded),
            query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
            query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)};
}

// The description mixes characters that have a meaning in an address with a non-ASCII letter,
// quotes and a line break, so a missed encoding shows up as a difference in the decoded body.
TEST(ErrorReportMail, BodyDecodesBackToTheExactReport)
{
    const QString mailbox = QStringLiteral("support@tessellon.example");
    const QString report = tsn::errorReportText(
        QStringLiteral("-2147217900"), QStringLiteral("Provider..frmQuery.Run_General_Query"),
        QStringLiteral(u"ORA-00911: invalid character & # % ? = + ; /é\r\nnear \"WHERE a=1&b=2\""));
    const QString address = tsn::errorReportMailAddress(mailbox, report);

    EXPECT_TRUE(address.startsWith(
        QStringLiteral("mailto:support@tessellon.example?subject=Bug%20Report&body=")));
    // Just printable ASCII without the blank may appear, 0x21 to 0x7E. Line breaks and the
    // accented letter must have been percent-encoded.
    for (const QChar c : address)
        ASSERT_TRUE(c.unicode() > 0x20 && c.unicode() < 0x7F) << address.toStdString();
    // The 6 skips "&body=" itself.
    const QString body = address.mid(address.indexOf(QStringLiteral("&body=")) + 6);
    EXPECT_TRUE(body.startsWith(QStringLiteral(
        "-----Error%20Report%20for%20Product%3APellworth%20Tessellon%202.0.3%0D%0A")));
    // A bare & would end the body early, a bare # would start a fragment, and some programs read a
    // bare + as a blank.
    EXPECT_FALSE(body.contains(QLatin1Char('&')));
    EXPECT_FALSE(body.contains(QLatin1Char('#')));
    EXPECT_FALSE(body.contains(QLatin1Char('+')));

    const ParsedMail mail = parseMail(address);
    EXPECT_EQ(mail.recipient, mailbox);
    EXPECT_EQ(mail.subject, QStringLiteral("Bug Report"));
    EXPECT_EQ(mail.body, report);
}

// Runs the report as a caller does, and drives the dialog once it is the active modal widget.
// A dialog still open after the driver has run is closed, so a failing test cannot hang.
struct ReportRun {
    // Stays false if the dialog never came up, in which case none of the driver's own checks have
    // run.
    bool found = false;
    // Read before the forced close below, so it tells whether the driver itself ended the dialog.
    bool openAfterDriving = false;
};

// Show_Error_Report does not return while the dialog is open, so the driver runs from a timer
// inside the dialog's own event loop. The result is complete when the call returns.
ReportRun runReport(const QString& number, const QString& source, const QString& description,
                    const std::function<void(frmError*)>& drive)
{
    ReportRun run;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The dialog does not exist when the timer starts, so ticks that find no modal frmError
        // are ignored and the polling goes on.
        auto* dialog = qobject_cast<frmError*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QStringLiteral("frmError"))
            return;
        // Stopped before driving, because simulated input can process events, and another tick
        // would then drive the same dialog a second time.
        poll.stop();
        run.found = true;
        drive(dialog);
        run.openAfterDriving = dialog->isVisible();
        if (run.openAfterDriving)
            dialog->reject();
    });
    // Has to come before the blocking call, as nothing after that call runs until the dialog is
    // closed.
    poll.start();
    modFunctions::Show_Error_Report(number, source, description);
    return run;
}

// Uses EXPECT because the ASSERT macros need a function that returns void. The message names the
// child that was not found.
template <typename T> T* child(QWidget* dialog, const char* name)
{
    T* found = dialog->findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

TEST(ErrorReportDialog, ShowsTheErrorWithItsControlsAndSendsTwice)
{
    tsn::testing::ScriptedPlatform platform;
    const QString source = QStringLiteral("SQLite..modDatabase.Get_Recordset..MDIMain.Load_Tables");
    const QString description = QStringLiteral("no such table: USER_TABLES\r\nsecond line");
    const ReportRun run =
        runReport(QStringLiteral("-2147217900"), source, description, [&](frmError* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Error Report"));
            EXPECT_TRUE(dialog->isModal());
            EXPECT_EQ(child<QLabel>(dialog, "Label1")->text(),
                      QStringLiteral(
                          "An error has occurred whilst running this application.  The application "
                          "may not "
                          "be able to recover.  Would you like to send an error report by email to "
                          "Pellworth so they can fix this problem in time for the next release."));
            EXPECT_EQ(child<QGroupBox>(dialog, "Frame1")->title(), QStringLiteral("Error Details"));
            auto* no = child<QLineEdit>(dialog, "txtNo");
            EXPECT_EQ(no->text(), QStringLiteral("-2147217900"));
            EXPECT_TRUE(no->isReadOnly());
            EXPECT_FALSE(no->accessibleName().isEmpty());

            struct Field {
                const char* label;
                const char* box;
                QString caption;
                // Differs from the text passed in where that has CRLF, since the box gives back a
                // single line feed.
                QString shown;
            } fields[] = {
                {"Label2", "txtSource", QStringLiteral("Procedure / Function"), source},
                {"Label3", "txtDescription", QStringLiteral("Description"),
                 QStringLiteral("no such table: USER_TABLES\nsecond line")},
            };
            for (const Field& f : fields) {
                auto* label = child<QLabel>(dialog, f.label);
                auto* box = child<QPlainTextEdit>(dialog, f.box);
                EXPECT_EQ(label->text(), f.caption);
                // The buddy link ties the caption to its box, so a mnemonic in the label would
                // move the focus there.
                EXPECT_EQ(label->buddy(), box);
                EXPECT_EQ(box->accessibleName(), f.caption);
                EXPECT_TRUE(box->isReadOnly());
                EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
                EXPECT_EQ(box->toPlainText(), f.shown);
            }

            auto* send = child<QPushButton>(dialog, "cmdOK");
            auto* dontSend = child<QPushButton>(dialog, "cmdCancel");
            EXPECT_EQ(send->text(), QStringLiteral("Send Report"));
            EXPECT_EQ(send->accessibleName(), QStringLiteral("Send Report"));
            EXPECT_TRUE(send->isDefault());
            EXPECT_EQ(dontSend->text(), QStringLiteral("Don't Send"));
            EXPECT_EQ(dontSend->accessibleName(), QStringLiteral("Don't Send"));

            // Sending must leave the dialog open, which makes a second report from the same dialog
            // possible.
            QTest::mouseClick(send, Qt::LeftButton);
            EXPECT_TRUE(dialog->isVisible());
            // Sent to the dialog and not to a button, so it relies on QDialog passing Return on to
            // the default button.
            QTest::keyClick(dialog, Qt::Key_Return); // the default button
            EXPECT_TRUE(dialog->isVisible());
            // Closing ends the modal loop, and runReport then returns with the two addresses
            // recorded.
            QTest::mouseClick(dontSend, Qt::LeftButton);
            EXPECT_FALSE(dialog->isVisible());
        });
    EXPECT_TRUE(run.found);
    EXPECT_FALSE(run.openAfterDriving);

    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(platform->mailAddresses.size(), 2);
    EXPECT_EQ(platform->mailAddresses[0], platform->mailAddresses[1]);
    const ParsedMail mail = parseMail(platform->mailAddresses[0]);
    EXPECT_EQ(mail.recipient, tsn::application::supportMailbox());
    // The body is built from the original description with its CRLF, not from the text as the box
    // shows it.
    EXPECT_EQ(mail.body, tsn::errorReportText(QStringLiteral("-2147217900"), source, description));
    EXPECT_TRUE(platform->messages.empty());
}

TEST(ErrorReportDialog, EscapeAndTheCloseBoxEndTheReport)
{
    tsn::testing::ScriptedPlatform platform;
    // Two ways to leave without sending. The loop opens a fresh dialog for each.
    const std::function<void(frmError*)> ways[] = {
        [](frmError* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
        [](frmError* dialog) { dialog->close(); },
    };
    for (const auto& way : ways) {
        const ReportRun run =
            runReport(QStringLiteral("5"), QStringLiteral("src"), QStringLiteral("desc"), way);
        EXPECT_TRUE(run.found);
        // False means that the key or the close did the work, not the forced reject in runReport.
        EXPECT_FALSE(run.openAfterDriving);
    }
    EXPECT_TRUE(platform->mailAddresses.empty());
}

TEST(ErrorReportDialog, FailingMailLauncherShowsTheFallbackMessage)
{
    tsn::testing::ScriptedPlatform platform;
    // Makes the launch of the mail program fail, which is what leads to the message box.
    platform->mailSucceeds = false;
    const ReportRun run = runReport(
        QStringLiteral("5"), QStringLiteral("src"), QStringLiteral("desc"), [](frmError* dialog) {
            QTest::mouseClick(child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
            EXPECT_TRUE(dialog->isVisible());
        });
    EXPECT_TRUE(run.found);
    EXPECT_TRUE(run.openAfterDriving); // the fallback leaves the dialog open too
    ASSERT_EQ(platform->messages.size(), 1u);
    const tsn::MessageRequest& message = platform->messages.front();
    // The line break in this message is a lone carriage return, and the mailbox comes from the
    // application settings, so the text follows a change of address.
    EXPECT_EQ(message.text,
              QStringLiteral("There were problems encountered whilst launching your Internet mail "
                             "client.\rPlease take a screen sample by pressing 'ALT + PrtSc' and "
                             "email to ") +
                  tsn::application::supportMailbox());
    EXPECT_EQ(message.title, tsn::application::title());
    EXPECT_EQ(message.icon, tsn::MsgIcon::Exclamation);
    EXPECT_EQ(message.buttons, tsn::MsgButtons::Ok);
}

TEST(ErrorReportDialog, AppearsWithTheDefaultPointerAfterABusyOperation)
{
    tsn::testing::ScriptedPlatform platform;
    // Two nested pointers, so lifting a single level would still leave the busy cursor over the
    // dialog.
    tsn::BusyPointer outer;
    tsn::BusyPointer inner;
    // Without a busy cursor to begin with, the checks below would prove nothing.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    // Starts as true, so the test also fails if the driver never runs.
    bool busyWhileShown = true;
    const ReportRun run = runReport(
        QStringLiteral("5"), QStringLiteral("src"), QStringLiteral("desc"), [&](frmError* dialog) {
            busyWhileShown =
                QGuiApplication::overrideCursor() != nullptr || tsn::BusyPointer::isBusy();
            dialog->reject();
        });
    EXPECT_TRUE(run.found);
    EXPECT_FALSE(busyWhileShown);
    // Both BusyPointer objects are still in scope here, so the report must not bring the busy
    // cursor back when it ends.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ErrorReportDialog, IsCentredAndDestroyedAfterwards)
{
    tsn::testing::ScriptedPlatform platform;
    // QPointer turns null when its object is destroyed, so it can be tested after the dialog is
    // gone.
    QPointer<frmError> seen;
    QRect frame;
    QRect screen;
    runReport(QStringLiteral("5"), QStringLiteral("src"), QStringLiteral("desc"),
              [&](frmError* dialog) {
                  seen = dialog;
                  // Geometry is copied while the dialog is up, because the checks come after its
                  // destruction.
                  frame = dialog->frameGeometry();
                  screen = dialog->screen()->geometry();
                  dialog->reject();
              });
    EXPECT_TRUE(seen.isNull());
    // QRect::center() rounds to whole pixels, and the placement rounds as well, hence the small
    // tolerance.
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 2);
}

} // namespace
