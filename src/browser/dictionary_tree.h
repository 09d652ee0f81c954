#pragma once

class QTreeWidget;

// The "Dictionary" tree: a flat list of the data-dictionary views whose names begin with USER,
// each node keyed and named by its view, read once and then kept for the rest of the run.
namespace tsn::browser {

class TreeNodes;

class DictionaryTree {
public:
    explicit DictionaryTree(QTreeWidget* tree);

    QTreeWidget* tree() const { return tree_; }
    TreeNodes& nodes() const;

    // Empties the tree and lists the views afresh. Failures are reported, under the main window's
    // name; the nodes added before one stay.
    void Load_Dictionary();

    // Whether selecting the tab with this index loads the list: the Dictionary tab, while
    // connected, as long as the list is empty.
    bool loadsOnTabSelection(int tabIndex, bool connected) const;

private:
    QTreeWidget* tree_;
};

} // namespace tsn::browser
