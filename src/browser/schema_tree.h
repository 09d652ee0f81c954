#pragma once

#include "browser/tree_loads.h"

#include <QString>

#include <functional>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

// The "Schema Objects" tree: three roots (Tables, Views, Sessions) that each hold a dummy until
// they are expanded; expanding a folder reads its children from the data dictionary afresh, every
// time, through the gateway. Tables come with four folders (Columns, Indexes, Constraints,
// Triggers) that load the same way. A folder shows "Loading…" until its answer comes; the window
// goes on meanwhile. The loaders report their own failures, under the main window's names, and
// never pass them on.
namespace tsn::browser {

class UniqueKeyCounter;
class TreeNodes;

class SchemaTree {
public:
    // The counter is the main window's, shared with nothing else and never reset; the gateway is
    // the window's.
    SchemaTree(QTreeWidget* tree, UniqueKeyCounter& counter, Gateway& gateway);
    ~SchemaTree();

    QTreeWidget* tree() const { return tree_; }
    TreeNodes& nodes() const;

    // The three roots with their dummies; no query runs. Drops every load.
    void Initialise_Schema_Tree();
    // What expanding the node does: a root or a table folder is emptied and loaded again; any
    // other node is left to the tree view. A folder whose answer is awaited is left as it is: its
    // query is not sent twice.
    void Expand_Node(QTreeWidgetItem* node);
    // Collapsing a folder drops the answer it awaits; it keeps a dummy, so it loads again at its
    // next expansion.
    void Collapse_Node(QTreeWidgetItem* node);
    // Drops every answer awaited (the connection goes); each of those folders collapses.
    void dropLoads();
    bool loading() const { return loads_.any(); }
    bool loading(const QTreeWidgetItem* folder) const;
    // Runs after each folder's load has ended: filled, failed or dropped.
    void setLoadEnded(std::function<void(const QString& key)> ended);

    // Each sends its folder's query; the folder is filled when the answer comes.
    void Load_Tables(QTreeWidgetItem* folder);
    void Load_Views(QTreeWidgetItem* folder);
    // Never reports: without the rights to the session views (or any other failure) the folder
    // ends with one "<Not Available>" node below the sessions read so far.
    void Load_Sessions(QTreeWidgetItem* folder);
    void Load_TableColumns(QTreeWidgetItem* folder, const QString& tableName);
    void Load_TableIndexes(QTreeWidgetItem* folder, const QString& tableName);
    void Load_TableConstraints(QTreeWidgetItem* folder, const QString& tableName);
    void Load_TableTriggers(QTreeWidgetItem* folder, const QString& tableName);

    // Gives a node just added its generated key; a key in use fails and passes on.
    void Set_Unique_Key(QTreeWidgetItem* node);

private:
    using Answer =
        std::function<void(QTreeWidgetItem* folder, const std::shared_ptr<Recordset>& rows,
                           const WorkOutcome& failure)>;
    using Fill = std::function<void(QTreeWidgetItem* folder, Recordset& rows)>;

    QTreeWidgetItem* addKeyed(QTreeWidgetItem* parent, const QString& text, const char* image,
                              const char* tag);
    void addRoot(const char* text, const char* key, const char* dummyKey, const char* tag);
    // Shows "Loading…" in the folder and sends the query; the answer finds the folder again by
    // its key, without the placeholder, unless the folder has gone.
    void load(QTreeWidgetItem* folder, const QString& sql, Answer answer);
    // The same, a failure of the query or of the fill reported under the loader's name.
    void loadReported(const char* where, QTreeWidgetItem* folder, const QString& sql, Fill fill);
    // One leaf per row of the query, its text from the named column.
    void loadLeaves(const char* where, const QString& sql, QTreeWidgetItem* folder,
                    const char* column, const char* image, const char* tag);
    void fillTables(QTreeWidgetItem* folder, Recordset& rows);
    // The folder's load dropped: "Loading…" becomes a dummy again and the folder closes.
    void giveUp(const QString& key);

    QTreeWidget* tree_;
    UniqueKeyCounter& counter_;
    Gateway& gateway_;
    TreeLoads loads_;
};

} // namespace tsn::browser
