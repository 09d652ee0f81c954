#include "support/options.h"
#include "support/options_file.h"
#include "support/options_store.h"
#include "testing/scripted_platform.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "support/options_file_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using tsn::OptionsRecord;

class OptionsStore : public OptionsFileFixture {
protected:
    static void expectRecord(const OptionsRecord& r, const QString& output, int results, int plan,
                             const QString& queryTemplate, int limit, int colour,
                             const char* what = "")
    {
        EXPECT_EQ(r.OutputResults, output) << what;
        EXPECT_EQ(r.ShowResults, results) << what;
        EXPECT_EQ(r.ShowEP, plan) << what;
        EXPECT_EQ(r.QueryTemplate, queryTemplate) << what;
        EXPECT_EQ(r.RecordLimit, limit) << what;
        EXPECT_EQ(r.ColourCodeScript, colour) << what;
    }

    // Built before SetUp runs and destroyed after TearDown, so it is there for the whole test. An
    // empty messages list is the proof that nothing was shown.
    tsn::testing::ScriptedPlatform platform_;
};

const QByteArray kDefaultFile = "OutputResults|Grid\r\n"
                                "ShowResults|1\r\n"
                                "ShowEP|0\r\n"
                                "QueryTemplate|\r\n"
                                "RecordLimit|\r\n"
                                "ColourCodeScript|1\r\n";

TEST_F(OptionsStore, LoadWithoutAFileCreatesTheDefaultsAndReadsThem)
{
    modFunctions::Load_Options();
    // One call must both write the file and fill the record; the empty RecordLimit in the file is
    // the 0 in the record.
    EXPECT_EQ(fileBytes(), kDefaultFile);
    expectRecord(modFunctions::Options(), QStringLiteral("Grid"), 1, 0, {}, 0, 1);
    EXPECT_TRUE(platform_->messages.empty());

    // A second start reads the file it made and changes nothing in it.
    modFunctions::Options() = OptionsRecord();
    modFunctions::Load_Options();
    EXPECT_EQ(fileBytes(), kDefaultFile);
    expectRecord(modFunctions::Options(), QStringLiteral("Grid"), 1, 0, {}, 0, 1);
}

TEST_F(OptionsStore, LoadStopsSilentlyAtAnEmptyShowResults)
{
    const QByteArray bytes = "OutputResults|File\r\nShowResults|\r\nShowEP|1\r\n"
                             "QueryTemplate|SELECT 1\r\nRecordLimit|5\r\nColourCodeScript|1\r\n";
    writeFile(bytes);
    modFunctions::Load_Options();
    expectRecord(modFunctions::Options(), QStringLiteral("File"), 0, 0, {}, 0, 0);
    EXPECT_EQ(fileBytes(), bytes);
    EXPECT_TRUE(platform_->messages.empty());
}

TEST_F(OptionsStore, SaveWritesTheRecordAndLoadReadsItBack)
{
    OptionsRecord saved;
    saved.OutputResults = QStringLiteral("Comma Seperated Values(CSV)");
    saved.ShowResults = 0;
    saved.ShowEP = 1;
    saved.QueryTemplate = QStringLiteral(u"SELECT 'é', a|b\r\nFROM t -- C:\\new\\r\n");
    saved.RecordLimit = 250;
    saved.ColourCodeScript = 0;

    writeFile(QByteArray(1000, 'x')); // replaced, not appended to
    modFunctions::Save_Options(saved);
    // The template has line breaks, so the escaped key is used: CR LF is spelled out as \r\n,
    // C:\new\r doubles its backslashes, and the last LF becomes \n, leaving one real line. é is
    // the two bytes C3 A9.
    EXPECT_EQ(fileBytes(),
              QByteArray("OutputResults|Comma Seperated Values(CSV)\r\n"
                         "ShowResults|0\r\n"
                         "ShowEP|1\r\n"
                         "QueryTemplate(escaped)|SELECT '\xC3\xA9', a|b\\r\\nFROM t -- "
                         "C:\\\\new\\\\r\\n\r\n"
                         "RecordLimit|250\r\n"
                         "ColourCodeScript|0\r\n"));
    EXPECT_TRUE(modFunctions::Options().OutputResults.isEmpty()) << "Save does not load";

    modFunctions::Load_Options();
    expectRecord(modFunctions::Options(), saved.OutputResults, 0, 1, saved.QueryTemplate, 250, 0);
}

// The template a file may hold grows when written again: a backslash that escapes nothing is
// read as it stands and written back doubled. A save whose template line the next load would
// refuse (losing the template and the values after it) is refused instead, with the reason.
TEST_F(OptionsStore, ASaveThatCouldNotBeReadBackIsRefusedWithItsReason)
{
    const QByteArray grown = optionsWithAGrowingTemplate();
    writeFile(grown);
    modFunctions::Load_Options();
    const OptionsRecord loaded = modFunctions::Options();
    ASSERT_EQ(loaded.QueryTemplate, QStringLiteral("\\a").repeated(30000) + u'\n');
    ASSERT_EQ(loaded.RecordLimit, 5);

    const tsn::FileReplaceResult saved = modFunctions::Save_Options(loaded);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.error, "The default script for new queries is too long to be stored: at most "
                           "65513 characters, line breaks and backslashes counting two");
    EXPECT_EQ(fileBytes(), grown);

    // The longest template that fits is written and read back whole.
    OptionsRecord longest = loaded;
    longest.QueryTemplate = QString(65513 - 2, u'x') + u'\n';
    ASSERT_TRUE(tsn::options_file::fitsTheFile(longest));
    longest.QueryTemplate += u'x';
    EXPECT_FALSE(tsn::options_file::fitsTheFile(longest));
    longest.QueryTemplate.chop(1);
    ASSERT_TRUE(modFunctions::Save_Options(longest).ok);
    modFunctions::Options() = OptionsRecord();
    modFunctions::Load_Options();
    expectRecord(modFunctions::Options(), QStringLiteral("Grid"), 1, 0, longest.QueryTemplate, 5,
                 0);
}

// A template read from a UTF-8 file with a stray byte is saved with that byte as it was, and the
// rest as UTF-8; the lines keep their CR LF.
TEST_F(OptionsStore, AStrayByteInTheTemplateIsSavedBackAsItWas)
{
    const QByteArray file("OutputResults|Grid\r\nShowResults|1\r\nShowEP|0\r\n"
                          "QueryTemplate|select '\xC3\xA9\x97'\r\nRecordLimit|\r\n"
                          "ColourCodeScript|1\r\n");
    writeFile(file);
    modFunctions::Load_Options();
    EXPECT_EQ(modFunctions::Options().QueryTemplate, QStringLiteral(u"select 'é\xDC97'"));
    modFunctions::Save_Options(modFunctions::Options());
    EXPECT_EQ(fileBytes(), file);
}

// A file marked UTF-8 whose template holds more stray bytes than characters beyond ASCII: saved
// without its mark, it would read back as Windows-1252, a different template.
TEST_F(OptionsStore, StrayBytesOfAMarkedFileKeepTheMarkAndReadBackTheSame)
{
    const QByteArray file("\xEF\xBB\xBFOutputResults|Grid\r\nShowResults|1\r\nShowEP|0\r\n"
                          "QueryTemplate|select 'na\xEFve caf\xE9'\r\nRecordLimit|\r\n"
                          "ColourCodeScript|1\r\n");
    writeFile(file);
    modFunctions::Load_Options();
    const QString read = modFunctions::Options().QueryTemplate;
    EXPECT_EQ(read, QStringLiteral(u"select 'na\xDCEFve caf\xDCE9'"));
    ASSERT_TRUE(modFunctions::Save_Options(modFunctions::Options()).ok);
    EXPECT_EQ(fileBytes(), file);
    modFunctions::Options() = OptionsRecord();
    modFunctions::Load_Options();
    EXPECT_EQ(modFunctions::Options().QueryTemplate, read);

    // Without stray bytes nothing marks the file.
    modFunctions::Options().QueryTemplate = QStringLiteral(u"select 'naïve'");
    ASSERT_TRUE(modFunctions::Save_Options(modFunctions::Options()).ok);
    EXPECT_TRUE(fileBytes().startsWith("OutputResults|"));
}

TEST_F(OptionsStore, FailedSaveKeepsTheRecordAndTheOldFileAndShowsNothing)
{
    // Values unlike both the defaults and an empty record, so a failed save that reset or reloaded
    // the record would show at the end.
    modFunctions::Options().OutputResults = QStringLiteral("File");
    modFunctions::Options().RecordLimit = 7;

    // A folder that does not exist.
    modFunctions::setOptionsFilePath(dir_.filePath(QStringLiteral("gone/Options.DAT")));
    const tsn::FileReplaceResult saved = modFunctions::Save_Options(modFunctions::Options());
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.error.isEmpty()) << "the caller gets the system's reason to show";
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("gone"))));

    // A read-only folder holding the old file: the old file stays whole.
    if (::geteuid() != 0) {
        // Root is not held back by permission bits, so for root the folder would not be locked and
        // the check would mean nothing.
        const QString folder = dir_.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString locked = folder + QStringLiteral("/Options.DAT");
        {
            // The inner scope closes the file, so its bytes are written out before the folder is
            // locked.
            QFile old(locked);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(kDefaultFile);
        }
        // Without write permission on the folder no new file can be made in it, though the old one
        // can still be opened for writing. A save that wrote in place would fail the comparison
        // below.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        modFunctions::setOptionsFilePath(locked);
        modFunctions::Save_Options(modFunctions::Options());
        // Write access comes back before the checks, or the temporary folder could not be cleared
        // away when one of them ends the test.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), kDefaultFile);
        // Hidden is included because a temporary file may have a name that starts with a dot.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << "no temporary file left behind";
    }

    EXPECT_EQ(modFunctions::Options().OutputResults, QStringLiteral("File"));
    EXPECT_EQ(modFunctions::Options().RecordLimit, 7);
    EXPECT_TRUE(platform_->messages.empty());
}

TEST_F(OptionsStore, LoadThatCannotCreateTheFileStillGivesTheDefaults)
{
    modFunctions::setOptionsFilePath(dir_.filePath(QStringLiteral("gone/Options.DAT")));
    modFunctions::Load_Options();
    expectRecord(modFunctions::Options(), QStringLiteral("Grid"), 1, 0, {}, 0, 1);

    // A file that is there but cannot be read gets the default lines appended.
    if (::geteuid() != 0) {
        modFunctions::setOptionsFilePath(path_);
        modFunctions::Options() = OptionsRecord();
        writeFile("OutputResults|File\r\n");
        QFile::setPermissions(path_, QFileDevice::WriteOwner);
        modFunctions::Load_Options();
        // Read access must be back first, or fileBytes would return its marker.
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The old line stays and the six default lines follow it. The record holds Grid and not
        // File, as the old line could not be read.
        EXPECT_EQ(fileBytes(), "OutputResults|File\r\n" + kDefaultFile);
        expectRecord(modFunctions::Options(), QStringLiteral("Grid"), 1, 0, {}, 0, 1);
        // The path has to be free for the folder made under the same name next.
        ASSERT_TRUE(QFile::remove(path_));
    }

    // A folder in the file's place: unreadable and unwritable, and no crash.
    ASSERT_TRUE(QDir().mkpath(path_));
    modFunctions::setOptionsFilePath(path_);
    modFunctions::Options() = OptionsRecord();
    modFunctions::Load_Options();
    expectRecord(modFunctions::Options(), QStringLiteral("Grid"), 1, 0, {}, 0, 1);
    EXPECT_TRUE(QFileInfo(path_).isDir());
    EXPECT_TRUE(platform_->messages.empty());
}

TEST_F(OptionsStore, BadFilesGiveTheirOutcomeAndAreNeverRewritten)
{
    struct Case {
        const char* what;
        // The case with NUL bytes gives its length, 35, because a QByteArray made from a plain
        // literal ends at the first NUL. The Windows-1252 case has E9 80 before a quote, which is
        // not valid UTF-8, so the whole text is read as 1252 and gives é€.
        QByteArray bytes;
        QString output;
        int results, plan;
        QString queryTemplate;
        int limit, colour;
    } cases[] = {
        {"three lines only",
         "OutputResults|File\r\nShowResults|0\r\nShowEP|1\r\n",
         QStringLiteral("File"),
         0,
         1,
         {},
         0,
         0},
        {"empty file", QByteArray(), {}, 0, 0, {}, 0, 0},
        {"NUL bytes inside values",
         QByteArray("A|Gr\0id\r\nB|1\r\nC|0\r\nD|x\0y\r\nE|3\0\r\nF|1", 35),
         QStringLiteral(u"Gr\u0000id"), 1, 0, QStringLiteral(u"x\u0000y"), 3, 1},
        {"Windows-1252 from an older version", "A|Grid\r\nB|1\r\nC|0\r\nD|SELECT '\xE9\x80'\r\n",
         QStringLiteral("Grid"), 1, 0, QStringLiteral(u"SELECT 'é€'"), 0, 0},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBFOutputResults|File\r\nShowResults|1\r\n",
         QStringLiteral("File"),
         1,
         0,
         {},
         0,
         0},
        {"non-numbers", "A|Grid\r\nB|1\r\nC|0\r\nD|q\r\nE|lots\r\nF|on\r\n", QStringLiteral("Grid"),
         1, 0, QStringLiteral("q"), 0, 0},
        {"control bytes in ShowResults",
         "A|\x80\xFF\r\nB|\x01\x02\r\nC|0\r\n",
         QStringLiteral(u"€ÿ"),
         0,
         0,
         {},
         0,
         0},
    };
    for (const Case& c : cases) {
        modFunctions::Options() = OptionsRecord();
        writeFile(c.bytes);
        modFunctions::Load_Options();
        expectRecord(modFunctions::Options(), c.output, c.results, c.plan, c.queryTemplate, c.limit,
                     c.colour, c.what);
        // This covers the empty file too: it stays empty, unlike a missing one, which is filled
        // with the defaults.
        EXPECT_EQ(fileBytes(), c.bytes) << c.what;
    }

    // Random bytes, breaks and all: whatever they mean, the load ends and leaves them alone.
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator random(4); // the same bytes every run
    for (char& c : noise)
        c = static_cast<char>(random.bounded(256));
    writeFile(noise);
    modFunctions::Load_Options();
    EXPECT_EQ(fileBytes(), noise);
    EXPECT_TRUE(platform_->messages.empty());
}

TEST_F(OptionsStore, ALineFarLongerThanAnyValueIsABadLine)
{
    constexpr qsizetype kTen = 10 * 1024 * 1024;
    const QByteArray big(kTen, 'x');
    const QByteArray tail = "B|1\r\nC|1\r\nD|q\r\nE|42\r\nF|0\r\n";

    // A huge first line stops the load at once: the record keeps what it had, the file stays.
    const QByteArray hugeFirst = "A|" + big + "\r\n" + tail;
    writeFile(hugeFirst);
    modFunctions::Load_Options();
    expectRecord(modFunctions::Options(), QString(), 0, 0, {}, 0, 0, "huge first line");
    EXPECT_EQ(fileBytes(), hugeFirst);

    // A template line of 10 MB: the three lines before it count, the rest keep theirs.
    modFunctions::Options() = OptionsRecord();
    // Grid, 0 and 1 get in, then the load stops, so the 7 and the last 1 are not taken.
    writeFile("A|Grid\r\nB|0\r\nC|1\r\nQueryTemplate(escaped)|" + big + "\\n" +
              "\r\nE|7\r\nF|1\r\n");
    modFunctions::Load_Options();
    expectRecord(modFunctions::Options(), QStringLiteral("Grid"), 0, 1, {}, 0, 0,
                 "huge template line");

    // The longest line that may hold a value still reads whole.
    modFunctions::Options() = OptionsRecord();
    // The 2 is for A|, which counts towards the length: the line is then exactly kMaxLineLength
    // long without its line break.
    const QByteArray longest(tsn::options_file::kMaxLineLength - 2, 'y');
    writeFile("A|" + longest + "\r\n" + tail);
    modFunctions::Load_Options();
    expectRecord(modFunctions::Options(), QString::fromLatin1(longest), 1, 1, QStringLiteral("q"),
                 42, 0, "a line of 64 KB");

    // Megabytes after the six lines are never read.
    modFunctions::Options() = OptionsRecord();
    QByteArray manyLines = kDefaultFile;
    // The added lines hold a word where a number belongs, and the record must still match the
    // first six lines alone.
    while (manyLines.size() < kTen)
        manyLines += "ShowResults|oops\r\n\n\r";
    writeFile(manyLines);
    modFunctions::Load_Options();
    expectRecord(modFunctions::Options(), QStringLiteral("Grid"), 1, 0, {}, 0, 1,
                 "ten megabytes after the six lines");

    modFunctions::Options() = OptionsRecord();
    // The fifth line is too long to hold a value, so the load stops there with q in place and the
    // limit still 0, not a saturated number.
    writeFile("A|Grid\r\nB|1\r\nC|1\r\nD|q\r\nE|" + QByteArray(kTen, '9') + "\r\nF|0\r\n");
    modFunctions::Load_Options();
    expectRecord(modFunctions::Options(), QStringLiteral("Grid"), 1, 1, QStringLiteral("q"), 0, 0,
                 "ten megabytes of digits in the record limit");
}

} // namespace
