/*
 * Turns a script into file text and back, the second undoing the final line break of the first.
 */
#include "shell/script_file.h"

namespace tsn {

QString scriptFileContent(const QString& script)
{
    QString content = script;
    // Without this step, the next one would turn CR LF into CR CR LF.
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    content.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return content + QStringLiteral("\r\n");
}

QString scriptOfFile(const QString& fileText)
{
    if (fileText.endsWith(QLatin1String("\r\n")))
        return fileText.chopped(2);
    if (fileText.endsWith(QLatin1Char('\n')) || fileText.endsWith(QLatin1Char('\r')))
        return fileText.chopped(1);
    return fileText;
}

} // namespace tsn
