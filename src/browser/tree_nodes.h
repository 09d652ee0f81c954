#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;

// The node collection of one tree view: nodes added with a text, a key, a tag and an image, and
// found again by key. Keys are unique within the tree among the non-empty ones; adding or
// assigning a key in use fails. The key, the tag and the image key live on the item itself (the
// roles below), and the collection keeps a key -> item map beside the tree.
//
// The map follows the tree's model: whatever removes an item, this collection or the tree itself
// (clear(), deleting an item), takes its key and its subtree's keys out of the map.
namespace tsn::browser {

inline constexpr int kKeyRole = Qt::UserRole + 1;
inline constexpr int kTagRole = Qt::UserRole + 2;
inline constexpr int kImageRole = Qt::UserRole + 3;
// When the node was added, so the collection can list its nodes in the order they came.
inline constexpr int kOrderRole = Qt::UserRole + 4;

// The tree's errors, as the tree control numbers them.
inline constexpr long kErrKeyNotUnique = 35602;
inline constexpr long kErrElementNotFound = 35601;

class TreeNodes : public QObject {
    Q_OBJECT
public:
    // The one collection of the tree, created with it on first use and owned by the tree.
    static TreeNodes& of(QTreeWidget* tree);

    QTreeWidget* tree() const { return tree_; }

    // Adds a root (no parent) or a child at the end of the parent's children. Empty key: the node
    // has none. Empty image: no picture; otherwise an image key of the trees' image list.
    QTreeWidgetItem* Add(QTreeWidgetItem* parent, const QString& key, const QString& text,
                         const QString& image = QString());
    // The node with this key; fails with "Element not found" when there is none.
    QTreeWidgetItem* item(const QString& key) const;
    // The same, nullptr when there is none.
    QTreeWidgetItem* find(const QString& key) const;
    // Removes the node with its whole subtree.
    void Remove(QTreeWidgetItem* node);
    void Clear();
    // Every node of the tree, at every level.
    int Count() const;
    // Every node in the order it was added.
    QList<QTreeWidgetItem*> all() const;

    // Removes every child of the node with this key, each with its subtree; the node stays.
    void Remove_Child_Nodes(const QString& key);

    static QString key(const QTreeWidgetItem* node);
    // Gives a node of this tree a key, or takes its key away with an empty one.
    void setKey(QTreeWidgetItem* node, const QString& key);
    static QString tag(const QTreeWidgetItem* node);
    static void setTag(QTreeWidgetItem* node, const QString& tag);
    static QString image(const QTreeWidgetItem* node);
    // The selected node, or nullptr.
    QTreeWidgetItem* SelectedItem() const;

private:
    explicit TreeNodes(QTreeWidget* tree);
    [[noreturn]] void failKeyInUse(const QString& key) const;
    void forget(const QModelIndex& index);

    QTreeWidget* tree_;
    QHash<QString, QTreeWidgetItem*> byKey_;
    quint64 added_ = 0;
};

} // namespace tsn::browser
