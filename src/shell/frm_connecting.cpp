#include "shell/frm_connecting.h"

#include "platform/application.h"
#include "support/form_helpers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A service may be a whole connection string or a long path: the box keeps a sensible width and
// the whole text is in the tooltip.
constexpr int kTextWidth = 600;

} // namespace

frmConnecting::frmConnecting(const QString& shownService, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConnecting"));
    setWindowTitle(tsn::application::productName() + QStringLiteral(" Database Login"));
    setWindowModality(Qt::ApplicationModal);

    const QString text = tr("Connecting to %1\u2026").arg(shownService);
    lblConnecting_ = new QLabel;
    lblConnecting_->setObjectName(QStringLiteral("lblConnecting"));
    lblConnecting_->setText(
        lblConnecting_->fontMetrics().elidedText(text, Qt::ElideMiddle, kTextWidth));
    lblConnecting_->setToolTip(text);
    lblConnecting_->setAccessibleName(text);
    lblElapsed_ = new QLabel;
    lblElapsed_->setObjectName(QStringLiteral("lblElapsed"));

    cmdCancel_ = new QPushButton(tr("Cancel"));
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    // Enter pressed twice at the login must not give it up at once: only a click, Space or Esc.
    cmdCancel_->setAutoDefault(false);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmConnecting::reject);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(cmdCancel_, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblConnecting_);
    layout->addWidget(lblElapsed_);
    layout->addWidget(buttons);

    clock_.start();
    showElapsed();
    tick_.setInterval(250);
    connect(&tick_, &QTimer::timeout, this, &frmConnecting::showElapsed);
    tick_.start();

    adjustSize();
    setMinimumWidth(360);
    modFunctions::Centre_Form(this);
}

QString frmConnecting::connectingText() const
{
    return lblConnecting_->toolTip();
}

QString frmConnecting::elapsedText() const
{
    return lblElapsed_->text();
}

void frmConnecting::showElapsed()
{
    lblElapsed_->setText(tr("%1 s elapsed").arg(clock_.elapsed() / 1000));
}
