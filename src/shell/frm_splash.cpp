#include "shell/frm_splash.h"

#include "platform/application.h"
#include "support/artwork.h"
#include "support/form_helpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace tsn;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 270;
constexpr int kLogo = 112;

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, double pointSize,
                  bool bold, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAccessibleName(text);
    label->setFocusPolicy(Qt::NoFocus);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

frmSplash::frmSplash(std::function<void()> handOver, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), handOver_(std::move(handOver))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(application::title());
    setAccessibleName(application::productName());
    // Key presses anywhere on the window come here: the window holds the focus and nothing on it
    // can take the focus away.
    setFocusPolicy(Qt::StrongFocus);

    // The artwork fills the window; the logo and the texts lie over it in the same grid cell.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    artwork_ = new QLabel(this);
    artwork_->setObjectName(QStringLiteral("Picture1"));
    artwork_->setAccessibleName(application::title() + QStringLiteral(" artwork"));
    artwork_->setFocusPolicy(Qt::NoFocus);
    artwork_->setPixmap(artwork::splashPicture(QSize(kWidth, kHeight)));
    grid->addWidget(artwork_, 0, 0);

    auto* front = new QWidget(this);
    front->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(front);
    row->setContentsMargins(28, 24, 28, 22);
    row->setSpacing(22);

    logo_ = new QLabel(front);
    logo_->setObjectName(QStringLiteral("Picture2"));
    logo_->setAccessibleName(application::title() + QStringLiteral(" logo"));
    logo_->setFocusPolicy(Qt::NoFocus);
    logo_->setPixmap(artwork::logoPicture(QSize(kLogo, kLogo)));
    row->addWidget(logo_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch(1);
    texts->addWidget(
        makeLabel(front, QStringLiteral("lblTitle"), application::title(), 30, true, Qt::white));
    texts->addWidget(makeLabel(front, QStringLiteral("lblProductName"), application::productName(),
                               9, false, QColor(0xb9, 0xe4, 0xe0)));
    texts->addSpacing(18);
    lblVersion_ = makeLabel(front, QStringLiteral("lblVersion"), application::versionText(), 10,
                            false, Qt::white);
    texts->addWidget(lblVersion_);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    grid->addWidget(front, 0, 0);

    handOverTimer_ = new QTimer(this);
    handOverTimer_->setObjectName(QStringLiteral("Timer1"));
    handOverTimer_->setInterval(2000);
    connect(handOverTimer_, &QTimer::timeout, this, &frmSplash::finish);

    setFixedSize(kWidth, kHeight);
    modFunctions::Centre_Form(this);
}

void frmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The two seconds run from the moment the splash appears.
    if (!finished_ && !handOverTimer_->isActive())
        handOverTimer_->start();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    finish();
}

void frmSplash::finish()
{
    // The hand-over may run a modal login whose event loop would let the timer tick or a key
    // arrive here again; the flag is set before anything else happens.
    if (finished_)
        return;
    finished_ = true;
    handOverTimer_->stop();
    auto leave = qScopeGuard([this] {
        close();
        deleteLater();
    });
    if (handOver_)
        handOver_();
}
