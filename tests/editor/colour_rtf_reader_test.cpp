#include "colour_printers.h"
#include "editor/colour_coding.h"
#include "editor/rtf_reader.h"

#include <gtest/gtest.h>

#include <QLatin1StringView>

#include <ostream>

using namespace tsn;

namespace {

QString document(const char* body)
{
    return QLatin1StringView(kDocumentHeader) + QString::fromUtf8(body);
}

TEST(ColourRtfReaderTest, ColouredGroupsGiveRunsOverTheText)
{
    struct Case {
        const char* body;
        const char* text;
        std::vector<ColourRun> runs;
    };
    const Case cases[] = {
        {"{\\cf0 {\\cf2 SELECT }x {\\cf2 FROM }t}}", "SELECT x FROM t", {{0, 7, 2}, {9, 5, 2}}},
        // The inner run of another colour splits the outer one.
        {"{\\cf0 {\\cf2 F{\\cf1 OR }}x {\\cf2 IN }y}}",
         "FOR x IN y",
         {{0, 1, 2}, {1, 3, 1}, {6, 3, 2}}},
        // A nested run of the same colour is one run.
        {"{\\cf0 a {\\cf2 JO{\\cf2 IN }}b}}", "a JOIN b", {{2, 5, 2}}},
        {"{\\cf0 a{\\cf1 <}{\\cf1 =}b}}", "a<=b", {{1, 2, 1}}},
        // Runs stop at a line break; positions count it as CR LF.
        {"{\\cf0 {\\cf3 VIEW }\\par \n{\\cf3 VIEW }}}", "VIEW \r\nVIEW ", {{0, 5, 3}, {7, 5, 3}}},
        {"{\\cf0 plain}}", "plain", {}},
    };
    for (const Case& c : cases) {
        const RtfContent content = readRtf(document(c.body));
        EXPECT_EQ(content.text, QString::fromUtf8(c.text)) << c.body;
        EXPECT_EQ(content.runs, c.runs) << c.body;
    }
}

TEST(ColourRtfReaderTest, ParagraphMarksEscapesAndUnicode)
{
    struct Case {
        const char* rtf;
        QString text;
    };
    const Case cases[] = {
        {"a\\par \nb", QStringLiteral("a\r\nb")},
        {"a\\par \\par b", QStringLiteral("a\r\n\r\nb")},
        // The last-line Enter pair is one line break, wherever it stands.
        {"a\\par\\par }", QStringLiteral("a\r\n")},
        {"a\\par\\par b", QStringLiteral("a\r\nb")},
        {"a\\par\\pard b", QStringLiteral("a\r\nb")}, // not the pair: \pard is another word
        {"\r\na\r\n\nb", QStringLiteral("ab")},
        {"\\\\\\{\\}", QStringLiteral("\\{}")},
        {"\\u233?t\\u233?", QString::fromUtf8("\xc3\xa9t\xc3\xa9")},
        {"\\u-21504?", QString(QChar(char16_t(0xAC00)))},
        {"\\u-10179?\\u-8704?", QString::fromUtf8("\xf0\x9f\x98\x80")},
        {"\\u32?x\\u0?", QStringLiteral(" x") + QChar(u'\0')},
        {"\\u233??", QString::fromUtf8("\xc3\xa9?")},
        {"{\\uc0\\u233 x}\\u233?y", QString::fromUtf8("\xc3\xa9x\xc3\xa9y")},
        // Words we never write are skipped with their delimiter.
        {"\\b bold\\i0 x\\unknown-12 y", QStringLiteral("boldxy")},
        {"{\\*\\generator skipped}z{\\fonttbl{\\f0 Courier New;}}", QStringLiteral("z")},
        {"}}x{", QStringLiteral("x")}, // unbalanced braces are survived
        {"x\\", QStringLiteral("x")},
    };
    for (const Case& c : cases) {
        const RtfContent content = readRtf(QString::fromUtf8(c.rtf));
        EXPECT_EQ(content.text, c.text) << c.rtf;
    }
}

TEST(ColourRtfReaderTest, ColourTableIsNotText)
{
    const RtfContent content = readRtf(document("{\\cf0 x}}"));
    EXPECT_EQ(content.text, QStringLiteral("x"));
    EXPECT_TRUE(content.runs.empty());
}

} // namespace
