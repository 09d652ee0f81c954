#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// View > Options: shows the options record, and on OK copies the controls back into it and
// writes Options.DAT. Cancel, Esc and the close box leave both alone. The caller reads Cancelled
// after the dialog has hidden itself.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxRecordsLength = 5;
    static constexpr int kMaxDefaultText = 2000;

    explicit frmOptions(QWidget* parent = nullptr);

    bool Cancelled() const { return cancelled_; }
    void setCancelled(bool value) { cancelled_ = value; }

    QTabWidget* tabOptions() const { return tabOptions_; }
    QComboBox* cboResults() const { return cboResults_; }
    QCheckBox* chkShowResults() const { return chkShowResults_; }
    QCheckBox* chkShowPlan() const { return chkShowPlan_; }
    QLineEdit* txtMaxRecords() const { return txtMaxRecords_; }
    QCheckBox* chkColourCode() const { return chkColourCode_; }
    QPlainTextEdit* txtDefaultText() const { return txtDefaultText_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    // View > Options: shows a new dialog modally, then destroys it.
    static void showModal(QWidget* parent);

    // OK.
    void accept() override;
    // Cancel, Esc and the close box.
    void reject() override;

private:
    QWidget* buildGeneralTab();
    QWidget* buildQueryTab();
    void load();

    QTabWidget* tabOptions_ = nullptr;
    QComboBox* cboResults_ = nullptr;
    QCheckBox* chkShowResults_ = nullptr;
    QCheckBox* chkShowPlan_ = nullptr;
    QLineEdit* txtMaxRecords_ = nullptr;
    QCheckBox* chkColourCode_ = nullptr;
    QPlainTextEdit* txtDefaultText_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    bool cancelled_ = false;
};
