#include "dbaccess/gateway.h"

#include "dbaccess/login_command_line.h"
#include "dbaccess/shown_service.h"
#include "support/mod_functions.h"

#include <mutex>
#include <vector>

namespace tsn {
namespace {

// A driver may echo what it was given; no password, the box's or the service's own, may leave
// the gateway in a failure.
QString withoutPassword(QString text, const QString& password, const QString& service)
{
    QStringList secrets = servicePasswords(service);
    if (!password.isEmpty())
        secrets << password;
    for (const QString& secret : secrets)
        text.replace(secret, QLatin1String(kPasswordMask));
    return text;
}

// A copy that shares no memory with the original, so that wiping it leaves the original alone.
QString deepCopy(const QString& text)
{
    return QString(text.constData(), text.size());
}

} // namespace

struct LeaseState {
    std::mutex mutex;
    const ConnectionLease* lease = nullptr;
    std::function<void()> stop;
};

ConnectionLease::ConnectionLease(std::shared_ptr<LeaseState> state,
                                 std::shared_ptr<ConnectionWorker> worker)
    : state_(std::move(state)), worker_(std::move(worker))
{
}

ConnectionLease::~ConnectionLease()
{
    const std::lock_guard lock(state_->mutex);
    if (state_->lease == this) {
        state_->lease = nullptr;
        state_->stop = nullptr;
    }
}

void ConnectionLease::run(std::function<void(DbConnection& connection)> work)
{
    // The work may give the lease up, destroying this, before submit has returned.
    const std::shared_ptr<ConnectionWorker> worker = worker_;
    worker->submit(
        [work = std::move(work)](DbConnection& connection, CallControl&) { work(connection); },
        nullptr, nullptr);
}

Gateway::Gateway() : leases_(std::make_shared<LeaseState>()) {}

Gateway::~Gateway()
{
    close();
}

void Gateway::setLogin(const QString& service, const QString& user, const QString& password)
{
    service_ = service;
    user_ = user;
    password_.seal(password);
}

ConnectionWorker& Gateway::worker()
{
    if (!worker_)
        worker_ = std::make_shared<ConnectionWorker>();
    return *worker_;
}

ConnectionWorker::Work Gateway::openWork(const Dialect** dialect, QStringList* warnings) const
{
    QString password = password_.reveal();
    LoginValues values{service_, user_, deepCopy(password)};
    // The connection forgets its copies once it has opened, or failed to; this one stays for the
    // failure's description, which must not hold it.
    return [values = std::move(values), text = connectionString(), secret = std::move(password),
            dialect, warnings](DbConnection& connection, CallControl&) mutable {
        connection.setConnectionString(text, values);
        const QString service = values.service;
        values = LoginValues{};
        text = QString();
        try {
            connection.open();
            *dialect = connection.dialect();
            *warnings = connection.takeLoginWarnings();
            wipe(secret);
        } catch (...) {
            const AppError error = currentError();
            const QString description = withoutPassword(error.description(), secret, service);
            wipe(secret);
            throw AppError(error.number(), error.source(), description);
        }
    };
}

DbRequest Gateway::requestOpen(QObject* receiver, std::function<void(const LoginOutcome&)> done)
{
    if (open_) {
        // The answer comes as every other does: after the caller has gone on.
        return worker().submit(
            [](DbConnection&, CallControl&) {}, receiver,
            [done = std::move(done)](const WorkOutcome&) { done(std::nullopt); });
    }
    // Each open has a thread of its own, so that a driver that never answers holds only it.
    close();
    auto dialect = std::make_shared<const Dialect*>(nullptr);
    auto warnings = std::make_shared<QStringList>();
    return worker().submit(
        openWork(dialect.get(), warnings.get()), receiver,
        [this, dialect, warnings, done = std::move(done)](const WorkOutcome& outcome) {
            open_ = !outcome;
            dialect_ = *dialect;
            loginWarnings_ = *warnings;
            done(outcome);
        });
}

LoginOutcome Gateway::open()
{
    if (open_)
        return std::nullopt;
    close();
    const Dialect* dialect = nullptr;
    QStringList warnings;
    const LoginOutcome outcome = worker().call(openWork(&dialect, &warnings));
    open_ = !outcome;
    dialect_ = dialect;
    loginWarnings_ = warnings;
    return outcome;
}

namespace {

// The outcome traced, and a failure given the gateway's source.
WorkOutcome tracedOutcome(const WorkOutcome& outcome)
{
    modFunctions::Write_Trace(outcome ? QStringLiteral("<FAILURE>") : QStringLiteral("<SUCCESS>"));
    if (!outcome)
        return std::nullopt;
    AppError error = *outcome;
    error.addSource("modDatabase.Get_Recordset");
    return error;
}

AppError queryRunning()
{
    return AppError(kErrDataAccess, QStringLiteral("Tessellon.Connection"),
                    QStringLiteral("A query is running."));
}

} // namespace

DbRequest Gateway::requestRecordset(const QString& sql, long limit, QObject* receiver,
                                    RowsDone done)
{
    modFunctions::Write_Trace(sql);
    if (inUse()) {
        // Not queued behind a batch that may run for hours: the caller hears it at once.
        return worker().answer(queryRunning(), receiver,
                               [done = std::move(done)](const WorkOutcome& outcome) {
                                   done(nullptr, tracedOutcome(outcome));
                               });
    }
    auto rows = std::make_shared<std::shared_ptr<Recordset>>();
    return worker().submit(
        [rows, sql, limit](DbConnection& connection, CallControl&) {
            *rows = connection.openRecordset(sql, limit > 0 ? limit : 0);
        },
        receiver,
        [rows, done = std::move(done)](const WorkOutcome& outcome) {
            const WorkOutcome failure = tracedOutcome(outcome);
            done(failure ? nullptr : *rows, failure);
        });
}

std::unique_ptr<Recordset> Gateway::recordset(const QString& sql, long limit)
{
    modFunctions::Write_Trace(sql);
    std::unique_ptr<Recordset> rows;
    const WorkOutcome failure = tracedOutcome(
        inUse() ? queryRunning() : worker().call([&](DbConnection& connection, CallControl&) {
            rows = connection.openRecordset(sql, limit > 0 ? limit : 0);
        }));
    if (failure)
        throw *failure;
    return rows;
}

DbRequest Gateway::requestExecute(const QString& sql, QObject* receiver,
                                  ConnectionWorker::Done done)
{
    return worker().submit(
        [sql](DbConnection& connection, CallControl&) { connection.execute(sql); }, receiver,
        std::move(done));
}

WorkOutcome Gateway::execute(const QString& sql)
{
    return worker().call([&](DbConnection& connection, CallControl&) { connection.execute(sql); });
}

void Gateway::close()
{
    std::function<void()> stop;
    {
        const std::lock_guard lock(leases_->mutex);
        if (leases_->lease)
            stop = leases_->stop;
    }
    if (stop)
        stop();
    // The batch gives its lease up when it has stopped, to the state it had it from; the next
    // connection starts free.
    leases_ = std::make_shared<LeaseState>();
    open_ = false;
    dialect_ = nullptr;
    loginWarnings_.clear();
    if (worker_)
        worker_->letGo();
    worker_.reset();
}

bool Gateway::busy() const
{
    return worker_ && worker_->busy();
}

std::unique_ptr<ConnectionLease> Gateway::lease(std::function<void()> stop)
{
    const std::lock_guard lock(leases_->mutex);
    if (leases_->lease)
        return nullptr;
    // Without a connection the batch runs all the same, and each statement fails as closed.
    worker();
    std::unique_ptr<ConnectionLease> lease(new ConnectionLease(leases_, worker_));
    leases_->lease = lease.get();
    leases_->stop = std::move(stop);
    return lease;
}

bool Gateway::inUse() const
{
    const std::lock_guard lock(leases_->mutex);
    return leases_->lease != nullptr;
}

QString Gateway::connectionString() const
{
    QString password = password_.reveal();
    QString text = modDatabase::Build_Connection_String(service_, user_, password);
    wipe(password);
    return text;
}

} // namespace tsn

namespace modDatabase {
namespace {

// Only the window's thread changes or reads the list.
std::vector<tsn::Gateway*>& currentGateways()
{
    static std::vector<tsn::Gateway*> gateways;
    return gateways;
}

} // namespace

tsn::Gateway& gateway()
{
    static tsn::Gateway processGateway;
    const std::vector<tsn::Gateway*>& current = currentGateways();
    return current.empty() ? processGateway : *current.back();
}

void addCurrentGateway(tsn::Gateway* gateway)
{
    currentGateways().push_back(gateway);
}

void removeCurrentGateway(tsn::Gateway* gateway)
{
    std::erase(currentGateways(), gateway);
}

QString Build_Connection_String(const QString& service, const QString& user,
                                const QString& password)
{
    // One allocation, filled in place: intermediate strings would leave copies of the password
    // behind in freed memory.
    const QLatin1String parts[] = {QLatin1String("Provider=MSDAORA.1;Data Source="),
                                   QLatin1String(";Password="), QLatin1String(";User ID=")};
    QString text;
    text.reserve(parts[0].size() + service.size() + parts[1].size() + password.size() +
                 parts[2].size() + user.size());
    text += parts[0];
    text += service;
    text += parts[1];
    text += password;
    text += parts[2];
    text += user;
    return text;
}

void Set_Connection_String(const QString& service, const QString& user, const QString& password)
{
    gateway().setLogin(service, user, password);
}

bool Open_Connection()
{
    return !gateway().open();
}

std::unique_ptr<tsn::Recordset> Get_Recordset(const QString& sql, long limit)
{
    return gateway().recordset(sql, limit);
}

void Close_Connection()
{
    gateway().close();
}

const tsn::DbConnection* connection()
{
    return gateway().connection();
}

const tsn::Dialect* dialect()
{
    return gateway().dialect();
}

bool In_Use()
{
    return gateway().inUse();
}

bool isOpen()
{
    return gateway().isOpen();
}

QString storedConnectionString()
{
    return gateway().connectionString();
}

} // namespace modDatabase
