/*
 * Drives dialogs and delayed work from a test: whenModal arms a timer and returns at once, so it
 * is called before the code that blocks in a modal loop, while waitUntil runs the events itself.
 */
#include "support/modal_driver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tsn::testing {

void whenModal(const QString& objectName, std::function<void(QWidget*)> action, int timeoutMs)
{
    auto* poll = new QTimer(qApp);
    auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, objectName, action, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == objectName && modal->isVisible()) {
            // The timer stops before the action, which may run events itself and would otherwise
            // be entered again.
            poll->stop();
            poll->deleteLater();
            action(modal);
        } else if (deadline->hasExpired()) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // Checked after the condition, so a timeout of 0 still tests it once.
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A plain processEvents leaves deleteLater() undone; the real event loop would not.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace tsn::testing
