#pragma once

#include "dbaccess/backend_connection.h"
#include "shell/mdi_main.h"
#include "testing/odbc_test_env.h"
#include "testing/scripted_platform.h"
#include "testing/temp_database.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// The main window after a login through its own dialog, on a copy of the sample database or on a
// database of the PostgreSQL test server that holds the same kinds of objects: tables (one with a
// quote in its name, and the explain-plan table), a view, indexes, constraints and triggers.
namespace tsn::testing {

enum class Server { Sqlite, Postgres };
std::string serverName(const ::testing::TestParamInfo<Server>& info);

// What the server's dictionary holds for the schema the fixture made.
struct SchemaExpectations {
    QStringList tables;
    QStringList views;
    QString emp;
    QStringList empColumns;
    QStringList empIndexes;
    QString withoutTriggers; // a table no trigger fires on
    QString quoted;          // the table whose name holds a single quote
    QStringList quotedColumns;
    QStringList quotedIndexes;
    QStringList quotedConstraints;
    QStringList quotedTriggers;
    QString userTablesName; // USER_TABLES as the dictionary names it
    int empRows = 0;
};

// An error report that appeared: its three fields.
struct ShownReport {
    QString number;
    QString source;
    QString description;
};

class BrowserTest : public ::testing::TestWithParam<Server> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Statements that make the schema instead of the sample's (on SQLite in a new, empty file).
    virtual QStringList ownSchema() const { return {}; }
    // The PostgreSQL server the test's database is made on: the test server, unless the test
    // needs one of its own.
    virtual std::optional<LoginValues> postgresServer() { return postgresLogin(); }

    Server server() const { return GetParam(); }
    const SchemaExpectations& expected() const { return expected_; }
    MDIMain& window() { return *main_; }
    QTreeWidget* objects() { return main_->trvObjects(); }
    // Once no tree awaits an answer.
    QTreeWidget* dictionary()
    {
        settle();
        return main_->trvDictionary();
    }
    // The Connect command once more, answered with the fixture's login.
    void connectAgain();

    // A node by its key in the schema tree; fails the test when there is none.
    QTreeWidgetItem* node(const QString& key);
    QTreeWidgetItem* root(int index);
    // The child of the node with this text; nullptr when there is none.
    static QTreeWidgetItem* child(QTreeWidgetItem* parent, const QString& text);
    static QStringList texts(const QTreeWidgetItem* parent);
    static QStringList keys(const QTreeWidgetItem* parent);
    // Expands the node as a click on its sign does: the tree's expand signal runs the loaders.
    // Both wait until the trees have their answers.
    void expand(QTreeWidgetItem* node);
    void collapse(QTreeWidgetItem* node);
    // Runs the event loop until no tree of the left pane awaits an answer; fails the test when
    // one is still awaited after the patience of the tests.
    void settle() const;
    // The trace entries added since the mark, oldest first, once no tree awaits an answer.
    int traceMark() const;
    // The mark taken before the fixture logged in.
    int startMark() const { return startMark_; }
    QStringList traceSince(int mark) const;
    // The main window has closed and gone.
    bool windowGone() const { return main_.isNull(); }
    ScriptedPlatform platform_;
    // Every error report shown during the test, read and closed as it appeared.
    std::vector<ShownReport> reports_;

private:
    QTemporaryDir dir_;
    std::optional<TempDatabase> own_;
    QPointer<MDIMain> main_;
    LoginValues login_;
    std::optional<PostgresScratchDatabase> scratch_;
    SchemaExpectations expected_;
    int startMark_ = 0;
};

} // namespace tsn::testing
