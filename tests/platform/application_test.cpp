#include "platform/application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tsn;

namespace {

// A temporary home for the user's configuration and a folder to play the application folder.
class ProgramFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", root_.filePath(QStringLiteral("config")).toUtf8());
    }
    void TearDown() override
    {
        application::setFolderForTesting(QString());
        qputenv("XDG_CONFIG_HOME", oldConfigHome_);
    }
    QString path(const char* relative) const { return root_.filePath(QString::fromUtf8(relative)); }
    QString userFolder() const { return path("config/tessellon"); }

    QTemporaryDir root_;
    QByteArray oldConfigHome_;
};

TEST_F(ProgramFolders, SettingsStayInAWritableApplicationFolderElseGoToTheUsersConfiguration)
{
    EXPECT_EQ(application::userSettingsFolder(), userFolder());

    ASSERT_TRUE(QDir().mkpath(path("app")));
    application::setFolderForTesting(path("app"));
    EXPECT_EQ(application::settingsFolder(), path("app"));

    // A folder that is not there cannot take a file either.
    application::setFolderForTesting(path("gone"));
    EXPECT_EQ(application::settingsFolder(), userFolder());

    // What the package manager installed below /usr is never written to, by root neither.
    application::setFolderForTesting(QStringLiteral("/usr/bin"));
    EXPECT_EQ(application::settingsFolder(), userFolder());

    // Root may write to any folder, so only another user sees a folder without write access.
    if (::geteuid() != 0) {
        ASSERT_TRUE(QDir().mkpath(path("locked")));
        QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        application::setFolderForTesting(path("locked"));
        EXPECT_EQ(application::settingsFolder(), userFolder());
        QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    }
}

TEST_F(ProgramFolders, DataIsBesideTheProgramInABuildTreeAndInShareOnceInstalled)
{
    ASSERT_TRUE(QDir().mkpath(path("build/bin")));
    application::setFolderForTesting(path("build/bin"));
    EXPECT_EQ(application::dataFolder(), path("build/bin"));

    ASSERT_TRUE(QDir().mkpath(path("prefix/bin")));
    ASSERT_TRUE(QDir().mkpath(path("prefix/share/tessellon")));
    application::setFolderForTesting(path("prefix/bin"));
    EXPECT_EQ(application::dataFolder(), path("prefix/share/tessellon"));
}

TEST_F(ProgramFolders, OnlyTheUsersConfigurationFolderIsMadeOnTheFirstSave)
{
    EXPECT_TRUE(application::makeFolderFor(userFolder() + QStringLiteral("/Options.DAT")));
    EXPECT_TRUE(QFileInfo(userFolder()).isDir());
    EXPECT_TRUE(application::makeFolderFor(userFolder() + QStringLiteral("/Queries/Queries.dat")));
    EXPECT_TRUE(QFileInfo(userFolder() + QStringLiteral("/Queries")).isDir());

    // A look-alike beside it and any folder elsewhere are left alone.
    EXPECT_FALSE(application::makeFolderFor(path("config/tessellon-old/Options.DAT")));
    EXPECT_FALSE(application::makeFolderFor(path("app/Queries/Queries.dat")));
    EXPECT_FALSE(QFileInfo::exists(path("config/tessellon-old")));
    EXPECT_FALSE(QFileInfo::exists(path("app")));
}

} // namespace
