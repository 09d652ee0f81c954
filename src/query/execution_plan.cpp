// The execution plan of a SELECT: the server explains the statement, and its plan comes back as
// indented lines in grdEP with the summed cost and cardinality for the statistics.
#include "dbaccess/app_error.h"
#include "dbaccess/db_connection.h"
#include "dbaccess/dialect.h"
#include "query/flex_grid.h"
#include "query/frm_query.h"
#include "query/session_connection.h"

void frmQuery::GetPlan(const QString& statement)
{
    try {
        tsn::DbConnection& connection = tsn::sessionConnection();
        const tsn::Dialect* dialect = connection.dialect();
        if (!dialect || !connection.backend())
            throw tsn::AppError(
                tsn::kErrDataAccess, QStringLiteral("Tessellon.Connection"),
                QStringLiteral("Operation is not allowed when the object is closed."));
        tsn::PlanResult plan = dialect->explainPlan(*connection.backend(), statement);
        Load_Recordset_Into_Grid(plan.lines.get(), grdEP_, false);
        if (plan.cost)
            queryStats_.Cost = *plan.cost;
        if (plan.cardinality)
            queryStats_.Cardinality = *plan.cardinality;
    } catch (...) {
        // The database's refusal (no plan table, no right to explain) is an answer, shown over
        // whatever the grid held; anything else ends the SELECT run.
        if (tsn::currentError().number() != tsn::kErrRejected)
            tsn::rethrowWithSource("GetPlan");
        grdEP_->setTextMatrix(0, 0, QStringLiteral("Not available."));
        grdEP_->setColWidth(0, 2000);
    }
}
