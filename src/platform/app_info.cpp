#include "platform/application.h"

#include "app_info.h"

#include <QCoreApplication>
#include <QDir>

namespace tsn::application {
namespace {
QString& folderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

QString productName()
{
    return QString::fromUtf8(app_info::kProductName);
}
QString title()
{
    return QString::fromUtf8(app_info::kTitle);
}
int major()
{
    return app_info::kMajor;
}
int minor()
{
    return app_info::kMinor;
}
int revision()
{
    return app_info::kRevision;
}

QString versionText()
{
    return QStringLiteral("Version %1.%2.%3").arg(major()).arg(minor()).arg(revision());
}

QString supportMailbox()
{
    return QString::fromUtf8(app_info::kSupportMailbox);
}

QString folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    QString dir = QCoreApplication::applicationDirPath();
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return QDir::toNativeSeparators(dir);
}

void setFolderForTesting(const QString& folder)
{
    folderOverride() = folder;
}

} // namespace tsn::application
