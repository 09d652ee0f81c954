#include "support/frm_error.h"

#include "platform/application.h"
#include "platform/busy_pointer.h"
#include "platform/platform.h"
#include "support/error_report.h"
#include "support/form_helpers.h"
#include "support/line_breaks.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tsn {
namespace {

QPlainTextEdit* makeReadOnlyBox(QWidget* parent, const char* name, const QString& accessible)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(accessible);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    return box;
}

} // namespace

frmError::frmError(QWidget* parent)
    : QDialog(parent),
      Label1_(new QLabel(
          QStringLiteral("An error has occurred whilst running this application.  The application "
                         "may not be able to recover.  Would you like to send an error report by "
                         "email to Pellworth so they can fix this problem in time for the next "
                         "release."),
          this)),
      Frame1_(new QGroupBox(QStringLiteral("Error Details"), this)), txtNo_(new QLineEdit(Frame1_)),
      Label2_(new QLabel(QStringLiteral("Procedure / Function"), Frame1_)),
      txtSource_(makeReadOnlyBox(Frame1_, "txtSource", QStringLiteral("Procedure / Function"))),
      Label3_(new QLabel(QStringLiteral("Description"), Frame1_)),
      txtDescription_(makeReadOnlyBox(Frame1_, "txtDescription", QStringLiteral("Description"))),
      cmdOK_(new QPushButton(QStringLiteral("Send Report"), this)),
      cmdCancel_(new QPushButton(QStringLiteral("Don't Send"), this))
{
    setObjectName(QStringLiteral("frmError"));
    setWindowTitle(QStringLiteral("Error Report"));
    setModal(true);

    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setWordWrap(true);
    Label1_->setAccessibleName(Label1_->text());
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame1_->setAccessibleName(Frame1_->title());

    txtNo_->setObjectName(QStringLiteral("txtNo"));
    txtNo_->setAccessibleName(QStringLiteral("Error Number"));
    txtNo_->setReadOnly(true);

    Label2_->setObjectName(QStringLiteral("Label2"));
    Label2_->setBuddy(txtSource_);
    Label3_->setObjectName(QStringLiteral("Label3"));
    Label3_->setBuddy(txtDescription_);

    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setAccessibleName(cmdOK_->text());
    cmdOK_->setDefault(true);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAccessibleName(cmdCancel_->text());
    // Esc rejects a dialog by itself; rejecting hides it, as the close box does.
    connect(cmdOK_, &QPushButton::clicked, this, &frmError::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* details = new QGridLayout(Frame1_);
    details->addWidget(txtNo_, 0, 0);
    details->addWidget(Label2_, 1, 0);
    details->addWidget(txtSource_, 2, 0);
    details->addWidget(Label3_, 3, 0);
    details->addWidget(txtDescription_, 4, 0);
    details->setRowStretch(2, 1);
    details->setRowStretch(4, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1_);
    layout->addWidget(Frame1_, 1);
    layout->addLayout(buttons);
    resize(520, 420);
}

void frmError::setError(const QString& number, const QString& source, const QString& description)
{
    source_ = source;
    description_ = description;
    txtNo_->setText(number);
    txtSource_->setPlainText(withUnixLineBreaks(source));
    txtDescription_->setPlainText(withUnixLineBreaks(description));
}

QString frmError::boxText(const QPlainTextEdit* box, const QString& given)
{
    const QString shown = box->toPlainText();
    return shown == withUnixLineBreaks(given) ? given : shown;
}

void frmError::cmdOK_Click()
{
    const QString mailbox = application::supportMailbox();
    bool opened = false;
    try {
        const QString report = errorReportText(txtNo_->text(), boxText(txtSource_, source_),
                                               boxText(txtDescription_, description_));
        opened = Platform::current().mail().openMail(this, errorReportMailAddress(mailbox, report));
    } catch (...) {
        opened = false;
    }
    if (opened)
        return;
    try {
        MessageRequest request;
        request.text =
            QStringLiteral("There were problems encountered whilst launching your Internet "
                           "mail client.\rPlease take a screen sample by pressing 'ALT + "
                           "PrtSc' and email to ") +
            mailbox;
        request.title = application::title();
        request.icon = MsgIcon::Exclamation;
        request.buttons = MsgButtons::Ok;
        Platform::current().messages().show(this, request);
    } catch (...) {
    }
}

} // namespace tsn

namespace modFunctions {

void Show_Error_Report(const QString& number, const QString& source, const QString& description)
{
    // The report must never become a second failure of the operation that called it.
    try {
        tsn::BusyPointer::restoreAll();
        // Owned here, not by the parent, but the parent may go while the dialog runs.
        QPointer<tsn::frmError> dialog = new tsn::frmError(QApplication::activeWindow());
        dialog->setError(number, source, description);
        Centre_Form(dialog);
        dialog->exec();
        delete dialog.data();
    } catch (...) {
    }
}

} // namespace modFunctions
