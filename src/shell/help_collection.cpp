#include "shell/help_collection.h"

#include "platform/application.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QStandardPaths>

namespace tsn::help {
namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString usableCollection(const QString& collectionFile)
{
    const QFileInfo installed(collectionFile);
    if (application::mayWriteTo(installed.absolutePath()))
        return collectionFile;

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QLatin1Char('/') + application::program() + QStringLiteral("/Help");
    const QString copy = folder + QLatin1Char('/') + installed.fileName();
    // Which installation the copy was made from; the engine itself writes to the copy as it goes.
    const QString stampFile = folder + QStringLiteral("/installed-from");
    const QByteArray stamp = installed.absoluteFilePath().toUtf8() + '\n' +
                             QByteArray::number(installed.lastModified().toMSecsSinceEpoch());
    if (QFileInfo(copy).isFile() && readAll(stampFile) == stamp)
        return copy;

    // An old copy goes with its search index, which a new manual would not match.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return collectionFile;
    // A new collection that registers the installed help files where they are: copying the
    // collection file itself would leave out the tables the engine reads the pages through.
    bool made = false;
    {
        QHelpEngineCore source(collectionFile);
        QHelpEngineCore target(copy);
        target.setReadOnly(false);
        made = source.setupData() && target.setupData();
        for (const QString& name : source.registeredDocumentations())
            made = made && target.registerDocumentation(source.documentationFileName(name));
    }
    QFile stamped(stampFile);
    if (!made || !stamped.open(QIODevice::WriteOnly) || stamped.write(stamp) != stamp.size()) {
        QDir(folder).removeRecursively();
        return collectionFile;
    }
    return copy;
}

} // namespace tsn::help
