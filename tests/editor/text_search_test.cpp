// Finding a text in a script: forward and backward from a position, around the end once, with
// match case and whole word.
#include "editor/text_search.h"

#include <gtest/gtest.h>

namespace {

using tsn::findAll;
using tsn::findText;
using tsn::SearchOptions;

TEST(TextSearch, FromAPositionAndAroundTheEndOnce)
{
    const QString text = QStringLiteral("ab AB\nxab ab_c ab");
    struct Case {
        const char* what;
        int from;
        bool backward;
        SearchOptions options;
        int position;
        bool wrapped;
    };
    const SearchOptions anyCase;
    const SearchOptions matchCase{true, false};
    const SearchOptions word{false, true};
    const Case cases[] = {
        {"ab", 0, false, anyCase, 0, false},
        {"ab", 1, false, anyCase, 3, false},   // AB: case does not matter
        {"ab", 1, false, matchCase, 7, false}, // xab
        {"ab", 17, false, anyCase, 0, true},   // past the end: from the start
        {"ab", 15, false, word, 15, false},    // a match that starts at `from`
        {"ab", 4, false, word, 15, false},     // not inside xab nor ab_c
        {"ab", 16, false, word, 0, true},
        {"ab", 17, true, anyCase, 15, false}, // backward: ends at `from` or before
        {"ab", 16, true, anyCase, 10, false},
        {"ab", 1, true, anyCase, 15, true}, // before the start: from the end
        {"ab", 2, true, anyCase, 0, false},
        {"ab", 10, true, word, 3, false},
        {"AB", 0, true, matchCase, 3, true},
        {"\nx", 0, false, anyCase, 5, false}, // a line break is one character
        {"zz", 3, false, anyCase, -1, false},
        {"", 3, false, anyCase, -1, false},
        {"ab AB\nxab ab_c ab!", 0, false, anyCase, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(c.from) +
                     (c.backward ? " backward" : ""));
        const tsn::TextMatch match =
            findText(text, QString::fromLatin1(c.what), c.from, c.backward, c.options);
        EXPECT_EQ(match.position, c.position);
        EXPECT_EQ(match.wrapped, c.wrapped);
        if (match.found()) {
            EXPECT_EQ(match.length, int(qstrlen(c.what)));
        }
    }
}

TEST(TextSearch, AllMatchesWithoutOverlapAndWordEdges)
{
    EXPECT_EQ(findAll(QStringLiteral("aaaa"), QStringLiteral("aa"), {}), (std::vector<int>{0, 2}));
    EXPECT_EQ(findAll(QStringLiteral("emp emp_no (emp) Emp"), QStringLiteral("emp"),
                      SearchOptions{false, true}),
              (std::vector<int>{0, 12, 17}));
    EXPECT_EQ(findAll(QStringLiteral("émp emp"), QStringLiteral("mp"), SearchOptions{false, true}),
              std::vector<int>{})
        << "a letter beyond ASCII is part of the word";
    EXPECT_TRUE(tsn::isMatchAt(QStringLiteral("x EMP"), 2, QStringLiteral("emp"), {}));
    EXPECT_FALSE(
        tsn::isMatchAt(QStringLiteral("x EMP"), 2, QStringLiteral("emp"), SearchOptions{true}));
    EXPECT_FALSE(tsn::isMatchAt(QStringLiteral("x EMPNO"), 2, QStringLiteral("emp"),
                                SearchOptions{false, true}));
}

} // namespace
