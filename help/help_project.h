#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The manual's Qt help project (.qhp) read back, and the check that it is whole before it is
// built: every page and image it names exists, every link and anchor leads somewhere, and no page
// of the folder is left out. Plain files in, a list of problems out; no help engine involved.
namespace tsn::help {

struct ContentsEntry {
    QString title;
    QString ref; // "running-scripts.html" or "running-scripts.html#blocks"
    int depth = 0;
};

struct HelpProject {
    QString namespaceName;
    QString virtualFolder;
    std::vector<ContentsEntry> contents;
    std::vector<std::pair<QString, QString>> keywords; // name, ref
    QStringList files;                                 // relative to the project's folder
};

// Reads a .qhp file; on failure returns nothing and says why in `error`.
std::optional<HelpProject> readHelpProject(const QString& path, QString* error);

// The places a page links to (href and src values, in page order) and the anchors it defines
// (id and name values), from the page's HTML as this manual writes it: attributes in double
// quotes.
QStringList pageLinks(const QString& html);
QStringList pageAnchors(const QString& html);

// Every problem of the project at `qhpPath`, one line each, naming the file it is in; empty
// when the manual can be built as it stands.
QStringList checkHelpProject(const QString& qhpPath);

} // namespace tsn::help
