#include "dbaccess/login_command_line.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tsn;

namespace {

std::string show(const std::optional<QString>& value)
{
    return value ? "[" + value->toStdString() + "]" : "-";
}

TEST(LoginCommandLine, SplitsAtTheFirstTwoBars)
{
    struct Case {
        const char* line;
        const char* user;
        const char* password;
        const char* service;
    } cases[] = {
        {"scott|tiger|ORCL", "[scott]", "[tiger]", "[ORCL]"},
        {"scott|tiger|a|b", "[scott]", "[tiger]", "[a|b]"},
        {"|tiger|ORCL", "[]", "[tiger]", "[ORCL]"},
        {"||", "[]", "[]", "[]"},
        {"", "-", "-", "-"},
        // Fewer than two bars: as far as it goes.
        {"scott", "[scott]", "-", "-"},
        {"scott|tiger", "[scott]", "[tiger]", "-"},
        {"scott|", "[scott]", "[]", "-"},
        {" scott | tiger | /tmp/my db.sqlite ", "[ scott ]", "[ tiger ]", "[ /tmp/my db.sqlite ]"},
    };
    for (const Case& c : cases) {
        const LoginPrefill p = splitLoginCommandLine(QString::fromUtf8(c.line));
        EXPECT_EQ(show(p.user), c.user) << c.line;
        EXPECT_EQ(show(p.password), c.password) << c.line;
        EXPECT_EQ(show(p.service), c.service) << c.line;
    }
}

TEST(LoginCommandLine, ScrubsOnlyThePasswordBytes)
{
    std::string a = "scott|pa", b = "ss|db|x", c = "tail";
    char* argv[] = {const_cast<char*>("prog"), a.data(), b.data(), c.data(), nullptr};
    EXPECT_EQ(joinArguments(4, argv), QStringLiteral("scott|pa ss|db|x tail"));
    scrubPasswordFromArguments(4, argv);
    EXPECT_EQ(a, "scott|xx");
    EXPECT_EQ(b, "xx|db|x");
    EXPECT_EQ(c, "tail");

    std::string only = "scott|tiger";
    char* argv2[] = {const_cast<char*>("prog"), only.data(), nullptr};
    scrubPasswordFromArguments(2, argv2);
    EXPECT_EQ(only, "scott|xxxxx");
}

// The real program, started as a user would: the process list must lose the password.
TEST(LoginCommandLine, TheRunningProgramHidesThePasswordFromTheProcessList)
{
    const QString password = QStringLiteral("Zq7-distinctive-pw");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TSN_BIN_DIR "/tessellon"),
                  {QStringLiteral("scott|") + password + QStringLiteral("|/nonexistent/none.db")});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString cmdline = QStringLiteral("/proc/%1/cmdline").arg(program.processId());

    // Poll until the program has started far enough; it scrubs before anything else.
    QByteArray seen;
    for (int attempt = 0; attempt < 200; ++attempt) {
        QFile f(cmdline);
        if (f.open(QIODevice::ReadOnly))
            seen = f.readAll();
        if (!seen.isEmpty() && !seen.contains(password.toUtf8()))
            break;
        program.waitForFinished(50);
    }
    program.kill();
    program.waitForFinished(5000);
    EXPECT_FALSE(seen.contains(password.toUtf8())) << seen.toStdString();
    EXPECT_TRUE(seen.contains("scott|")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("|/nonexistent/none.db")) << seen.toStdString();
}

} // namespace
