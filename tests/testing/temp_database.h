#pragma once

#include <QString>
#include <QTemporaryDir>

// A real SQLite database file in a temporary folder, built from an SQL script by the test.
namespace tsn::testing {

class TempDatabase {
public:
    explicit TempDatabase(const char* script, const QString& fileName = QStringLiteral("test.db"));
    QString path() const { return path_; }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString path_;
};

// "CREATE TABLE T (N INTEGER, NAME VARCHAR2(10)); INSERT ... 1..count".
QString numberedTableScript(const char* table, int count);

} // namespace tsn::testing
