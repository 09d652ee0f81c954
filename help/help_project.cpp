/*
 * Reads a Qt help project into a plain structure and checks it against the files in its folder.
 * The reader streams the XML once; the checker then records which listed files exist and keeps the
 * text of the pages, and every later check looks targets up in those two collections. Contents
 * entries, keywords and page links all pass through one resolver, which turns a reference into a
 * path relative to the project's folder. Links and anchors are found with regular expressions, not
 * an HTML parser. Problems are gathered, not thrown, so one run reports them all; only an
 * unreadable project ends it early.
 */
#include "help/help_project.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace tsn::help {
namespace {

// Keeps links and anchors in commented-out markup from counting. The match is non-greedy, so text
// between two comments survives, and the dot also matches line breaks, so a comment may span
// lines.
QString withoutComments(QString html)
{
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return html.remove(comment);
}

// Returns the first capture group of each match, in text order with duplicates kept; a pattern
// passed here must put the wanted value in group 1.
QStringList captures(const QRegularExpression& pattern, const QString& html)
{
    QStringList found;
    for (const QRegularExpressionMatch& m : pattern.globalMatch(withoutComments(html)))
        found << m.captured(1);
    return found;
}

// Leaves `text` untouched on failure.
bool readText(const QString& path, QString* text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(file.readAll());
    return true;
}

// Decides by extension alone. Other listed files, such as images, only have to exist.
bool isPage(const QString& file)
{
    return file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
           file.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}

// A link with a scheme ("http:", "mailto:", "qthelp:") leaves the files of the manual.
bool hasScheme(const QString& link)
{
    // Anchored at the start and stopped by '/' or '#', so "page.html#a:b" has no scheme although
    // it contains a colon.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(link).hasMatch();
}

// Holds the state of one check: the steps of run() fill the collections and append to one list of
// problems.
class Checker {
public:
    explicit Checker(const QString& qhpPath)
        : qhpPath_(qhpPath), qhpName_(QFileInfo(qhpPath).fileName()),
          root_(QFileInfo(qhpPath).absoluteDir())
    {
    }

    // The order matters: checkFilesExist() fills `listed_` and `pages_`, and with those still
    // empty every reference would be reported as leading nowhere.
    QStringList run()
    {
        QString error;
        const std::optional<HelpProject> project = readHelpProject(qhpPath_, &error);
        if (!project)
            return {qhpName_ + QStringLiteral(": ") + error};
        project_ = *project;
        if (project_.namespaceName.isEmpty())
            problem(qhpName_, QStringLiteral("has no namespace"));
        if (project_.virtualFolder.isEmpty())
            problem(qhpName_, QStringLiteral("has no virtual folder"));
        checkFilesExist();
        checkNothingLeftOut();
        checkContents();
        for (const auto& [name, ref] : project_.keywords)
            checkTarget(qhpName_, QStringLiteral("keyword '%1'").arg(name), QString(), ref);
        // A page that is missing or unreadable has been reported already and has no text to check.
        for (const QString& file : project_.files)
            if (isPage(file) && pages_.contains(file))
                checkPage(file);
        return problems_;
    }

private:
    void problem(const QString& where, const QString& what) { problems_ << where + ": " + what; }

    void checkFilesExist()
    {
        for (const QString& file : project_.files) {
            const QString path = root_.filePath(file);
            if (!QFileInfo(path).isFile()) {
                problem(qhpName_, QStringLiteral("lists '%1', which does not exist").arg(file));
                continue;
            }
            // Stored in cleaned form because checkTarget() cleans its targets too: "./a.html" and
            // "a.html" meet as one key. An unreadable page still counts as listed, so a link to it
            // without an anchor is accepted.
            listed_.insert(QDir::cleanPath(file));
            if (isPage(file)) {
                QString html;
                if (readText(path, &html))
                    pages_.insert(QDir::cleanPath(file), html);
                else
                    problem(file, QStringLiteral("cannot be read"));
            }
        }
    }

    // A file in the manual's folder that the project does not list would be missing from the
    // built manual, and every link to it broken there.
    void checkNothingLeftOut()
    {
        QDirIterator it(root_.absolutePath(), QDir::Files | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = root_.relativeFilePath(it.next());
            // The project file itself, help collection projects and dot files are not content of
            // the manual, so they need no listing.
            if (relative == qhpName_ || relative.endsWith(QLatin1String(".qhcp")) ||
                QFileInfo(relative).fileName().startsWith(QLatin1Char('.')))
                continue;
            if (!listed_.contains(relative))
                problem(relative, QStringLiteral("is not listed in ") + qhpName_);
        }
    }

    void checkContents()
    {
        QSet<QString> inContents;
        for (const ContentsEntry& entry : project_.contents) {
            if (entry.title.trimmed().isEmpty())
                problem(qhpName_,
                        QStringLiteral("a contents entry for '%1' has no title").arg(entry.ref));
            if (const auto target =
                    checkTarget(qhpName_, QStringLiteral("contents entry '%1'").arg(entry.title),
                                QString(), entry.ref))
                inContents.insert(*target);
        }
        // One entry leading to a page is enough, even one with an anchor, since checkTarget()
        // returns the file without it. Only pages are required here, not images.
        for (auto it = pages_.cbegin(); it != pages_.cend(); ++it)
            if (!inContents.contains(it.key()))
                problem(it.key(), QStringLiteral("is not in the contents"));
    }

    void checkPage(const QString& page)
    {
        const QString& html = pages_[page];
        // Wants one character that is neither blank nor '<' after any leading space, so "<title>
        // </title>" counts as no title.
        static const QRegularExpression title(QStringLiteral("<title>\\s*[^<\\s][^<]*</title>"),
                                              QRegularExpression::CaseInsensitiveOption);
        if (!title.match(html).hasMatch())
            problem(page, QStringLiteral("has no title"));
        // Links are relative to the page's own folder: "sub" for "sub/a.html", and "." for a page
        // beside the project file.
        const QString folder = QFileInfo(page).path();
        for (const QString& link : pageLinks(html))
            checkTarget(page, QStringLiteral("link to '%1'").arg(link), folder, link);
    }

    // Where a reference made in `from` leads, relative to `folder` ("" for the project's own
    // folder); nothing when it leads nowhere, which is a problem of `from`.
    std::optional<QString> checkTarget(const QString& from, const QString& what,
                                       const QString& folder, const QString& ref)
    {
        if (ref.isEmpty()) {
            problem(from, what + QStringLiteral(" is empty"));
            return std::nullopt;
        }
        if (hasScheme(ref)) {
            problem(from, what + QStringLiteral(" leaves the manual"));
            return std::nullopt;
        }
        // For example, "../b.html#c" in folder "sub" splits into "../b.html" and "c";
        // "sub/../b.html" then cleans to "b.html".
        const qsizetype hash = ref.indexOf(QLatin1Char('#'));
        const QString filePart = hash < 0 ? ref : ref.left(hash);
        const QString anchor = hash < 0 ? QString() : ref.mid(hash + 1);
        QString target;
        // A bare "#c" points into the page that holds the link.
        if (filePart.isEmpty())
            target = from;
        else
            target = QDir::cleanPath(folder.isEmpty() || folder == QLatin1String(".")
                                         ? filePart
                                         : folder + QLatin1Char('/') + filePart);
        if (!listed_.contains(target)) {
            problem(from, what + QStringLiteral(" names no file of the manual"));
            return std::nullopt;
        }
        // A trailing '#' with nothing behind it is taken as a link to the page itself.
        if (!anchor.isEmpty()) {
            // The contains() test has to come first: operator[] would insert an empty page for an
            // unknown key, and checkPage() is holding a reference into this hash while it calls
            // here.
            if (!pages_.contains(target) || !pageAnchors(pages_[target]).contains(anchor)) {
                problem(from, what + QStringLiteral(" names no anchor of ") + target);
                return std::nullopt;
            }
        }
        return target;
    }

    QString qhpPath_;
    QString qhpName_;
    QDir root_;
    HelpProject project_;
    // Cleaned paths of the listed files that exist.
    QSet<QString> listed_;
    // HTML by cleaned path, for the pages that could be read.
    QHash<QString, QString> pages_;
    QStringList problems_;
};

} // namespace

// `error` is written only on failure.
std::optional<HelpProject> readHelpProject(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    HelpProject project;
    QXmlStreamReader xml(&file);
    // Sections nest: an outer one gets depth 0 and one inside it 1. The count rises at each start
    // tag and falls at the matching end tag, both only inside the toc so that they stay balanced.
    int depth = 0;
    bool inContents = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("namespace")) {
                // readElementText() also consumes the end tag, so the end-element branch below
                // never sees this element.
                project.namespaceName = xml.readElementText().trimmed();
            } else if (name == QLatin1String("virtualFolder")) {
                project.virtualFolder = xml.readElementText().trimmed();
            } else if (name == QLatin1String("toc")) {
                inContents = true;
            } else if (name == QLatin1String("section") && inContents) {
                project.contents.push_back(
                    {xml.attributes().value(QLatin1String("title")).toString(),
                     xml.attributes().value(QLatin1String("ref")).toString(), depth++});
            } else if (name == QLatin1String("keyword")) {
                // An absent attribute gives an empty string, which the checker then reports as an
                // empty reference.
                project.keywords.emplace_back(
                    xml.attributes().value(QLatin1String("name")).toString(),
                    xml.attributes().value(QLatin1String("ref")).toString());
            } else if (name == QLatin1String("file")) {
                project.files << xml.readElementText().trimmed();
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("section") && inContents)
                --depth;
            else if (xml.name() == QLatin1String("toc"))
                inContents = false;
        }
    }
    // The loop also ends on malformed XML, so the error is looked at afterwards and a half-read
    // project is discarded.
    if (xml.hasError()) {
        *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return std::nullopt;
    }
    return project;
}

QStringList pageLinks(const QString& html)
{
    // Empty values match as well, so that href="" reaches the checker and is reported.
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    return captures(link, html);
}

QStringList pageAnchors(const QString& html)
{
    // The leading space keeps attributes that merely end in "id", such as data-id, from counting
    // as anchors.
    static const QRegularExpression id(QStringLiteral("\\sid\\s*=\\s*\"([^\"]*)\""),
                                       QRegularExpression::CaseInsensitiveOption);
    // Only on an <a> tag does a name define an anchor; a meta tag's name does not.
    static const QRegularExpression name(QStringLiteral("<a\\s[^>]*\\bname\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    return captures(id, html) + captures(name, html);
}

QStringList checkHelpProject(const QString& qhpPath)
{
    return Checker(qhpPath).run();
}

} // namespace tsn::help
