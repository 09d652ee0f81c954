// Reading 1,000,000 rows x 6 columns from PostgreSQL through the odbc backend, against
// `psql -X -A -F, -c "<same query>" > /dev/null`. Both are measured the same way: a process of
// its own that connects, fetches everything and ends, timed from its start to its exit.
//
//   1. The connection string as a user types it (the backend picks psqlODBC's cursor settings):
//      at most 1.3 times psql's time.
//   2. The same with UseDeclareFetch=1 set by the user: at most 1.5 times psql's time.
//   3. For each of them, the process's peak memory above its idle size, against the size of the
//      result's text as psql writes it: at most 2.5 times.
//
// Every round runs psql and each variant in turn (interleaved, so a busy moment of a shared
// machine hits all of them alike); each figure is the median of the rounds, printed with its
// minimum and maximum, and passes or fails on its own. The exit code is 0 only when all pass.
//
// Usage: odbc_fetch_bench [rounds]    (at least 5, default 7)
// Reads the server from TSN_TEST_PG ("user|password|ODBC connection string", as
// scripts/pg_test_server.sh prints it); bench/run_odbc_fetch_bench.sh does all of it.
#include "dbaccess/app_error.h"
#include "dbaccess/backends.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kQuery =
    "SELECT g AS id, g * 1.25 AS amount, 'customer ' || g AS name, "
    "timestamp '2000-01-01' + g * interval '1 second' AS stamp, g % 7 AS small, "
    "md5(g::text) AS hash FROM generate_series(1, 1000000) g";

struct Variant {
    const char* name;
    const char* addedToService; // what the user's connection string carries besides the server
    double timeGoal;
};

const Variant kVariants[] = {
    {"odbc, connection string as typed", "", 1.3},
    {"odbc, UseDeclareFetch=1", ";UseDeclareFetch=1", 1.5},
};
constexpr double kMemoryGoal = 2.5;

QString part(const QString& service, const char* key)
{
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1=([^;]*)").arg(QLatin1String(key)),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(service).captured(1);
}

// The resident size now, and its peak so far, in kB.
long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Figures {
    double median = 0, min = 0, max = 0;
};

Figures figures(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

// The child: one connection, one fetch of everything, the end. Prints
// "rows recordset-bytes idle-kB peak-kB".
int child(const tsn::LoginValues& login)
{
    const long idleKb = residentKb();
    std::size_t rows = 0, bytes = 0;
    {
        auto db = tsn::openBackend(login);
        auto rs = db->openRecordset(QString::fromLatin1(kQuery), 0);
        rows = rs->rowCount();
        bytes = rs->byteSize();
        rs.reset();
        db->close();
    }
    std::printf("%zu %zu %ld %ld\n", rows, bytes, idleKb, peakKb());
    return 0;
}

// Runs a program to its end; the seconds from its start to its exit.
double timed(QProcess& process, const QString& program, const QStringList& arguments)
{
    const auto start = Clock::now();
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        std::exit(1);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void printFigures(const char* what, const Figures& f, const char* unit)
{
    std::printf("  %-26s median %8.3f %s (min %.3f, max %.3f; spread %.0f%%)\n", what, f.median,
                unit, f.min, f.max, f.median > 0 ? 100.0 * (f.max - f.min) / f.median : 0.0);
}

bool verdict(const char* what, double ratio, double goal)
{
    const bool pass = ratio <= goal;
    std::printf("  %-26s ratio %.2f (goal <= %.2f): %s\n", what, ratio, goal,
                pass ? "PASS" : "FAIL");
    return pass;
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

    if (argc > 2 && std::strcmp(argv[1], "--child") == 0) {
        tsn::LoginValues variant = login;
        variant.service += QString::fromUtf8(argv[2]);
        try {
            return child(variant);
        } catch (const tsn::AppError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.description()));
            return 1;
        }
    }
    const int rounds = std::max(5, argc > 1 ? std::atoi(argv[1]) : 7);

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
        return timed(psql, QStringLiteral("psql"), psqlArgs);
    };

    struct Side {
        std::vector<double> seconds, peakMb;
        std::size_t rows = 0, bytes = 0;
    };
    std::vector<Side> sides(std::size(kVariants));
    std::vector<double> psql;
    for (int round = 0; round < rounds; ++round) {
        psql.push_back(runPsql(QProcess::nullDevice()));
        for (std::size_t i = 0; i < sides.size(); ++i) {
            QProcess process;
            process.setStandardErrorFile(QProcess::nullDevice());
            sides[i].seconds.push_back(
                timed(process, QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--child"), QString::fromUtf8(kVariants[i].addedToService)}));
            const QList<QByteArray> out = process.readAllStandardOutput().trimmed().split(' ');
            if (out.size() != 4) {
                std::fprintf(stderr, "the child of '%s' printed no figures\n", kVariants[i].name);
                return 1;
            }
            sides[i].rows = out[0].toULongLong();
            sides[i].bytes = out[1].toULongLong();
            sides[i].peakMb.push_back((out[3].toDouble() - out[2].toDouble()) / 1024.0);
        }
    }

    // The text of the result as psql writes it (its header line included).
    const QString file =
        QStringLiteral("/tmp/tsn_odbc_bench_%1.csv").arg(QCoreApplication::applicationPid());
    runPsql(file);
    const double textMb = static_cast<double>(QFile(file).size()) / 1048576.0;
    QFile::remove(file);

    const Figures reference = figures(psql);
    std::printf("%d interleaved rounds; the result's text is %.1f MB\n", rounds, textMb);
    std::printf("psql -A -F, > /dev/null\n");
    printFigures("time", reference, "s");
    bool pass = true;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const Side& side = sides[i];
        const Figures time = figures(side.seconds);
        const Figures peak = figures(side.peakMb);
        std::printf("%s (%zu rows; recordset %.1f MB)\n", kVariants[i].name, side.rows,
                    static_cast<double>(side.bytes) / 1048576.0);
        printFigures("time", time, "s");
        printFigures("peak memory above idle", peak, "MB");
        const bool timeOk =
            verdict("time against psql", time.median / reference.median, kVariants[i].timeGoal);
        const bool memoryOk =
            verdict("peak memory against text", peak.median / textMb, kMemoryGoal);
        pass = pass && timeOk && memoryOk && side.rows == 1000000;
    }
    std::printf("%s\n", pass ? "all figures meet their goals" : "a figure misses its goal");
    return pass ? 0 : 1;
}
