#include "query/batch_run.h"

#include "dbaccess/db_connection.h"
#include "dbaccess/gateway.h"
#include "query/batch_steps.h"
#include "query/batch_view.h"
#include "query/script_sink.h"
#include "query/script_walk.h"
#include "query/statement_batch.h"
#include "support/app_error.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace tsn::batch {

// What the batch's thread and the thread that started it share; it lives as long as either
// needs it, so a thread that would not stop can still end safely after the window has gone.
struct RunState {
    std::mutex mutex;
    std::condition_variable changed;
    // Where the view's calls are delivered; nullptr once the runner is gone. Under the mutex.
    QObject* receiver = nullptr;
    // Read on the view's thread only.
    BatchView* view = nullptr;

    CallControl control;
    std::unique_ptr<ConnectionLease> lease;
    DbConnection* connection = nullptr;
    // Under the mutex: the batch no longer uses the connection, so nobody may interrupt it.
    bool connectionReleased = true;
    bool threadDone = true;
    std::uint64_t asked = 0;
    std::uint64_t answered = 0;

    // Read by the view's thread for the running text.
    std::atomic<int> statement{0};
    std::atomic<int> statements{0};
    std::atomic<std::size_t> rows{0};

    void post(std::function<void()> call)
    {
        const std::lock_guard lock(mutex);
        if (receiver)
            QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
    }

    void interrupt()
    {
        const std::lock_guard lock(mutex);
        if (!connectionReleased && connection)
            connection->interrupt();
    }

    // Stop: the flag, the database asked, and whoever waits for the view woken.
    void requestStop()
    {
        control.stop = true;
        interrupt();
        const std::lock_guard lock(mutex);
        changed.notify_all();
    }

    // True when the batch's thread has finished within the timeout.
    bool stopAndWait(std::chrono::milliseconds timeout)
    {
        requestStop();
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [this] { return threadDone; });
    }
};

// Lives on the view's thread: the view's calls arrive here, and while a batch runs its timer
// keeps the running text current and, after Stop, asks the database again until it has stopped
// (a statement that began just as Stop was pressed can miss the first request).
class Receiver : public QObject {
public:
    Receiver(RunState& state, BatchView& view) : state_(state), view_(view)
    {
        ticker_.setInterval(100);
        QObject::connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
    }

    void started()
    {
        running_ = true;
        ticker_.start();
    }

    void ended()
    {
        ticker_.stop();
        running_ = false;
    }

    bool running() const { return running_; }

    void tick()
    {
        if (state_.control.stop.load())
            state_.interrupt();
        const int count = state_.statements.load();
        if (count <= 0)
            return;
        QString text = QStringLiteral("Executing statement %1 of %2...")
                           .arg(state_.statement.load())
                           .arg(count);
        if (const std::size_t rows = state_.rows.load())
            text += QStringLiteral(" %1 rows fetched").arg(rows);
        view_.setRunningText(text);
    }

private:
    RunState& state_;
    BatchView& view_;
    QTimer ticker_;
    bool running_ = false;
};

class ThreadChannel final : public Channel {
public:
    explicit ThreadChannel(std::shared_ptr<RunState> shared) : s_(std::move(shared)) {}

    void post(std::function<void(BatchView&)> call) override
    {
        s_->post([s = s_, call = std::move(call)] {
            if (s->view)
                call(*s->view);
        });
    }

    void postAndWait(std::function<void(BatchView&)> call) override
    {
        std::uint64_t ticket = 0;
        {
            const std::lock_guard lock(s_->mutex);
            if (!s_->receiver)
                throw Stopped{};
            ticket = ++s_->asked;
            QMetaObject::invokeMethod(
                s_->receiver,
                [s = s_, call = std::move(call), ticket] {
                    if (s->view)
                        call(*s->view);
                    const std::lock_guard lock(s->mutex);
                    s->answered = std::max(s->answered, ticket);
                    s->changed.notify_all();
                },
                Qt::QueuedConnection);
        }
        std::unique_lock lock(s_->mutex);
        s_->changed.wait(lock, [&] {
            return s_->answered >= ticket || s_->control.stop.load() || !s_->receiver;
        });
        if (s_->control.stop.load() || !s_->receiver)
            throw Stopped{};
    }

    bool stopRequested() const override { return s_->control.stop.load(); }

private:
    std::shared_ptr<RunState> s_;
};

int statementCount(const std::vector<ScriptStep>& steps)
{
    return int(std::count_if(steps.begin(), steps.end(), [](const ScriptStep& step) {
        return step.kind == ScriptStep::Kind::Statement;
    }));
}

void runStatements(const std::shared_ptr<RunState>& s, const BatchJob& job, StatementSteps& steps,
                   Channel& channel)
{
    const auto runOne = [&](int number, const QString& type, const QString& statement) {
        if (s->control.stop.load())
            throw Stopped{};
        s->rows = 0;
        s->statement = number;
        if (type.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)
            steps.Run_SELECT_Query(statement);
        else if (type.compare(QLatin1String("GENERAL"), Qt::CaseInsensitive) == 0)
            steps.Run_General_Query(statement);
    };
    switch (job.kind) {
    case BatchJob::Kind::Script: {
        int number = 0;
        // Files the script includes add to the count as they come.
        ScriptSink sink(channel, steps, s->connection,
                        [&](const QString& type, const QString& text) {
                            s->statements = std::max(s->statements.load(), number + 1);
                            runOne(++number, type, text);
                        });
        ScriptWalk walk(sink, job.dialect, job.folder, job.clientCommands);
        const std::vector<ScriptStep> script =
            scriptSteps(job.text, job.dialect, job.clientCommands);
        s->statements = statementCount(script);
        if (!walk.run(script, job.fileName))
            throw Stopped{}; // the user cancelled a question
        // What the comment hid did not run: a failure, said where the statements' messages end.
        if (const int line = unclosedCommentLine(job.text, job.dialect))
            steps.failBatch(QStringLiteral("Comment not closed: \"/*\" on line %1 has no \"*/\", "
                                           "so nothing after it was run.")
                                .arg(job.firstLine + line));
        break;
    }
    case BatchJob::Kind::Select:
        s->statements = 1;
        runOne(1, QStringLiteral("SELECT"), job.text);
        break;
    case BatchJob::Kind::General:
        s->statements = 1;
        runOne(1, QStringLiteral("GENERAL"), job.text);
        break;
    }
}

// The batch has ended: the connection handed back, the view told, and whoever waits woken.
void tellEnd(const std::shared_ptr<RunState>& s, bool stopped, bool script, bool errors)
{
    {
        const std::lock_guard lock(s->mutex);
        s->connectionReleased = true;
    }
    // Handed back before the view hears the end, so that a batch started then finds it free.
    s->lease.reset();
    s->post([s, stopped, script, errors] {
        BatchView* view = s->view;
        if (!view)
            return;
        if (stopped) {
            view->Add_Message(QStringLiteral("Query cancelled."));
            view->setProgressText(QStringLiteral("Query batch cancelled."));
        } else if (script && !errors) {
            // A batch that failed before left the messages in front of these rows.
            view->showResultsTab();
            view->setProgressText(QStringLiteral("Query batch complete."));
        } else if (script) {
            view->showMessagesTab();
            view->setProgressText(QStringLiteral("Query batch complete with errors."));
        }
        view->setRunningText(QString());
        if (auto* receiver = static_cast<Receiver*>(s->receiver))
            receiver->ended();
        view->batchEnded();
    });
    const std::lock_guard lock(s->mutex);
    s->threadDone = true;
    s->changed.notify_all();
}

void work(const std::shared_ptr<RunState>& s, const BatchJob& job, DbConnection& connection)
{
    {
        const std::lock_guard lock(s->mutex);
        s->connection = &connection;
    }
    connection.setCallControl(&s->control);
    ThreadChannel channel(s);
    StatementSteps steps(channel, &connection, job.settings, s->control.stop);
    bool stopped = false;
    try {
        runStatements(s, job, steps, channel);
    } catch (const Stopped&) {
        stopped = true;
    } catch (...) {
        // Nothing above lets a failure out; should one escape, it is reported, not lost.
        channel.post([error = currentError()](BatchView& view) { view.showErrorReport(error); });
    }
    connection.setCallControl(nullptr);
    tellEnd(s, stopped, job.kind == BatchJob::Kind::Script, steps.hasErrors());
}

// Goes with the batch's work: work dropped unrun (the connection closed while it waited its
// turn) still ends the batch, as cancelled.
struct Unrun {
    std::shared_ptr<RunState> s;
    bool script = false;
    bool ran = false;
    ~Unrun()
    {
        if (!ran)
            tellEnd(s, true, script, false);
    }
};

} // namespace tsn::batch

namespace tsn {

BatchRun::BatchRun(BatchView& view, Gateway& gateway)
    : view_(view), gateway_(gateway), state_(std::make_shared<batch::RunState>()),
      receiver_(std::make_unique<batch::Receiver>(*state_, view))
{
    state_->receiver = receiver_.get();
    state_->view = &view_;
}

BatchRun::~BatchRun()
{
    // A batch that would not stop finishes on its own; what it needs it holds itself. One that
    // has already been waited for in vain is not waited for again.
    if (!gaveUpWaiting_)
        stop();
    else
        state_->requestStop();
    const std::lock_guard lock(state_->mutex);
    state_->receiver = nullptr;
    state_->view = nullptr;
    state_->control.stop = true;
    state_->changed.notify_all();
}

BatchRun::Start BatchRun::start(const BatchJob& job)
{
    if (receiver_->running())
        return Start::Running;
    // Closing the connection stops the batch first. The batch may outlive this runner.
    const std::weak_ptr<batch::RunState> weak = state_;
    std::unique_ptr<ConnectionLease> lease = gateway_.lease([weak] {
        if (const auto state = weak.lock())
            state->requestStop();
    });
    if (!lease)
        return Start::ConnectionBusy;

    if (job.kind == BatchJob::Kind::Script) {
        view_.Reset();
        view_.Add_Message(QString());
    }
    batch::RunState& s = *state_;
    {
        const std::lock_guard lock(s.mutex);
        s.control.stop = false;
        s.connection = nullptr;
        s.connectionReleased = false;
        s.threadDone = false;
        s.statement = 0;
        s.statements = 0;
        s.rows = 0;
    }
    s.control.rowsFetched = [&s](std::size_t rows) { s.rows = rows; };
    receiver_->started();
    ConnectionLease& held = *lease;
    {
        const std::lock_guard lock(s.mutex);
        s.lease = std::move(lease);
    }
    auto unrun = std::make_shared<batch::Unrun>();
    unrun->s = state_;
    unrun->script = job.kind == BatchJob::Kind::Script;
    held.run([state = state_, job, unrun](DbConnection& connection) {
        unrun->ran = true;
        batch::work(state, job, connection);
    });
    return Start::Started;
}

bool BatchRun::isRunning() const
{
    return receiver_->running();
}

void BatchRun::cancel()
{
    if (isRunning())
        state_->requestStop();
}

bool BatchRun::stop(std::chrono::milliseconds timeout)
{
    const bool stopped = state_->stopAndWait(timeout);
    gaveUpWaiting_ = !stopped;
    return stopped;
}

} // namespace tsn
