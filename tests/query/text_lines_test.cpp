// The lines of a text as the results box holds them: every kind of line break made one LF.
#include "query/text_lines.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using tsn::TextLines;

TEST(TextLines, EveryLineBreakIsOneLineFeedAndEachLineIsFound)
{
    const struct {
        const char* text;
        const char* plain;
        std::vector<const char*> lines;
        qsizetype longest;
    } cases[] = {
        {"", "", {""}, 0},
        {"a,b\r\n1,\r\n,x\r\n", "a,b\n1,\n,x\n", {"a,b", "1,", ",x", ""}, 3},
        {"no break", "no break", {"no break"}, 8},
        {"lone\rcr\nlf\r\n\r\nend", "lone\ncr\nlf\n\nend", {"lone", "cr", "lf", "", "end"}, 4},
        {"\r\n", "\n", {"", ""}, 0},
    };
    for (const auto& c : cases) {
        const TextLines lines(QString::fromLatin1(c.text));
        EXPECT_EQ(lines.plainText(), QString::fromLatin1(c.plain)) << c.text;
        EXPECT_EQ(lines.size(), qsizetype(std::strlen(c.plain))) << c.text;
        // Every piece reads as the same piece of the plain text.
        const QString plain = QString::fromLatin1(c.plain);
        for (qsizetype from = 0; from <= plain.size(); ++from) {
            for (qsizetype length = 0; from + length <= plain.size(); ++length)
                EXPECT_EQ(lines.plainMid(from, length), plain.mid(from, length)) << c.text;
            if (from < plain.size()) {
                EXPECT_EQ(lines.at(from), plain[from]) << c.text;
            }
        }
        ASSERT_EQ(lines.lineCount(), qsizetype(c.lines.size())) << c.text;
        for (qsizetype i = 0; i < lines.lineCount(); ++i) {
            EXPECT_EQ(lines.line(i).toString(), QString::fromLatin1(c.lines[std::size_t(i)]))
                << c.text;
            // Every position of a line, its end included, belongs to it.
            for (qsizetype p = lines.lineStart(i); p <= lines.lineStart(i) + lines.lineLength(i);
                 ++p)
                EXPECT_EQ(lines.lineOf(p), i) << c.text << " at " << p;
        }
        EXPECT_EQ(lines.longestLine(), c.longest) << c.text;
    }
}

} // namespace
