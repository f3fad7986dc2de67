// The grid's row source: columns, cells, widths, sorting, summaries and gestures.
#include "datasource/json_list_data_grid_source.h"
#include "utils/http/app_error.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include "common/json_text.h"

using testsupport::jsonRow;
using testsupport::jsonRows;

namespace {



// One column and one row as JSON text, with the kind and text that the single cell must have.
struct CellCase {
    const char *name;
    const char *column;
    const char *row;
    GridCell::Kind kind;
    const char *text;
};

class CellTest : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(CellTest, ShowsWhatTheColumnAndValueSay)
{
    const CellCase &c = GetParam();
    // A grid of exactly one cell, so each case stands alone and cell(0, 0) is the value under
    // test.
    JsonListDataGridSource source({jsonRow(c.column)}, Rows{jsonRow(c.row)});
    const GridCell cell = source.cell(0, 0);
    EXPECT_EQ(cell.kind, c.kind) << c.name;
    EXPECT_EQ(cell.text, QString::fromUtf8(c.text)) << c.name;
}

// A number 0 is hidden unless show_zero is set, but the text "0" is data and is shown. With
// show_zero a missing value becomes a Text cell with empty text instead of an Empty one. Reals
// keep their point, so 120.0 shows as "120.0", whereas a summary drops it. The cases are named by
// index, as in case0, because the descriptions contain spaces, which test names may not have.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellTest,
    ::testing::Values(
        CellCase{"plain text", R"({"field": "name"})", R"({"name": "红色T恤"})", GridCell::Kind::Text, "红色T恤"},
        CellCase{"integer zero stays empty", R"({"field": "q"})", R"({"q": 0})", GridCell::Kind::Empty, ""},
        CellCase{"real zero stays empty", R"({"field": "q"})", R"({"q": 0.0})", GridCell::Kind::Empty, ""},
        CellCase{"missing stays empty", R"({"field": "q"})", R"({})", GridCell::Kind::Empty, ""},
        CellCase{"null stays empty", R"({"field": "q"})", R"({"q": null})", GridCell::Kind::Empty, ""},
        CellCase{"the text 0 is shown", R"({"field": "q"})", R"({"q": "0"})", GridCell::Kind::Text, "0"},
        CellCase{"show_zero shows 0", R"({"field": "q", "show_zero": true})", R"({"q": 0})", GridCell::Kind::Text, "0"},
        CellCase{"show_zero shows a missing value as empty text", R"({"field": "q", "show_zero": true})", R"({})",
                 GridCell::Kind::Text, ""},
        CellCase{"no field and no serial: empty whatever show_zero", R"({"title": "x", "show_zero": true})", R"({"x": 5})",
                 GridCell::Kind::Empty, ""},
        CellCase{"a real keeps its point", R"({"field": "a"})", R"({"a": 120.0})", GridCell::Kind::Text, "120.0"},
        CellCase{"a real", R"({"field": "a"})", R"({"a": 12.5})", GridCell::Kind::Text, "12.5"},
        CellCase{"an integer", R"({"field": "a"})", R"({"a": 120})", GridCell::Kind::Text, "120"},
        CellCase{"a flag", R"({"field": "a"})", R"({"a": true})", GridCell::Kind::Text, "true"},
        CellCase{"serial without field", R"({"isSn": true})", R"({})", GridCell::Kind::Serial, "1"},
        CellCase{"image address", R"({"field": "pic", "cellType": "image"})", R"({"pic": "/files/a.png"})",
                 GridCell::Kind::Image, "/files/a.png"}),
    [](const ::testing::TestParamInfo<CellCase> &info) { return "case" + std::to_string(info.index); });

TEST(GridSourceTest, CheckCellsMarkOnlyOneAndTrue)
{
    const Rows rows = jsonRows(R"([{"f": 1}, {"f": true}, {"f": 1.0}, {"f": 0}, {"f": false}, {"f": "1"}, {}])");
    JsonListDataGridSource source({jsonRow(R"({"field": "f", "cellType": "check"})")}, rows);
    // 1, true and 1.0 are checked. The text "1" is not, and a missing value gives an unchecked box
    // instead of an empty cell.
    const std::vector<bool> expected = {true, true, true, false, false, false, false};
    for (int r = 0; r < int(rows.size()); ++r) {
        EXPECT_EQ(source.cell(r, 0).kind, GridCell::Kind::Check);
        EXPECT_EQ(source.cell(r, 0).checked, expected[size_t(r)]) << rows[size_t(r)].dump();
    }
}

TEST(GridSourceTest, SignColoursApplyToNumbersOfNumericColumnsOnly)
{
    // The column carries a plain text colour and a pair of colours for each sign, so each row
    // shows which one wins: the sign colour for 7 and -3, the plain one for 0 and for the text
    // "5". There is no plain background, so the last two rows have none.
    const Row col = jsonRow(R"({"field": "v", "numeric": true, "textColor": "#000080",
        "gt0TextColor": "#00AA00", "gt0BgColor": "#E0FFE0", "lt0TextColor": "#FF0000", "lt0BgColor": "#FFE0E0"})");
    JsonListDataGridSource source({col}, jsonRows(R"([{"v": 7}, {"v": -3}, {"v": 0}, {"v": "5"}])"));
    EXPECT_EQ(source.cell(0, 0).textColor, QColor(0x00, 0xAA, 0x00));
    EXPECT_EQ(source.cell(0, 0).background, QColor(0xE0, 0xFF, 0xE0));
    EXPECT_EQ(source.cell(1, 0).textColor, QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(source.cell(1, 0).background, QColor(0xFF, 0xE0, 0xE0));
    EXPECT_EQ(source.cell(2, 0).textColor, QColor(0x00, 0x00, 0x80)) << "0 keeps the column's colour";
    EXPECT_FALSE(source.cell(2, 0).background.has_value());
    EXPECT_EQ(source.cell(3, 0).textColor, QColor(0x00, 0x00, 0x80)) << "a text is no number";
    EXPECT_FALSE(source.cell(3, 0).background.has_value());

    // The column lacks numeric, so 7 gets no sign colour. Its textColor is a text that names no
    // colour, which is tolerated and gives none; a textColor that is not a text at all fails
    // instead.
    JsonListDataGridSource plain({jsonRow(R"({"field": "v", "gt0TextColor": "#00AA00", "textColor": "nonsense"})")},
                                 jsonRows(R"([{"v": 7}])"));
    EXPECT_FALSE(plain.cell(0, 0).textColor.has_value()) << "not numeric: no sign colour; an unreadable colour is none";
}

TEST(GridSourceTest, RowColoursComeFromTheCallbacksBySelection)
{
    JsonListDataGridSource::Options o;
    // Only row 1 is selected, so row 0 tests the ordinary colour, row 1 the selected ones and row
    // 2 the case without a colour.
    o.fnIsRowSelected = [](int i) { return i == 1; };
    // The conditional needs the explicit optional, since a Qt colour constant and nullopt have no
    // common type.
    o.fnGetRowBgColor = [](int i) -> std::optional<QColor> { return i == 0 ? std::optional<QColor>(Qt::yellow) : std::nullopt; };
    o.fnGetRowSelectedBgColor = [](int) -> std::optional<QColor> { return QColor(Qt::blue); };
    o.fnGetRowSelectedTextColor = [](int) -> std::optional<QColor> { return QColor(Qt::white); };
    JsonListDataGridSource source({jsonRow(R"({"field": "a"})")}, jsonRows(R"([{"a": 1}, {"a": 2}, {"a": 3}])"), o);
    EXPECT_EQ(source.rowStyle(0).background, QColor(Qt::yellow));
    EXPECT_FALSE(source.rowStyle(0).selected);
    EXPECT_TRUE(source.rowStyle(1).selected);
    EXPECT_EQ(source.rowStyle(1).background, QColor(Qt::blue));
    EXPECT_EQ(source.rowStyle(1).textColor, QColor(Qt::white));
    EXPECT_FALSE(source.rowStyle(2).background.has_value());
}

TEST(GridSourceTest, ColumnsAreNamedAlignedAndSized)
{
    // Each column tests one set of defaults: serial, explicit alignment, image, check, numeric
    // with all widths set, and one whose alignment and cwmode are unreadable.
    const Rows cols = jsonRows(R"([
        {"isSn": true},
        {"field": "code", "title": "编号", "alignment": "centerRight"},
        {"field": "pic", "cellType": "image"},
        {"field": "ok", "cellType": "check"},
        {"field": "amount", "numeric": true, "fixedWidth": 90, "minimumWidth": 60, "maximumWidth": 200, "cwmode": "fill"},
        {"title": "备注", "alignment": "bogus", "allowSorting": false, "cwmode": "nonsense", "resizable": false}
    ])");
    JsonListDataGridSource source(cols, Rows{});
    const QList<GridColumn> g = source.getGridColumns();
    ASSERT_EQ(g.size(), 6);
    // The serial column gives no title, name or width, so all three are supplied for it. A column
    // without a field is also named "#", as the last one shows, so names need not be unique.
    EXPECT_EQ(g[0].title, QStringLiteral("序号"));
    EXPECT_EQ(g[0].name, QStringLiteral("#"));
    EXPECT_EQ(g[0].width, 44);
    EXPECT_EQ(g[0].alignment, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(g[1].name, QStringLiteral("code"));
    EXPECT_EQ(g[1].alignment, Qt::AlignRight | Qt::AlignVCenter);
    // No width is set for a plain column, which leaves the choice to the grid.
    EXPECT_FALSE(g[1].width.has_value());
    EXPECT_EQ(g[2].width, 56);
    EXPECT_EQ(g[2].alignment, Qt::AlignCenter);
    EXPECT_EQ(g[3].alignment, Qt::AlignCenter);
    // amount names no alignment; numeric alone puts it on the right.
    EXPECT_EQ(g[4].alignment, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(g[4].width, 90);
    EXPECT_EQ(g[4].minimumWidth, 60);
    EXPECT_EQ(g[4].maximumWidth, 200);
    EXPECT_EQ(g[4].widthMode, GridColumnWidthMode::Fill);
    EXPECT_EQ(g[5].name, QStringLiteral("#"));
    EXPECT_EQ(g[5].alignment, Qt::AlignLeft | Qt::AlignVCenter) << "an unknown alignment name falls to the rules";
    EXPECT_FALSE(g[5].allowSorting);
    EXPECT_FALSE(g[5].resizable);
    // An unknown cwmode counts as none given and raises no error.
    EXPECT_EQ(g[5].widthMode, GridColumnWidthMode::None);
    // The defaults when a column gives no limits: at least 40 and no upper bound.
    EXPECT_EQ(g[1].minimumWidth, 40);
    EXPECT_FALSE(g[1].maximumWidth.has_value());
}

// A width set through setColumnWidth is kept by column index, apart from the column maps, and goes
// before fixedWidth.
TEST(GridSourceTest, StoredWidthsOutliveFixedWidthsAndColumnChanges)
{
    JsonListDataGridSource source(jsonRows(R"([{"field": "a", "fixedWidth": 80}, {"field": "b", "resizable": false, "fixedWidth": 70},
                                            {"field": "c"}])"),
                                  Rows{});
    EXPECT_EQ(source.getGridColumns()[0].width, 80);
    source.setColumnWidth(0, 123);
    EXPECT_EQ(source.getGridColumns()[0].width, 123) << "a user's width survives later calls";
    source.setColumnWidth(1, 150);
    EXPECT_EQ(source.getGridColumns()[1].width, 70) << "a column that is not resizable keeps its width";
    // The third argument forces the width, so 150 is stored even for the column that is not
    // resizable.
    source.setColumnWidth(1, 150, true);
    EXPECT_EQ(source.getGridColumns()[1].width, 150);

    // New maps with another fixedWidth and one column less: widths stay with the indexes.
    source.setColumns(jsonRows(R"([{"field": "a", "fixedWidth": 10}, {"field": "b"}])"));
    const QList<GridColumn> g = source.getGridColumns();
    ASSERT_EQ(g.size(), 2);
    // The new map says 10 for column a, yet the stored 123 wins. Column b keeps its forced 150
    // although its new map has no width at all.
    EXPECT_EQ(g[0].width, 123);
    EXPECT_EQ(g[1].width, 150);
    // No width was set for index 2, so there is nothing stored.
    EXPECT_EQ(source.storedColumnWidth(2), std::nullopt);
}

TEST(GridSourceTest, MalformedColumnMapsFailAndChangeNothing)
{
    // The constructor checks types at once: a field must be a text, and so must a colour.
    EXPECT_THROW(JsonListDataGridSource(jsonRows(R"([{"field": 12}])"), Rows{}), AppError);
    EXPECT_THROW(JsonListDataGridSource(jsonRows(R"([{"field": "a", "textColor": 5}])"), Rows{}), AppError);
    JsonListDataGridSource source(jsonRows(R"([{"field": "a"}])"), Rows{});
    // The first map is good and the second is not. The whole list must be checked before any of it
    // is taken over, so the source still has its one old column.
    EXPECT_THROW(source.setColumns(jsonRows(R"([{"field": "a"}, {"field": "b", "fixedWidth": "wide"}])")), AppError);
    EXPECT_EQ(source.columnCount(), 1);
}

TEST(GridSourceTest, LocalSortOrdersNumbersTextsAndMissingValues)
{
    // The test keeps a pointer to the same list that the source reads, which lets it append a row
    // later as a page would.
    auto rows = std::make_shared<Rows>(jsonRows(R"([
        {"id": 1, "name": "张三", "q": 5},
        {"id": 2, "name": "李四", "q": -2},
        {"id": 3, "name": "王五"},
        {"id": 4, "name": "阿强", "q": 5}
    ])"));
    JsonListDataGridSource source(jsonRows(R"([{"isSn": true}, {"field": "name"}, {"field": "q"}])"), rows);
    QSignalSpy sorted(&source, &JsonListDataGridSource::sortedColumnsChanged);
    // Walks the grid rows from top to bottom and translates each to its place in the list, since
    // sorting changes only the order shown and not the list itself.
    const auto order = [&source] {
        std::vector<int> ids;
        for (int g = 0; g < source.gridRowCount(); ++g)
            ids.push_back(int(rowInt(source.rows()[size_t(source.rowIndexAt(g))], "id")));
        return ids;
    };
    // Row 3 has no q and comes before -2. Rows 1 and 4 both have 5 and stay in list order.
    source.requestSort({{QStringLiteral("q"), false}});
    EXPECT_EQ(order(), (std::vector<int>{3, 2, 1, 4})) << "missing first, equal values keep their order";
    // Descending is not the ascending result reversed: the missing value moves to the end, but the
    // equal rows 1 and 4 still keep their list order.
    source.requestSort({{QStringLiteral("q"), true}});
    EXPECT_EQ(order(), (std::vector<int>{1, 4, 2, 3}));
    source.requestSort({{QStringLiteral("name"), false}});
    EXPECT_EQ(order(), (std::vector<int>{4, 2, 3, 1})) << "hanzi by pinyin: a, li, wang, zhang";
    EXPECT_EQ(source.cell(0, 0).text, QStringLiteral("4")) << "the serial number stays the row's own";
    // 阿强 is at index 3 of the list and on grid row 0. rowIndexAt and gridRowOf translate in
    // opposite directions and must agree.
    EXPECT_EQ(source.rowIndexAt(0), 3);
    EXPECT_EQ(source.gridRowOf(3), 0);
    source.requestSort({});
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4})) << "no sort: the server's order";
    // Each of the four requests has signalled once, including the empty one that removed the sort.
    EXPECT_EQ(sorted.count(), 4);

    // A page appends a row and updates: the sort is kept.
    source.requestSort({{QStringLiteral("q"), false}});
    rows->push_back(jsonRow(R"({"id": 5, "name": "赵六", "q": 1})"));
    source.updateDataGridSource();
    // The new row 5 has q 1 and lands between -2 and 5, without a new sort request.
    EXPECT_EQ(order(), (std::vector<int>{3, 2, 5, 1, 4}));
}

TEST(GridSourceTest, SortedColumnsFromTheServerTreatOnlyMinusOneAsDescending)
{
    JsonListDataGridSource source(jsonRows(R"([{"field": "a"}])"), Rows{});
    // The order here is the server's number: 1, 0 and a missing order are all ascending, and only
    // -1 is descending. The sequence of the columns is kept.
    source.setSortedColumns(jsonRow(R"([{"field": "a", "order": 1}, {"field": "b", "order": 0}, {"field": "c"},
                                  {"field": "d", "order": -1}])"));
    const GridSortColumns expected = {{"a", false}, {"b", false}, {"c", false}, {"d", true}};
    EXPECT_EQ(source.sortedColumns(), expected);
}

TEST(GridSourceTest, DelegatedSortLeavesRowsAndAsksThePage)
{
    // The callback writes here by reference, so the variable is declared before the source and
    // outlives it.
    GridSortColumns asked;
    JsonListDataGridSource::Options o;
    // Setting this callback hands the sorting to the page: the source keeps the marks and reports
    // the request, but does not reorder its rows.
    o.fnOnSort = [&asked](const GridSortColumns &c) { asked = c; };
    JsonListDataGridSource source(jsonRows(R"([{"field": "q"}])"), jsonRows(R"([{"q": 3}, {"q": 1}, {"q": 2}])"), o);
    QSignalSpy requested(&source, &JsonListDataGridSource::sortRequested);
    source.requestSort({{QStringLiteral("q"), true}});
    EXPECT_EQ(asked, (GridSortColumns{{QStringLiteral("q"), true}}));
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(source.sortedColumns(), asked) << "the marks show the asked sort";
    EXPECT_EQ(source.cell(0, 0).text, QStringLiteral("3")) << "rows stay in the server's order";
}

TEST(GridSourceTest, AppendedRowsAreInsertedReplacedRowsRedrawn)
{
    // The list is shared, so changes made here are in the source's data at once, but the grid
    // learns of them only through updateDataGridSource.
    auto rows = std::make_shared<Rows>(jsonRows(R"([{"a": 1}, {"a": 2}])"));
    JsonListDataGridSource source(jsonRows(R"([{"field": "a"}])"), rows);
    QSignalSpy inserted(&source, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&source, &QAbstractItemModel::modelReset);
    rows->push_back(jsonRow(R"({"a": 3})"));
    (*rows)[0]["a"] = 10;
    // A single update has to handle both changes: the third row is announced as inserted and the
    // edited first row shows 10, without a reset.
    source.updateDataGridSource();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0) << "the grid keeps its scroll position";
    EXPECT_EQ(source.rowCount(), 3);
    EXPECT_EQ(source.cell(0, 0).text, QStringLiteral("10"));
    // Replacing the list does reset the model, and it writes through the shared pointer, so the
    // test's own list shrinks to one row as well.
    source.setDatas(jsonRows(R"([{"a": 7}])"));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(rows->size(), 1u) << "setDatas changes the page's own list";
    EXPECT_EQ(source.cell(0, 0).text, QStringLiteral("7"));
}

TEST(GridSourceTest, PagesUnderALocalSortAreMergedInAsAFullSortWouldPlaceThem)
{
    // Mixed kinds, ties and two sort columns, over pages of uneven size.
    const char *const groups[] = {"红", "蓝", "绿", "", nullptr};
    // Builds row i from arithmetic alone, so each run gives the same mix. Row 0 has the text "x0"
    // in n, row 1 the number 37 % 11 = 4, and row 9 no n at all.
    auto make = [&](int i) {
        Row r = Row::object();
        r["id"] = i;
        // The empty text is a valid pointer and gives a g that is present but empty; nullptr
        // leaves the key out. For i = 2 the index is 14 % 5 = 4, so that row has no g.
        if (const char *g = groups[(i * 7) % 5])
            r["g"] = g;
        if (i % 6 == 0)
            r["n"] = "x" + std::to_string(i % 4);
        else if (i % 9 != 0)
            r["n"] = (i * 37) % 11;
        return r;
    };
    const Rows columns = jsonRows(R"([{"field": "id"}, {"field": "g"}, {"field": "n"}])");
    // One column ascending and one descending, so the merge has to respect the direction of each.
    // The few groups make ties in g common, which brings n and the list order into play.
    const GridSortColumns order{{QStringLiteral("g"), false}, {QStringLiteral("n"), true}};
    auto rows = std::make_shared<Rows>();
    for (int i = 0; i < 20; ++i)
        rows->push_back(make(i));
    JsonListDataGridSource source(columns, rows);
    source.requestSort(order);
    // The keyboard's row is held by index and must stay on its row.
    const QPersistentModelIndex current = source.index(7, 0);
    // A copy of the row's data, since the row's position in the grid will change.
    const Row currentRow = source.rows()[size_t(source.rowIndexAt(7))];
    QSignalSpy reset(&source, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&source, &QAbstractItemModel::rowsInserted);
    int total = 20;
    // Uneven pages, from a single row to one nearly as large as all the rows before it, take the
    // list to 40, 43, 80, 81 and 101 rows.
    for (int page : {20, 3, 37, 1, 20}) {
        for (int i = 0; i < page; ++i)
            rows->push_back(make(total + i));
        // Raised only after the loop, which uses the old total to continue the ids without a gap.
        total += page;
        source.updateDataGridSource();
        // The reference: a second source with a copy of the same rows, sorted from scratch. The
        // merged order must match it row by row, ties included.
        JsonListDataGridSource whole(columns, std::make_shared<Rows>(*rows));
        whole.requestSort(order);
        ASSERT_EQ(source.rowCount(), total);
        for (int g = 0; g < total; ++g)
            ASSERT_EQ(source.rowIndexAt(g), whole.rowIndexAt(g)) << "grid row " << g << " after " << total << " rows";
    }
    EXPECT_EQ(reset.count(), 0) << "the grid keeps its scroll position and current row";
    // At least one insertion for each of the five pages. A page whose rows land in several places
    // may be announced in several pieces.
    EXPECT_GE(inserted.count(), 5);
    ASSERT_TRUE(current.isValid());
    // The index may now stand on another grid row, but it must still lead to the same data.
    EXPECT_EQ(source.rows()[size_t(source.rowIndexAt(current.row()))], currentRow);
}

struct SummaryCase {
    const char *total;       // summaryDatas, or nullptr to sum the rows
    const char *rows;
    const char *name;
    const char *expected;
};

class SummaryTest : public ::testing::TestWithParam<SummaryCase>
{
};

TEST_P(SummaryTest, ShowsTheTotal)
{
    const SummaryCase &c = GetParam();
    JsonListDataGridSource::Options o;
    // Given totals take the place of the row sums; without them the source adds up the rows
    // itself.
    if (c.total)
        o.summaryDatas = jsonRow(c.total);
    JsonListDataGridSource source(jsonRows(R"([{"field": "name"}, {"field": "amount"}])"), jsonRows(c.rows), o);
    // Only the first value varies between the cases. It selects what is shown, either a total by
    // its key or a fixed text.
    EXPECT_EQ(source.summaryText({QString::fromUtf8(c.name), QStringLiteral("amount")}), QString::fromUtf8(c.expected));
}

// A total of 12.0 shows as "12", and a key missing from the totals as "0". A name between -# and
// #- is shown as text and not looked up. 0.1 and 0.2 must give "0.3", where binary doubles would
// print 0.30000000000000004. 1234567.89 and 0.11 make a whole number, shown without decimals or an
// exponent. The text "2.5" counts as a number here, so -5 and "2.5" give -2.5.
INSTANTIATE_TEST_SUITE_P(
    Summaries, SummaryTest,
    ::testing::Values(SummaryCase{R"({"amount": 12.0})", "[]", "amount", "12"},
                      SummaryCase{R"({"amount": 12.5})", "[]", "amount", "12.5"},
                      SummaryCase{R"({"amount": 3})", "[]", "quantity", "0"},
                      SummaryCase{R"({"amount": 3})", "[]", "-#合计#-", "合计"},
                      SummaryCase{nullptr, R"([{"amount": 0.1}, {"amount": 0.2}])", "amount", "0.3"},
                      SummaryCase{nullptr, R"([{"amount": 1.1}, {"amount": 2.2}, {}])", "amount", "3.3"},
                      SummaryCase{nullptr, R"([{"amount": 1234567.89}, {"amount": 0.11}])", "amount", "1234568"},
                      SummaryCase{nullptr, R"([{"amount": -5}, {"amount": "2.5"}])", "amount", "-2.5"},
                      SummaryCase{nullptr, "[]", "amount", "0"}));

TEST(GridSourceTest, RowSumsFollowAppendedRows)
{
    auto rows = std::make_shared<Rows>(jsonRows(R"([{"amount": 1.5}])"));
    JsonListDataGridSource source(jsonRows(R"([{"field": "amount"}])"), rows);
    const GridSummaryColumn sum{QStringLiteral("amount"), QStringLiteral("amount")};
    // Asked once before the append, so that a total remembered from this call would show up as a
    // wrong answer below.
    EXPECT_EQ(source.summaryText(sum), QStringLiteral("1.5"));
    rows->push_back(jsonRow(R"({"amount": 2.25})"));
    source.updateDataGridSource();
    // 1.5 and 2.25 give 3.75, so the update must bring the sum up to date along with the rows.
    EXPECT_EQ(source.summaryText(sum), QStringLiteral("3.75"));
}

TEST(GridSourceTest, GesturesGiveTheRowsOwnIndexAfterASort)
{
    std::vector<std::tuple<std::string, std::string, int, int>> taps;
    JsonListDataGridSource::Options o;
    // Keeps the row and column as JSON text, so the checks do not depend on references that were
    // passed to the callback.
    o.fnTap = [&taps](const Row &row, const Row &column, int rowIndex, int col) {
        taps.emplace_back(row.dump(), column.dump(), rowIndex, col);
    };
    JsonListDataGridSource source(jsonRows(R"([{"field": "q"}])"), jsonRows(R"([{"q": 3}, {"q": 1}])"), o);
    // Puts the row with q 1, index 1 in the list, on grid row 0, so that the two kinds of index
    // differ.
    source.requestSort({{QStringLiteral("q"), false}});
    source.tap(0, 0);
    source.doubleTap(0, 0); // no callback: nothing
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(std::get<0>(taps[0]), R"({"q":1})");
    EXPECT_EQ(std::get<1>(taps[0]), R"({"field":"q"})");
    // The tap was on grid row 0, but the callback gets 1, the row's place in the page's list,
    // which the page can use directly.
    EXPECT_EQ(std::get<2>(taps[0]), 1);
    EXPECT_EQ(source.cellText(0, 0), QStringLiteral("1"));
}

TEST(GridSourceTest, AShortenedListIsNeverReadPastItsEnd)
{
    auto rows = std::make_shared<Rows>(jsonRows(R"([{"a": 1}, {"a": 2}, {"a": 3}])"));
    JsonListDataGridSource source(jsonRows(R"([{"field": "a"}])"), rows);
    // The model still counts three rows at this point, so a repaint may ask for grid row 2. Each
    // lookup has to check the list's present length and answer with -1, an Empty cell or null.
    rows->resize(1); // the page cleared its list without telling the grid yet
    EXPECT_EQ(source.rowIndexAt(2), -1);
    EXPECT_EQ(source.cell(2, 0).kind, GridCell::Kind::Empty);
    EXPECT_TRUE(source.cellValue(2, 0).is_null());
    // Only this call brings the row count into line with the list.
    source.updateDataGridSource();
    EXPECT_EQ(source.rowCount(), 1);
}

} // namespace
