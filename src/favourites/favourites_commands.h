#pragma once

#include "favourites/frm_favorites.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class frmQuery;

namespace tsn {

// What the favourites need from the main window. MDIMain implements it with the members of the
// same names.
class FavouritesHost {
public:
    virtual ~FavouritesHost() = default;

    // The active child window when it is a query window, else nullptr.
    virtual frmQuery* activeQueryWindow() const = 0;
    // Opens the script file in a new query window, or shows why it cannot be read.
    virtual void Open_Query_File(const QString& path) = 0;
};

// Where a node of the favourites tree keeps what the tree view cannot: its key ("QUERIES" for the
// root, empty for a favourite), its tag (a favourite's file path) and the key of its image. The
// same roles as the browser's trees, so one reader serves all three.
namespace favourites {
inline constexpr int kKeyRole = Qt::UserRole + 1;
inline constexpr int kTagRole = Qt::UserRole + 2;
inline constexpr int kImageRole = Qt::UserRole + 3;
inline constexpr char kRootKey[] = "QUERIES";

QString nodeKey(const QTreeWidgetItem* node);
QString nodeTag(const QTreeWidgetItem* node);
} // namespace favourites

// The favourites commands of the main window and its tree trvQueries: File > Add to
// Favourites..., building the tree, opening a favourite by double-click or by the context menu's
// "Open Query". Every command works on the tree's selected node, never on the node under the
// pointer: a right-button press does not change the selection here.
class FavouritesCommands : public QObject {
    Q_OBJECT
public:
    // Handles the tree's double-clicks and right-button releases, and mnuPopup2OpenQuery's
    // trigger. The tree stays empty until the first Initialise_Query_Tree.
    FavouritesCommands(FavouritesHost& host, QTreeWidget* trvQueries, QMenu* mnuPopup2,
                       QAction* mnuPopup2OpenQuery, QObject* parent = nullptr);

    // Asks for a name with frmFavorites and appends it with the active query window's file name
    // (empty for a window never saved). After OK or Cancel the dialog goes and the tree is
    // rebuilt. A failure shows a warning, then the error report, and keeps the hidden dialog
    // with its name for the next use; the tree stays as it was.
    void Add_To_Favourites();

    // Rebuilds the tree from the favourites file: the root "Queries", its favourites in
    // alphabetical order, and the root expanded when it has any. Failures go to the error report.
    void Initialise_Query_Tree();

    // Opens the selected favourite's file; nothing when no node or the root is selected.
    void Open_Favourite();

    // The dialog while a failed add keeps it; nullptr otherwise.
    frmFavorites* favouritesDialog() const { return dialog_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* selectedNode() const;
    QWidget* window() const;

    FavouritesHost& host_;
    QPointer<QTreeWidget> tree_;
    const QObject* viewport_ = nullptr;
    QPointer<QMenu> popup_;
    QPointer<frmFavorites> dialog_;
};

} // namespace tsn
