#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The error report: shows a failure's number, source chain and description, and offers to mail
// them to support. Sending leaves it open; "Don't Send" and the close box hide it.
class frmError : public QDialog {
    Q_OBJECT
public:
    explicit frmError(QWidget* parent = nullptr);

    void setError(const QString& number, const QString& source, const QString& description);

    QLabel* Label1() const { return messageLabel_; }
    QGroupBox* Frame1() const { return detailsFrame_; }
    QLineEdit* txtNo() const { return txtNo_; }
    QLabel* Label2() const { return sourceLabel_; }
    QPlainTextEdit* txtSource() const { return txtSource_; }
    QLabel* Label3() const { return descriptionLabel_; }
    QPlainTextEdit* txtDescription() const { return txtDescription_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void sendReport();
    // What a box shows, with the line breaks of the text it was given.
    static QString boxText(const QPlainTextEdit* box, const QString& given);

    QLabel* messageLabel_;
    QGroupBox* detailsFrame_;
    QLineEdit* txtNo_;
    QLabel* sourceLabel_;
    QPlainTextEdit* txtSource_;
    QLabel* descriptionLabel_;
    QPlainTextEdit* txtDescription_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QString source_;
    QString description_;
};
