#include "support/options_store.h"

#include "support/mod_functions.h"
#include "support/options_file.h"
#include "support/text_decoding.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace modFunctions {
namespace {

// A file that is there but cannot be read gets the lines appended, as older versions did; a
// missing one is created whole, so a failed write never leaves a partial file to read next time.
void appendDefaultLines(const QString& path, const QByteArray& lines)
{
    if (!QFileInfo::exists(path)) {
        // The first start writes the first file of the user's configuration folder.
        tsn::replaceSettingsFile(path, lines);
        return;
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(lines);
}

// The file's first lines, never more than a load can use: a file of any size, a line of any
// length, costs no more than kMaxReadBytes. When the file goes on, the part of a line the read cut
// off is dropped; that line was too long, or lay beyond the sixth.
ReadResult readOptionsLines(const QString& path)
{
    ReadResult result;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return result;
    constexpr qsizetype limit = tsn::options_file::kMaxReadBytes;
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return result;
    if (bytes.size() > limit) {
        bytes.truncate(limit);
        const qsizetype lastBreak = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
        bytes.truncate(lastBreak + 1);
    }
    result.content = tsn::decodeText(bytes).text;
    result.ok = true;
    return result;
}

} // namespace

void Load_Options()
{
    const QString path = optionsFilePath();
    ReadResult read = readOptionsLines(path);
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
    // Written anyway, the template's line would be refused at the next start, and the template
    // and the values after it lost.
    if (!tsn::options_file::fitsTheFile(record))
        return {false, QStringLiteral("The default script for new queries is too long to be "
                                      "stored: at most %1 characters, line breaks and "
                                      "backslashes counting two")
                           .arg(tsn::options_file::kMaxLineLength -
                                tsn::options_file::kEscapedTemplateKey.size() - 1)};
    return tsn::replaceSettingsFile(optionsFilePath(), tsn::options_file::encode(record));
}

} // namespace modFunctions
