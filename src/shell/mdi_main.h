#pragma once

#include "favourites/favourites_commands.h"
#include "query/query_host.h"
#include "shell/browser_pane.h"
#include "shell/command_table.h"
#include "shell/connection_controller.h"
#include "shell/find_commands.h"
#include "shell/frm_login.h"
#include "shell/frm_trace.h"
#include "shell/help_commands.h"
#include "shell/query_commands.h"
#include "shell/query_documents.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class frmQuery;

class frmFind;

namespace tsn {
class HelpWindow;
} // namespace tsn

// The main window: menu bar, toolbar, status bar, the left pane and the query windows' area, as a
// frame of parts (the left pane, the documents, find, help, the connection, the commands on the
// active query window), each with its own state. The frame builds the menus and the status bar,
// routes each command to its part, implements the parts' hosts and keeps the operations tests
// and tools call by name, forwarding them.
class MDIMain : public QMainWindow,
                public tsn::QueryHost,
                public tsn::FavouritesHost,
                public tsn::FindHost,
                public tsn::HelpHost,
                public tsn::DocumentsHost,
                public tsn::BrowserHost,
                public tsn::ConnectionHost,
                public tsn::QueryCommandsHost {
    Q_OBJECT
public:
    MDIMain();
    ~MDIMain() override;

    // The load: trace window, caption, placement, preparation, showing, then the Connect command.
    void Load();

    bool Connected() const override { return connection_->Connected(); }

    void mnuFileConnect_Click() { connection_->mnuFileConnect_Click(); }
    void mnuFileDisconnect_Click() { connection_->mnuFileDisconnect_Click(); }
    void Show_Browser(bool visible) { browser_->Show_Browser(visible); }
    void MDIForm_Resize();

    // The left pane.
    void Open_Table(QTreeWidget* tree) { browser_->Open_Table(tree); }
    void Refresh_Browser() { browser_->Refresh_Browser(); }
    void Expand_Node(QTreeWidgetItem* node) { browser_->Expand_Node(node); }
    void Load_Dictionary() { browser_->Load_Dictionary(); }
    // A tree of the left pane awaits an answer from the database.
    bool browserLoading() const { return browser_->loading(); }
    // The node helpers the trees share: the generated key of a schema node just added, and the
    // removal of every child (with its subtree) of the node with the key.
    void Set_Unique_Key(QTreeWidgetItem* node) { browser_->Set_Unique_Key(node); }
    void Remove_Child_Nodes(QTreeWidget* tree, const QString& key);
    QTreeWidget* trvObjects() const { return browser_->trvObjects(); }
    QTreeWidget* trvDictionary() const { return browser_->trvDictionary(); }
    QTreeWidget* trvQueries() const { return browser_->trvQueries(); }
    QWidget* picVBar() const { return browser_->picVBar(); }
    bool isSplitterDragging() const { return browser_->isSplitterDragging(); }

    // The menu, menu item or toolbar button of the command; every command has one.
    QAction* action(tsn::Command command) const override;
    // The same by objectName ("mnuFileConnect", "new", "browser" ...), as tests and tools outside
    // the program name them; nullptr for a name that is no command.
    QAction* action(const QString& name) const;
    // Panels are numbered from 1.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text) override;

    // Query documents: new, open, save, close, print, the recent files.
    frmQuery* New_Query() override { return documents_->New_Query(); }
    void Open_Query() { documents_->Open_Query(); }
    void Open_Query_File(const QString& path) override { documents_->Open_Query_File(path); }
    void Save_File(bool saveAs) { documents_->Save_File(saveAs); }
    void Save_All() { documents_->Save_All(); }
    void Close_Query() { documents_->Close_Query(); }
    void Print_Query() { documents_->Print_Query(); }
    QStringList recentFiles() const { return documents_->recentFiles().recentFiles(); }
    void openRecentFile(const QString& path) { documents_->recentFiles().openRecentFile(path); }
    frmQuery* activeQueryWindow() const override { return documents_->activeQueryWindow(); }
    int untitledCounter() const override { return documents_->untitledCounter(); }

    // The editing commands act on the active query window's focused control.
    void Cut() { queryCommands_->Cut(); }
    void Copy() { queryCommands_->Copy(); }
    void Paste() { queryCommands_->Paste(); }
    void SelectAll() { queryCommands_->SelectAll(); }
    void Undo() { queryCommands_->Undo(); }
    void Redo() { queryCommands_->Redo(); }
    void Clear_Window() { queryCommands_->Clear_Window(); }
    // Find and replace in the active query window's script.
    void Find() { find_->Find(); }
    void Find_Next() { find_->Find_Next(); }
    void Find_Previous() { find_->Find_Previous(); }
    void Replace() { find_->Replace(); }
    frmFind* findDialog() const { return find_->findDialog(); }
    // Results in Grid (0), Text (1) or File (2) for the active query window.
    void setResultsMode(int index) { queryCommands_->setResultsMode(index); }
    void Execute() { queryCommands_->Execute(); }
    // Stop (toolbar "stop", Query > Cancel): the active query window's batch.
    void Cancel_Query() { queryCommands_->Cancel_Query(); }
    // Cascade (0), tile horizontally: rows (1), tile vertically: columns (2).
    void arrangeWindows(int arrangement) { queryCommands_->arrangeWindows(arrangement); }
    // The one help window.
    void showHelpContents() { help_->showHelpContents(); }
    void showHelpSearch() { help_->showHelpSearch(); }
    void showHelpFor(QWidget* focused) { help_->showHelpFor(focused); }
    tsn::HelpWindow* helpWindow() const { return help_->helpWindow(); }

    // What the query windows ask of their main window.
    bool NoToAll() const override { return documents_->NoToAll(); }
    void setNoToAll(bool value) override { documents_->setNoToAll(value); }
    bool saveQueryWindow(QWidget* queryWindow, bool saveAs) override
    {
        return documents_->saveQueryWindow(queryWindow, saveAs);
    }
    void setAddToFavouritesEnabled(bool enabled) override;
    void checkResultsCommand(int index) override;
    void showTraceWindow() override;
    // The rules of the server connected to, or last connected to; Oracle's before any login.
    tsn::ScriptDialect scriptDialect() const override;
    tsn::Gateway& gateway() override { return connection_->gateway(); }
    QString dialogFileName() const override { return documents_->dialogFileName(); }
    void setDialogFileName(const QString& fileName) override
    {
        documents_->setDialogFileName(fileName);
    }

    // What the query documents ask of their main window.
    tsn::QueryHost& queryWindowHost() override { return *this; }
    void queryRunningChanged(bool running) override;
    // What the left pane asks of its main window.
    bool databaseBusy() const override { return connection_->busy(); }
    const tsn::Dialect* currentDialect() const override { return connection_->dialect(); }
    void Initialise_Query_Tree() override;
    void leftPaneLaidOut() override { MDIForm_Resize(); }
    // What the connection asks of its main window.
    void connectionChanged(bool connected) override;
    void loggedIn() override;

    QMdiArea* mdiArea() const { return mdiArea_; }
    QTabWidget* tabLeft() const { return browser_->tabLeft(); }
    QWidget* picLeft() const { return browser_->picLeft(); }
    tsn::ConnectionController& connectionController() const { return *connection_; }
    frmLogin* loginDialog() const { return connection_->loginDialog(); }
    frmTrace* traceWindow() const { return trace_; }
    QString helpFile() const override { return helpFile_; }
    QString helpStandIn(const QWidget* widget) const override
    {
        return browser_->helpStandIn(widget);
    }
    QString optionsFile() const { return optionsFile_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void buildLeftPane();
    void addCommand(tsn::Command command, QAction* action);
    void onTriggered(tsn::Command command, std::function<void()> slot);
    void wireCommands();
    // File > Add to Favourites... is enabled while the active query window has a file name.
    void followActiveFileName();
    void Initialise_Form();
    void toolbarButtonClicked(tsn::Command key);

    void Initialise_Schema_Tree();

    // By command; built from the menu bar's and the toolbar's tables.
    std::array<QAction*, tsn::kCommandCount> actions_{};
    tsn::FavouritesCommands* favourites_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QLabel* panels_[4] = {};
    QMdiArea* mdiArea_ = nullptr;
    QPointer<frmTrace> trace_;
    tsn::HelpCommands* help_ = nullptr;
    tsn::FindCommands* find_ = nullptr;
    tsn::QueryDocuments* documents_ = nullptr;
    tsn::BrowserPane* browser_ = nullptr;
    tsn::ConnectionController* connection_ = nullptr;
    // The rules of the server last connected to; Oracle's before any login.
    mutable tsn::ScriptDialect lastDialect_ = tsn::ScriptDialect::Oracle;
    tsn::QueryCommands* queryCommands_ = nullptr;

    QString helpFile_;
    QString optionsFile_;
};
