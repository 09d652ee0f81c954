#pragma once

#include "query/script_steps.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// A script's steps done in order, as a command-line client would: statements go to the server,
// the client's own commands are done here (included files, substitution variables, the
// server-output switch) or skipped with a line that says so.
namespace tsn {

class ScriptWalk {
public:
    // What the walk needs done; the run engine sends it to the database and the window.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void statement(const QString& type, const QString& text) = 0;
        virtual void message(const QString& text) = 0;
        // A line in the messages pane that fails the batch; the batch goes on.
        virtual void error(const QString& text) = 0;
        // The value the user gives a substitution variable; none when the user cancels the batch.
        virtual std::optional<QString> ask(const QString& name) = 0;
        virtual void serverOutput(bool on) = 0;
        // The compile errors of a stored unit: type ("PACKAGE BODY") and name as the dictionary
        // holds them.
        virtual void showErrors(const QString& type, const QString& name) = 0;
    };

    // A script of the window is read from `folder` (its file's folder, or the working folder).
    // Without clientCommands nothing is substituted either (see scriptSteps).
    ScriptWalk(Sink& sink, ScriptDialect dialect, const QString& folder,
               bool clientCommands = true);

    // fileName: the script's own file, if it has one. Returns false when the user cancelled a
    // question: nothing after it ran.
    bool run(const QString& script, const QString& fileName = {});
    // The same for a script already read into steps.
    bool run(const std::vector<ScriptStep>& steps, const QString& fileName = {});

private:
    bool runSteps(const std::vector<ScriptStep>& steps, const QString& folder);
    bool client(const ClientCommand& command, const QString& folder);
    bool include(const ClientCommand& command, const QString& folder);
    void showErrors(const QString& argument);
    // The text with its &names replaced; none when the user cancelled.
    std::optional<QString> substituted(const QString& text);
    std::optional<QString> valueOf(const QString& name, bool define);
    void remember(const QString& statement);

    Sink& sink_;
    ScriptDialect dialect_;
    QString scriptFolder_;
    bool substitute_ = true;
    bool clientCommands_ = true;
    // Upper-case names: those defined, and the answers given in this batch.
    QHash<QString, QString> defined_;
    QHash<QString, QString> answered_;
    // The files running now, outermost first: one of them included again would never end.
    QStringList running_;
    QString lastUnitType_;
    QString lastUnitName_;
};

} // namespace tsn
