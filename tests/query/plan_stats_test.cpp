// The plan grid and the statistics of a query window, run as F5 runs a script, on SQLite and on
// the PostgreSQL test server.
#include "run_fixture.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

using tsn::testing::RunWindowTest;
using tsn::testing::Server;

// The statistics list, one "caption=value" per row.
QStringList statsRows(const frmQuery& window)
{
    QStringList rows;
    const QTreeWidget* list = window.lvwStats();
    // Two columns, the caption and its value, which are joined below as in "Total Records=3".
    EXPECT_EQ(list->columnCount(), 2);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + QLatin1Char('=') + list->topLevelItem(i)->text(1);
    return rows;
}

// A PostgreSQL plan line without its figures, which depend on the server's estimates; empty when
// the figures are not there in their form.
QString withoutFigures(const QString& line)
{
    static const QRegularExpression figures(QStringLiteral(" cost=\\d+\\.\\d\\d card =\\d+$"));
    QString shape = line;
    // remove() changes shape itself and returns it, so a result equal to the line means that
    // nothing matched, and an empty string is returned. "  Seq Scan of 't' cost=1.02 card =2"
    // gives "  Seq Scan of 't'". A line with malformed figures thus fails the comparison with the
    // expected plan.
    return shape.remove(figures) == line ? QString() : shape;
}

// Runs each test with the plan box ticked and an index on nums.n, so that a lookup by n has an
// index to use. planLines() reads the plan back from the window's grid.
class PlanGrid : public RunWindowTest {
protected:
    void SetUp() override
    {
        RunWindowTest::SetUp();
        // A skip or a fatal failure in the base class returns only from its own SetUp(), so it has
        // to be asked for here before the window is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // On PostgreSQL the join's strategy is pinned: which one tiny tables get is the
        // planner's whim.
        run(server() == Server::Postgres
                ? QStringLiteral("CREATE INDEX nums_n ON nums (n); ANALYZE nums; ANALYZE t; "
                                 "SET enable_mergejoin = off; SET enable_hashjoin = off")
                : QStringLiteral("CREATE INDEX nums_n ON nums (n)"));
        ASSERT_FALSE(window().BatchHasErrors()) << messageLines().join('\n').toStdString();
        // Ticked only after the preparing batch, so that its statements run without a plan.
        window().chkShowPlan()->setChecked(true);
    }

    // The plan lines in column 1 below the header, as a server gives them apart from the figures.
    QStringList planLines()
    {
        QStringList lines;
        const tsn::FlexGrid& grid = *window().grdEP();
        // Row 0 is the header, so the plan begins at row 1.
        for (int r = 1; r < grid.Rows(); ++r)
            lines << (server() == Server::Postgres ? withoutFigures(grid.TextMatrix(r, 1))
                                                   : grid.TextMatrix(r, 1));
        return lines;
    }
};

TEST_P(PlanGrid, FullScanIndexLookupAndJoinShowTheirPlansUnderTheHeaderPlan)
{
    struct Case {
        const char* statement;
        QStringList sqlite;
        QStringList postgres;
    };
    const Case cases[] = {
        {"SELECT * FROM nums", {"SCAN nums"}, {"Seq Scan of 'nums'"}},
        {"SELECT name FROM nums WHERE n = 5",
         {"SEARCH nums USING INDEX nums_n (n=?)"},
         {"Index Scan of 'nums'"}},
        {"SELECT t.a, nums.name FROM t JOIN nums ON nums.n = t.id",
         {"SCAN t", "SEARCH nums USING INDEX nums_n (n=?)"},
         {"Nested Loop(Inner)", "  Seq Scan of 't'", "  Index Scan of 'nums'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        run(QString::fromLatin1(c.statement));
        const QStringList& expected = server() == Server::Postgres ? c.postgres : c.sqlite;
        EXPECT_EQ(planLines().join('\n').toStdString(), expected.join('\n').toStdString());

        const tsn::FlexGrid& grid = *window().grdEP();
        // One row for each line and one for the header. As the cases share one window, this also
        // shows that a plan replaces the one before it and is not added below it.
        ASSERT_EQ(grid.Rows(), expected.size() + 1);
        ASSERT_EQ(grid.Cols(), 2);
        EXPECT_EQ(grid.TextMatrix(0, 0), QString());
        EXPECT_EQ(grid.TextMatrix(0, 1), QStringLiteral("PLAN"));
        for (int r = 1; r < grid.Rows(); ++r)
            EXPECT_EQ(grid.TextMatrix(r, 0), QString::number(r));
        EXPECT_EQ(grid.ColWidth(0), 0) << "the row numbers are hidden";

        // The figures reach the statistics: SQLite has none, PostgreSQL sums every node's.
        const frmQuery::QueryStatistics& stats = window().QueryStats();
        if (server() == Server::Sqlite) {
            EXPECT_EQ(stats.Cost, QString());
            EXPECT_EQ(stats.Cardinality, QString());
        } else {
            EXPECT_TRUE(
                QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(stats.Cost).hasMatch())
                << stats.Cost.toStdString();
            EXPECT_TRUE(
                QRegularExpression(QStringLiteral("^\\d+$")).match(stats.Cardinality).hasMatch())
                << stats.Cardinality.toStdString();
        }
        const QStringList rows = statsRows(window());
        ASSERT_EQ(rows.size(), 5);
        // The rows have a fixed order: total records, cost, cardinality, retrieval time, display
        // time. An empty figure still keeps its row, as on SQLite, where this one reads "Cost=".
        EXPECT_EQ(rows[1], QStringLiteral("Cost=") + stats.Cost);
        EXPECT_EQ(rows[2], QStringLiteral("Cardinality=") + stats.Cardinality);
        EXPECT_FALSE(window().BatchHasErrors());
    }
}

TEST_P(PlanGrid, WithThePlanOffNothingIsFetchedAndCostAndCardinalityStay)
{
    run(QStringLiteral("SELECT * FROM nums"));
    // A copy and not a reference, since the second run could change the window's own figures and
    // the comparison would then prove nothing.
    const frmQuery::QueryStatistics before = window().QueryStats();
    // Only PostgreSQL has a figure that could be lost. If it were empty already, finding it
    // unchanged below would show nothing.
    if (server() == Server::Postgres) {
        ASSERT_FALSE(before.Cost.isEmpty());
    }

    window().chkShowPlan()->setChecked(false);
    run(QStringLiteral("SELECT name FROM nums WHERE n = 5"));
    EXPECT_EQ(window().QueryStats().Cost, before.Cost);
    EXPECT_EQ(window().QueryStats().Cardinality, before.Cardinality);
    // An emptied grid is a single row with a single empty cell, without even the header PLAN.
    EXPECT_EQ(cells(*window().grdEP()), (std::vector<QStringList>{{""}}))
        << "emptied by the batch's start and not filled again";
    const QStringList rows = statsRows(window());
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1], QStringLiteral("Cost=") + before.Cost);
    EXPECT_EQ(rows[0], QStringLiteral("Total Records=1"));
}

INSTANTIATE_TEST_SUITE_P(, PlanGrid, ::testing::Values(Server::Sqlite, Server::Postgres),
                         tsn::testing::serverName);

// SQLite explains whatever it has just run; PostgreSQL refuses to explain a SELECT INTO once its
// table exists, which is the table the SELECT itself has just made.
class FailingPlan : public PlanGrid {};

TEST_P(FailingPlan, ASecondPlanThatIsRefusedKeepsTheFirstPlansLinesAndFigures)
{
    const QString first = QStringLiteral("SELECT * FROM nums WHERE n < 4");
    run(first);
    const std::vector<QStringList> firstPlan = cells(*window().grdEP());
    const frmQuery::QueryStatistics firstStats = window().QueryStats();
    // The header and at least one plan line, so there is something for the refused plan to leave
    // alone.
    ASSERT_GE(firstPlan.size(), 2u);

    // The first statement is explained again and gives the same plan, as its table has not
    // changed. The second runs and makes nums_copy, and only its explain is refused.
    run(first + QStringLiteral(";\r\nSELECT * INTO nums_copy FROM nums"));
    std::vector<QStringList> expected = firstPlan;
    // Only the corner cell changes. A plan that succeeds hides column 0 with width 0, so the
    // column is also widened, to 2000, or the note could not be seen.
    expected[0][0] = QStringLiteral("Not available.");
    EXPECT_EQ(cells(*window().grdEP()), expected);
    EXPECT_EQ(window().grdEP()->ColWidth(0), 2000);
    EXPECT_EQ(window().QueryStats().Cost, firstStats.Cost);
    EXPECT_EQ(window().QueryStats().Cardinality, firstStats.Cardinality);

    // A refused plan is no failure of the statement: the run completes and shows its figures.
    EXPECT_FALSE(window().BatchHasErrors()) << messageLines().join('\n').toStdString();
    EXPECT_EQ(messageLines().count(QStringLiteral("Query Complete.")), 2);
    EXPECT_EQ(statsRows(window()).value(1), QStringLiteral("Cost=") + firstStats.Cost);
}

INSTANTIATE_TEST_SUITE_P(, FailingPlan, ::testing::Values(Server::Postgres),
                         tsn::testing::serverName);

// ---- the statistics list -----------------------------------------------------------------------

class Statistics : public RunWindowTest {};

TEST_P(Statistics, TheFirstRunOfThreeRowsInTheGridShowsItsFiguresAndTheRowCount)
{
    // With a fixed step for each reading of the clock, the times can be compared exactly:
    // 50,000,000 shows as 0.05 seconds. One more reading inside a measured span would change the
    // figure.
    platform_->tickPerReading = 50'000'000;
    run(QStringLiteral("SELECT n FROM nums WHERE n <= 3"));
    EXPECT_EQ(statsRows(window()),
              (QStringList{"Total Records=3", "Cost=", "Cardinality=",
                           "Retrieval Time=0.05 seconds", "Display Results Time=0.05 seconds"}));
    // The same panel is reached by its key and by its index, and both must give the same text.
    EXPECT_EQ(window().panelText(QStringLiteral("reccount")), QStringLiteral("3 rows"));
    EXPECT_EQ(window().panelText(2), QStringLiteral("3 rows"));

    // Every caption is read whole, not cut off with an ellipsis.
    const QTreeWidget* list = window().lvwStats();
    EXPECT_GT(list->columnWidth(0),
              list->fontMetrics().horizontalAdvance(QStringLiteral("Display Results Time")));
}

TEST_P(Statistics, AFirstRunWithoutShowingResultsHasNoRowCount)
{
    platform_->tickPerReading = 70'000'000;
    // With the results not shown, the retrieval is still timed, but nothing counts or displays
    // rows. Those two figures stay empty, and the panel keeps only " rows" with no number before
    // it.
    window().chkShowResults()->setChecked(false);
    run(QStringLiteral("SELECT n FROM nums WHERE n <= 3"));
    EXPECT_EQ(statsRows(window()),
              (QStringList{"Total Records=", "Cost=", "Cardinality=", "Retrieval Time=0.07 seconds",
                           "Display Results Time="}));
    EXPECT_EQ(window().panelText(QStringLiteral("reccount")), QStringLiteral(" rows"));
}

TEST_P(Statistics, ABatchOfGeneralStatementsLeavesListAndPanelEmpty)
{
    // A query first, so that list and panel are filled. Without it, their being empty at the end
    // would not show that the second batch cleared them.
    run(QStringLiteral("SELECT * FROM t"));
    ASSERT_EQ(statsRows(window()).size(), 5);
    run(QStringLiteral("UPDATE t SET a = 'z' WHERE id = 1;\r\nDELETE FROM empty_t"));
    EXPECT_FALSE(window().BatchHasErrors()) << messageLines().join('\n').toStdString();
    EXPECT_EQ(statsRows(window()), QStringList());
    EXPECT_EQ(window().panelText(QStringLiteral("reccount")), QString());
}

TEST_P(Statistics, ASecondSelectThatFailsLeavesTheFirstOnesFigures)
{
    platform_->tickPerReading = 50'000'000;
    // The failing query comes last on purpose: it marks the batch as having errors, yet must
    // neither clear nor overwrite the three rows and the times of the query before it.
    run(QStringLiteral("SELECT n FROM nums WHERE n <= 3;\r\nSELECT * FROM no_such_table"));
    EXPECT_TRUE(window().BatchHasErrors());
    EXPECT_EQ(statsRows(window()),
              (QStringList{"Total Records=3", "Cost=", "Cardinality=",
                           "Retrieval Time=0.05 seconds", "Display Results Time=0.05 seconds"}));
    EXPECT_EQ(window().panelText(QStringLiteral("reccount")), QStringLiteral("3 rows"));
}

INSTANTIATE_TEST_SUITE_P(, Statistics, ::testing::Values(Server::Sqlite, Server::Postgres),
                         tsn::testing::serverName);

} // namespace
