#include "platform/application.h"
#include "shell/mod_functions.h"
#include "shell/options.h"
#include "shell/options_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace modFunctions {
namespace {

bool replaceFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A file that is there but cannot be read gets the lines appended, as older versions did; a
// missing one is created whole, so a failed write never leaves a partial file to read next time.
void appendDefaultLines(const QString& path, const QByteArray& lines)
{
    if (!QFileInfo::exists(path)) {
        replaceFile(path, lines);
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

void Save_Options(const tsn::OptionsRecord& record)
{
    tsn::application::makeFolderFor(optionsFilePath());
    replaceFile(optionsFilePath(), tsn::options_file::encode(record));
}

} // namespace modFunctions
