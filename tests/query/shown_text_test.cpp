// What a grid cell shows of a value: the first line, cut at a few thousand characters, made from
// no more of the cell's bytes than that.
#include "query/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tsn::CellKind;
using tsn::kShownCharacters;

TEST(ShownText, TheFirstLineCutAtTheLimitWithoutSplittingACharacter)
{
    const std::string limit(kShownCharacters, 'v');
    const std::string euro = "\xe2\x82\xac"; // three bytes, one character
    std::string euros;
    for (qsizetype i = 0; i < kShownCharacters + 10; ++i)
        euros += euro;
    const struct {
        const char* what;
        CellKind kind;
        std::string bytes;
        QString shown;
    } cases[] = {
        {"short", CellKind::Text, "abc", QStringLiteral("abc")},
        {"up to a line feed", CellKind::Text, "ab\ncd", QStringLiteral("ab")},
        {"up to a carriage return", CellKind::Text, "ab\r\ncd", QStringLiteral("ab")},
        {"a leading break", CellKind::Text, "\nab", QString()},
        {"exactly the limit", CellKind::Text, limit, QString::fromStdString(limit)},
        {"past the limit", CellKind::Text, limit + "vvv\nw", QString::fromStdString(limit)},
        {"many-byte characters", CellKind::Text, euros, QString(kShownCharacters, QChar(0x20AC))},
        {"a long binary value as hex", CellKind::Binary, std::string(9000, '\x01'),
         QString(kShownCharacters, QLatin1Char('0'))
             .replace(QStringLiteral("00"), QStringLiteral("01"))},
        {"a number", CellKind::Integer, "-12", QStringLiteral("-12")},
        {"null", CellKind::Null, "", QString()},
    };
    for (const auto& c : cases) {
        const QString shown = tsn::shownCellText({c.kind, c.bytes}, QLocale::c());
        EXPECT_EQ(shown, c.shown) << c.what;
        if (c.kind == CellKind::Text) {
            EXPECT_EQ(tsn::shownText(QString::fromStdString(c.bytes)), c.shown) << c.what;
        }
    }
    // A surrogate pair at the cut is not halved.
    QString pairs =
        QString(kShownCharacters - 1, QLatin1Char('a')) + QString::fromUtf8("\xf0\x9f\x98\x80");
    EXPECT_EQ(tsn::shownText(pairs), QString(kShownCharacters - 1, QLatin1Char('a')));
}

} // namespace
