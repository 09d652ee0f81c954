#pragma once

#include "query/batch_steps.h"
#include "query/script_walk.h"

#include <functional>

// Where a script's walk goes in a running batch: statements to the statement steps, lines to the
// messages pane, questions to the window.
namespace tsn::batch {

class ScriptSink final : public ScriptWalk::Sink {
public:
    using RunOne = std::function<void(const QString& type, const QString& text)>;
    // connection may be null, as for the steps.
    ScriptSink(Channel& channel, StatementSteps& steps, DbConnection* connection, RunOne runOne);

    void statement(const QString& type, const QString& text) override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    std::optional<QString> ask(const QString& name) override;
    void serverOutput(bool on) override;
    void showErrors(const QString& type, const QString& name) override;

private:
    Channel& channel_;
    StatementSteps& steps_;
    DbConnection* connection_;
    RunOne runOne_;
};

} // namespace tsn::batch
