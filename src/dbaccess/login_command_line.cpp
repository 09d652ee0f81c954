#include "dbaccess/login_command_line.h"

#include <QStringList>

#include <cstring>

namespace tsn {
namespace {
QString& storedCommandLine()
{
    static QString text;
    return text;
}
} // namespace

LoginPrefill splitLoginCommandLine(const QString& commandLine)
{
    LoginPrefill prefill;
    if (commandLine.isEmpty())
        return prefill;
    const qsizetype first = commandLine.indexOf(QLatin1Char('|'));
    if (first < 0) {
        prefill.user = commandLine;
        return prefill;
    }
    prefill.user = commandLine.left(first);
    const qsizetype second = commandLine.indexOf(QLatin1Char('|'), first + 1);
    if (second < 0) {
        prefill.password = commandLine.mid(first + 1);
        return prefill;
    }
    prefill.password = commandLine.mid(first + 1, second - first - 1);
    prefill.service = commandLine.mid(second + 1);
    return prefill;
}

QString joinArguments(int argc, char** argv)
{
    QStringList parts;
    for (int i = 1; i < argc; ++i)
        parts << QString::fromLocal8Bit(argv[i]);
    return parts.join(QLatin1Char(' '));
}

void scrubPasswordFromArguments(int argc, char** argv)
{
    // Walks the bytes as joinArguments joins them; the joining spaces hold no password byte.
    int bars = 0;
    for (int i = 1; i < argc && bars < 2; ++i) {
        for (char* p = argv[i]; *p && bars < 2; ++p) {
            if (*p == '|')
                ++bars;
            else if (bars == 1)
                *p = 'x';
        }
    }
}

QString commandLine()
{
    return storedCommandLine();
}
void setCommandLine(const QString& text)
{
    storedCommandLine() = text;
}

} // namespace tsn
