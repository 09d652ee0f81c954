#pragma once

#include <QString>

// What the program knows about itself: its names, its version and the folder it runs from.
namespace tsn::application {

QString productName();
QString title();
// "tessellon": the command, and the name of the program's folders.
QString program();
// The name of the installed desktop entry and icon, so task bars match the windows to them.
QString desktopId();
int major();
int minor();
int revision();
// "2.0.3".
QString version();
// "Version 2.0.3": the text the splash and the about box show.
QString versionText();
QString supportMailbox();
// The folder of the program file, without a trailing separator.
QString folder();
// The program's own read-only files, the Help folder and the sample database: beside the program
// in a build tree, in <prefix>/share/tessellon once installed.
QString dataFolder();
// Whether the program keeps files of its own in the folder: one that this user may write to,
// and not below /usr, whoever runs the program, since the package manager owns what is there.
bool mayWriteTo(const QString& folder);
// Where Options.DAT and Queries/ live: the application folder when mayWriteTo() it, else
// userSettingsFolder().
QString settingsFolder();
// The user's configuration folder for the program ($XDG_CONFIG_HOME/tessellon).
QString userSettingsFolder();
// Makes the folder that is to hold a settings file when it lies in the user's configuration
// folder, which the program creates on its first save. Anywhere else nothing is created (the
// application folder's Queries/ comes with the program). True when the folder is there.
bool makeFolderFor(const QString& settingsFile);
// Tests point the application folder elsewhere so they never touch the build's own files.
void setFolderForTesting(const QString& folder);

} // namespace tsn::application
