#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Help > About: the product's title, version and emblem.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Shows the about box modally over `parent` and destroys it once closed.
    static void showModal(QWidget* parent);

    QLabel* Label1() const { return titleLabel_; }
    QLabel* lblVersion() const { return lblVersion_; }
    QLabel* Picture1() const { return logo_; }
    QPushButton* cmdOK() const { return cmdOK_; }

private:
    QLabel* titleLabel_;
    QLabel* lblVersion_;
    QLabel* logo_;
    QPushButton* cmdOK_;
};
