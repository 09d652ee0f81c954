#include "dbaccess/db_connection.h"

#include "dbaccess/backends.h"
#include "dbaccess/secret_text.h"
#include "support/app_error.h"

#include <utility>

namespace tsn {

DbConnection::~DbConnection()
{
    close();
}

void DbConnection::setConnectionString(const QString& text, const LoginValues& values)
{
    connectionString_ = text;
    login_ = values;
}

ConnectionState DbConnection::state() const
{
    return backend_ && backend_->isOpen() ? ConnectionState::Open : ConnectionState::Closed;
}

void DbConnection::open()
{
    if (state() == ConnectionState::Open)
        throw AppError(kErrDataAccess, QStringLiteral("Tessellon.Connection"),
                       QStringLiteral("Operation is not allowed when the object is open."));
    replaceBackend(nullptr);
    // The password serves this one open: the gateway keeps it sealed for the next.
    struct Forget {
        DbConnection& c;
        ~Forget()
        {
            wipe(c.connectionString_);
            wipe(c.login_.password);
        }
    } forget{*this};
    replaceBackend(openBackend(login_));
}

void DbConnection::replaceBackend(std::unique_ptr<BackendConnection> backend)
{
    // No interrupt may reach the backend while it goes: the one under way ends first.
    std::thread interrupter;
    {
        const std::lock_guard lock(interruptMutex_);
        replacing_ = true;
        interrupter = std::move(interrupter_);
    }
    if (interrupter.joinable())
        interrupter.join();
    std::unique_ptr<BackendConnection> old;
    {
        const std::lock_guard lock(interruptMutex_);
        old = std::exchange(backend_, std::move(backend));
        replacing_ = false;
    }
    // Closing may wait on the network: never while holding the mutex interrupt() takes.
    if (old)
        old->close();
}

BackendConnection& DbConnection::openBackendOrThrow()
{
    if (state() != ConnectionState::Open)
        throw AppError(kErrDataAccess, QStringLiteral("Tessellon.Connection"),
                       QStringLiteral("Operation is not allowed when the object is closed."));
    return *backend_;
}

void DbConnection::execute(const QString& sql)
{
    openBackendOrThrow().execute(sql);
}

std::unique_ptr<Recordset> DbConnection::openRecordset(const QString& sql, long maxRecords)
{
    return openBackendOrThrow().openRecordset(sql, maxRecords);
}

void DbConnection::setCallControl(CallControl* control)
{
    if (backend_)
        backend_->setCallControl(control);
}

void DbConnection::interrupt()
{
    const std::lock_guard lock(interruptMutex_);
    if (!backend_ || replacing_ || interrupting_)
        return;
    // The last one has ended, or is just returning.
    if (interrupter_.joinable())
        interrupter_.join();
    interrupting_ = true;
    // Asking a server to cancel may itself wait on it (PostgreSQL's driver opens a connection of
    // its own for it): never on the caller's thread, which may be the window's.
    BackendConnection* backend = backend_.get();
    interrupter_ = std::thread([this, backend] {
        backend->interrupt();
        const std::lock_guard lock(interruptMutex_);
        interrupting_ = false;
    });
}

void DbConnection::close()
{
    replaceBackend(nullptr);
}

} // namespace tsn
