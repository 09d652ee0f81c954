#pragma once

#include <QString>

#include <functional>

class QWidget;

// Answers a modal dialog that is about to run its own event loop: once a modal widget with the
// given objectName is active, the action runs on it (once). Polls the event loop, never sleeps.
// No clock runs before the dialog is shown, however long that takes; a watcher whose dialog never
// came is dropped when its test ends, so that it cannot answer a later test's dialog.
namespace tsn::testing {

// How long a test waits for something that is bound to happen: long enough for the slowest
// machine, so that only a condition that never holds ends a wait.
inline constexpr int kPatienceMs = 120000;

void whenModal(const QString& objectName, std::function<void(QWidget*)> action);

// Processes events until the condition holds or the time is up; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kPatienceMs);

} // namespace tsn::testing
