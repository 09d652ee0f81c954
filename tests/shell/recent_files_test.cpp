// File menu's recent files: the scripts last opened or saved, kept in Recent.DAT beside
// Options.DAT, and a file that has gone taken off the list with a message.
#include "main_window_fixture.h"
#include "query/frm_query.h"
#include "shell/mdi_main.h"
#include "shell/recent_files.h"
#include "support/options.h"
#include "testing/file_bytes.h"
#include "testing/scripted_platform.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tsn;
using tsn::testing::fileBytes;

namespace {

// The entry rules are checked on plain lists, with no window and no file involved.
TEST(RecentFilesList, NewestFirstOnceAndNoMoreThanEight)
{
    QStringList list;
    // Each result is fed back in as the next list. Nine paths go in, 9 ends in front, and 1 is
    // pushed to ninth place and cut, which leaves 2 at the back.
    for (int i = 1; i <= 9; ++i)
        list = recent_files::withFile(list, QStringLiteral("/s/%1.sql").arg(i));
    ASSERT_EQ(list.size(), 8);
    EXPECT_EQ(list.front(), QStringLiteral("/s/9.sql"));
    EXPECT_EQ(list.back(), QStringLiteral("/s/2.sql")) << "the oldest went";

    // The list was 9, 8, 7, 6, 5, 4, 3, 2. Putting 5 in again only moves it, so the size stays at
    // eight and 2 is not pushed off.
    list = recent_files::withFile(list, QStringLiteral("/s/5.sql"));
    EXPECT_EQ(list.size(), 8);
    EXPECT_EQ(list.mid(0, 3), (QStringList{QStringLiteral("/s/5.sql"), QStringLiteral("/s/9.sql"),
                                           QStringLiteral("/s/8.sql")}))
        << "an entry opened again moves to the top instead of standing twice";
    EXPECT_EQ(list.count(QStringLiteral("/s/5.sql")), 1);

    // The list comes back unchanged. Written out, such a path would be read back as two entries.
    EXPECT_EQ(recent_files::withFile(list, QStringLiteral("/s/a\nb.sql")), list)
        << "a path with a line break cannot stand on a line of the file";
    // The x/.. part is folded away, so the list holds the plain spelling of the path.
    EXPECT_EQ(recent_files::withFile({}, QStringLiteral("/s/x/../y.sql")),
              QStringList{QStringLiteral("/s/y.sql")});
}

TEST(RecentFilesList, FileIsUtf8OnePathALine)
{
    const QStringList paths{QStringLiteral("/home/åsa/q.sql"), QStringLiteral("/tmp/b|c.sql")};
    const QByteArray bytes = recent_files::encode(paths);
    // The letter å takes the two bytes C3 A5, a bar needs no escaping, and the last line ends in
    // CR LF like the others. The s after \xa5 is no hex digit and so ends the escape; a letter
    // from a to f there would be read as part of it.
    EXPECT_EQ(bytes, QByteArray("/home/\xc3\xa5sa/q.sql\r\n/tmp/b|c.sql\r\n"));
    EXPECT_EQ(recent_files::decode(QString::fromUtf8(bytes)), paths);
    // Written by hand: LF ends, empty lines and a path twice.
    EXPECT_EQ(recent_files::decode(QStringLiteral("/a.sql\n\n/b.sql\n/a.sql\n")),
              (QStringList{QStringLiteral("/a.sql"), QStringLiteral("/b.sql")}));
    QTemporaryDir dir;
    // A list file that does not exist gives an empty list, not an error.
    EXPECT_TRUE(recent_files::load(dir.filePath(QStringLiteral("none.DAT"))).isEmpty());
}

// The scripts lie in a temporary folder of their own, apart from the application folder that holds
// the list.
class RecentFiles : public MainWindowFixture {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString listFile() const { return appFolder_.filePath(QStringLiteral("Recent.DAT")); }

    void write(const QString& name, const QByteArray& bytes)
    {
        // The file is closed, and its bytes flushed, when f goes out of scope, so it is complete
        // once the helper returns.
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void open(const QString& name)
    {
        // The answer must be queued before the trigger, because the file dialog is answered while
        // the action runs.
        platform_->openAnswers.push_back(path(name));
        trigger("mnuFileOpen");
    }
    // The File menu's recent items as it shows them, after the ones the Parts give.
    QStringList shownItems()
    {
        QMenu* menu = main_->findChild<QMenu*>(QStringLiteral("mnuFile"));
        // No menu really opens here, so the signal that goes before one is emitted by hand to
        // bring the items up to date.
        emit menu->aboutToShow();
        QStringList items;
        bool afterExit = false;
        for (QAction* item : menu->actions()) {
            // The flag is set only after this check, so Exit itself is not listed.
            if (afterExit && !item->isSeparator())
                items << item->text();
            afterExit = afterExit || item->objectName() == QLatin1String("mnuFileExit");
        }
        return items;
    }
    QAction* recentItem(int number)
    {
        // Called for its effect on the menu, so that the action found has its present text and
        // path.
        shownItems();
        return main_->findChild<QAction*>(QStringLiteral("mnuFileRecent%1").arg(number));
    }
    int windowCount() const { return int(main_->mdiArea()->subWindowList().size()); }

    QTemporaryDir dir_;
};

TEST_F(RecentFiles, OpenAndSaveTopTheListAndTheFileKeepsIt)
{
    EXPECT_TRUE(shownItems().isEmpty()) << "nothing opened yet, nothing listed";
    write(QStringLiteral("one.sql"), "select 1 from dual\r\n");
    write(QStringLiteral("two & more.sql"), "select 2 from dual\r\n");
    open(QStringLiteral("one.sql"));
    open(QStringLiteral("two & more.sql"));
    // In a menu text & marks the access key, so the digit gets one and the & of the file name is
    // doubled to show as itself.
    EXPECT_EQ(shownItems(), (QStringList{QStringLiteral("&1 ") + path("two && more.sql"),
                                         QStringLiteral("&2 ") + path("one.sql")}));

    frmQuery* fresh = main_->New_Query();
    fresh->setScriptText(QStringLiteral("select 3 from dual"));
    platform_->saveAnswers.push_back(path(QStringLiteral("three.sql")));
    trigger("mnuFileSaveAs");
    EXPECT_EQ(main_->recentFiles(),
              (QStringList{path("three.sql"), path("two & more.sql"), path("one.sql")}));
    EXPECT_EQ(fileBytes(listFile()), (path("three.sql") + "\r\n" + path("two & more.sql") + "\r\n" +
                                      path("one.sql") + "\r\n")
                                         .toUtf8());

    // Choosing an entry opens it and brings it to the top.
    const int before = windowCount();
    // Entry 3 is one.sql, the first opened and so the oldest.
    recentItem(3)->trigger();
    ASSERT_EQ(windowCount(), before + 1);
    EXPECT_EQ(main_->activeQueryWindow()->FileName(), path("one.sql"));
    // The file ends in a line break that the script in the window does not have.
    EXPECT_EQ(main_->activeQueryWindow()->scriptText(), QStringLiteral("select 1 from dual"));
    EXPECT_EQ(main_->recentFiles().front(), path("one.sql"));
    EXPECT_TRUE(platform_->messages.empty());
}

TEST_F(RecentFiles, AFileThatHasGoneIsTakenOffTheListWithAMessage)
{
    write(QStringLiteral("kept.sql"), "select 1 from dual\r\n");
    write(QStringLiteral("gone.sql"), "select 2 from dual\r\n");
    open(QStringLiteral("kept.sql"));
    open(QStringLiteral("gone.sql"));
    // Removed only after it was opened, so it is still listed, and as the newest it is number 1.
    ASSERT_TRUE(QFile::remove(path("gone.sql")));

    const int before = windowCount();
    recentItem(1)->trigger();
    EXPECT_EQ(windowCount(), before) << "nothing opens";
    ASSERT_EQ(platform_->messages.size(), 1U);
    EXPECT_EQ(platform_->messages[0].text,
              QStringLiteral("The file '") + path("gone.sql") +
                  QStringLiteral("' no longer exists.  It has been removed from the list of "
                                 "recent files."));
    EXPECT_EQ(platform_->messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(shownItems(), QStringList{QStringLiteral("&1 ") + path("kept.sql")});
    // The list on disk is rewritten at once, not when the program ends.
    EXPECT_EQ(fileBytes(listFile()), (path("kept.sql") + "\r\n").toUtf8());
}

TEST_F(RecentFiles, TheListLivesBesideOptionsDatWhereverThatIs)
{
    QTemporaryDir settings;
    // The path changes after the fixture is set up, so the list has to follow the path in force
    // when it is written.
    modFunctions::setOptionsFilePath(settings.filePath(QStringLiteral("Options.DAT")));
    write(QStringLiteral("a.sql"), "select 1 from dual\r\n");
    open(QStringLiteral("a.sql"));
    EXPECT_EQ(fileBytes(settings.filePath(QStringLiteral("Recent.DAT"))),
              (path("a.sql") + "\r\n").toUtf8());
    EXPECT_FALSE(QFile::exists(listFile()));
}

} // namespace
