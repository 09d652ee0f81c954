#pragma once

#include "editor/text_search.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Edit > Find... and Replace...: one window that stays open beside the scripts and searches the
// script of whichever query window is active. Find shows the search box and the two choices;
// Replace adds the replacement and its buttons. A search that finds nothing says so in a
// message; the text searched for and the choices stay for Find Next and Find Previous.
class frmFind : public QDialog {
    Q_OBJECT
public:
    // `target` gives the editor to search, or nullptr when there is none.
    frmFind(QWidget* parent, std::function<QPlainTextEdit*()> target);

    // Shows the window as Find or as Replace, with the search box holding `initial` when it is
    // not empty, all of it selected.
    void showFind(const QString& initial);
    void showReplace(const QString& initial);

    QString searchText() const;
    tsn::SearchOptions options() const;

    // The buttons' commands. Each answers whether a match was selected (Replace All: how many
    // were replaced).
    bool findNext(bool backward);
    bool replaceOne();
    int replaceAll();

    QLineEdit* txtFind() const { return txtFind_; }
    QLineEdit* txtReplace() const { return txtReplace_; }
    QCheckBox* chkMatchCase() const { return chkMatchCase_; }
    QCheckBox* chkWholeWord() const { return chkWholeWord_; }
    QPushButton* cmdFindNext() const { return cmdFindNext_; }
    QPushButton* cmdFindPrevious() const { return cmdFindPrevious_; }
    QPushButton* cmdReplace() const { return cmdReplace_; }
    QPushButton* cmdReplaceAll() const { return cmdReplaceAll_; }
    QPushButton* cmdClose() const { return cmdClose_; }
    // What the last Replace All did.
    QLabel* lblStatus() const { return lblStatus_; }

private:
    void showAs(bool replacing, const QString& initial);
    // Runs a step that selects a match; says so when it found none.
    bool search(const std::function<bool(QPlainTextEdit*)>& step);
    void notFound();
    void updateButtons();

    std::function<QPlainTextEdit*()> target_;
    QLineEdit* txtFind_;
    QLabel* lblReplace_;
    QLineEdit* txtReplace_;
    QCheckBox* chkMatchCase_;
    QCheckBox* chkWholeWord_;
    QPushButton* cmdFindNext_;
    QPushButton* cmdFindPrevious_;
    QPushButton* cmdReplace_;
    QPushButton* cmdReplaceAll_;
    QPushButton* cmdClose_;
    QLabel* lblStatus_;
};
