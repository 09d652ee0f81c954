#include "shell/script_file.h"

namespace tsn {

QString scriptFileContent(const QString& script)
{
    QString content = script;
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    content.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return content + QStringLiteral("\r\n");
}

} // namespace tsn
