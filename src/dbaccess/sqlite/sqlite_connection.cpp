#include "dbaccess/sqlite/sqlite_connection.h"

#include "dbaccess/dialect.h"
#include "dbaccess/sqlite/sqlite_dictionary.h"
#include "dbaccess/value_text.h"
#include "support/app_error.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <climits>

namespace tsn {
namespace {

const QString kSource = QStringLiteral("SQLite");

// Short: the program blocks while it waits, and a lock held elsewhere rarely ends in time.
constexpr int kBusyTimeoutMs = 250;
// How often (in virtual machine steps) a running statement looks at its stop flag, and how often
// (in rows) a fetch reports its count.
constexpr int kStopCheckSteps = 1000;
constexpr std::size_t kProgressRows = 4096;

// What SQLite refuses about the statement itself counts as a rejection by the database; the rest
// (locks, I/O, a damaged file, memory) is a failure of the data access.
bool isRejection(int code)
{
    switch (code & 0xff) {
    case SQLITE_ERROR:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

bool namesDateType(const char* declaredType)
{
    if (!declaredType)
        return false;
    const QByteArray type = QByteArray(declaredType).toUpper();
    return type.contains("DATE") || type.contains("TIMESTAMP");
}

class SqliteConnection final : public BackendConnection {
public:
    explicit SqliteConnection(sqlite3* db) : db_(db)
    {
        // sqlite3_interrupt alone can miss a statement that starts just after it; the flag
        // cannot be missed.
        if (db_)
            sqlite3_progress_handler(db_, kStopCheckSteps, &SqliteConnection::stopRequested, this);
    }
    ~SqliteConnection() override { close(); }

    void setCallControl(CallControl* control) override { control_ = control; }
    void interrupt() override
    {
        if (db_)
            sqlite3_interrupt(db_);
    }

    bool isOpen() const override { return db_ != nullptr; }
    const Dialect& dialect() const override { return sqliteDialect(); }

    void execute(const QString& sql) override
    {
        sqlite3* db = handle();
        const QByteArray text = sql.toUtf8();
        const char* tail = text.constData();
        const char* const end = tail + text.size();
        while (tail < end) {
            Statement statement = prepare(db, tail, end);
            if (!statement)
                break;
            int rc;
            while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE)
                fail(rc);
        }
    }

    std::unique_ptr<Recordset> openRecordset(const QString& sql, long maxRecords) override
    {
        sqlite3* db = handle();
        const QByteArray text = sql.toUtf8();
        const char* tail = text.constData();
        Statement statement = prepare(db, tail, tail + text.size());
        if (!statement) // only blanks and comments
            return std::make_unique<Recordset>(std::vector<QString>(), RowBuffer(0));
        sqlite3_stmt* s = statement.get();

        const int columns = sqlite3_column_count(s);
        std::vector<QString> names;
        std::vector<bool> dateColumn;
        for (int c = 0; c < columns; ++c) {
            names.push_back(QString::fromUtf8(sqlite3_column_name(s, c)));
            dateColumn.push_back(namesDateType(sqlite3_column_decltype(s, c)));
        }

        RowBuffer rows(columns);
        long fetched = 0;
        const auto report = [&] {
            if (control_ && control_->rowsFetched)
                control_->rowsFetched(static_cast<std::size_t>(fetched));
        };
        // The limit is checked before each step, so that no row past it is ever computed.
        while (columns == 0 || maxRecords <= 0 || fetched < maxRecords) {
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                fail(rc);
            if (columns == 0)
                continue;
            rows.beginRow();
            for (int c = 0; c < columns; ++c)
                appendCell(rows, s, c, dateColumn[static_cast<std::size_t>(c)]);
            if (++fetched % kProgressRows == 0)
                report();
        }
        report();
        return std::make_unique<Recordset>(std::move(names), std::move(rows));
    }

    QStringList executeWithOutputs(const QString&, int) override
    {
        handle();
        throw AppError(kErrDataAccess, kSource, QStringLiteral("SQLite has no output parameters."));
    }

    void close() override
    {
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
    }

private:
    sqlite3* handle() const
    {
        if (!db_)
            throw AppError(kErrDataAccess, kSource,
                           QStringLiteral("Operation is not allowed when the object is closed."));
        if (stopRequested(const_cast<SqliteConnection*>(this)))
            throw AppError(kErrDataAccess, kSource,
                           QString::fromUtf8(sqlite3_errstr(SQLITE_INTERRUPT)));
        return db_;
    }

    static int stopRequested(void* self)
    {
        const CallControl* control = static_cast<SqliteConnection*>(self)->control_;
        return control && control->stop.load(std::memory_order_relaxed) ? 1 : 0;
    }

    [[noreturn]] void fail(int rc) const
    {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(db_));
        // SQLite's own words say what failed, not why, where the cause lies outside the program.
        if (rc == SQLITE_READONLY_DBMOVED)
            throw AppError(kErrDataAccess, kSource,
                           QStringLiteral("The database file has been moved or deleted since the "
                                          "login, so nothing can be written to it (%1). Log in "
                                          "again to the file where it is now.")
                               .arg(reason));
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw AppError(kErrDataAccess, kSource,
                           QStringLiteral("Another program holds a lock on the database file "
                                          "(%1). Run the statement again when it has finished.")
                               .arg(reason));
        throw AppError(isRejection(rc) ? kErrRejected : kErrDataAccess, kSource, reason);
    }

    // The next statement from tail on, moving tail past it; empty when only blanks and comments
    // are left.
    Statement prepare(sqlite3* db, const char*& tail, const char* end) const
    {
        while (tail < end) {
            sqlite3_stmt* raw = nullptr;
            const char* next = nullptr;
            const int length = static_cast<int>(std::min<std::ptrdiff_t>(end - tail, INT_MAX));
            const int rc = sqlite3_prepare_v2(db, tail, length, &raw, &next);
            Statement statement(raw);
            if (rc != SQLITE_OK)
                fail(rc);
            if (next <= tail) // no progress: nothing more SQLite can read
                break;
            tail = next;
            if (statement)
                return statement;
        }
        return {};
    }

    void appendCell(RowBuffer& rows, sqlite3_stmt* s, int c, bool dateColumn) const
    {
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: {
            char digits[24];
            const auto end =
                std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(s, c)).ptr;
            rows.appendCell(CellKind::Integer,
                            std::string_view(digits, static_cast<std::size_t>(end - digits)));
            break;
        }
        case SQLITE_FLOAT:
            rows.appendReal(sqlite3_column_double(s, c));
            break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            if (!text)
                fail(SQLITE_NOMEM);
            const std::string_view bytes(text,
                                         static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
            const bool date = dateColumn && parseIsoDateTime(bytes).isValid();
            rows.appendCell(date ? CellKind::Date : CellKind::Text, bytes);
            break;
        }
        case SQLITE_BLOB: {
            const void* blob = sqlite3_column_blob(s, c);
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, c));
            if (!blob && size > 0)
                fail(SQLITE_NOMEM);
            rows.appendCell(CellKind::Binary,
                            std::string_view(static_cast<const char*>(blob), blob ? size : 0));
            break;
        }
        default:
            rows.appendNull();
            break;
        }
    }

    sqlite3* db_;
    CallControl* control_ = nullptr;
};

AppError openError(const QString& reason, const QString& path)
{
    return AppError(kErrDataAccess, kSource, QStringLiteral("%1: %2").arg(reason, path));
}

} // namespace

std::unique_ptr<BackendConnection> openSqlite(const QString& path)
{
    const bool memory = path == QLatin1String(":memory:");
    if (path.isEmpty())
        throw openError(QStringLiteral("unable to open database file"),
                        QStringLiteral("(no file name)"));
    // An absolute path never begins with "file:", so this SQLite, built to read URI file names
    // by default, always takes the name as a plain path and cannot be told to create the file.
    const QByteArray name =
        memory ? QByteArray(":memory:") : QFile::encodeName(QFileInfo(path).absoluteFilePath());

    sqlite3* db = nullptr;
    // The gateway's lease lets one thread use the connection at a time, so SQLite's own mutex
    // around every call (two per value read) buys nothing. sqlite3_interrupt needs none.
    const int opened = sqlite3_open_v2(name.constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto connection = std::make_unique<SqliteConnection>(db); // closes db on every way out
    if (opened != SQLITE_OK)
        throw openError(db ? QString::fromUtf8(sqlite3_errmsg(db))
                           : QString::fromUtf8(sqlite3_errstr(opened)),
                        path);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // SQLite opens lazily: reading the schema now makes a file that is no database, a folder or
    // a locked file fail here, at connect, rather than at the first query.
    if (sqlite3_exec(db, "SELECT count(*) FROM main.sqlite_schema", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        throw openError(QString::fromUtf8(sqlite3_errmsg(db)), path);
    // Oracle always enforces foreign keys; SQLite does only when asked, for this connection.
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);

    try {
        installSqliteDictionary(db);
    } catch (AppError& e) {
        throw openError(e.description(), path);
    }
    return connection;
}

} // namespace tsn
