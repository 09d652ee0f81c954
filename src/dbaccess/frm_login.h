#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: user name, password and service name. It validates nothing; the caller reads
// Cancelled after the dialog has hidden itself.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    bool Cancelled() const { return cancelled_; }
    void setCancelled(bool value) { cancelled_ = value; }

    QLineEdit* txtUserId() const { return txtUserId_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QLineEdit* txtServiceName() const { return txtServiceName_; }

    void accept() override;
    void reject() override;

protected:
    bool event(QEvent* event) override;

private:
    QLineEdit* addField(const char* name, const QString& label, QLabel*& labelOut);

    QLineEdit* txtUserId_ = nullptr;
    QLineEdit* txtPassword_ = nullptr;
    QLineEdit* txtServiceName_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    bool cancelled_ = false;
};
