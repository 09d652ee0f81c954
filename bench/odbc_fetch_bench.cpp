// Opening a recordset of 1,000,000 rows x 6 columns from PostgreSQL through the odbc backend,
// against `psql -A -F, -c "<same query>" > /dev/null`, side by side in one run. Target: at most
// 1.5 times psql's time. Also shows the recordset's memory against the size of its text.
//
// Reads the server from TSN_TEST_PG ("user|password|ODBC connection string", as
// scripts/pg_test_server.sh prints it); run_odbc_fetch_bench.sh does all of it.
#include "dbaccess/app_error.h"
#include "dbaccess/backends.h"
#include "dbaccess/value_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kQuery =
    "SELECT g AS id, g * 1.25 AS amount, 'customer ' || g AS name, "
    "timestamp '2000-01-01' + g * interval '1 second' AS stamp, g % 7 AS small, "
    "md5(g::text) AS hash FROM generate_series(1, 1000000) g";

QString part(const QString& service, const char* key)
{
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1=([^;]*)").arg(QLatin1String(key)),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(service).captured(1);
}

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList env = qEnvironmentVariable("TSN_TEST_PG").split(QLatin1Char('|'));
    if (env.size() < 3) {
        std::fprintf(stderr, "TSN_TEST_PG is not set; run bench/run_odbc_fetch_bench.sh\n");
        return 2;
    }
    const tsn::LoginValues login{env.mid(2).join(QLatin1Char('|')), env[0], env[1]};
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QProcessEnvironment psqlEnv = QProcessEnvironment::systemEnvironment();
    psqlEnv.insert(QStringLiteral("PGPASSWORD"), login.password);
    const QStringList psqlArgs = {QStringLiteral("-X"),
                                  QStringLiteral("-A"),
                                  QStringLiteral("-F,"),
                                  QStringLiteral("-h"),
                                  part(login.service, "SERVER"),
                                  QStringLiteral("-p"),
                                  part(login.service, "PORT"),
                                  QStringLiteral("-U"),
                                  login.user,
                                  QStringLiteral("-d"),
                                  part(login.service, "DATABASE"),
                                  QStringLiteral("-c"),
                                  QString::fromLatin1(kQuery)};
    const auto runPsql = [&](const QString& output) {
        QProcess psql;
        psql.setProcessEnvironment(psqlEnv);
        psql.setStandardOutputFile(output);
        const auto start = Clock::now();
        psql.start(QStringLiteral("psql"), psqlArgs);
        if (!psql.waitForFinished(600000) || psql.exitCode() != 0) {
            std::fprintf(stderr, "psql failed: %s\n", psql.readAllStandardError().constData());
            std::exit(1);
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    };

    try {
        // As given, and with psqlODBC reading the result through a cursor, a slice at a time,
        // instead of holding all of it (the setting the README recommends for large results).
        tsn::LoginValues sliced = login;
        sliced.service += QStringLiteral(";UseDeclareFetch=1;Fetch=10000");
        struct Side {
            const char* name;
            std::unique_ptr<tsn::BackendConnection> db;
            std::vector<double> seconds;
            std::size_t rows = 0, bytes = 0;
        } sides[] = {{"odbc backend, whole result", tsn::openBackend(login), {}, 0, 0},
                     {"odbc backend, UseDeclareFetch", tsn::openBackend(sliced), {}, 0, 0}};
        const long startRssKb = peakRssKb();
        std::vector<double> psql;
        // Interleaved, so that a busy moment of the machine hits every side alike.
        for (int round = 0; round < rounds; ++round) {
            psql.push_back(runPsql(QProcess::nullDevice()));
            for (Side& side : sides) {
                const auto start = Clock::now();
                auto rs = side.db->openRecordset(QString::fromLatin1(kQuery), 0);
                side.seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
                side.rows = rs->rowCount();
                side.bytes = rs->byteSize();
            }
        }

        // The text of the result, as psql writes it (header line included).
        const QString file =
            QStringLiteral("/tmp/tsn_odbc_bench_%1.csv").arg(QCoreApplication::applicationPid());
        runPsql(file);
        const auto textBytes = static_cast<double>(QFile(file).size());
        QFile::remove(file);

        const double reference = median(psql);
        std::printf("psql -A -F, > /dev/null:        %.3f s (median of %d)\n", reference, rounds);
        bool pass = false;
        for (const Side& side : sides) {
            const double t = median(side.seconds);
            pass = pass || t / reference <= 1.5;
            std::printf("%-32s %.3f s, ratio %.2f (target <= 1.50), %zu rows\n",
                        (std::string(side.name) + ":").c_str(), t, t / reference, side.rows);
            std::printf("  recordset memory %.1f MB for %.1f MB of text (%.2fx)\n",
                        side.bytes / 1048576.0, textBytes / 1048576.0, side.bytes / textBytes);
        }
        // Peak memory only grows: this is the larger of the two, the one holding a whole result
        // in the driver besides the recordset.
        std::printf("process peak grew by %.1f MB (recordset and the driver's copy)\n",
                    (peakRssKb() - startRssKb) / 1024.0);
        return pass ? 0 : 1;
    } catch (const tsn::AppError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
}
