#pragma once

#include "platform/platform.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

// The platform double for tests: answers are scripted in advance, requests are recorded.
// Without a scripted answer a message box answers Ok (or Cancel when it has no Ok), a file dialog
// is cancelled and a print dialog is cancelled.
namespace tsn::testing {

struct ScriptedState {
    std::vector<MessageRequest> messages;
    std::deque<MsgAnswer> messageAnswers;

    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;
    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;

    std::vector<PrintRequest> printRequests;
    // A file path makes the print dialog answer with a PDF printer writing there.
    std::deque<QString> printAnswers;
    bool printSelectionOnly = false;

    QStringList mailAddresses;
    bool mailSucceeds = true;

    QString computerName = QStringLiteral("TESTBOX");
    std::int64_t nanoseconds = 0;
    std::int64_t tickPerReading = 0;
};

// Installs a scripted platform for the lifetime of this object and puts the one it replaced (Qt's,
// which the test main installs) back afterwards.
class ScriptedPlatform {
public:
    ScriptedPlatform();
    ~ScriptedPlatform();
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

    ScriptedState& state() { return *state_; }
    ScriptedState* operator->() { return state_; }

    // Every text that any message box has shown so far, with its details.
    QString allMessageText() const;

private:
    ScriptedState* state_;
    std::unique_ptr<Platform> previous_;
};

} // namespace tsn::testing
