#pragma once

#include "dbaccess/connected_dialect.h"
#include "dbaccess/gateway.h"
#include "query/flex_grid.h"
#include "query/frm_query.h"
#include "query/query_host.h"
#include "support/options.h"
#include "testing/odbc_test_env.h"
#include "testing/scripted_platform.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A query window as the user has it after logging in: connected through the gateway to a fresh
// database, on SQLite or on the PostgreSQL test server, and run the way F5 runs it.
namespace tsn::testing {

// The main window as a query window sees it.
class RunHost : public QueryHost {
public:
    bool NoToAll() const override { return false; }
    void setNoToAll(bool) override {}
    bool saveQueryWindow(QWidget*, bool) override { return true; }
    void setAddToFavouritesEnabled(bool) override {}
    void checkResultsCommand(int) override {}
    void showTraceWindow() override {}
    QString dialogFileName() const override { return fileName; }
    void setDialogFileName(const QString& name) override { fileName = name; }
    // The connected server's rules, as the main window gives them, unless a test says which.
    ScriptDialect scriptDialect() const override
    {
        return dialect.value_or(modDatabase::scriptDialect());
    }
    Gateway& gateway() override { return modDatabase::gateway(); }
    std::optional<ScriptDialect> dialect;

    QString fileName;
};

enum class Server { Sqlite, Postgres };
std::string serverName(const ::testing::TestParamInfo<Server>& info);

// Every test starts connected through the gateway with these tables:
//   t (id, a, b)     rows (1, '1', NULL) and (2, NULL, 'x')
//   nums (n, name)   1000 rows: n = 1 .. 1000, name = 'row ' || n
//   empty_t (c1, c2) no rows
class RunDatabaseTest : public ::testing::TestWithParam<Server> {
protected:
    void SetUp() override;
    void TearDown() override;

    Server server() const { return GetParam(); }
    // SQL for what the two servers spell differently.
    QString lineFeedSql() const;
    QString repeatedSql(char character, int count) const;
    // A query that runs until it is stopped (minutes at least).
    QString endlessSql() const;

    ScriptedPlatform platform_;
    QTemporaryDir dir_;

private:
    std::optional<PostgresScratchDatabase> scratch_;
    OptionsRecord savedOptions_;
};

// The same, with a query window run the way F5 runs it.
class RunWindowTest : public RunDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    frmQuery& window() { return *window_; }
    // Puts the script in the editor as a user would have it and runs it.
    void run(const QString& script);
    // The messages pane, one entry per line; the first is the empty line the first message
    // begins with.
    QStringList messageLines() const;
    // Every cell of a grid, row by row.
    static std::vector<QStringList> cells(const FlexGrid& grid);
    // The output mode by its list index: 0 grid, 1 text, 2 file.
    void chooseMode(int index);

    RunHost host_;

private:
    std::unique_ptr<frmQuery> window_;
};

} // namespace tsn::testing
