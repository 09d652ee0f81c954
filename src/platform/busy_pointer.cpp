/*
 * Counts the wait cursors pushed onto Qt's override stack in one counter shared by all guards, and
 * lowers it with each pop. A guard pops at most one, while restoreAll() pops until the count is
 * zero.
 */
#include "platform/busy_pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace tsn {
namespace {
int& depth()
{
    static int d = 0;
    return d;
}
} // namespace

BusyPointer::BusyPointer()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++depth();
}

BusyPointer::~BusyPointer()
{
    release();
}

void BusyPointer::release()
{
    if (!active_)
        return;
    active_ = false;
    // restoreAll() may already have popped this guard's cursor.
    if (depth() > 0) {
        --depth();
        QGuiApplication::restoreOverrideCursor();
    }
}

void BusyPointer::restoreAll()
{
    while (depth() > 0) {
        --depth();
        QGuiApplication::restoreOverrideCursor();
    }
}

bool BusyPointer::isBusy()
{
    return depth() > 0;
}

} // namespace tsn
