#pragma once

#include <QString>

#include <functional>

class QWidget;

// Answers a modal dialog that is about to run its own event loop: once a modal widget with the
// given objectName is active, the action runs on it (once). Polls the event loop, never sleeps.
namespace tsn::testing {

void whenModal(const QString& objectName, std::function<void(QWidget*)> action,
               int timeoutMs = 10000);

// Processes events until the condition holds or the time is up; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

} // namespace tsn::testing
