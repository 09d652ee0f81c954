#include "dbaccess/gateway.h"

#include "dbaccess/app_error.h"
#include "platform/application.h"
#include "platform/platform.h"
#include "shell/mod_functions.h"

#include <QApplication>

#include <mutex>

namespace modDatabase {
namespace {

struct GatewayState {
    std::shared_ptr<tsn::DbConnection> connection;
    QString connectionString;
    tsn::LoginValues login;
    // The lease is given up on the batch's thread.
    std::mutex leaseMutex;
    const Lease* lease = nullptr;
    std::function<void()> stopLease;
};

GatewayState& gateway()
{
    static GatewayState state;
    return state;
}

// A driver may echo what it was given; the password must never reach a message.
QString withoutPassword(QString text, const QString& password)
{
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("********"));
    return text;
}

void showConnectionProblem(const tsn::AppError& error)
{
    tsn::MessageRequest request;
    request.title = tsn::application::title();
    request.text = QStringLiteral("Database connection problem encountered.  Please review your "
                                  "SQLNet/Net8 service name and login credentials.");
    request.icon = tsn::MsgIcon::Exclamation;
    request.buttons = tsn::MsgButtons::Ok;
    request.details = withoutPassword(error.description(), gateway().login.password);
    tsn::Platform::current().messages().show(QApplication::activeWindow(), request);
}

} // namespace

QString Build_Connection_String(const QString& service, const QString& user,
                                const QString& password)
{
    return QStringLiteral("Provider=MSDAORA.1;Data Source=") + service +
           QStringLiteral(";Password=") + password + QStringLiteral(";User ID=") + user;
}

void Set_Connection_String(const QString& service, const QString& user, const QString& password)
{
    GatewayState& g = gateway();
    g.connectionString = Build_Connection_String(service, user, password);
    g.login = tsn::LoginValues{service, user, password};
}

bool Open_Connection()
{
    GatewayState& g = gateway();
    try {
        if (!g.connection)
            g.connection = std::make_shared<tsn::DbConnection>();
        if (g.connection->state() == tsn::ConnectionState::Open)
            return true;
        g.connection->setConnectionString(g.connectionString, g.login);
        g.connection->open();
        return true;
    } catch (...) {
        showConnectionProblem(tsn::currentError());
        return false;
    }
}

std::unique_ptr<tsn::Recordset> Get_Recordset(const QString& sql, long limit)
{
    modFunctions::Write_Trace(sql);
    try {
        tsn::DbConnection* c = gateway().connection.get();
        if (!c)
            throw tsn::AppError(
                tsn::kErrDataAccess, QStringLiteral("Tessellon.Connection"),
                QStringLiteral("Operation is not allowed when the object is closed."));
        // Callers look first; this only keeps a second thread off the connection.
        if (In_Use())
            throw tsn::AppError(tsn::kErrDataAccess, QStringLiteral("Tessellon.Connection"),
                                QStringLiteral("A query is running."));
        auto rs = c->openRecordset(sql, limit > 0 ? limit : 0);
        modFunctions::Write_Trace(QStringLiteral("<SUCCESS>"));
        return rs;
    } catch (...) {
        modFunctions::Write_Trace(QStringLiteral("<FAILURE>"));
        tsn::rethrowWithSource("modDatabase.Get_Recordset");
    }
}

void Close_Connection()
{
    GatewayState& g = gateway();
    std::function<void()> stop;
    {
        const std::lock_guard lock(g.leaseMutex);
        if (g.lease)
            stop = g.stopLease;
    }
    if (stop)
        stop();
    try {
        // A batch that would not stop keeps the object; its lease closes it.
        if (g.connection && !In_Use())
            g.connection->close();
    } catch (...) {
        // Closing never reports; the object is released all the same.
    }
    g.connection.reset();
}

Lease::Lease(std::shared_ptr<tsn::DbConnection> connection) : connection_(std::move(connection)) {}

Lease::~Lease()
{
    GatewayState& g = gateway();
    const std::lock_guard lock(g.leaseMutex);
    if (g.lease == this) {
        g.lease = nullptr;
        g.stopLease = nullptr;
    }
}

std::unique_ptr<Lease> Lease_Connection(std::function<void()> stop)
{
    GatewayState& g = gateway();
    const std::lock_guard lock(g.leaseMutex);
    if (g.lease)
        return nullptr;
    std::unique_ptr<Lease> lease(new Lease(g.connection));
    g.lease = lease.get();
    g.stopLease = std::move(stop);
    return lease;
}

bool In_Use()
{
    GatewayState& g = gateway();
    const std::lock_guard lock(g.leaseMutex);
    return g.lease != nullptr;
}

tsn::DbConnection* connection()
{
    return gateway().connection.get();
}

bool isOpen()
{
    const tsn::DbConnection* c = connection();
    return c && c->state() == tsn::ConnectionState::Open;
}

QString storedConnectionString()
{
    return gateway().connectionString;
}

} // namespace modDatabase
