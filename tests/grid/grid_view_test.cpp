// The data grid driven headless: sorting from the header, resizing columns, frozen columns on
// both sides, stacked headers, the summary row, coloured cells, gestures and page cell views.
#include "grid_fixture.h"
#include "widgets/controls/control_support.h"
#include "widgets/grid/data_grid_view.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include "common/json_text.h"

using testsupport::jsonRows;

namespace {


// The tests address columns by their position in this list: 0 the isSn column, 1 code, 2 name, 3
// pic, 4 ok, 5 quantity, 6 price, 7 amount, 8 state_name, 9 remark. Moving an entry shifts those
// numbers. fixedWidth is the starting width and does not stop a drag; amount has limits of 60 and
// 300, and state_name refuses both sorting and resizing.
Rows gridColumns()
{
    return jsonRows(R"([
        {"isSn": true},
        {"field": "code", "title": "编号", "fixedWidth": 90},
        {"field": "name", "title": "名称", "fixedWidth": 110},
        {"field": "pic", "title": "图片", "cellType": "image"},
        {"field": "ok", "title": "审核", "cellType": "check", "fixedWidth": 56},
        {"field": "quantity", "title": "数量", "numeric": true, "fixedWidth": 80,
         "gt0TextColor": "#1B5E20", "lt0TextColor": "#B71C1C", "lt0BgColor": "#FFCDD2"},
        {"field": "price", "title": "单价", "numeric": true, "fixedWidth": 80},
        {"field": "amount", "title": "金额", "numeric": true, "fixedWidth": 100, "minimumWidth": 60, "maximumWidth": 300},
        {"field": "state_name", "title": "状态", "fixedWidth": 70, "allowSorting": false, "resizable": false},
        {"field": "remark", "title": "备注", "fixedWidth": 150}
    ])");
}

// Values follow from the index alone, so expectations can be worked out by hand. Index 3 gives id
// 4, quantity -(3 % 7 + 1) = -4, state 1 and remark 加急; index 0 gives state 0, a draft, and an
// empty remark. Amounts are (i * 37) % 500 + 0.5 and do not repeat within 500 rows, so sorting by
// them leaves no ties in the short lists.
std::shared_ptr<Rows> gridRows(int n)
{
    static const char *const names[] = {"纯棉圆领T恤", "修身牛仔裤", "羊毛开衫", "连帽卫衣", "真丝衬衫", "运动短裤"};
    auto rows = std::make_shared<Rows>();
    for (int i = 0; i < n; ++i) {
        Row r = Row::object();
        r["id"] = i + 1;
        r["code"] = QStringLiteral("SP%1").arg(1001 + i).toStdString();
        r["name"] = names[i % 6];
        r["pic"] = i % 3 == 0 ? "assets/logo.png" : "";
        r["ok"] = i % 2;
        r["quantity"] = (i % 5 == 3) ? -(i % 7 + 1) : (i * 7) % 23;
        r["price"] = 59.9 + i % 4 * 10;
        r["amount"] = ((i * 37) % 500) + 0.5;
        r["state"] = i % 4 == 0 ? 0 : 1;
        r["state_name"] = i % 4 == 0 ? "草稿" : "已审核";
        r["remark"] = i % 2 ? "加急" : "";
        rows->push_back(std::move(r));
    }
    return rows;
}

// Call order is makeSource(), makeGrid(), show(): the grid is given whatever source points to, and
// the click helpers need visible parts. Positions are in grid coordinates until in() maps them to
// the widget that gets the event.
class DataGridTest : public GridViewTest
{
protected:
    JsonListDataGridSource *makeSource(std::shared_ptr<Rows> rows, JsonListDataGridSource::Options o = {}, Rows columns = gridColumns())
    {
        source = new JsonListDataGridSource(std::move(columns), std::move(rows), std::move(o), window);
        return source;
    }
    DataGridView *makeGrid()
    {
        grid = new DataGridView;
        layout->addWidget(grid);
        grid->setSource(source);
        return grid;
    }
    // A point of the grid as seen by the part view that holds it.
    static QPoint in(QWidget *target, DataGridView *g, const QPoint &gridPos) { return target->mapFrom(g, gridPos); }
    // Compares the point with the geometry of the left, middle and right views and skips hidden
    // ones, because a hidden view can keep an old geometry. Before show() no view is visible and
    // the result is nullptr.
    QWidget *viewportAt(const QPoint &gridPos) const
    {
        for (auto part : {DataGridView::Part::Left, DataGridView::Part::Middle, DataGridView::Part::Right}) {
            QTableView *v = grid->partView(part);
            if (v->isVisible() && v->geometry().contains(gridPos))
                return v->viewport();
        }
        return nullptr;
    }
    // Events go to the viewport since that is where a QTableView receives its mouse input. The
    // ASSERT macros return from the enclosing function and so need a void one; a failed one ends
    // this helper and not the test that called it.
    void clickCell(int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint p = grid->cellRect(row, col).center();
        QWidget *vp = viewportAt(p);
        ASSERT_NE(vp, nullptr);
        QTest::mouseClick(vp, button, Qt::NoModifier, in(vp, grid, p));
    }
    void clickHeader(int col)
    {
        const QRect r = grid->headerRect(col);
        ASSERT_FALSE(r.isEmpty());
        QHeaderView *h = grid->partHeader(grid->partOf(col));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, in(h->viewport(), grid, r.center() - QPoint(10, 0)));
    }
    // Gives the ids in display order by translating a grid row to an index into rows(). Ids are
    // the index plus one, so unsorted rows read 1, 2, 3. count must not exceed the number of rows.
    std::vector<int> shownIds(int count) const
    {
        std::vector<int> ids;
        for (int g = 0; g < count; ++g)
            ids.push_back(int(rowInt(source->rows()[size_t(source->rowIndexAt(g))], "id")));
        return ids;
    }
    // grab() renders into physical pixels, so the point is scaled: at a ratio of 2, grid point
    // (10, 5) is read at (20, 10). Each call renders the whole grid again.
    QColor pixel(const QPoint &gridPos) const { return grid->grab().toImage().pixelColor(gridPos * grid->devicePixelRatioF()); }

    JsonListDataGridSource *source = nullptr;
    DataGridView *grid = nullptr;
};

TEST_F(DataGridTest, HeaderTapsSortLocallyAndShowTheOrder)
{
    makeSource(gridRows(30));
    makeGrid();
    grid->setFrozenColumns(3, 1);
    show();
    const int amount = 7;
    clickHeader(amount);
    ASSERT_EQ(source->sortedColumns(), (GridSortColumns{{QStringLiteral("amount"), false}}));
    double last = -1e9;
    for (int g = 0; g < 30; ++g) {
        const double v = rowNum(source->rows()[size_t(source->rowIndexAt(g))], "amount");
        EXPECT_GE(v, last);
        last = v;
    }
    clickHeader(amount);
    EXPECT_EQ(source->sortedColumns(), (GridSortColumns{{QStringLiteral("amount"), true}}));
    EXPECT_GE(rowNum(source->rows()[size_t(source->rowIndexAt(0))], "amount"),
              rowNum(source->rows()[size_t(source->rowIndexAt(29))], "amount"));
    clickHeader(amount);
    EXPECT_EQ(source->sortedColumns(), (GridSortColumns{{QStringLiteral("amount"), false}})) << "two states without triState";

    // The order is amount ascending at this point, so two taps are enough: the first turns it
    // descending, the second clears it. shownIds(3) then shows the rows back in their first order.
    grid->setSortingEnabled(true, true);
    clickHeader(amount);
    clickHeader(amount);
    EXPECT_TRUE(source->sortedColumns().isEmpty()) << "the third tap unsorts with triState";
    EXPECT_EQ(shownIds(3), (std::vector<int>{1, 2, 3}));

    clickHeader(8); // 状态: allowSorting false
    EXPECT_TRUE(source->sortedColumns().isEmpty());
    clickHeader(2); // a frozen column sorts too
    EXPECT_EQ(source->sortedColumns(), (GridSortColumns{{QStringLiteral("name"), false}}));
    grid->setSortingEnabled(false);
    clickHeader(1);
    EXPECT_EQ(source->sortedColumns(), (GridSortColumns{{QStringLiteral("name"), false}})) << "sorting off";
}

TEST_F(DataGridTest, DelegatedSortAsksThePageAndKeepsTheRows)
{
    GridSortColumns asked;
    int calls = 0;
    JsonListDataGridSource::Options o;
    // With fnOnSort set, a header tap reports the wanted order and the source leaves the rows
    // where they are. The order is still remembered, since the second tap asks for descending, not
    // ascending again.
    o.fnOnSort = [&](const GridSortColumns &c) {
        asked = c;
        ++calls;
    };
    makeSource(gridRows(10), o);
    makeGrid();
    show();
    QSignalSpy requested(source, &JsonListDataGridSource::sortRequested);
    clickHeader(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asked, (GridSortColumns{{QStringLiteral("quantity"), false}}));
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(shownIds(10), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    clickHeader(5);
    EXPECT_EQ(asked, (GridSortColumns{{QStringLiteral("quantity"), true}}));
}

TEST_F(DataGridTest, DraggedWidthsAreKeptWithinTheColumnsLimits)
{
    makeSource(gridRows(20));
    makeGrid();
    grid->setFrozenColumns(1, 0);
    show();
    QSignalSpy resized(grid, &DataGridView::columnResized);
    const int amount = 7;
    // Grips the section's last pixel and moves in four steps; dx * step / 4 multiplies first, so
    // the last step lands on dx exactly, for example 12, 25, 37, 50 for 50. The rectangle is read
    // afresh on each call because an earlier drag has moved the edge.
    const auto drag = [this](int col, int dx) {
        QHeaderView *h = grid->partHeader(grid->partOf(col));
        const QRect r = grid->headerRect(col);
        const QPoint edge = in(h->viewport(), grid, QPoint(r.right(), r.center().y()));
        QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, edge);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(h->viewport(), edge + QPoint(dx * step / 4, 0));
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(dx, 0));
        QApplication::processEvents();
    };
    EXPECT_EQ(grid->columnWidth(amount), 100);
    drag(amount, 40);
    EXPECT_EQ(grid->columnWidth(amount), 140);
    EXPECT_EQ(source->storedColumnWidth(amount), 140.0);
    ASSERT_GE(resized.count(), 1);
    EXPECT_EQ(resized.last()[0].toInt(), amount);
    EXPECT_TRUE(source->sortedColumns().isEmpty()) << "a drag is no header tap";

    // The width survives new rows, a redraw and the grid being given the source again.
    source->sharedRows()->push_back(source->rows()[0]);
    // The row above went straight into the shared vector, so the source has to announce it.
    source->updateDataGridSource();
    source->refresh();
    grid->setSource(source);
    QApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(amount), 140);

    // Starting from 140 this would give 20, and the minimum stops it at 60; the next drag would
    // reach 460 and stops at 300.
    drag(amount, -120);
    EXPECT_EQ(grid->columnWidth(amount), 60) << "not below minimumWidth";
    drag(amount, 400);
    EXPECT_EQ(grid->columnWidth(amount), 300) << "not above maximumWidth";

    drag(8, 50); // 状态 is not resizable
    EXPECT_EQ(grid->columnWidth(8), 70);
    EXPECT_EQ(source->storedColumnWidth(8), 70.0);

    grid->setColumnsResizable(false);
    drag(6, 30);
    EXPECT_EQ(grid->columnWidth(6), 80) << "resizing switched off while a server sort runs";
}

TEST_F(DataGridTest, FrozenColumnsStayWhileTheMiddleScrolls)
{
    makeSource(gridRows(200));
    makeGrid();
    grid->setFrozenColumns(3, 1);
    // The grid gets 624 pixels after the two 8 pixel margins, while the fixedWidth values alone
    // add up to 736, so the middle has to scroll sideways.
    window->resize(640, 400);
    show();
    EXPECT_EQ(grid->partOf(0), DataGridView::Part::Left);
    EXPECT_EQ(grid->partOf(2), DataGridView::Part::Left);
    EXPECT_EQ(grid->partOf(3), DataGridView::Part::Middle);
    EXPECT_EQ(grid->partOf(9), DataGridView::Part::Right);
    const QRect code0 = grid->cellRect(0, 1);
    const QRect remark0 = grid->cellRect(0, 9);
    const QRect pic0 = grid->cellRect(0, 3);
    ASSERT_FALSE(code0.isEmpty());
    ASSERT_FALSE(remark0.isEmpty());
    // QRect::right() is the last pixel inside, hence the - 1: with a grid 624 wide and a bar of 14
    // the column ends at 609.
    EXPECT_EQ(remark0.right(), grid->width() - 1 - grid->verticalScrollBar()->width()) << "the right part ends at the scroll bar";
    ASSERT_TRUE(grid->horizontalScrollBar()->isVisible());
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(grid->cellRect(0, 1), code0);
    EXPECT_EQ(grid->cellRect(0, 9), remark0);
    EXPECT_TRUE(grid->cellRect(0, 3).isEmpty() || grid->cellRect(0, 3).x() < pic0.x()) << "the middle moved";

    // One vertical position for all three parts.
    grid->verticalScrollBar()->setValue(36 * 50);
    QApplication::processEvents();
    // A round trip from cell to point and back finds row 50 in view; columns 1, 9 and 7 then stand
    // for the left, right and middle parts.
    EXPECT_EQ(grid->gridRowAt(grid->cellRect(50, 1).center()), 50);
    EXPECT_EQ(grid->cellRect(50, 1).y(), grid->cellRect(50, 9).y());
    EXPECT_EQ(grid->cellRect(50, 1).y(), grid->cellRect(50, 7).y());
    grid->scrollToTop();
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
}

TEST_F(DataGridTest, SummaryRowShowsTotalsUnderTheirColumns)
{
    JsonListDataGridSource::Options o;
    o.summaryDatas = Row::parse(R"({"quantity": 120.0, "amount": 4567.5})");
    makeSource(gridRows(30), o);
    makeGrid();
    grid->setFrozenColumns(3, 1);
    // A pair holds what to show and the column to show it under. The first carries its own label
    // between markers, the other two name keys of summaryDatas.
    grid->setSummaryColumns({{QStringLiteral("-#合计#-"), QStringLiteral("name")},
                             {QStringLiteral("quantity"), QStringLiteral("quantity")},
                             {QStringLiteral("amount"), QStringLiteral("amount")}});
    show();
    ASSERT_TRUE(grid->summaryBar()->isVisible());
    const QRect under = grid->summaryRect(7);
    ASSERT_FALSE(under.isEmpty());
    EXPECT_EQ(under.x(), grid->cellRect(0, 7).x());
    EXPECT_EQ(under.width(), grid->cellRect(0, 7).width());
    EXPECT_EQ(source->summaryText(grid->summaryColumns()[1]), QStringLiteral("120"));
    EXPECT_EQ(source->summaryText(grid->summaryColumns()[2]), QStringLiteral("4567.5"));
    EXPECT_GT(under.y(), grid->cellRect(grid->gridRowAt(QPoint(5, under.y() - 5)), 7).y());
    grid->setSummaryColumns({});
    EXPECT_FALSE(grid->summaryBar()->isVisible());
}

TEST_F(DataGridTest, CellAndRowColoursAreDrawn)
{
    JsonListDataGridSource::Options o;
    auto rows = gridRows(12);
    o.fnGetRowBgColor = [rows](int i) -> std::optional<QColor> {
        return rowInt((*rows)[size_t(i)], "state") == 0 ? std::optional<QColor>(QColor(0xFF, 0xF8, 0xE1)) : std::nullopt;
    };
    o.fnIsRowSelected = [](int i) { return i == 2; };
    o.fnGetRowSelectedBgColor = [](int) -> std::optional<QColor> { return QColor(0x30, 0x60, 0xC0); };
    makeSource(rows, o);
    makeGrid();
    grid->setFrozenColumns(3, 1);
    show();
    const auto corner = [this](int row, int col) { return grid->cellRect(row, col).topLeft() + QPoint(2, 2); };
    EXPECT_EQ(pixel(corner(0, 1)), QColor(0xFF, 0xF8, 0xE1)) << "a draft row, frozen part";
    EXPECT_EQ(pixel(corner(0, 9)), QColor(0xFF, 0xF8, 0xE1)) << "a draft row, right part";
    // Row 2 has state 1, so the selection is the colour at work here. Row 3 has quantity -4 and
    // takes lt0BgColor from the column; row 1 has neither a draft state nor a selection.
    EXPECT_EQ(pixel(corner(2, 4)), QColor(0x30, 0x60, 0xC0)) << "a selected row";
    EXPECT_EQ(pixel(corner(3, 5)), QColor(0xFF, 0xCD, 0xD2)) << "a negative quantity's own background";
    EXPECT_NE(pixel(corner(1, 1)), QColor(0xFF, 0xF8, 0xE1));
}

TEST_F(DataGridTest, TapsDoubleTapsLongPressesAndTheRightClickMenu)
{
    std::vector<std::pair<QString, int>> events;
    JsonListDataGridSource::Options o;
    o.fnTap = [&](const Row &, const Row &column, int rowIndex, int) { events.emplace_back("tap:" + rowText(column, "field"), rowIndex); };
    o.fnLongPress = [&](const Row &, const Row &column, int rowIndex, int) {
        events.emplace_back("long:" + rowText(column, "field"), rowIndex);
    };
    makeSource(gridRows(20), o);
    makeGrid();
    grid->setFrozenColumns(3, 1);
    show();
    // Sorting first makes grid rows differ from row indexes. Amounts rise to 481.5 at index 13 and
    // start again at 18.5, so in descending order grid rows 0, 1 and 2 are indexes 13, 12 and 11.
    // A callback given the grid row instead would fail the checks below.
    source->requestSort({{QStringLiteral("amount"), true}});
    const int firstShown = source->rowIndexAt(0);

    clickCell(0, 2);
    ASSERT_EQ(events.size(), 1u) << "without a double tap a tap runs at once";
    EXPECT_EQ(events[0], std::make_pair(QStringLiteral("tap:name"), firstShown)) << "the row's own index";

    // A right click opens the page's menu through the long-press hook.
    QMenu *menu = nullptr;
    // popup() returns at once, where exec() would block the test. The object name records the
    // arguments, row12col9 for the click below.
    QObject::connect(grid, &DataGridView::cellLongPressed, grid, [&](int rowIndex, int col, const QPoint &at) {
        menu = new QMenu(grid);
        menu->addAction(QStringLiteral("复制行数据"));
        menu->addAction(QStringLiteral("复制单元格"));
        menu->setObjectName(QStringLiteral("row%1col%2").arg(rowIndex).arg(col));
        menu->popup(at);
    });
    const QPoint cell = grid->cellRect(1, 9).center();
    QWidget *vp = viewportAt(cell);
    // Built by hand because QTest's mouse functions send mouse events and no context menu event.
    // It needs the point twice, in viewport coordinates and in global ones for the menu's place.
    QContextMenuEvent right(QContextMenuEvent::Mouse, in(vp, grid, cell), grid->mapToGlobal(cell));
    QApplication::sendEvent(vp, &right);
    QApplication::processEvents();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->objectName(), QStringLiteral("row%1col9").arg(source->rowIndexAt(1)));
    EXPECT_EQ(events.back(), std::make_pair(QStringLiteral("long:remark"), source->rowIndexAt(1)));
    menu->close();

    // Holding the button down is a long press, and its release is no tap.
    events.clear();
    const QPoint held = grid->cellRect(2, 5).center();
    vp = viewportAt(held);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, in(vp, grid, held));
    // Must outlast the delay after which a held button counts as a long press; the release then
    // has to add no tap, so exactly one event is expected.
    QTest::qWait(650);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, in(vp, grid, held));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(QStringLiteral("long:quantity"), source->rowIndexAt(2)));
}

TEST_F(DataGridTest, ADoubleTapDoesNotAlsoTap)
{
    int taps = 0, doubles = 0;
    JsonListDataGridSource::Options o;
    o.fnTap = [&](const Row &, const Row &, int, int) { ++taps; };
    o.fnDoubleTap = [&](const Row &, const Row &, int, int) { ++doubles; };
    makeSource(gridRows(5), o);
    makeGrid();
    show();
    const QPoint p = grid->cellRect(1, 2).center();
    QWidget *vp = viewportAt(p);
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, in(vp, grid, p));
    // A tap still waiting would run within this time, so a count of zero is not just a check made
    // too early. The margin of 150 ms allows for a late timer.
    QTest::qWait(QApplication::doubleClickInterval() + 150);
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(taps, 0);
    clickCell(1, 2);
    EXPECT_EQ(taps, 0) << "a tap waits for a possible second one";
    QTest::qWait(QApplication::doubleClickInterval() + 150);
    EXPECT_EQ(taps, 1);
}

TEST_F(DataGridTest, AWaitingTapIsDroppedWhenTheRowsChangeUnderIt)
{
    std::vector<int> tapped;
    JsonListDataGridSource::Options o;
    o.fnTap = [&](const Row &row, const Row &, int, int) { tapped.push_back(int(rowInt(row, "id"))); };
    // Empty but needed: a set fnDoubleTap is what makes a single tap wait.
    o.fnDoubleTap = [](const Row &, const Row &, int, int) {};
    makeSource(gridRows(20), o);
    makeGrid();
    show();
    // Shares the callbacks of the first source, so a tap delivered through it would be recorded as
    // well. It is kept out of the member source, which the loop puts back into the grid.
    auto *other = new JsonListDataGridSource(gridColumns(), gridRows(3), o, window);
    struct Case {
        const char *change;
        std::function<void()> run;
    } cases[] = {
        {"new rows (a search, a header choice, F5)", [&] { source->setDatas(*gridRows(20)); }},
        {"a local sort", [&] { source->requestSort({{QStringLiteral("amount"), false}}); }},
        {"another source", [&] { grid->setSource(other); }},
    };
    for (const Case &c : cases) {
        grid->setSource(source);
        QApplication::processEvents();
        tapped.clear();
        clickCell(1, 2);
        c.run();
        QTest::qWait(QApplication::doubleClickInterval() + 150);
        EXPECT_TRUE(tapped.empty()) << c.change << ": tapped id " << (tapped.empty() ? 0 : tapped[0]);
    }
    // Undisturbed, the waiting tap acts on the row that was clicked.
    grid->setSource(source);
    QApplication::processEvents();
    tapped.clear();
    // Read through rowIndexAt because the sort from the second case may still be in force: by
    // ascending amount, grid row 1 is index 14 with 18.5, so id 15 and not 2.
    const int id = int(rowInt(source->rows()[size_t(source->rowIndexAt(1))], "id"));
    clickCell(1, 2);
    QTest::qWait(QApplication::doubleClickInterval() + 150);
    EXPECT_EQ(tapped, std::vector<int>{id});
}

TEST_F(DataGridTest, AppendedRowsNeverPullTheScrollBack)
{
    makeSource(gridRows(40));
    makeGrid();
    grid->setFrozenColumns(2, 1);
    show();
    // The right part has been shown with the first page's range; a narrower layout hides it.
    grid->setFrozenColumns(2, 0);
    QApplication::processEvents();
    ASSERT_TRUE(grid->partView(DataGridView::Part::Right)->isHidden());
    QScrollBar *bar = grid->verticalScrollBar();
    const int firstMax = bar->maximum();
    ASSERT_GT(firstMax, 0);
    // Near the end the page appends the next rows, and the user scrolls on past the old end.
    bar->setValue(firstMax - 20);
    auto rows = source->sharedRows();
    for (int i = 0; i < 40; ++i) {
        // A copy, since push_back may move the vector's storage and leave a reference dangling.
        // New ids run from 41 to 80, and the loop reads just the first 40 rows.
        Row r = (*rows)[size_t(i)];
        r["id"] = 41 + i;
        rows->push_back(r);
    }
    source->updateDataGridSource();
    QApplication::processEvents();
    ASSERT_GT(bar->maximum(), firstMax);
    // Halfway between the old and the new end, for example 1700 for 1000 and 2400. That lies
    // beyond the old range, so a part still using it would clamp the value to 1000 and the equal
    // values below would fail.
    const int target = firstMax + (bar->maximum() - firstMax) / 2;
    bar->setValue(target);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), target);
    EXPECT_EQ(grid->partView(DataGridView::Part::Middle)->verticalScrollBar()->value(), target);
    EXPECT_EQ(grid->partView(DataGridView::Part::Left)->verticalScrollBar()->value(), target);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 4));
    QApplication::processEvents();
    EXPECT_GT(bar->value(), target);
}

TEST_F(DataGridTest, StackedHeaderRowsSpanTheirColumns)
{
    makeSource(gridRows(10));
    makeGrid();
    // Freezes just column 0 and column 9, so both stacked groups, columns 1 to 2 and 5 to 7, lie
    // whole in the middle part.
    grid->setFrozenColumns(1, 1);
    grid->setStackedHeaderRows({{{{QStringLiteral("code"), QStringLiteral("name")}, QStringLiteral("商品")},
                                 {{QStringLiteral("quantity"), QStringLiteral("price"), QStringLiteral("amount")}, QStringLiteral("销售")}}});
    show();
    // Asked for a column, this gives the rectangle of the whole stacked cell over it, so columns 5
    // and 6 agree and the span runs from quantity to amount.
    const QRect sales = grid->stackedHeaderRect(0, 6);
    EXPECT_EQ(sales, grid->stackedHeaderRect(0, 5));
    EXPECT_EQ(sales.x(), grid->headerRect(5).x());
    EXPECT_EQ(sales.right(), grid->headerRect(7).right());
    EXPECT_EQ(sales.bottom() + 1, grid->headerRect(6).y()) << "the stacked row sits on the titles";
    EXPECT_EQ(grid->headerRect(1).height(), 32);
    EXPECT_EQ(grid->cellRect(0, 1).y(), 64) << "two header rows";
    EXPECT_TRUE(grid->stackedHeaderRect(0, 4).isEmpty()) << "a column no cell covers";
    clickHeader(5);
    EXPECT_EQ(source->sortedColumns().size(), 1) << "the titles still sort";
    const QRect s = grid->stackedHeaderRect(0, 5);
    QHeaderView *h = grid->partHeader(DataGridView::Part::Middle);
    // Quantity is already ascending from the click above, so a sort here would turn it descending
    // and be noticed.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, in(h->viewport(), grid, s.center()));
    EXPECT_EQ(source->sortedColumns(), (GridSortColumns{{QStringLiteral("quantity"), false}})) << "a stacked cell does not sort";
}

TEST_F(DataGridTest, PageCellViewsExistOnlyAroundTheRowsInView)
{
    Rows cols = gridColumns();
    // Both flags are set on a copy of the columns, remark for cells and name for the title, and
    // the builders' widgets are expected in these two.
    cols[9]["cellWidget"] = true;
    cols[2]["titleWidget"] = true;
    makeSource(gridRows(2000), {}, cols);
    makeGrid();
    int built = 0;
    // Ownership of the returned widget passes to the grid. Counting comes before the nullptr
    // return, so built holds the calls made for even rows too and measures how many rows were
    // visited.
    grid->setCellWidgetBuilder([&built](const Row &row, const Row &, int rowIndex, int) -> QWidget * {
        ++built;
        if (rowIndex % 2 == 0)
            return nullptr; // the default cell
        auto *edit = new QLineEdit;
        edit->setText(rowText(row, "remark"));
        return edit;
    });
    grid->setTitleWidgetBuilder([](const Row &column, int) -> QWidget * {
        auto *b = new QLineEdit;
        b->setPlaceholderText(rowText(column, "title"));
        return b;
    });
    grid->setFrozenColumns(1, 1);
    show();
    QApplication::processEvents();
    ASSERT_NE(grid->cellWidgetAt(1, 9), nullptr);
    EXPECT_EQ(grid->cellWidgetAt(0, 9), nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit *>(grid->cellWidgetAt(1, 9))->text(), QStringLiteral("加急"));
    EXPECT_LT(built, 40) << "only rows in view";
    ASSERT_NE(grid->titleWidgetAt(2), nullptr);
    // geometry() is relative to the title widget's parent, so the parent's origin in the grid is
    // added before comparing.
    EXPECT_TRUE(grid->headerRect(2).contains(grid->titleWidgetAt(2)->geometry().center() +
                                             grid->titleWidgetAt(2)->parentWidget()->mapTo(grid, QPoint())));

    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_NE(grid->cellWidgetAt(1999, 9), nullptr);
    EXPECT_EQ(grid->cellWidgetAt(1, 9), nullptr) << "views far out of sight are gone";
    EXPECT_LT(built, 80);
    // cellWidgetAt() returning nullptr would not show that a widget was deleted; counting the
    // children does. The title field is in this count.
    EXPECT_LT(grid->findChildren<QLineEdit *>().size(), 40);
}

TEST_F(DataGridTest, AGoneSourceLeavesAnEmptyGrid)
{
    makeSource(gridRows(5));
    makeGrid();
    show();
    // Deleting a QObject takes it off its parent's list, so the window will not delete it again in
    // TearDown. The member is cleared as it would dangle.
    delete source;
    source = nullptr;
    QApplication::processEvents();
    EXPECT_EQ(grid->source(), nullptr);
    EXPECT_TRUE(grid->cellRect(0, 0).isEmpty());
    grid->repaint();
}

TEST_F(DataGridTest, ScreensAtThreeWidths)
{
    JsonListDataGridSource::Options o;
    auto rows = gridRows(40);
    o.summaryDatas = Row::parse(R"({"quantity": 181, "amount": 9876.5})");
    // The callback uses i as an index into the rows, which differs from a place in the grid once
    // the amount sort below is made.
    o.fnGetRowBgColor = [rows](int i) -> std::optional<QColor> {
        return rowInt((*rows)[size_t(i)], "state") == 0 ? std::optional<QColor>(QColor(0xFF, 0xF8, 0xE1)) : std::nullopt;
    };
    o.fnIsRowSelected = [](int i) { return i == 2; };
    o.fnGetRowSelectedBgColor = [](int) -> std::optional<QColor> { return ctl::primaryColor(); };
    o.fnGetRowSelectedTextColor = [](int) -> std::optional<QColor> { return ctl::onPrimaryColor(); };
    makeSource(rows, o);
    makeGrid();
    grid->setFrozenColumns(3, 1);
    grid->setStackedHeaderRows({{{{QStringLiteral("quantity"), QStringLiteral("price"), QStringLiteral("amount")}, QStringLiteral("销售")}}});
    grid->setSummaryColumns({{QStringLiteral("-#合计#-"), QStringLiteral("name")},
                             {QStringLiteral("quantity"), QStringLiteral("quantity")},
                             {QStringLiteral("amount"), QStringLiteral("amount")}});
    source->requestSort({{QStringLiteral("amount"), true}});
    // The pictures are not compared with anything here: each width is laid out, shown and saved
    // under its own name, such as data_grid_600.
    for (int w : {600, 900, 1300}) {
        window->resize(w, 460);
        show();
        // The keyboard's row: the fifth, drawn across the frozen parts and the middle.
        grid->partView(DataGridView::Part::Middle)->setFocus();
        grid->setCurrentGridRow(4);
        QTest::qWait(50); // pictures load
        testsupport::saveScreenshot(window, QStringLiteral("data_grid_%1").arg(w));
    }
}

TEST_F(DataGridTest, TheKeyboardMovesADrawnCurrentRowAndEnterTapsIt)
{
    std::vector<std::pair<int, int>> taps;
    JsonListDataGridSource::Options o;
    o.fnTap = [&](const Row &row, const Row &, int, int column) { taps.emplace_back(int(rowInt(row, "id")), column); };
    makeSource(gridRows(30), o);
    makeGrid();
    grid->setFrozenColumns(2, 1);
    show();
    QTableView *middle = grid->partView(DataGridView::Part::Middle);
    middle->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(middle->hasFocus());
    const QColor plain = pixel(grid->cellRect(3, 1).center() + QPoint(0, 8));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(middle, Qt::Key_Down);
    // Read back rather than assumed to be 3, so the test holds whether the first Down starts from
    // no row or from the first one.
    const int row = grid->currentRow();
    ASSERT_GE(row, 1);
    // Drawn in the frozen left part too, not only where the focus is.
    const QColor drawn = pixel(grid->cellRect(row, 1).center() + QPoint(0, 8));
    EXPECT_NE(drawn, plain);
    EXPECT_EQ(pixel(grid->cellRect(row + 1, 1).center() + QPoint(0, 8)), plain);
    const int id = int(rowInt(source->rows()[size_t(source->rowIndexAt(row))], "id"));
    QTest::keyClick(middle, Qt::Key_Return);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].first, id);
    // Far down the keyboard scrolls the rows with it.
    for (int i = 0; i < 25; ++i)
        QTest::keyClick(middle, Qt::Key_Down);
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(grid->cellRect(grid->currentRow(), 1).isEmpty());
    QTest::keyClick(middle, Qt::Key_Enter);
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[1].first, int(rowInt(source->rows()[size_t(source->rowIndexAt(grid->currentRow()))], "id")));
    // A tap moves the keyboard's row; a reset ends it.
    grid->scrollToTop();
    QApplication::processEvents();
    clickCell(2, 1);
    // The click lands in the frozen left part, while the keys went to the middle: the current row
    // belongs to the grid, not to one part.
    EXPECT_EQ(grid->currentRow(), 2);
    source->setDatas(*gridRows(5));
    EXPECT_EQ(grid->currentRow(), -1);
}

} // namespace
