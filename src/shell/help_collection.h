#pragma once

#include <QString>

namespace tsn::help {

// The collection file that the help window opens. The help engine keeps its search index beside
// the collection, so one in a folder that the program may not write to (an installation's) is
// used through a collection of its own in the user's cache ($XDG_CACHE_HOME/tessellon/Help), which
// registers the installed help files where they are and is made again when the installation
// changes. Anything that goes
// wrong on the way gives the collection itself, whose own problems the help window reports.
QString usableCollection(const QString& collectionFile);

} // namespace tsn::help
