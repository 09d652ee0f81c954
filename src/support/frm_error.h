#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tsn {

// The error report: shows a failure's number, source chain and description, and offers to mail
// them to support. Sending leaves it open; "Don't Send" and the close box hide it.
class frmError : public QDialog {
    Q_OBJECT
public:
    explicit frmError(QWidget* parent = nullptr);

    void setError(const QString& number, const QString& source, const QString& description);

    QLabel* Label1() const { return Label1_; }
    QGroupBox* Frame1() const { return Frame1_; }
    QLineEdit* txtNo() const { return txtNo_; }
    QLabel* Label2() const { return Label2_; }
    QPlainTextEdit* txtSource() const { return txtSource_; }
    QLabel* Label3() const { return Label3_; }
    QPlainTextEdit* txtDescription() const { return txtDescription_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void cmdOK_Click();
    // What a box shows, with the line breaks of the text it was given.
    static QString boxText(const QPlainTextEdit* box, const QString& given);

    QLabel* Label1_;
    QGroupBox* Frame1_;
    QLineEdit* txtNo_;
    QLabel* Label2_;
    QPlainTextEdit* txtSource_;
    QLabel* Label3_;
    QPlainTextEdit* txtDescription_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QString source_;
    QString description_;
};

} // namespace tsn
