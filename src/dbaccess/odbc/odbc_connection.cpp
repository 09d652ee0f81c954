#include "dbaccess/odbc/odbc_connection.h"

#include "dbaccess/dialect.h"
#include "dbaccess/odbc/odbc_api.h"
#include "dbaccess/odbc/odbc_connection_string.h"
#include "dbaccess/odbc/odbc_fetch.h"
#include "dbaccess/odbc/psqlodbc_cursor.h"
#include "dbaccess/secret_text.h"

#include <langinfo.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace tsn {
namespace {

using odbc::Handle;

// Long enough for a server across the world, short enough that a wrong host does not look like
// a hung program.
constexpr SQLUINTEGER kLoginTimeoutSeconds = 20;

bool localeIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

class OdbcConnection final : public BackendConnection, public odbc::FetchProbe {
public:
    OdbcConnection(Handle environment, Handle connection, const QString& password,
                   bool psqlOdbcCursor, QStringList loginWarnings)
        : environment_(std::move(environment)), connection_(std::move(connection)),
          password_(password), psqlOdbcCursor_(psqlOdbcCursor),
          loginWarnings_(std::move(loginWarnings))
    {
        SQLWCHAR name[256] = {};
        SQLSMALLINT length = 0;
        if (SQL_SUCCEEDED(
                SQLGetInfoW(connection_.get(), SQL_DBMS_NAME, name, sizeof name, &length)))
            dbmsName_ = odbc::fromWide(name, -1);
        dialect_ = &dialectForDbmsName(dbmsName_);
        SQLUINTEGER extensions = 0;
        if (SQL_SUCCEEDED(SQLGetInfoW(connection_.get(), SQL_GETDATA_EXTENSIONS, &extensions,
                                      sizeof extensions, nullptr)))
            settings_.getDataExtensions = extensions;
        settings_.oracleNumbers = dialect_ == &oracleDialect();
        settings_.decimalSizesAreLimits = dialect_ != &postgresDialect();
        // SQLite's driver has no wide functions, and the driver manager narrows wide text for
        // it to Latin-1; it reads and writes UTF-8 through the narrow ones.
        narrowUtf8_ = dialect_ == &sqliteDialect();
        settings_.narrowUtf8 = narrowUtf8_;
        settings_.sizesAreLimits = dialect_ != &sqliteDialect();
        settings_.sqliteAffinity = dialect_ == &sqliteDialect();
    }

    ~OdbcConnection() override { close(); }

    bool isOpen() const override { return open_; }
    const Dialect& dialect() const override { return *dialect_; }

    void setCallControl(CallControl* control) override { control_ = control; }

    void interrupt() override
    {
        const std::lock_guard lock(cancelMutex_);
        if (cancelling_)
            return;
        SQLHSTMT statement = nullptr;
        std::uint64_t serial = 0;
        {
            const std::lock_guard running(runningMutex_);
            statement = running_;
            serial = runningSerial_;
        }
        if (!statement)
            return;
        // The last one has ended, or is just returning.
        if (canceller_.joinable())
            canceller_.join();
        cancelling_ = true;
        // SQLCancel may wait on the server (psqlODBC's opens a connection of its own for it):
        // never on the caller's thread, which may be the window's. It cancels the statement that
        // ran when it was asked for, and only while that one runs.
        canceller_ = std::thread([this, statement, serial] {
            {
                const std::lock_guard running(runningMutex_);
                if (running_ == statement && runningSerial_ == serial)
                    SQLCancel(statement);
            }
            const std::lock_guard done(cancelMutex_);
            cancelling_ = false;
        });
    }

    void execute(const QString& sql) override
    {
        Handle statement = newStatement();
        const Running running(*this, statement);
        runAll(statement, sql);
    }

    QStringList executeWithOutputs(const QString& sql, int outputs) override
    {
        Handle statement = newStatement();
        const Running running(*this, statement);
        // The longest text a PL/SQL VARCHAR2 holds.
        constexpr SQLULEN kChars = 32767;
        constexpr SQLLEN kBytes = (kChars + 1) * sizeof(SQLWCHAR);
        std::vector<std::vector<SQLWCHAR>> values(static_cast<std::size_t>(std::max(outputs, 0)),
                                                  std::vector<SQLWCHAR>(kChars + 1));
        std::vector<SQLLEN> lengths(values.size(), 0);
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!SQL_SUCCEEDED(SQLBindParameter(statement.get(), static_cast<SQLUSMALLINT>(i + 1),
                                                SQL_PARAM_OUTPUT, SQL_C_WCHAR, SQL_WVARCHAR, kChars,
                                                0, values[i].data(), kBytes, &lengths[i])))
                fail(statement);
        runAll(statement, sql);
        QStringList texts;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const SQLLEN length = lengths[i];
            texts << (length == SQL_NULL_DATA || length < 0
                          ? QString()
                          : odbc::fromWide(values[i].data(),
                                           std::min<SQLLEN>(length, kBytes - 2) /
                                               static_cast<SQLLEN>(sizeof(SQLWCHAR))));
        }
        return texts;
    }

    QStringList takeServerMessages() override { return std::exchange(messages_, {}); }
    QStringList takeLoginWarnings() override
    {
        // What the session's preparation made the server say belongs to the login.
        loginWarnings_ << takeServerMessages();
        return std::exchange(loginWarnings_, {});
    }

    std::unique_ptr<Recordset> openRecordset(const QString& sql, long maxRecords) override
    {
        Handle statement = newStatement();
        const Running running(*this, statement);
        // The driver may fetch fewer rows for it; the reader stops at the limit all the same.
        if (maxRecords > 0)
            SQLSetStmtAttr(statement.get(), SQL_ATTR_MAX_ROWS,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(maxRecords)), 0);
        const SQLRETURN rc = run(statement, sql);
        if (rc == SQL_NO_DATA) // a searched UPDATE or DELETE that met no row
            return std::make_unique<Recordset>(std::vector<QString>(), RowBuffer(0));
        if (!SQL_SUCCEEDED(rc))
            fail(statement);
        noteInfo(statement, rc);
        odbc::FetchSettings settings = settings_;
        settings.infoGiven = [this](const Handle& s) { noteInfo(s, SQL_SUCCESS_WITH_INFO); };
        settings.textAsUtf8 = dialect_ == &postgresDialect() && localeIsUtf8();
        if (control_)
            settings.blockRead = [this](std::size_t rows) {
                throwIfStopped();
                if (control_->rowsFetched)
                    control_->rowsFetched(rows);
            };
        return odbc::fetchRecordset(
            statement, settings, maxRecords, [this](const Handle& s) { fail(s); }, &lastPath_);
    }

    void hideGetDataExtensions(SQLUINTEGER bits) override { settings_.getDataExtensions &= ~bits; }
    SQLUINTEGER getDataExtensions() const override { return settings_.getDataExtensions; }
    odbc::FetchPath lastFetchPath() const override { return lastPath_; }

    void close() override
    {
        if (canceller_.joinable())
            canceller_.join();
        if (open_)
            SQLDisconnect(connection_.get());
        open_ = false;
        connection_.reset();
        environment_.reset();
    }

private:
    // While it lives, interrupt() cancels this statement. Made after the statement's handle, so
    // it is gone before the handle is freed.
    class Running {
    public:
        Running(OdbcConnection& owner, const Handle& statement) : owner_(owner)
        {
            {
                const std::lock_guard lock(owner_.runningMutex_);
                owner_.running_ = statement.get();
                ++owner_.runningSerial_;
            }
            // A stop that came before the statement was known here would be missed.
            owner_.throwIfStopped();
        }
        ~Running()
        {
            const std::lock_guard lock(owner_.runningMutex_);
            owner_.running_ = nullptr;
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        OdbcConnection& owner_;
    };

    void throwIfStopped() const
    {
        if (control_ && control_->stop.load())
            throw AppError(kErrDataAccess, QStringLiteral("ODBC"),
                           QStringLiteral("Operation canceled"));
    }

    Handle newStatement() const
    {
        if (!open_)
            throw AppError(kErrDataAccess, QStringLiteral("ODBC"),
                           QStringLiteral("Operation is not allowed when the object is closed."));
        return Handle(SQL_HANDLE_STMT, connection_.get());
    }

    SQLRETURN run(const Handle& statement, const QString& text) const
    {
        const QString sql = psqlOdbcCursor_ ? odbc::withoutCursorWhereRefused(text) : text;
        if (!narrowUtf8_)
            return SQLExecDirectW(statement.get(), odbc::wide(sql), SQL_NTS);
        QByteArray utf8 = sql.toUtf8();
        return SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR*>(utf8.data()),
                             static_cast<SQLINTEGER>(utf8.size()));
    }

    // Every result of the text in turn, so that a failure further on is reported too; the rows
    // of any query among them are dropped.
    void runAll(const Handle& statement, const QString& sql)
    {
        SQLRETURN rc = run(statement, sql);
        while (rc != SQL_NO_DATA) {
            if (!SQL_SUCCEEDED(rc))
                fail(statement);
            noteInfo(statement, rc);
            rc = SQLMoreResults(statement.get());
        }
    }

    // A success with information: what the server said is kept for the caller; a unit stored
    // with compilation errors is a failure.
    void noteInfo(const Handle& statement, SQLRETURN rc)
    {
        if (rc != SQL_SUCCESS_WITH_INFO)
            return;
        const std::vector<odbc::DiagRecord> records = odbc::diagnostics(statement, narrowUtf8_);
        const QStringList said = odbc::serverMessages(records);
        if (odbc::compiledWithErrors(records))
            throw AppError(kErrRejected, QStringLiteral("ODBC"), odbc::joinMessages(said));
        messages_ << said;
    }

    bool connectionDead() const
    {
        SQLUINTEGER dead = SQL_CD_FALSE;
        return SQL_SUCCEEDED(SQLGetConnectAttrW(connection_.get(), SQL_ATTR_CONNECTION_DEAD, &dead,
                                                0, nullptr)) &&
               dead == SQL_CD_TRUE;
    }

    [[noreturn]] void fail(const Handle& statement) const
    {
        std::vector<odbc::DiagRecord> records = odbc::diagnostics(statement, narrowUtf8_);
        if (records.empty())
            records = odbc::diagnostics(connection_, narrowUtf8_);
        QString password = password_.reveal();
        AppError error = odbc::makeError(
            records, odbc::Phase::Statement, connectionDead(), password,
            QStringLiteral("The ODBC driver reported a failure without a message."));
        wipe(password);
        throw error;
    }

    Handle environment_;
    Handle connection_;
    SealedText password_; // only to keep it out of every message
    QString dbmsName_;
    const Dialect* dialect_ = nullptr;
    odbc::FetchSettings settings_;
    odbc::FetchPath lastPath_ = odbc::FetchPath::RowArray;
    bool narrowUtf8_ = false;
    bool psqlOdbcCursor_ = false; // psqlODBC wraps queries in DECLARE CURSOR
    bool open_ = true;
    CallControl* control_ = nullptr;
    QStringList messages_;      // what the server said, until taken
    QStringList loginWarnings_; // what it said at the login, until taken
    std::mutex runningMutex_;
    SQLHSTMT running_ = nullptr;
    // Counts the statements run, so that a cancel asked for one never reaches the next.
    std::uint64_t runningSerial_ = 0;
    // The thread of the cancel under way; a second is not started while it runs.
    std::mutex cancelMutex_;
    std::thread canceller_;
    bool cancelling_ = false;
};

} // namespace

std::unique_ptr<BackendConnection> openOdbc(const LoginValues& login)
{
    Handle environment = odbc::newEnvironment();
    QStringList sources, drivers;
    if (odbc::serviceKind(login.service, {}) != odbc::ServiceKind::ConnectionString) {
        sources = odbc::dataSources(environment);
        drivers = odbc::installedDrivers(environment);
    }
    // The driver and its cursor settings are read from the string without its password, so that
    // parsing it leaves no copy of the password behind.
    LoginValues withoutPassword = login;
    withoutPassword.password = QString();
    const QString plain = odbc::connectionString(withoutPassword, sources, drivers);
    const odbc::DriverReached reached = odbc::driverReached(plain);
    odbc::CredentialRules rules;
    rules.driver = odbc::driverKind(reached.library);
    rules.dataSourceSetsPqopt =
        std::any_of(reached.dataSource.begin(), reached.dataSource.end(), [](const auto& setting) {
            return setting.first.compare(QLatin1String("pqopt"), Qt::CaseInsensitive) == 0;
        });
    const bool psqlOdbc = rules.driver == odbc::DriverKind::PsqlOdbc;
    const bool cursor = psqlOdbc && odbc::psqlOdbcUsesCursor(plain, reached.dataSource);
    const QString extra =
        psqlOdbc ? odbc::psqlOdbcCursorSettings(plain, reached.dataSource) : QString();
    QString text = odbc::connectionString(login, sources, drivers, extra, rules);

    Handle connection(SQL_HANDLE_DBC, environment.get());
    SQLSetConnectAttrW(connection.get(), SQL_ATTR_LOGIN_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(kLoginTimeoutSeconds)), 0);
    const SQLRETURN rc = SQLDriverConnectW(connection.get(), nullptr, odbc::wide(text), SQL_NTS,
                                           nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // It holds the password; the driver has taken what it needs.
    wipe(text);
    if (!SQL_SUCCEEDED(rc))
        throw odbc::makeError(odbc::diagnostics(connection), odbc::Phase::Connect, false,
                              login.password,
                              QStringLiteral("The ODBC driver refused the connection without "
                                             "saying why."));

    // A login that warns (a password about to expire) has still succeeded.
    QStringList warnings;
    if (rc == SQL_SUCCESS_WITH_INFO)
        for (QString warning : odbc::serverMessages(odbc::diagnostics(connection))) {
            if (!login.password.isEmpty())
                warning.replace(login.password, QStringLiteral("********"));
            warnings << warning;
        }
    auto backend = std::make_unique<OdbcConnection>(std::move(environment), std::move(connection),
                                                    login.password, cursor, std::move(warnings));
    try {
        backend->dialect().prepareSession(*backend);
    } catch (const AppError& e) {
        throw AppError(kErrDataAccess, QStringLiteral("ODBC"),
                       QStringLiteral("The session cannot be prepared: ") + e.description());
    }
    return backend;
}

} // namespace tsn

tsn::odbc::FetchProbe* tsn::odbc::fetchProbe(BackendConnection& connection)
{
    return dynamic_cast<OdbcConnection*>(&connection);
}
