#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Where the manual's pages are, and which page belongs to which window, dialog or control.
// Plain names in, page names out; no help engine and no widget involved.
namespace tsn::help {

// As the manual's help project names them.
inline constexpr char kManualNamespace[] = "com.pellworth.tessellon";
inline constexpr char kManualFolder[] = "manual";
inline constexpr char kContentsPage[] = "index.html";

// The collection below the application folder that the help window opens.
QString collectionFile(const QString& applicationFolder);

// "running-scripts.html#blocks" as the help engine reads it, and back.
QUrl pageUrl(const QString& page);
QString pageOf(const QUrl& url);

// The page for the control that has the focus, given its objectName and those of the widgets
// around it out to its window; the first name that has a page decides, and the contents page
// stands for everything else.
QString pageFor(const QStringList& namesOutwards);

// Every page that pageFor can give.
QStringList topicPages();

} // namespace tsn::help
