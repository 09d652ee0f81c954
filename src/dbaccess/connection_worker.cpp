#include "dbaccess/connection_worker.h"

#include <QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace tsn {
namespace worker_detail {

// Made, handed back and dropped on the application's thread; the worker's thread only runs the
// work, so whatever `done` holds is never destroyed there.
struct Request {
    ConnectionWorker::Work work;
    ConnectionWorker::Done done;
    QPointer<QObject> receiver;
    std::weak_ptr<Core> core;
    std::atomic<bool> cancelled{false};
    // Handed back or given up; on the application's thread only.
    bool ended = false;
};

struct Core {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Request>> queue;
    std::shared_ptr<Request> running;
    bool lettingGo = false;

    // The worker's thread alone calls into the connection, but for interrupt(), which is asked
    // for only while a request runs.
    DbConnection connection;
    CallControl control;

    void interruptRunning()
    {
        control.stop = true;
        connection.interrupt();
    }
};

namespace {

// The workers let go whose threads still run, for the end of the process. A worker's thread
// ends only once it has been let go.
struct Threads {
    std::mutex mutex;
    std::condition_variable ended;
    int lettingGo = 0;
};

Threads& threads()
{
    // Never destroyed: a thread the driver still holds may end after the process's statics.
    static auto* all = new Threads;
    return *all;
}

void handBack(const std::shared_ptr<Request>& request, const WorkOutcome& outcome)
{
    request->ended = true;
    request->work = nullptr;
    ConnectionWorker::Done done = std::move(request->done);
    if (request->cancelled || !request->receiver || !done)
        return;
    const std::shared_ptr<Core> core = request->core.lock();
    if (!core)
        return;
    {
        const std::lock_guard lock(core->mutex);
        if (core->lettingGo)
            return;
    }
    done(outcome);
}

// Every end goes to the application's thread, also one nobody waits for any more, so that the
// request is dropped there.
void post(std::shared_ptr<Request> request, WorkOutcome outcome)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [request = std::move(request), outcome = std::move(outcome)] {
            handBack(request, outcome);
        },
        Qt::QueuedConnection);
}

WorkOutcome runWork(Core& core, Request& request)
{
    core.connection.setCallControl(&core.control);
    try {
        request.work(core.connection, core.control);
        core.connection.setCallControl(nullptr);
        return std::nullopt;
    } catch (...) {
        core.connection.setCallControl(nullptr);
        return currentError();
    }
}

void serve(const std::shared_ptr<Core>& core)
{
    for (;;) {
        std::shared_ptr<Request> request;
        {
            std::unique_lock lock(core->mutex);
            core->wake.wait(lock, [&] { return core->lettingGo || !core->queue.empty(); });
            if (core->lettingGo)
                break;
            request = std::move(core->queue.front());
            core->queue.pop_front();
            core->running = request;
            core->control.stop = false;
        }
        WorkOutcome outcome = runWork(*core, *request);
        {
            const std::lock_guard lock(core->mutex);
            core->running.reset();
        }
        post(std::move(request), std::move(outcome));
    }
    // The driver may take its time over closing; nobody waits for it.
    core->connection.close();
}

void startThread(std::shared_ptr<Core> core)
{
    std::thread([core = std::move(core)]() mutable {
        serve(core);
        core.reset();
        Threads& all = threads();
        const std::lock_guard lock(all.mutex);
        --all.lettingGo;
        all.ended.notify_all();
    }).detach();
}

} // namespace
} // namespace worker_detail

using worker_detail::Core;
using worker_detail::Request;

DbRequest::DbRequest(std::shared_ptr<Request> request) : request_(std::move(request)) {}

void DbRequest::cancel()
{
    if (!request_ || request_->ended)
        return;
    request_->cancelled = true;
    const std::shared_ptr<Core> core = request_->core.lock();
    if (!core)
        return;
    std::shared_ptr<Request> dropped;
    const std::lock_guard lock(core->mutex);
    if (core->running == request_) {
        core->interruptRunning();
        return;
    }
    for (auto it = core->queue.begin(); it != core->queue.end(); ++it) {
        if (*it == request_) {
            dropped = std::move(*it);
            core->queue.erase(it);
            break;
        }
    }
    request_->ended = true;
}

bool DbRequest::pending() const
{
    return request_ && !request_->ended && !request_->cancelled;
}

ConnectionWorker::ConnectionWorker() : core_(std::make_shared<Core>())
{
    worker_detail::startThread(core_);
}

ConnectionWorker::~ConnectionWorker()
{
    letGo();
}

DbRequest ConnectionWorker::submit(Work work, QObject* receiver, Done done)
{
    auto request = std::make_shared<Request>();
    request->work = std::move(work);
    request->done = std::move(done);
    request->receiver = receiver;
    request->core = core_;
    {
        const std::lock_guard lock(core_->mutex);
        if (core_->lettingGo) {
            request->ended = true;
            return DbRequest(request);
        }
        core_->queue.push_back(request);
    }
    core_->wake.notify_one();
    return DbRequest(request);
}

DbRequest ConnectionWorker::answer(const WorkOutcome& outcome, QObject* receiver, Done done)
{
    auto request = std::make_shared<Request>();
    request->done = std::move(done);
    request->receiver = receiver;
    request->core = core_;
    worker_detail::post(request, outcome);
    return DbRequest(request);
}

WorkOutcome ConnectionWorker::call(Work work)
{
    // Owned by the work, so that work dropped unrun breaks the promise rather than leaving the
    // caller waiting.
    auto promise = std::make_shared<std::promise<WorkOutcome>>();
    std::future<WorkOutcome> answer = promise->get_future();
    auto request = std::make_shared<Request>();
    request->core = core_;
    request->work = [promise = std::move(promise), work = std::move(work)](DbConnection& c,
                                                                           CallControl& control) {
        try {
            work(c, control);
            promise->set_value(std::nullopt);
        } catch (...) {
            promise->set_value(currentError());
        }
    };
    {
        const std::lock_guard lock(core_->mutex);
        if (!core_->lettingGo)
            core_->queue.push_back(request);
    }
    request.reset();
    core_->wake.notify_one();
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return closedConnection();
    }
}

void ConnectionWorker::letGo()
{
    std::deque<std::shared_ptr<Request>> dropped;
    {
        const std::lock_guard lock(core_->mutex);
        if (core_->lettingGo)
            return;
        core_->lettingGo = true;
        {
            const std::lock_guard count(worker_detail::threads().mutex);
            ++worker_detail::threads().lettingGo;
        }
        dropped.swap(core_->queue);
        if (core_->running) {
            core_->running->cancelled = true;
            core_->interruptRunning();
        }
    }
    core_->wake.notify_one();
    for (const std::shared_ptr<Request>& request : dropped)
        request->ended = true;
}

bool ConnectionWorker::busy() const
{
    const std::lock_guard lock(core_->mutex);
    return !core_->lettingGo && (core_->running || !core_->queue.empty());
}

const DbConnection* ConnectionWorker::connection() const
{
    return &core_->connection;
}

bool ConnectionWorker::waitForEnded(std::chrono::milliseconds timeout)
{
    worker_detail::Threads& all = worker_detail::threads();
    std::unique_lock lock(all.mutex);
    return all.ended.wait_for(lock, timeout, [&] { return all.lettingGo == 0; });
}

} // namespace tsn
