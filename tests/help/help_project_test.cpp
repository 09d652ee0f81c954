/*
 * Tests the reader and the checker of the help project against the real manual. The manual as it
 * stands must yield no problems; that is the baseline for the parameterised test, which copies it
 * to a temporary folder, breaks one thing in the copy and looks for the matching line in the
 * report. Smaller tests cover the parsed project and the links and anchors taken from a page.
 * Several breakages search for exact text of the manual, so rewording a page or the project file
 * can mean adapting them.
 */
#include "help/help_project.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tsn::help;

namespace {

// The macro has to expand to a string literal, because QStringLiteral accepts nothing else.
const QString kManual = QStringLiteral(TSN_HELP_MANUAL);

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// open the test is marked as failed but goes on with an empty text.
QString readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

void writeAll(const QString& path, const QString& text)
{
    // Truncate drops the old content, so a shorter text leaves no tail behind. A failed ASSERT
    // leaves this helper but not its caller.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
}

// Replaces the first `from` in the file; the case is void if the manual no longer holds it.
void replaceIn(const QString& path, const QString& from, const QString& to)
{
    // The check also protects the replacement below, as indexOf() gives -1 for text that is
    // absent. When it fails, the file is left unwritten.
    QString text = readAll(path);
    ASSERT_TRUE(text.contains(from))
        << path.toStdString() << " no longer holds " << from.toStdString();
    text.replace(text.indexOf(from), from.size(), to);
    writeAll(path, text);
}

// A copy of the real manual, to break one thing in.
class BrokenManual : public ::testing::Test {
protected:
    // Keeps the layout of the subfolders, so that images/login.png lands in images below the
    // temporary folder and relative links still hold. The mkpath() is needed because QFile::copy()
    // does not create folders.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QDirIterator it(kManual, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = dir_.filePath(QDir(kManual).relativeFilePath(source));
            QDir().mkpath(QFileInfo(target).path());
            ASSERT_TRUE(QFile::copy(source, target));
        }
    }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Runs the checker afresh on the copy at each call, so it must be called after the damage is
    // done.
    QStringList problems() const { return checkHelpProject(file("tessellon.qhp")); }

    QTemporaryDir dir_;
};

TEST(HelpProject, TheManualAsItStandsIsWhole)
{
    const QStringList found = checkHelpProject(kManual + QStringLiteral("/tessellon.qhp"));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST(HelpProject, ReadsContentsIndexAndFiles)
{
    QString error;
    const auto project = readHelpProject(kManual + QStringLiteral("/tessellon.qhp"), &error);
    // Stops here when reading failed, since the lines below dereference the result.
    ASSERT_TRUE(project) << error.toStdString();
    EXPECT_EQ(project->namespaceName, QStringLiteral("com.pellworth.tessellon"));
    ASSERT_FALSE(project->contents.empty());
    EXPECT_EQ(project->contents.front().ref, QStringLiteral("index.html"));
    EXPECT_EQ(project->contents.front().depth, 0);
    EXPECT_EQ(project->contents[1].depth, 1);
    EXPECT_FALSE(project->keywords.empty());
    EXPECT_TRUE(project->files.contains(QStringLiteral("images/login.png")));
}

TEST(HelpProject, LinksAndAnchorsOfAPage)
{
    // Links come in page order from both href and src, and the one inside the HTML comment is left
    // out. Anchors come from id and from the name of an a element, whatever the case of the
    // attribute, and are sorted: the page has one, two, three, the result one, three, two.
    const QString html = QStringLiteral(
        "<h2 id=\"one\">x</h2><a name=\"two\"></a><!-- <a href=\"gone.html\"> -->"
        "<a href=\"b.html#c\">b</a><img src=\"images/x.png\"><link rel=\"stylesheet\" "
        "href=\"style.css\"><div ID=\"three\"></div>");
    EXPECT_EQ(pageLinks(html), (QStringList{"b.html#c", "images/x.png", "style.css"}));
    EXPECT_EQ(pageAnchors(html), (QStringList{"one", "three", "two"}));
}

struct Breakage {
    // Becomes part of the test's name, so it must be unique within the table and made of letters
    // and digits.
    const char* name;
    // Receives a function that turns a name relative to the manual into a path in the copy, which
    // keeps the table independent of the fixture.
    std::function<void(const std::function<QString(const char*)>&)> breakIt;
    const char* problem; // a line of the report holds this
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would print the
// struct as raw bytes.
void PrintTo(const Breakage& breakage, std::ostream* out)
{
    *out << breakage.name;
}

class EachBreakage : public BrokenManual, public ::testing::WithParamInterface<Breakage> {};

TEST_P(EachBreakage, IsReportedWithTheFileItIsIn)
{
    // The damage comes first and the check second. One breakage may lead to several report lines,
    // so it is enough that one of them contains the expected text.
    GetParam().breakIt([this](const char* name) { return file(QString::fromLatin1(name)); });
    const QStringList found = problems();
    const QString expected = QString::fromUtf8(GetParam().problem);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                            [&](const QString& line) { return line.contains(expected); }))
        << "expected \"" << expected.toStdString() << "\" in:\n"
        << found.join(QLatin1Char('\n')).toStdString();
}

// The expected texts are fragments of a report line. The one for the broken XML ends at "line", so
// the test does not depend on the position the parser gives.
INSTANTIATE_TEST_SUITE_P(
    HelpProject, EachBreakage,
    ::testing::Values(
        Breakage{"MissingPicture", [](auto file) { QFile::remove(file("images/options.png")); },
                 "tessellon.qhp: lists 'images/options.png', which does not exist"},
        Breakage{"LinkToNoPage",
                 [](auto file) {
                     replaceIn(file("index.html"), "href=\"results.html\"", "href=\"result.html\"");
                 },
                 "index.html: link to 'result.html' names no file of the manual"},
        Breakage{"LinkToNoAnchor",
                 [](auto file) {
                     // The page still exists and just the anchor is misspelt, so this case reaches
                     // the anchor check and not the one for missing files.
                     replaceIn(file("troubleshooting.html"), "logging-in.html#oracle",
                               "logging-in.html#oracel");
                 },
                 "troubleshooting.html: link to 'logging-in.html#oracel' names no anchor of "
                 "logging-in.html"},
        Breakage{"PictureNotInTheProject",
                 [](auto file) {
                     // The picture stays on disk and loses its project entry alone. A link is
                     // therefore checked against the files the project lists, not against the
                     // folder.
                     replaceIn(file("tessellon.qhp"), "<file>images/login.png</file>", "");
                 },
                 "getting-started.html: link to 'images/login.png' names no file of the manual"},
        Breakage{"ContentsEntryToNoAnchor",
                 [](auto file) {
                     // The closing quote in the search text ties the match to the end of the
                     // attribute, so a longer anchor beginning with "blocks" is not hit.
                     replaceIn(file("tessellon.qhp"), "running-scripts.html#blocks\"",
                               "running-scripts.html#block\"");
                 },
                 "contents entry 'Blocks and \"/\" lines' names no anchor of running-scripts.html"},
        Breakage{"KeywordToNoPage",
                 [](auto file) {
                     replaceIn(file("tessellon.qhp"), "ref=\"troubleshooting.html#locked\"",
                               "ref=\"locked.html\"");
                 },
                 "keyword 'database is locked' names no file of the manual"},
        Breakage{"PageLeftOutOfTheContents",
                 [](auto file) {
                     // Removes the contents entry and leaves the page itself in place, so the
                     // complaint is about the page and not about a dead reference.
                     replaceIn(file("tessellon.qhp"),
                               "<section title=\"Dictionary\" ref=\"dictionary.html\"/>", "");
                 },
                 "dictionary.html: is not in the contents"},
        Breakage{"PageLeftOutOfTheProject",
                 [](auto file) { writeAll(file("faq.html"), "<title>FAQ</title>"); },
                 "faq.html: is not listed in tessellon.qhp"},
        Breakage{"LinkLeavingTheManual",
                 [](auto file) {
                     replaceIn(file("files.html"), "href=\"options.html\"",
                               "href=\"https://example.org/options\"");
                 },
                 "files.html: link to 'https://example.org/options' leaves the manual"},
        Breakage{"PageWithoutTitle",
                 [](auto file) {
                     // The title element stays but is empty, which has to count as having none.
                     replaceIn(file("options.html"), "<title>Options</title>", "<title></title>");
                 },
                 "options.html: has no title"},
        Breakage{"ProjectThatIsNoXml",
                 [](auto file) { writeAll(file("tessellon.qhp"), "<QtHelpProject><toc>"); },
                 "tessellon.qhp: line"}),
    [](const ::testing::TestParamInfo<Breakage>& info) { return std::string(info.param.name); });

} // namespace
