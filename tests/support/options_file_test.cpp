#include "support/options_file.h"

#include <QByteArrayList>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace {

using tsn::OptionsRecord;
namespace options_file = tsn::options_file;

// The arguments follow the order of the lines in the file, so an expected record can be read
// beside its text.
OptionsRecord record(const QString& output, std::int16_t results, std::int16_t plan,
                     const QString& queryTemplate, std::int32_t limit, std::int16_t colour)
{
    OptionsRecord r;
    r.OutputResults = output;
    r.ShowResults = results;
    r.ShowEP = plan;
    r.QueryTemplate = queryTemplate;
    r.RecordLimit = limit;
    r.ColourCodeScript = colour;
    return r;
}

// EXPECT rather than ASSERT lets one failing case report all the fields that differ; what names
// the case, since several tests share these lines.
void expectRecord(const OptionsRecord& actual, const OptionsRecord& expected, const char* what)
{
    EXPECT_EQ(actual.OutputResults, expected.OutputResults) << what;
    EXPECT_EQ(actual.ShowResults, expected.ShowResults) << what;
    EXPECT_EQ(actual.ShowEP, expected.ShowEP) << what;
    EXPECT_EQ(actual.QueryTemplate, expected.QueryTemplate) << what;
    EXPECT_EQ(actual.RecordLimit, expected.RecordLimit) << what;
    EXPECT_EQ(actual.ColourCodeScript, expected.ColourCodeScript) << what;
}

// A record whose every field differs from anything the files below hold, to see what a
// stopped load leaves alone.
OptionsRecord sentinel()
{
    return record(QStringLiteral("before"), 7, 8, QStringLiteral("t"), 9, 5);
}

TEST(OptionsFile, DefaultsAreTheSixLinesToTheByte)
{
    EXPECT_EQ(options_file::encode(options_file::defaults()), QByteArray("OutputResults|Grid\r\n"
                                                                         "ShowResults|1\r\n"
                                                                         "ShowEP|0\r\n"
                                                                         "QueryTemplate|\r\n"
                                                                         "RecordLimit|\r\n"
                                                                         "ColourCodeScript|1\r\n"));
    // The empty value after RecordLimit| and the 0 in this record are the same limit: encode
    // writes 0 as nothing.
    expectRecord(options_file::defaults(), record(QStringLiteral("Grid"), 1, 0, {}, 0, 1),
                 "defaults");
}

TEST(OptionsFile, SingleLineValuesAreWrittenRaw)
{
    const OptionsRecord r =
        record(QStringLiteral("Comma Seperated Values(CSV)"), 0, 1,
               QStringLiteral(u"SELECT a, b|c FROM t WHERE p = 'C:\\new\\r' -- é"), 250, -3);
    // A template without a line break gets the plain key, with the backslashes of C:\new\r and the
    // bar in b|c left as they are; é becomes two UTF-8 bytes.
    EXPECT_EQ(options_file::encode(r),
              QStringLiteral(u"OutputResults|Comma Seperated Values(CSV)\r\n"
                             "ShowResults|0\r\n"
                             "ShowEP|1\r\n"
                             "QueryTemplate|SELECT a, b|c FROM t WHERE p = 'C:\\new\\r' -- é\r\n"
                             "RecordLimit|250\r\n"
                             "ColourCodeScript|-3\r\n")
                  .toUtf8());

    OptionsRecord noLimit = r;
    noLimit.RecordLimit = 0;
    // The search text takes in the line break and the next key, so it proves that nothing follows
    // the bar.
    EXPECT_TRUE(options_file::encode(noLimit).contains("\r\nRecordLimit|\r\nColourCodeScript|"));
}

TEST(OptionsFile, EveryTemplateRoundTripsAndOnlyLineBreaksAreEscaped)
{
    struct Case {
        const char* what;
        QString text;
        // True when the text holds a CR or LF, which is what calls for the escaped key;
        // backslashes alone do not.
        bool escaped;
    } cases[] = {
        {"empty", QString(), false},
        {"commas and bars", QStringLiteral("SELECT a, b FROM t WHERE x = '|' || '|'"), false},
        {"escape look-alikes on one line", QStringLiteral("a\\nb \\r \\\\ \\ end\\"), false},
        {"the escaped key inside the value", QStringLiteral("QueryTemplate(escaped)|x\\ny"), false},
        {"CR LF", QStringLiteral("SELECT *\r\nFROM dual"), true},
        {"LF alone", QStringLiteral("SELECT *\nFROM dual"), true},
        {"CR alone", QStringLiteral("SELECT *\rFROM dual"), true},
        {"trailing line break", QStringLiteral("SELECT 1 FROM dual;\r\n"), true},
        {"only breaks", QStringLiteral("\n\r\n\r"), true},
        {"backslashes and look-alikes across lines",
         QStringLiteral("WHERE path = 'C:\\new\\r'\\\nAND x = '\\\\n' || '|'\r\n\\"), true},
        {"escaped key on the second line", QStringLiteral("a\nQueryTemplate(escaped)|\\n"), true},
    };
    for (const Case& c : cases) {
        OptionsRecord written = options_file::defaults();
        written.QueryTemplate = c.text;
        const QByteArray bytes = options_file::encode(written);
        // Each of the six lines ends in CR LF, so a count of six leaves none for the template: a
        // raw break inside it would make seven or more.
        EXPECT_EQ(bytes.count("\r\n"), 6) << c.what;
        EXPECT_EQ(bytes.count('\r'), 6) << c.what;
        EXPECT_EQ(bytes.count('\n'), 6) << c.what;
        // Splitting at LF leaves the CR on the line, which is why the raw comparison below adds
        // one. Index 3 is the fourth line, the template.
        const QByteArray line4 = bytes.split('\n').at(3);
        EXPECT_EQ(line4.startsWith("QueryTemplate(escaped)|"), c.escaped) << c.what;
        if (!c.escaped) {
            EXPECT_EQ(line4, ("QueryTemplate|" + c.text + "\r").toUtf8()) << c.what;
        }

        OptionsRecord read;
        EXPECT_TRUE(options_file::decode(QString::fromUtf8(bytes), read)) << c.what;
        expectRecord(read, written, c.what);
    }
}

TEST(OptionsFile, ReadsHandWrittenEscapesLeniently)
{
    // Unknown escapes and a trailing backslash stay as they stand; a raw key never unescapes.
    OptionsRecord r;
    // The value is x\ty\n and three backslashes. \t is unknown and stays, \n becomes a line feed,
    // the first two backslashes make one and the third, with nothing after it, stays, so two are
    // left.
    options_file::decode(u"a\r\n1\r\n0\r\nQueryTemplate(escaped)|x\\ty\\n\\\\\\\r\n", r);
    EXPECT_EQ(r.QueryTemplate, QStringLiteral("x\\ty\n\\\\"));
    options_file::decode(u"a\r\n1\r\n0\r\nQueryTemplate|x\\ny\r\n", r);
    EXPECT_EQ(r.QueryTemplate, QStringLiteral("x\\ny"));
    // The key must match in case too: with a small q the value is still taken, by position, but \n
    // stays two characters.
    options_file::decode(u"a\r\n1\r\n0\r\nqueryTemplate(escaped)|x\\ny\r\n", r);
    EXPECT_EQ(r.QueryTemplate, QStringLiteral("x\\ny"));
}

TEST(OptionsFile, ReadsByPositionAndStopsAtTheFirstBadValue)
{
    struct Case {
        const char* what;
        QString text;
        // What decode returns: false when a line stopped it, true when it got to the end, even if
        // the text had fewer than six lines.
        bool complete;
        OptionsRecord expected;
    } cases[] = {
        {"keys in another order are ignored",
         QStringLiteral("ColourCodeScript|File\r\nShowEP|1\r\nShowResults|0\r\nRecordLimit|x|y\r\n"
                        "QueryTemplate|250\r\nOutputResults|0\r\n"),
         true, record(QStringLiteral("File"), 1, 0, QStringLiteral("x|y"), 250, 0)},
        {"only the first bar separates; no bar means all value",
         QStringLiteral("OutputResults|a|b\r\n1\r\nShowEP|0|\r\n"), false,
         record(QStringLiteral("a|b"), 1, 8, QStringLiteral("t"), 9, 5)},
        {"empty ShowResults stops after line 1",
         QStringLiteral("OutputResults|Grid\r\nShowResults|\r\n"
                        "ShowEP|1\r\nQueryTemplate|q\r\n"
                        "RecordLimit|5\r\nColourCodeScript|1\r\n"),
         false, record(QStringLiteral("Grid"), 7, 8, QStringLiteral("t"), 9, 5)},
        {"a word in ShowEP stops after line 2",
         QStringLiteral("A|x\r\nB|1\r\nC|yes\r\nD|q\r\nE|5\r\nF|1\r\n"), false,
         record(QStringLiteral("x"), 1, 8, QStringLiteral("t"), 9, 5)},
        {"ShowResults out of 16 bits stops", QStringLiteral("A|x\r\nB|32768\r\nC|1\r\n"), false,
         record(QStringLiteral("x"), 7, 8, QStringLiteral("t"), 9, 5)},
        {"RecordLimit out of 32 bits stops after line 4",
         QStringLiteral("A|x\r\nB|1\r\nC|0\r\nD|q\r\nE|2147483648\r\nF|0\r\n"), false,
         record(QStringLiteral("x"), 1, 0, QStringLiteral("q"), 9, 5)},
        {"ColourCodeScript out of 16 bits stops at the last line",
         QStringLiteral("A|x\r\nB|1\r\nC|0\r\nD|q\r\nE|-2147483648\r\nF|40000\r\n"), false,
         record(QStringLiteral("x"), 1, 0, QStringLiteral("q"), -2147483647 - 1, 5)},
        {"numbers at the start of lines 5 and 6; words read as 0",
         QStringLiteral("A|x\r\nB| 2.5 \r\nC|-0.5\r\nD|\r\nE|  12abc\r\nF|abc\r\n"), true,
         record(QStringLiteral("x"), 2, 0, {}, 12, 0)},
        {"a short file assigns what it has", QStringLiteral("OutputResults|File\r\nShowResults|0"),
         true, record(QStringLiteral("File"), 0, 8, QStringLiteral("t"), 9, 5)},
        {"an empty file assigns nothing", QString(), true, sentinel()},
        {"LF and lone CR end lines too; lines after the sixth are ignored",
         QStringLiteral("A|File\nB|1\rC|1\n\nE|3\rF|0\r\nShowResults|junk\r\n"), true,
         record(QStringLiteral("File"), 1, 1, {}, 3, 0)},
        {"empty lines are lines", QStringLiteral("\r\n1\r\n1\r\n"), true,
         record({}, 1, 1, QStringLiteral("t"), 9, 5)},
    };
    for (const Case& c : cases) {
        // A fresh sentinel for each case, as decode writes into the record it is given.
        OptionsRecord r = sentinel();
        EXPECT_EQ(options_file::decode(c.text, r), c.complete) << c.what;
        expectRecord(r, c.expected, c.what);
    }
}

TEST(OptionsFile, DecimalValueIsAWholeNumberRoundedHalfToEven)
{
    struct Case {
        const char* text;
        // An empty optional means no number, kept apart from a real 0. Halves go to the even
        // neighbour: 1.5 and 2.5 both give 2, while 2.51 gives 3. The long 2.5 with a 1 at its far
        // end must give 3 too, though as a double it would be exactly 2.5 and give 2.
        std::optional<std::int64_t> value;
    } cases[] = {
        {"1", 1},
        {" 2\t", 2},
        {"+3", 3},
        {"-4", -4},
        {"0.5", 0},
        {"1.5", 2},
        {"2.5", 2},
        {"-2.5", -2},
        {"2.51", 3},
        {"2.5000000000000000000001", 3},
        {".5", 0},
        {"5.", 5},
        {"007", 7},
        {"-0", 0},
        {"32767", 32767},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"abc", std::nullopt},
        {"1a", std::nullopt},
        {"1 2", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e2", std::nullopt},
        {"&H10", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(options_file::decimalValue(QString::fromLatin1(c.text)), c.value) << c.text;

    // Far too many digits saturate instead of wrapping round to something small.
    const QString huge = QString(5000, QLatin1Char('9'));
    // The bounds are the 32-bit limits, so a range check can still turn the value down; a wrapped
    // one might slip through as a small number.
    EXPECT_GT(*options_file::decimalValue(huge), 2147483647);
    EXPECT_LT(*options_file::decimalValue(QLatin1Char('-') + huge), -2147483647);
}

TEST(OptionsFile, LeadingValueReadsTheNumberAtTheStart)
{
    struct Case {
        const char* text;
        // No optional here: text without a leading number gives 0, the same as a real 0. Reading
        // stops at the first character that cannot continue the number, so 1.5.5 is read as 1.5
        // and rounds to 2, 1e3 gives 1, and "- 5" gives 0 because the space cuts off the sign.
        std::int64_t value;
    } cases[] = {
        {"12abc", 12}, {"abc", 0}, {"", 0},          {"  \t7 rows", 7},
        {"-3.5", -4},  {"3.5", 4}, {"2.5x", 2},      {"0.5000001", 1},
        {"+9", 9},     {".5", 0},  {"1.5.5", 2},     {"1 2", 1},
        {"- 5", 0},    {"1e3", 1}, {"99999", 99999}, {"00000000000000000000000000012", 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(options_file::leadingValue(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_GT(options_file::leadingValue(QString(100000, QLatin1Char('7'))), 2147483647);
}

} // namespace
