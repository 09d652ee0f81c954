// Sorting a grid's rows by a column and copying its cells: the order of every kind of value, the
// rows as shown after a sort, and the tab-separated text of a block.
#include "dbaccess/row_buffer.h"
#include "query/grid_copy.h"
#include "query/grid_model.h"
#include "query/grid_sort.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tsn::CellKind;
using tsn::CellView;
using tsn::GridModel;
using tsn::RowBuffer;

// Sorts hand-made cells and checks the exact row order, then does the same through a grid and its
// copied text. Cells built by the small helpers go through order() to sortedRows, which reads them
// by row index and returns row indexes, so an expected list names original rows, not values. For
// the grid sort, rowsOf() packs such cells into a RowBuffer, fill() hands it to a GridModel with
// the column names, and column() reads back what is shown. Row 0 holds the names and stays in
// place when the rows are sorted.
struct Cell {
    CellKind kind;
    std::string bytes;
};

Cell num(const char* digits)
{
    return {CellKind::Decimal, digits};
}
Cell integer(const char* digits)
{
    return {CellKind::Integer, digits};
}
Cell real(double value)
{
    // A Real cell carries the double's bytes as they lie in memory, not digits. The length is
    // given because those bytes can be zero, where a C string would end: 2.5 has six zero bytes.
    return {CellKind::Real, std::string(reinterpret_cast<const char*>(&value), sizeof value)};
}
Cell date(const char* iso)
{
    return {CellKind::Date, iso};
}
Cell text(const char* utf8)
{
    return {CellKind::Text, utf8};
}
const Cell null{CellKind::Null, {}};

// Place i of the result holds the index of the row to show there: the integers 3, 1, 2 give 1, 2,
// 0.
std::vector<std::uint32_t> order(const std::vector<Cell>& cells, bool descending = false)
{
    return tsn::sortedRows(
        cells.size(),
        [&cells](std::size_t r) {
            return CellView{cells[r].kind, cells[r].bytes};
        },
        descending);
}

TEST(GridSort, EachKindInItsOwnOrderNullFirst)
{
    struct Case {
        const char* what;
        std::vector<Cell> cells;
        std::vector<std::uint32_t> ascending;
    };
    // The long integers of the second case all round to one double, since doubles of that size are
    // 2048 apart; only comparing digits gives 1, 2, 0 after the negative one. The Kelvin sign
    // folds to k, so it ties with kelvin and comes second only by the tie-break. Its literal is
    // split because the e of elvin would be read as part of the hex escape. The unreadable date
    // lands where its text would, after "a" and before the binary value.
    const std::vector<Case> cases{
        {"numbers by value, whatever their kind",
         {integer("10"), real(2.5), num("-7.25"), null, integer("100"), num(".5"), real(-1e300)},
         {3, 6, 2, 5, 1, 0, 4}},
        {"integers beyond a double's digits",
         {integer("12345678901234567891"), integer("12345678901234567890"),
          num("12345678901234567890.5"), num("-12345678901234567891")},
         {3, 1, 2, 0}},
        {"equal values keep the result's order",
         {num("2.50"), integer("3"), real(2.5), num("2.5")},
         {0, 2, 3, 1}},
        {"dates by the moment, with or without a time, a T or a fraction",
         {date("2024-03-01"), date("2023-12-31 23:59:59"), date("2024-03-01T00:00:01"),
          date("2024-03-01 00:00:00.5"), null, date("1999-01-01 08:30")},
         {4, 5, 1, 0, 3, 2}},
        {"texts without regard to case, then capitals first",
         {text("banana"), text("Apple"), text("cherry"), text("apple"), text("Banana"), text("b")},
         {1, 3, 5, 4, 0, 2}},
        {"texts longer than what the first comparison looks at",
         {text("customer_account_b"), text("CUSTOMER_ACCOUNT_A"), text("customer_account_a"),
          text("customer_account"), text("a\x01"), text("a"),
          text("\xe2\x84\xaa"
               "elvin"),
          text("kelvin")},
         {5, 4, 3, 1, 2, 0, 7, 6}},
        {"beyond ASCII by the folded code point",
         {text("\xc3\xa9t\xc3\xa9"), text("\xc3\x89T\xc3\x89"), text("ete"), text("zoo")},
         {2, 3, 1, 0}},
        {"kinds apart: Null, numbers, dates, texts, binary values",
         {{CellKind::Binary, "\x01"},
          text("a"),
          date("2020-01-01"),
          integer("5"),
          null,
          date("not a date")},
         {4, 3, 2, 1, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(order(c.cells), c.ascending);
    }
    // Descending is the order reversed, Null last, but equal rows stay in the result's order.
    EXPECT_EQ(order({num("2.50"), integer("3"), real(2.5), null, num("2.5")}, true),
              (std::vector<std::uint32_t>{1, 0, 2, 4, 3}));
}

// A column long enough to be sorted in parts on several threads gives the order that one sort by
// the text comparison gives.
TEST(GridSort, ALongColumnInTheOrderOfTheTextComparison)
{
    std::vector<Cell> cells;
    std::uint32_t seed = 7;
    const char* const words[] = {"Smith",
                                 "smith",
                                 "\xc3\xa9mile",
                                 "\xc3\x89MILE",
                                 "ward",
                                 "ward_of_the_long_name_",
                                 "WARD_OF_THE_LONG_NAME_",
                                 ""};
    for (int i = 0; i < 120000; ++i) {
        seed = seed * 1103515245U + 12345U;
        if (seed % 50 == 0) {
            cells.push_back(null);
            continue;
        }
        // Bits 8 to 10 pick one of eight words and bits 20 to 25 a number from 0 to 63. That makes
        // at most 512 different texts for 120000 rows, so long runs of equal texts check that ties
        // keep their order.
        cells.push_back(
            text((std::string(words[seed >> 8 & 7]) + std::to_string(seed >> 20 & 63)).c_str()));
    }
    for (const bool descending : {false, true}) {
        // Starts as 0, 1, 2 and so on, because stable_sort keeps equal rows in the order it finds
        // them, and that has to be the original one.
        std::vector<std::uint32_t> expected(cells.size());
        for (std::uint32_t r = 0; r < expected.size(); ++r)
            expected[r] = r;
        std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
            const bool nullA = cells[a].kind == CellKind::Null;
            const bool nullB = cells[b].kind == CellKind::Null;
            // Two Nulls must each be "not before" the other in both directions, or stable_sort has
            // no valid order to work with. A single Null goes first ascending and last descending.
            if (nullA || nullB)
                return descending ? nullB && !nullA : nullA && !nullB;
            const int c = tsn::compareTexts(cells[a].bytes, cells[b].bytes);
            return descending ? c > 0 : c < 0;
        });
        EXPECT_EQ(order(cells, descending), expected) << (descending ? "descending" : "ascending");
    }
}

// Only the sign of the result counts. Case is ignored at first and merely breaks a tie: Apple
// comes before apple, yet apple comes before Banana, which a plain byte comparison would turn
// round.
TEST(GridSort, TextComparison)
{
    EXPECT_LT(tsn::compareTexts("Apple", "apple"), 0);
    EXPECT_LT(tsn::compareTexts("apple", "Banana"), 0);
    EXPECT_LT(tsn::compareTexts("app", "apple"), 0);
    EXPECT_EQ(tsn::compareTexts("same", "same"), 0);
    // \u00c4 and \u00e4 fold alike: the next letter decides, and alone the capital comes first.
    EXPECT_GT(tsn::compareTexts("\xc3\x84"
                                "b",
                                "\xc3\xa4"
                                "a"),
              0);
    EXPECT_LT(tsn::compareTexts("\xc3\x84", "\xc3\xa4"), 0);
    EXPECT_NE(tsn::compareTexts("\xff", "\xfe"), 0) << "bytes that are not UTF-8 still order";
}

RowBuffer rowsOf(const std::vector<std::vector<Cell>>& rows)
{
    // The width is taken from the first row, so rows must not be empty, and the other rows need as
    // many cells as that one.
    RowBuffer buffer(int(rows.front().size()));
    for (const auto& row : rows) {
        buffer.beginRow();
        for (const Cell& cell : row)
            buffer.appendCell(cell.kind, cell.bytes);
    }
    return buffer;
}

// (name, amount) with the names of the columns in row 0, filled as a query fills it.
void fill(GridModel& grid)
{
    grid.setCols(3);
    grid.setTextMatrix(0, 1, QStringLiteral("NAME"));
    grid.setTextMatrix(0, 2, QStringLiteral("AMOUNT"));
    grid.setBodyRows(
        rowsOf({{text("carl"), num("10")}, {text("ann"), null}, {text("Bea"), num("-2")}}), 0,
        QLocale::c());
    grid.setRows(4);
}

QStringList column(const GridModel& grid, int col)
{
    QStringList values;
    for (int r = 0; r < grid.Rows(); ++r)
        values << grid.TextMatrix(r, col);
    return values;
}

TEST(GridModelSort, RowsAsShownAndBackInTheResultsOrder)
{
    GridModel grid;
    fill(grid);
    // Watching starts after fill(), so the single signal expected below belongs to the sort alone.
    QSignalSpy sorted(&grid, &GridModel::sortChanged);

    grid.sort(2, Qt::AscendingOrder);
    EXPECT_EQ(column(grid, 1), (QStringList{"NAME", "ann", "Bea", "carl"}));
    EXPECT_EQ(column(grid, 0), (QStringList{"", "2", "3", "1"})) << "numbers stay with their rows";
    EXPECT_EQ(grid.data(grid.index(1, 1)).toString(), QStringLiteral("ann"));
    EXPECT_EQ(grid.headerData(1, Qt::Vertical).toString(), QStringLiteral("2"));
    // Row 3 now shows carl's 10, so the alignment of a number has to follow the row shown, as the
    // text does.
    EXPECT_EQ(grid.Alignment(3, 2), Qt::AlignRight | Qt::AlignVCenter);
    ASSERT_EQ(sorted.size(), 1);
    EXPECT_EQ(sorted[0][0].toInt(), 2);

    grid.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(column(grid, 1), (QStringList{"NAME", "carl", "Bea", "ann"}));
    // A cell written over the rows is written to the row shown, and sorts with what it holds.
    grid.setTextMatrix(1, 2, QStringLiteral("1000"));
    grid.sort(2, Qt::DescendingOrder);
    EXPECT_EQ(column(grid, 2), (QStringList{"AMOUNT", "1000", "-2", ""}));
    EXPECT_EQ(column(grid, 1), (QStringList{"NAME", "carl", "Bea", "ann"}));
    grid.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(column(grid, 0), (QStringList{"", "3", "2", "1"}));

    // Column -1 means no sort: the rows return to the order in which fill() gave them.
    grid.sort(-1);
    EXPECT_EQ(column(grid, 1), (QStringList{"NAME", "carl", "ann", "Bea"}));
    EXPECT_EQ(grid.sortColumn(), -1);

    grid.sort(1);
    grid.setRows(5);
    EXPECT_EQ(grid.sortColumn(), -1) << "a change of the counts puts the result's order back";
    EXPECT_EQ(column(grid, 1), (QStringList{"NAME", "carl", "ann", "Bea", ""}));
    grid.sort(1);
    // Filling a sorted grid again drops the sort as well, and the last signal tells listeners so
    // with -1. An order worked out for the old rows would mean nothing for the new ones.
    fill(grid);
    EXPECT_EQ(column(grid, 1), (QStringList{"NAME", "carl", "ann", "Bea"}));
    EXPECT_EQ(sorted.back()[0].toInt(), -1);
}

TEST(GridCopy, BlocksNamesAndCellsThatNeedQuotes)
{
    GridModel grid;
    grid.setCols(3);
    grid.setRows(4);
    const QString cells[4][3] = {{"", "A", "B"},
                                 {"1", "x", ""},
                                 {"2", "tab\there", "two\nlines"},
                                 {"3", "\"quoted\" start", "say \"hi\""}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setTextMatrix(r, c, cells[r][c]);
    struct Case {
        tsn::CellBlock block;
        QString text;
    };
    // A block is first row, first column, last row, last column; 9, 9 is cut to the grid's end.
    // Tabs part the cells and line feeds the rows, with none after the last row. A cell holding a
    // tab or line feed is put in quotes, and so is one that begins with a quote, its own quotes
    // doubled. Quotes further inside, as in say "hi", stay as they are.
    const Case cases[] = {
        {{1, 1, 1, 2}, "x\t"},
        {{1, 0, 1, 1}, "x"}, // never the row numbers
        {{0, 0, 3, 2},       // every cell: the names first
         "A\tB\nx\t\n\"tab\there\"\t\"two\nlines\"\n\"\"\"quoted\"\" start\"\tsay \"hi\""},
        {{0, 2, 1, 2}, "B\n"},
        {{3, 2, 1, 2}, ""}, // no cells at all
        {{2, 1, 9, 9}, "\"tab\there\"\t\"two\nlines\"\n\"\"\"quoted\"\" start\"\tsay \"hi\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(tsn::copiedText(grid, c.block).toStdString(), c.text.toStdString());
    }
}

} // namespace
