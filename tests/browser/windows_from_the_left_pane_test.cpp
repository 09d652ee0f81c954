// Query windows that the left pane opens: a table, a view, a dictionary view and a favourite each
// open at the window start, by double-click and by the "Open" menu, after the login's first window.
#include "browser/tree_nodes.h"
#include "browser_fixture.h"
#include "platform/application.h"
#include "query/flex_grid.h"
#include "query/frm_query.h"
#include "testing/batch_wait.h"
#include "testing/window_start.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <utility>

namespace {

using tsn::browser::TreeNodes;
using tsn::testing::BrowserTest;
using tsn::testing::expectAtWindowStart;
using tsn::testing::expectUsablePanes;
using tsn::testing::queryOf;
using tsn::testing::Server;

// Adds what the routes share to the browser fixture: the current child windows, and a double-click
// delivered as mouse events to a tree.
class WindowsFromTheLeftPane : public BrowserTest {
protected:
    // Asked again after each route, since the list is a snapshot. The default is creation order,
    // so front() is the login's window and back() the newest.
    QList<QMdiSubWindow*> subs() { return window().mdiArea()->subWindowList(); }

    static void doubleClickOn(QTreeWidget* tree, QTreeWidgetItem* item)
    {
        // Scrolling comes first: the item's rectangle is in viewport coordinates and lies outside
        // the visible area while the item is scrolled away.
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        // The events go to the viewport, which is where an item view takes its mouse input. The
        // plain click makes the item current before the double-click arrives.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_P(WindowsFromTheLeftPane, EveryRouteOpensAWindowAtWindowStartAndShowsItsRows)
{
    ASSERT_EQ(subs().size(), 1) << "the login opened the first window";
    QMdiSubWindow* first = subs().front();
    EXPECT_TRUE(first->isMaximized());
    expectUsablePanes(first, "the login's window");
    EXPECT_FLOAT_EQ(queryOf(first)->splitterTop(), 2000);

    // A favourite to open: the file and its line in the favourites list.
    const QString script = QDir(tsn::application::folder()).filePath(QStringLiteral("report"));
    {
        // The inner scope closes both files when the QFile objects are destroyed, so their
        // contents are written out before a route opens them.
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("select * from dept\r\n");
        ASSERT_TRUE(QDir(tsn::application::folder()).mkpath(QStringLiteral("Queries")));
        QFile list(
            QDir(tsn::application::folder()).filePath(QStringLiteral("Queries/Queries.dat")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(("Departments|" + script + "\r\n").toUtf8());
    }

    QTreeWidgetItem* tables = node("T12345");
    expand(tables);
    expand(node("V12345"));
    // The lambdas look up their tree items when called, not when the array is built, so a route
    // may switch tabs or refresh first.
    const std::pair<const char*, std::function<void()>> routes[] = {
        {"a table's double-click",
         [&] { doubleClickOn(objects(), child(tables, expected().emp)); }},
        {"a view's double-click", [&] { doubleClickOn(objects(), node("V12345")->child(0)); }},
        {"a table's Open menu",
         [&] {
             objects()->setFocus();
             objects()->setCurrentItem(child(tables, expected().emp));
             window().action("mnuPopup1Open")->trigger();
         }},
        {"a dictionary view's double-click",
         [&] {
             // The dictionary tree sits on tab 1, which has to be showing before its items can be
             // clicked.
             window().tabLeft()->setCurrentIndex(1);
             doubleClickOn(dictionary(),
                           TreeNodes::of(dictionary()).item(expected().userTablesName));
         }},
        {"a favourite's double-click",
         [&] {
             window().tabLeft()->setCurrentIndex(2);
             window().trvQueries()->setFocus();
             window().action("mnuViewRefresh")->trigger();
             QTreeWidgetItem* root = window().trvQueries()->topLevelItem(0);
             // A failed ASSERT here leaves only the lambda. No window has opened then, so the
             // count check after open() ends the test.
             ASSERT_EQ(root->childCount(), 1);
             doubleClickOn(window().trvQueries(), root->child(0));
         }},
    };
    for (const auto& [route, open] : routes) {
        const auto before = subs().size();
        open();
        ASSERT_EQ(subs().size(), before + 1) << route;
        QMdiSubWindow* sub = subs().back();
        expectAtWindowStart(sub, route);
        frmQuery* query = queryOf(sub);
        ASSERT_TRUE(tsn::testing::waitForBatch(*query)) << route;
        // The favourite's window has a file name and skips the row check; its path is compared
        // after the loop instead.
        if (query->FileName().isEmpty()) {
            EXPECT_GT(query->grdResults()->Rows(), 1) << route << ": the rows show at once";
        }
    }
    // This relies on the favourite being the last route. A route added after it would make back()
    // another window.
    EXPECT_EQ(queryOf(subs().back())->FileName(), script);
    expectAtWindowStart(first, "the login's window, once others are open");
    EXPECT_TRUE(reports_.empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, WindowsFromTheLeftPane, ::testing::Values(Server::Sqlite),
                         tsn::testing::serverName);

} // namespace
