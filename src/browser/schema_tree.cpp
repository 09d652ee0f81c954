#include "browser/schema_tree.h"

#include "browser/node_keys.h"
#include "browser/schema_queries.h"
#include "browser/tree_nodes.h"
#include "dbaccess/dialect.h"
#include "dbaccess/gateway.h"
#include "platform/busy_pointer.h"
#include "support/report_error.h"

#include <QTreeWidget>

namespace tsn::browser {
namespace {

QString latin1(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

SchemaTree::SchemaTree(QTreeWidget* tree, UniqueKeyCounter& counter)
    : tree_(tree), counter_(counter)
{
}

TreeNodes& SchemaTree::nodes() const
{
    return TreeNodes::of(tree_);
}

void SchemaTree::Set_Unique_Key(QTreeWidgetItem* node)
{
    const int number = counter_.next();
    nodes().setKey(node, uniqueKey(node->text(0), number));
}

QTreeWidgetItem* SchemaTree::addKeyed(QTreeWidgetItem* parent, const QString& text,
                                      const char* image, const char* tag)
{
    QTreeWidgetItem* node = nodes().Add(parent, QString(), text, latin1(image));
    Set_Unique_Key(node);
    TreeNodes::setTag(node, latin1(tag));
    return node;
}

void SchemaTree::addRoot(const char* text, const char* key, const char* dummyKey, const char* tag)
{
    QTreeWidgetItem* root =
        nodes().Add(nullptr, latin1(key), latin1(text), latin1(images::kFolderClosed));
    QTreeWidgetItem* dummy = nodes().Add(root, latin1(dummyKey), QString());
    TreeNodes::setTag(dummy, latin1(tags::kDummy));
    TreeNodes::setTag(root, latin1(tag));
}

void SchemaTree::Initialise_Schema_Tree()
{
    reportFailures("MDIMain.Initialise_Schema_Tree", [this] {
        nodes().Clear();
        addRoot("Tables", keys::kTablesRoot, keys::kTablesDummy, tags::kTables);
        addRoot("Views", keys::kViewsRoot, keys::kViewsDummy, tags::kViews);
        addRoot("Sessions", keys::kSessionsRoot, keys::kSessionsDummy, tags::kSessions);
    });
}

void SchemaTree::Expand_Node(QTreeWidgetItem* node)
{
    const QString tag = TreeNodes::tag(node);
    using Loader = void (SchemaTree::*)(QTreeWidgetItem*, const QString&);
    Loader tableFolder = nullptr;
    if (tag == QLatin1String(tags::kTableColumns))
        tableFolder = &SchemaTree::Load_TableColumns;
    else if (tag == QLatin1String(tags::kTableIndexes))
        tableFolder = &SchemaTree::Load_TableIndexes;
    else if (tag == QLatin1String(tags::kTableConstraints))
        tableFolder = &SchemaTree::Load_TableConstraints;
    else if (tag == QLatin1String(tags::kTableTriggers))
        tableFolder = &SchemaTree::Load_TableTriggers;

    void (SchemaTree::*root)(QTreeWidgetItem*) = nullptr;
    if (tag == QLatin1String(tags::kTables))
        root = &SchemaTree::Load_Tables;
    else if (tag == QLatin1String(tags::kViews))
        root = &SchemaTree::Load_Views;
    else if (tag == QLatin1String(tags::kSessions))
        root = &SchemaTree::Load_Sessions;

    if (!root && !tableFolder)
        return;
    nodes().Remove_Child_Nodes(TreeNodes::key(node));
    if (root)
        (this->*root)(node);
    else
        (this->*tableFolder)(node, node->parent()->text(0));
}

void SchemaTree::Load_Tables(QTreeWidgetItem* folder)
{
    static constexpr struct {
        const char* text;
        const char* tag;
    } kFolders[] = {
        {"Columns", tags::kTableColumns},
        {"Indexes", tags::kTableIndexes},
        {"Constraints", tags::kTableConstraints},
        {"Triggers", tags::kTableTriggers},
    };
    reportFailures("MDIMain.Load_Tables", [&] {
        BusyPointer busy;
        const auto rs = modDatabase::Get_Recordset(queries::tables(), 0);
        for (; !rs->Eof(); rs->MoveNext()) {
            QTreeWidgetItem* table = addKeyed(folder, rs->text(QStringLiteral("TABLE_NAME")),
                                              images::kTable, tags::kTable);
            for (const auto& f : kFolders) {
                QTreeWidgetItem* sub =
                    addKeyed(table, latin1(f.text), images::kFolderClosed, f.tag);
                QTreeWidgetItem* dummy = nodes().Add(sub, QString(), QString());
                Set_Unique_Key(dummy);
                TreeNodes::setTag(dummy, latin1(tags::kDummy));
            }
        }
    });
}

void SchemaTree::Load_Views(QTreeWidgetItem* folder)
{
    loadLeaves("MDIMain.Load_Views", queries::views(), folder, "VIEW_NAME", images::kView,
               tags::kView);
}

void SchemaTree::Load_TableColumns(QTreeWidgetItem* folder, const QString& tableName)
{
    reportFailures("MDIMain.Load_TableColumns", [&] {
        BusyPointer busy;
        const auto rs = modDatabase::Get_Recordset(queries::tableColumns(tableName), 0);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString text = queries::columnText(
                rs->text(QStringLiteral("COLUMN_NAME")), rs->text(QStringLiteral("DATA_TYPE")),
                rs->text(QStringLiteral("DATA_LENGTH")), rs->text(QStringLiteral("NULLABLE")));
            addKeyed(folder, text, images::kColumn, tags::kColumn);
        }
    });
}

void SchemaTree::Load_TableIndexes(QTreeWidgetItem* folder, const QString& tableName)
{
    loadLeaves("MDIMain.Load_TableIndexes", queries::tableIndexes(tableName), folder, "INDEX_NAME",
               images::kIndex, tags::kIndex);
}

void SchemaTree::Load_TableConstraints(QTreeWidgetItem* folder, const QString& tableName)
{
    loadLeaves("MDIMain.Load_TableConstraints", queries::tableConstraints(tableName), folder,
               "CONSTRAINT_NAME", images::kConstraint, tags::kConstraint);
}

void SchemaTree::Load_TableTriggers(QTreeWidgetItem* folder, const QString& tableName)
{
    loadLeaves("MDIMain.Load_TableTriggers", queries::tableTriggers(tableName), folder,
               "TRIGGER_NAME", images::kTrigger, tags::kTrigger);
}

void SchemaTree::loadLeaves(const char* where, const QString& sql, QTreeWidgetItem* folder,
                            const char* column, const char* image, const char* tag)
{
    reportFailures(where, [&] {
        BusyPointer busy;
        const auto rs = modDatabase::Get_Recordset(sql, 0);
        for (; !rs->Eof(); rs->MoveNext())
            addKeyed(folder, rs->text(latin1(column)), image, tag);
    });
}

void SchemaTree::Load_Sessions(QTreeWidgetItem* folder)
{
    try {
        BusyPointer busy;
        // Without a connection there is no dialect; the program's own text then fails in the
        // gateway like every other folder's query, and is traced like them.
        const Dialect* dialect = modDatabase::dialect();
        const QString sql = (dialect ? *dialect : oracleDialect()).sessionsQuery();
        const auto rs = modDatabase::Get_Recordset(sql, 0);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString text = queries::sessionText(rs->text(QStringLiteral("username")),
                                                      rs->text(QStringLiteral("program")));
            nodes().Add(folder,
                        queries::sessionKey(rs->text(QStringLiteral("sid")),
                                            rs->text(QStringLiteral("ser#"))),
                        text, latin1(images::kSessions));
        }
    } catch (...) {
        nodes().Add(folder, QString(), QStringLiteral("<Not Available>"));
    }
}

} // namespace tsn::browser
