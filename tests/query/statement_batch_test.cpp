#include "query/statement_batch.h"

#include "dbaccess/app_error.h"
#include "query/failure_message.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Statements = std::vector<std::pair<std::string, std::string>>; // type, text

Statements statementsOf(const tsn::colQueries& queries)
{
    Statements list;
    for (const tsn::cQuery& q : queries)
        list.emplace_back(q.QueryType.toStdString(), q.QueryString.toStdString());
    return list;
}

// The whole pipeline as the batch driver runs it.
Statements batch(const QString& script)
{
    return statementsOf(tsn::Split_Queries(tsn::Remove_Comments(script)));
}

// --- Remove_Comments ---------------------------------------------------------------------------

struct CommentCase {
    const char* name;
    const char16_t* text;
    const char16_t* expected;
};

// Test names carry the case's name; gtest would otherwise print the case's bytes.
void PrintTo(const CommentCase& c, std::ostream* os)
{
    *os << c.name;
}

class RemoveComments : public ::testing::TestWithParam<CommentCase> {};

TEST_P(RemoveComments, JoinsLinesWithOneLeadingSpaceEach)
{
    EXPECT_EQ(tsn::Remove_Comments(QString::fromUtf16(GetParam().text)),
              QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Pipeline, RemoveComments,
    ::testing::Values(
        // The joining itself, unchanged: one space per line, spaces trimmed, tabs kept.
        CommentCase{"CrLfBreak", u"select a\r\nfrom t", u" select a from t"},
        CommentCase{"LoneCr", u"select a\rfrom t", u" select a from t"},
        CommentCase{"LoneLf", u"select a\nfrom t", u" select a from t"},
        CommentCase{"QtParagraphSeparator", u"select a\u2029from t", u" select a from t"},
        CommentCase{"BlankLineLeavesExtraSpace", u"a\r\n\r\nb", u" a  b"},
        CommentCase{"TrailingBreak", u"a\r\n", u" a "},
        CommentCase{"SpacesTrimmedPerLine", u"   a   \r\n   b   ", u" a b"},
        CommentCase{"TabsKept", u"\tselect 1\t", u" \tselect 1\t"},
        // An empty text has no line at all, so not even the one space.
        CommentCase{"Empty", u"", u""},
        // Comment lines become empty lines wherever they stand.
        CommentCase{"CommentLine", u"-- note\r\nselect 1", u"  select 1"},
        CommentCase{"IndentedCommentLine", u"select 1\r\n    -- note", u" select 1 "},
        CommentCase{"OnlyComments", u"-- a\r\n\r\n-- b", u"   "},
        // A comment after text ends at its own line (it used to swallow the rest of the text).
        CommentCase{"CommentAtLineEnd", u"select a -- note\r\nfrom t", u" select a from t"},
        CommentCase{"CommentAtLineEndLf", u"select a -- note\nfrom t;\nselect b",
                    u" select a from t; select b"},
        CommentCase{"ApostropheInComment", u"select 1 -- don't\r\nfrom dual",
                    u" select 1 from dual"},
        // "--" inside a literal or a quoted name is text.
        CommentCase{"DashesInLiteral", u"select 'a--b' from t", u" select 'a--b' from t"},
        CommentCase{"DashesInQuotedName", u"select \"a--b\" from t", u" select \"a--b\" from t"},
        CommentCase{"DoubledQuoteInLiteral", u"select 'it''s -- x' -- c", u" select 'it''s -- x'"},
        CommentCase{"LiteralOverTwoLines", u"select 'a\r\n-- b' from t",
                    u" select 'a -- b' from t"},
        CommentCase{"SingleMinusesStay", u"select a - -1 from t", u" select a - -1 from t"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Split_Queries with the comment pass --------------------------------------------------------

struct BatchCase {
    const char* name;
    const char16_t* script;
    Statements expected;
};

void PrintTo(const BatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitQueries : public ::testing::TestWithParam<BatchCase> {};

TEST_P(SplitQueries, CutsAndClassifies)
{
    EXPECT_EQ(batch(QString::fromUtf16(GetParam().script)), GetParam().expected);
}

const std::string S = "SELECT";
const std::string G = "GENERAL";

INSTANTIATE_TEST_SUITE_P(
    Pipeline, SplitQueries,
    ::testing::Values(
        BatchCase{"NoSemicolon", u"select 1 from dual", {{S, "select 1 from dual"}}},
        BatchCase{"TrailingSemicolon", u"select 1 from dual;", {{S, "select 1 from dual"}}},
        BatchCase{"TwoStatements",
                  u"select 1 from dual; select 2 from dual",
                  {{S, "select 1 from dual"}, {S, "select 2 from dual"}}},
        BatchCase{"EmptyBetweenSemicolons",
                  u"delete from t;;commit;",
                  {{G, "delete from t"}, {G, ""}, {G, "commit"}}},
        BatchCase{"OnlySemicolon", u";", {{G, ""}}},
        BatchCase{"SpacesAroundEmptyFirst", u"  ;  select 1  ;  ", {{G, ""}, {S, "select 1"}}},
        BatchCase{"EmptyScript", u"", {{G, ""}}},
        BatchCase{"OnlyCommentsAndBlanks", u"-- a\r\n\r\n   \r\n-- b\r\n", {{G, ""}}},
        BatchCase{"BlockCutInTwo", u"begin null; end;", {{G, "begin null"}, {G, "end"}}},
        BatchCase{"LinesJoinedWithSpaces",
                  u"select a,\r\n       b\r\nfrom t;",
                  {{S, "select a, b from t"}}},
        // Quoting: a ";" inside a literal or a quoted name does not cut.
        BatchCase{"SemicolonInLiteral",
                  u"insert into t values ('a;b')",
                  {{G, "insert into t values ('a;b')"}}},
        BatchCase{
            "SemicolonInQuotedName", u"select * from \"x;y\"", {{S, "select * from \"x;y\""}}},
        BatchCase{"DoubledQuotes",
                  u"insert into t values ('it''s; ok'); select 1 from dual",
                  {{G, "insert into t values ('it''s; ok')"}, {S, "select 1 from dual"}}},
        BatchCase{"LiteralOverLines",
                  u"insert into t values ('a;\r\nb');\r\ncommit",
                  {{G, "insert into t values ('a; b')"}, {G, "commit"}}},
        BatchCase{"UnclosedLiteralKeepsTheRest",
                  u"select 'a; b from t; commit",
                  {{S, "select 'a; b from t; commit"}}},
        // Comments.
        BatchCase{"CommentDoesNotSwallowNextLine",
                  u"select a -- note\r\nfrom t",
                  {{S, "select a from t"}}},
        BatchCase{"SemicolonInComment",
                  u"select 1 from dual -- one; two\r\n;commit",
                  {{S, "select 1 from dual"}, {G, "commit"}}},
        BatchCase{"CommentAfterLastStatement", u"select 1; -- done", {{S, "select 1"}}},
        BatchCase{"DashesInLiteralKept", u"select 'a--b' from t;", {{S, "select 'a--b' from t"}}},
        // Classification after the pipeline.
        BatchCase{"MixedCase", u"Select * From t", {{S, "Select * From t"}}},
        BatchCase{"TabBeforeSelect", u"\tselect 1", {{S, "\tselect 1"}}},
        BatchCase{"WithIsSelect",
                  u"with x as (select 1 a from dual) select * from x",
                  {{S, "with x as (select 1 a from dual) select * from x"}}},
        BatchCase{"ParenthesisIsGeneral", u"(select 1 from dual)", {{G, "(select 1 from dual)"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitQueries, ManyBlankLinesGiveOneEmptyGeneralStatement)
{
    EXPECT_EQ(batch(QStringLiteral("\r\n").repeated(174)), (Statements{{G, ""}}));
}

// --- Get_Query_Type ---------------------------------------------------------------------------

TEST(GetQueryType, ClassifiesByTheLeadingWord)
{
    const std::vector<std::pair<const char16_t*, const char*>> cases = {
        {u"SELECT 1", "SELECT"},
        {u"select*from t", "SELECT"},
        {u"   select 1", "SELECT"},
        {u"\tselect 1", "SELECT"},
        {u"\r\n\t SeLeCt 1", "SELECT"},
        {u"\u00a0select 1", "SELECT"},
        {u"WITH x AS (SELECT 1 FROM dual) SELECT * FROM x", "SELECT"},
        {u"with\nx as (select 1 from dual) select * from x", "SELECT"},
        {u"with\"X\" as (select 1 from dual) select * from \"X\"", "SELECT"},
        {u"(select 1 from dual)", "GENERAL"},
        {u"within_group_proc", "GENERAL"},
        {u"with_x", "GENERAL"},
        {u"insert into t select * from u", "GENERAL"},
        {u"update t set a = 1", "GENERAL"},
        {u"", "GENERAL"},
        {u"selec", "GENERAL"},
    };
    for (const auto& [statement, type] : cases)
        EXPECT_EQ(tsn::Get_Query_Type(QString::fromUtf16(statement)), QLatin1String(type))
            << QString::fromUtf16(statement).toStdString();
}

// --- colQueries -------------------------------------------------------------------------------

TEST(ColQueries, KeepsRecordsInOrderAndByOneBasedPosition)
{
    tsn::colQueries queries;
    tsn::cQuery& first = queries.Add(QStringLiteral("SELECT"), QStringLiteral("select 1"));
    for (int i = 2; i <= 100; ++i)
        queries.Add(QStringLiteral("GENERAL"), QStringLiteral("stmt %1").arg(i));

    // The record handed back by Add is the one in the list, and stays put as the list grows.
    EXPECT_EQ(&first, &queries.Item(1));
    first.QueryString = QStringLiteral("select 2");
    EXPECT_EQ(queries.Item(1).QueryString, QStringLiteral("select 2"));

    EXPECT_EQ(queries.Count(), 100);
    EXPECT_EQ(queries.Item(100).QueryString, QStringLiteral("stmt 100"));

    queries.Remove(2);
    EXPECT_EQ(queries.Count(), 99);
    EXPECT_EQ(queries.Item(2).QueryString, QStringLiteral("stmt 3"));

    int position = 0;
    for (const tsn::cQuery& q : queries) {
        ++position;
        EXPECT_EQ(&q, &queries.Item(position));
    }
    EXPECT_EQ(position, 99);
}

TEST(ColQueries, PositionOutOfRangeFails)
{
    tsn::colQueries queries;
    queries.Add(QStringLiteral("GENERAL"), QString());
    const auto expectOutOfRange = [](const auto& action, const char* source) {
        try {
            action();
            ADD_FAILURE() << "no error for " << source;
        } catch (const tsn::AppError& e) {
            EXPECT_EQ(e.number(), 9);
            EXPECT_EQ(e.description(), QStringLiteral("Subscript out of range"));
            EXPECT_EQ(e.source(), QLatin1String(source));
        }
    };
    expectOutOfRange([&] { queries.Item(0); }, "Tessellon..colQueries.Item");
    expectOutOfRange([&] { queries.Item(2); }, "Tessellon..colQueries.Item");
    expectOutOfRange([&] { queries.Remove(2); }, "Tessellon..colQueries.Remove");
    EXPECT_EQ(queries.Count(), 1);
}

// --- Long scripts -----------------------------------------------------------------------------

// Far past the 32767 lines a 16-bit counter would hold; a pass that copied the rest of the text
// for every statement would not finish in any reasonable time on this script.
TEST(LongScript, HundredThousandLinesOfStatementsAndComments)
{
    constexpr int kLines = 100000;
    QString script;
    for (int i = 1; i <= kLines; ++i) {
        if (i % 10 == 0)
            script += QStringLiteral("-- note %1; don't\r\n").arg(i);
        else
            script += QStringLiteral("insert into t values (%1, 'row;%1'); -- n\r\n").arg(i);
    }
    const tsn::colQueries queries = tsn::Split_Queries(tsn::Remove_Comments(script));
    ASSERT_EQ(queries.Count(), kLines - kLines / 10);
    EXPECT_EQ(queries.Item(1).QueryString, QStringLiteral("insert into t values (1, 'row;1')"));
    EXPECT_EQ(queries.Item(queries.Count()).QueryString,
              QStringLiteral("insert into t values (99999, 'row;99999')"));
    for (const tsn::cQuery& q : queries)
        ASSERT_EQ(q.QueryType, QStringLiteral("GENERAL"));
}

TEST(LongScript, OneStatementOfHundredThousandLines)
{
    constexpr int kLines = 100000;
    QString script = QStringLiteral("select 0");
    for (int i = 1; i < kLines; ++i)
        script += QStringLiteral("\r\n  + %1 -- term %1").arg(i);
    const tsn::colQueries queries = tsn::Split_Queries(tsn::Remove_Comments(script));
    ASSERT_EQ(queries.Count(), 1);
    EXPECT_EQ(queries.Item(1).QueryType, QStringLiteral("SELECT"));
    EXPECT_TRUE(queries.Item(1).QueryString.endsWith(QStringLiteral(" + 99998 + 99999")));
    EXPECT_EQ(queries.Item(1).QueryString.count(u'+'), kLines - 1);
}

// --- failureMessage ---------------------------------------------------------------------------

TEST(FailureMessage, DescriptionWithoutLineFeedsAndTheStatementsStart)
{
    const std::vector<std::tuple<const char16_t*, const char16_t*, const char16_t*>> cases = {
        {u"no such table: no_such_table", u"select * from no_such_table",
         u"no such table: no_such_table    (select * from no_such_table...)"},
        // A short statement appears whole, still followed by "...".
        {u"near \"x\": syntax error", u"drop x y z",
         u"near \"x\": syntax error    (drop x y z...)"},
        {u"ORA-00900", u"select 1 from dual where 1 = 1 and 2 = 2",
         u"ORA-00900    (select 1 from dual where 1 = 1...)"},
        {u"failed\n", u"commit", u"failed    (commit...)"},
        {u"line 1\r\nline 2\n", u"commit", u"line 1\rline 2    (commit...)"},
        {u"", u"", u"    (...)"},
        // Thirty characters, not thirty UTF-16 units.
        {u"x", u"select '\U0001F600' from dual where 1 = 1 and 2 = 2",
         u"x    (select '\U0001F600' from dual where 1 =...)"},
    };
    for (const auto& [description, statement, expected] : cases)
        EXPECT_EQ(
            tsn::failureMessage(QString::fromUtf16(description), QString::fromUtf16(statement)),
            QString::fromUtf16(expected));
}

} // namespace
