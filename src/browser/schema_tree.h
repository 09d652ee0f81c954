#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// The "Schema Objects" tree: three roots (Tables, Views, Sessions) that each hold a dummy until
// they are expanded; expanding a folder reads its children from the data dictionary afresh, every
// time, through the gateway. Tables come with four folders (Columns, Indexes, Constraints,
// Triggers) that load the same way. The loaders report their own failures, under the main
// window's names, and never pass them on.
namespace tsn::browser {

class UniqueKeyCounter;
class TreeNodes;

class SchemaTree {
public:
    // The counter is the main window's, shared with nothing else and never reset.
    SchemaTree(QTreeWidget* tree, UniqueKeyCounter& counter);

    QTreeWidget* tree() const { return tree_; }
    TreeNodes& nodes() const;

    // The three roots with their dummies; no query runs.
    void Initialise_Schema_Tree();
    // What expanding the node does: a root or a table folder is emptied and loaded again; any
    // other node is left to the tree view.
    void Expand_Node(QTreeWidgetItem* node);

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
    QTreeWidgetItem* addKeyed(QTreeWidgetItem* parent, const QString& text, const char* image,
                              const char* tag);
    void addRoot(const char* text, const char* key, const char* dummyKey, const char* tag);
    // One leaf per row of the query, its text from the named column.
    void loadLeaves(const char* where, const QString& sql, QTreeWidgetItem* folder,
                    const char* column, const char* image, const char* tag);

    QTreeWidget* tree_;
    UniqueKeyCounter& counter_;
};

} // namespace tsn::browser
