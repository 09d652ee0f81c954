/*
 * Builds the about box from application strings and a logo picture. The constructor makes the
 * labels and the OK button, arranges them in a grid and centres the finished window; showModal
 * wraps that in one blocking call. The widgets belong to the dialog through Qt's parent link, so
 * nothing is deleted by hand.
 */
#include "shell/frm_about.h"

#include "platform/application.h"
#include "support/artwork.h"
#include "support/form_helpers.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace tsn;

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    setWindowTitle(QStringLiteral("About ") + application::title());
    setAccessibleName(windowTitle());

    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("Picture1"));
    logo_->setAccessibleName(application::title() + QStringLiteral(" logo"));
    logo_->setPixmap(artwork::logoPicture(QSize(72, 72)));

    titleLabel_ = new QLabel(application::title(), this);
    titleLabel_->setObjectName(QStringLiteral("Label1"));
    titleLabel_->setAccessibleName(titleLabel_->text());
    QFont big = titleLabel_->font();
    big.setPointSize(20);
    big.setBold(true);
    titleLabel_->setFont(big);

    auto* product = new QLabel(application::productName(), this);
    product->setObjectName(QStringLiteral("lblProductName"));
    product->setAccessibleName(product->text());

    lblVersion_ = new QLabel(application::versionText(), this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblVersion_->setAccessibleName(lblVersion_->text());

    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setAccessibleName(QStringLiteral("OK"));
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 20, 20, 16);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(4);
    // The logo spans rows 0 to 3, while the texts take rows 0 to 2. Row 3 holds no text: it is at
    // least 16 pixels high and takes any spare height, which keeps the button in row 4 clear of
    // the version line.
    grid->addWidget(logo_, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(titleLabel_, 0, 1);
    grid->addWidget(product, 1, 1);
    grid->addWidget(lblVersion_, 2, 1);
    grid->setRowMinimumHeight(3, 16);
    grid->setRowStretch(3, 1);
    grid->addWidget(cmdOK_, 4, 0, 1, 2, Qt::AlignRight);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // The layout decides the size; only then can the window be put in the middle of the screen.
    adjustSize();
    modFunctions::Centre_Form(this);
}

void frmAbout::showModal(QWidget* parent)
{
    // exec() returns only once the dialog has closed, so a local object lives long enough.
    frmAbout about(parent);
    about.exec();
}
