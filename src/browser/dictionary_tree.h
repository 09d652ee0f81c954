#pragma once

#include "browser/tree_loads.h"

class QTreeWidget;

// The "Dictionary" tree: a flat list of the data-dictionary views whose names begin with USER,
// each node keyed and named by its view, read once and then kept for the rest of the run. While
// the list is awaited the tree shows one "Loading…" node.
namespace tsn::browser {

class TreeNodes;

class DictionaryTree {
public:
    DictionaryTree(QTreeWidget* tree, Gateway& gateway);

    QTreeWidget* tree() const { return tree_; }
    TreeNodes& nodes() const;

    // Empties the tree and lists the views afresh, when the answer comes; nothing while the list
    // is awaited already. Failures are reported, under the main window's name; the nodes added
    // before one stay.
    void Load_Dictionary();
    bool loading() const { return loads_.any(); }
    // Drops the answer awaited (the connection goes): the tree is empty again.
    void dropLoad();

    // Whether selecting the tab with this index loads the list: the Dictionary tab, while
    // connected, as long as the list is empty.
    bool loadsOnTabSelection(int tabIndex, bool connected) const;

private:
    QTreeWidget* tree_;
    TreeLoads loads_;
};

} // namespace tsn::browser
