#pragma once

#include "browser/node_keys.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class frmQuery;

namespace tsn {

class Dialect;
class Gateway;

namespace browser {
class DictionaryTree;
class SchemaTree;
} // namespace browser

// What the left pane needs from the main window.
class BrowserHost {
public:
    virtual ~BrowserHost() = default;
    // A new query window, or nullptr when it could not be made (its report has been shown).
    virtual frmQuery* New_Query() = 0;
    // Query windows created since the program started.
    virtual int untitledCounter() const = 0;
    virtual bool Connected() const = 0;
    // A batch has the database: the trees must not use it now.
    virtual bool databaseBusy() const = 0;
    // The connected server's dialect, nullptr when none.
    virtual const Dialect* currentDialect() const = 0;
    virtual void setPanelText(int panel, const QString& text) = 0;
    // Rebuilds the favourites tree.
    virtual void Initialise_Query_Tree() = 0;
    // The pane has been laid out again at a new size.
    virtual void leftPaneLaidOut() = 0;
};

// The main window's left pane: the schema, dictionary and favourites trees in their tab control,
// opening a table from a tree, the refresh command, showing and hiding the pane, its splitter
// and its layout.
class BrowserPane : public QObject {
    Q_OBJECT
public:
    // Builds picLeft, its tab control and trees, and picVBar, all in parent; popup1 is the trees'
    // context menu. The trees ask the window's gateway.
    BrowserPane(BrowserHost& host, Gateway& gateway, QWidget* parent, QMenu* popup1);
    ~BrowserPane() override;

    // Opens the tree's selected table or view in a new query window and runs it.
    void Open_Table(QTreeWidget* tree);
    // Reloads what is expanded in the tree that has the focus, one folder after the other as
    // their answers come.
    void Refresh_Browser();
    void Expand_Node(QTreeWidgetItem* node);
    void Load_Dictionary();
    void Initialise_Schema_Tree();
    void Set_Unique_Key(QTreeWidgetItem* node);
    void Show_Browser(bool visible);
    // A tree awaits an answer from the database.
    bool loading() const;
    // The connection goes: every answer awaited is dropped, and no folder is left loading.
    void connectionLost();
    // The objectName of the tree the tab bar stands for, when widget is the tab bar.
    QString helpStandIn(const QWidget* widget) const;

    QWidget* picLeft() const { return picLeft_; }
    QWidget* picVBar() const { return picVBar_; }
    QTabWidget* tabLeft() const { return tabLeft_; }
    QTreeWidget* trvObjects() const { return trvObjects_; }
    QTreeWidget* trvDictionary() const { return trvDictionary_; }
    QTreeWidget* trvQueries() const { return trvQueries_; }
    bool isSplitterDragging() const { return splitterDragging_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBrowserPane(QWidget* parent);
    void wireBrowserCommands();
    void showTreeOfTab(int index);
    void leftTabClicked(int index);
    // The commands that need the database wait while a batch has it: false, and the status bar
    // says so.
    bool databaseFree();
    // Reloads the next folder of the refresh whose key is still there.
    void refreshNext();
    void dragSplitterTo(int x);
    void setPaneWidth(double twips);
    void layOutLeftPane();
    void fitTabCaptions();

    BrowserHost& host_;
    Gateway& gateway_;
    QMenu* popup1_;
    QWidget* picLeft_ = nullptr;
    QWidget* picVBar_ = nullptr;
    QTabWidget* tabLeft_ = nullptr;
    QTreeWidget* trvObjects_ = nullptr;
    QTreeWidget* trvDictionary_ = nullptr;
    QTreeWidget* trvQueries_ = nullptr;
    // The key counter of the schema tree's nodes: one for the window's whole life.
    browser::UniqueKeyCounter keyCounter_;
    std::unique_ptr<browser::SchemaTree> schemaTree_;
    std::unique_ptr<browser::DictionaryTree> dictionaryTree_;
    bool splitterDragging_ = false;
    // The refresh under way: the expanded folders still to reload, and the one awaited.
    QStringList refreshKeys_;
    QString refreshAwaiting_;
};

} // namespace tsn
