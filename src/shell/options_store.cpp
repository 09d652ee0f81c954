#include "shell/file_replace.h"
#include "shell/mod_functions.h"
#include "shell/options.h"
#include "shell/options_file.h"

#include <QFile>
#include <QFileInfo>

namespace modFunctions {
namespace {

// A file that is there but cannot be read gets the lines appended, as older versions did; a
// missing one is created whole, so a failed write never leaves a partial file to read next time.
void appendDefaultLines(const QString& path, const QByteArray& lines)
{
    if (!QFileInfo::exists(path)) {
        tsn::replaceFile(path, lines);
        return;
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(lines);
}

} // namespace

void Load_Options()
{
    const QString path = optionsFilePath();
    ReadResult read = Read_File(path);
    if (!read.ok) {
        const QByteArray lines = tsn::options_file::encode(tsn::options_file::defaults());
        appendDefaultLines(path, lines);
        // Read back what the new file holds even when it could not be written: a read-only
        // application folder still gives the defaults instead of an empty record.
        tsn::options_file::decode(QString::fromUtf8(lines), Options());
        return;
    }
    tsn::options_file::decode(read.content, Options());
}

tsn::FileReplaceResult Save_Options(const tsn::OptionsRecord& record)
{
    return tsn::replaceFile(optionsFilePath(), tsn::options_file::encode(record));
}

} // namespace modFunctions
