#pragma once

#include <QString>

// What the program knows about itself: its names, its version and the folder it runs from.
namespace tsn::application {

QString productName();
QString title();
int major();
int minor();
int revision();
// "Version 2.0.3": the text the splash and the about box show.
QString versionText();
QString supportMailbox();
// The folder of the program file, without a trailing separator. Options.DAT and Queries/ live here.
QString folder();
// Tests point the application folder elsewhere so they never touch the build's own files.
void setFolderForTesting(const QString& folder);

} // namespace tsn::application
