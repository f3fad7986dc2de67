// The generic list view and filter page view, driven as a person would, against the sandbox.
#include "list_fixture.h"

#include "widgets/controls/pick_sheet.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/filter/calendar_picker.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/form/form_util.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/card_columns.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_date_pickers.h"
#include "widgets/list/list_grid.h"
#include "widgets/list/list_page.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/views/small_views.h"

#include <QCoroTimer>
#include <map>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>

using namespace listtest;
using testsupport::runTask;
using testsupport::saveScreenshot;

namespace {

class TestBillListPage : public ListPage
{
public:
    explicit TestBillListPage(TestBillListPageState *state = new TestBillListPageState) : ListPage(state) {}
};

class TestBillFilterPage : public FilterPage
{
public:
    TestBillFilterPage() : FilterPage(new TestBillFilterPageState) {}
};

// A navigator whose pages stay open until released, so a second click lands while the first
// action still runs.
class HoldingNavigator : public RecordingNavigator
{
public:
    QCoro::Task<std::optional<Row>> push(QString route, Row args) override
    {
        ++pushes;
        RecordingNavigator::push(route, args);
        while (!released)
            co_await sleep(10);
        co_return std::nullopt;
    }
    static QCoro::Task<void> sleep(int ms)
    {
        QTimer t;
        t.setSingleShot(true);
        t.start(ms);
        co_await qCoro(t).waitForTimeout();
    }
    int pushes = 0;
    bool released = false;
};

// Clicks a day in the calendar picker as a person would: the month is turned to, then the day's
// cell clicked.
void clickDay(CalendarPicker *picker, const QDate &day)
{
    ASSERT_TRUE(picker);
    picker->setDisplayDate(day);
    const QRect cell = picker->cellRect(day);
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(picker, Qt::LeftButton, {}, cell.center());
}

} // namespace

class ListViewTest : public ListTest
{
protected:
    std::unique_ptr<TestBillListPage> open(QSize size, const Row &args = Row::object(),
                                           TestBillListPageState *state = new TestBillListPageState)
    {
        auto page = std::make_unique<TestBillListPage>(state);
        page->setRoute(QStringLiteral("/client_test_bill_list"), args);
        page->resize(size);
        page->show();
        page->onReady();
        settle(page.get());
        return page;
    }
    void settle(ListPage *page)
    {
        EXPECT_TRUE(waitFor([&] { return !page->state()->isLoading() && !page->state()->isLoadingMore(); }));
        testsupport::spin(150); // the load-more indicator is told 100 ms after a load
        QCoreApplication::processEvents();
    }
};

TEST_F(ListViewTest, CardsAndGridAtTheThreeWidths)
{
    struct Case {
        int width;
        ListPage::Body start;
        int cardColumns;
        const char *name;
    } cases[] = {{480, ListPage::Body::Cards, 1, "mobile"},
                 {650, ListPage::Body::Cards, 2, "mobile650"},
                 {900, ListPage::Body::Grid, 2, "tablet"},
                 {1300, ListPage::Body::Grid, 3, "desktop"}};
    for (const Case &c : cases) {
        auto page = open(QSize(c.width, 760));
        EXPECT_EQ(page->shownBody(), c.start) << c.name;
        EXPECT_EQ(page->title(), "测试单据");
        ASSERT_TRUE(page->footerCountLabel()) << c.name;
        EXPECT_EQ(page->footerCountLabel()->text(), "共47条记录");
        EXPECT_EQ(page->footerTotals(), (QStringList{"1128", "112800"})) << c.name;
        EXPECT_EQ(page->headerHeight(), 72) << c.name; // search bar and header row
        // The add action: an icon on a mobile-size window, the text "新增" otherwise.
        ASSERT_TRUE(page->addButton()->isVisible());
        EXPECT_EQ(page->addButton()->toolButtonStyle() == Qt::ToolButtonIconOnly, c.width < 720) << c.name;
        EXPECT_EQ(page->addButton()->toolTip(), "新增");
        EXPECT_FALSE(page->confirmButton()->isVisible());
        const QString first = c.start == ListPage::Body::Cards ? "cards" : "grid";
        saveScreenshot(page.get(), QStringLiteral("list_%1_%2").arg(first, QString::number(c.width)));
        if (c.start == ListPage::Body::Grid) {
            EXPECT_EQ(page->grid()->summaryTexts(), (QStringList{"1128", "112800"})) << c.name;
            EXPECT_EQ(page->grid()->gridView()->frozenLeftColumns(), 2) << c.name;
            EXPECT_EQ(page->legendChips().size(), 1);
            EXPECT_EQ(page->legendChips().at(0)->text(), "草稿");
        }
        // The toggle flips the display.
        ASSERT_TRUE(page->toggleButton());
        EXPECT_EQ(page->toggleButton()->toolTip(), "切换显示方式");
        QTest::mouseClick(page->toggleButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        testsupport::spin(30);
        const ListPage::Body other = c.start == ListPage::Body::Cards ? ListPage::Body::Grid : ListPage::Body::Cards;
        EXPECT_EQ(page->shownBody(), other) << c.name;
        if (other == ListPage::Body::Cards) {
            EXPECT_EQ(page->cardColumns(), c.cardColumns) << c.name;
            EXPECT_EQ(page->cardCount(), page->state()->rowCount());
            // The staggered grid fills every column.
            std::set<int> used;
            for (int i = 0; i < page->cardCount(); ++i)
                used.insert(page->cardColumnOf(i));
            EXPECT_EQ(int(used.size()), c.cardColumns) << c.name;
        }
        saveScreenshot(page.get(), QStringLiteral("list_%1_%2").arg(other == ListPage::Body::Cards ? "cards" : "grid",
                                                                    QString::number(c.width)));
    }
}

TEST_F(ListViewTest, NoDataIsShownOnlyAfterTheLoadHasEnded)
{
    ASSERT_TRUE(sandbox().loadEntity("test_bill", billEntity(0)));
    sandbox::Fault slow;
    slow.delayMs = 400;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "test_bill.list", slow);
    auto page = std::make_unique<TestBillListPage>();
    page->setRoute(QStringLiteral("/client_test_bill_list"), Row::object());
    page->resize(500, 600);
    page->show();
    page->onReady();
    testsupport::spin(100);
    EXPECT_TRUE(page->state()->isLoading());
    EXPECT_NE(page->shownBody(), ListPage::Body::Empty);
    settle(page.get());
    EXPECT_EQ(page->shownBody(), ListPage::Body::Empty);
    EXPECT_EQ(page->emptyView()->text(), "暂无数据");
    saveScreenshot(page.get(), "list_empty");
    EXPECT_EQ(page->footer(), nullptr); // no rows: no count, no totals
    EXPECT_FALSE(page->toggleButton()); // no columns and rows: no toggle
}

TEST_F(ListViewTest, TypingInTheSearchBarSubmitsAfterThePause)
{
    auto page = open(QSize(500, 700));
    sandbox().clearRequests();
    ASSERT_TRUE(page->searchEdit());
    EXPECT_EQ(page->searchEdit()->placeholderText(), "单据编号、客户名称");
    QTest::keyClicks(page->searchEdit(), "TB002");
    ASSERT_TRUE(waitFor([&] { return !listBodies().empty(); }, 3000));
    settle(page.get());
    // One request for the whole word, sent after the typing pause.
    ASSERT_EQ(listBodies().size(), 1u);
    EXPECT_EQ(listBodies()[0]["filter"]["keywords"], "TB002");
    EXPECT_EQ(page->cardCount(), 10); // TB0020..TB0029
}

TEST_F(ListViewTest, HeaderMenusDateBarAndSortBar)
{
    auto *state = new TestBillListPageState;
    state->m_orderItems = {OrderItem{"amount", "金额", 0}, OrderItem{"bill_date", "日期", 0}};
    auto page = open(QSize(800, 700), Row::object(), state);
    EXPECT_EQ(page->headerHeight(), 36 + 36 + 36);
    ASSERT_EQ(page->headerItemButtons().size(), 2);
    EXPECT_EQ(page->headerItemButtons()[0]->text(), "全部状态");

    // The state drop-down: "已审核" reloads with the state.
    sandbox().clearRequests();
    QTest::mouseClick(page->headerItemButtons()[0], Qt::LeftButton);
    ASSERT_TRUE(page->openMenu());
    const auto options = page->openMenu()->rows();
    ASSERT_EQ(options.size(), 3);
    EXPECT_TRUE(options[0]->item().checked);
    EXPECT_EQ(options[1]->item().text, "已审核");
    QTest::mouseClick(options[1], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !listBodies().empty(); }));
    settle(page.get());
    EXPECT_EQ(listBodies()[0]["filter"]["state"], "1");
    EXPECT_EQ(page->headerItemButtons()[0]->text(), "已审核");
    EXPECT_EQ(page->state()->rptcount(), 31);

    // The date drop-down's "自定义" adds the date bar, which opens the range picker.
    QTest::mouseClick(page->headerItemButtons()[1], Qt::LeftButton);
    ASSERT_TRUE(page->openMenu());
    QTest::mouseClick(page->openMenu()->rows()[2], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->dateBar() != nullptr; }));
    settle(page.get());
    EXPECT_EQ(page->headerHeight(), 36 + 36 + 36 + 42);
    const QString today = QStringLiteral("2026.12.17");
    EXPECT_EQ(page->dateBarLabel()->text(), today + " - " + today);
    sandbox().clearRequests();
    QTest::mouseClick(page->dateBarLabel(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return ListDatePickers::openPicker() != nullptr; }));
    clickDay(ListDatePickers::openPicker(), QDate(2024, 1, 10));
    clickDay(ListDatePickers::openPicker(), QDate(2024, 1, 12));
    EXPECT_EQ(ListDatePickers::openPicker()->rangeStart(), QDate(2024, 1, 10));
    EXPECT_EQ(ListDatePickers::openPicker()->rangeEnd(), QDate(2024, 1, 12));
    saveScreenshot(page.get(), "list_date_range_picker");
    QTest::mouseClick(ListDatePickers::openSheet()->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !listBodies().empty(); }));
    settle(page.get());
    EXPECT_EQ(listBodies()[0]["filter"]["begin_date"], "2024-01-10");
    EXPECT_EQ(listBodies()[0]["filter"]["end_date"], "2024-01-12");
    EXPECT_EQ(page->dateBarLabel()->text(), "2024.01.10 - 2024.01.12");

    // The sort bar: a tap sorts ascending, a second descending; the other entry is unsorted.
    ASSERT_EQ(page->orderEntries().size(), 2);
    sandbox().clearRequests();
    QTest::mouseClick(page->orderEntries()[0], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !listBodies().empty(); }));
    settle(page.get());
    EXPECT_EQ(listBodies()[0]["orderby"].dump(), R"([{"field":"amount","order":1}])");
    EXPECT_EQ(page->orderEntries()[0]->property("order").toInt(), 1);
    QTest::mouseClick(page->orderEntries()[0], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return listBodies().size() >= 2; }));
    settle(page.get());
    EXPECT_EQ(page->orderEntries()[0]->property("order").toInt(), -1);
    EXPECT_EQ(page->orderEntries()[1]->property("order").toInt(), 0);
    saveScreenshot(page.get(), "list_header_bars");
}

TEST_F(ListViewTest, AtPhoneWidthTheWheelBringsTheLastSortEntryIntoViewAndItSorts)
{
    // Five entries of at least a quarter of the window each: at 420 the fifth lies past the edge.
    auto *state = new TestBillListPageState;
    state->m_orderItems = {OrderItem{"bill_date", "更新日期", -1}, OrderItem{"code", "客户编号", 0},
                           OrderItem{"name", "客户名称", 0}, OrderItem{"amount", "欠款金额", 0},
                           OrderItem{"quantity", "未拿货天数", 0}};
    auto page = open(QSize(420, 760), Row::object(), state);
    ASSERT_EQ(page->orderEntries().size(), 5);
    QWidget *bar = page->orderBar();
    QWidget *last = page->orderEntries().last();
    auto *area = bar->findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    const auto rightEdgeInBar = [&] { return last->mapTo(bar, QPoint(last->width(), 0)).x(); };
    ASSERT_GT(rightEdgeInBar(), bar->width());

    // One notch of an up-down wheel over the middle of the bar's row (-120: downwards).
    const auto turnWheel = [](QScrollArea *over, int notch) {
        const QPointF at(over->viewport()->width() / 2.0, over->viewport()->height() / 2.0);
        QWheelEvent wheel(at, over->viewport()->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(over->viewport(), &wheel);
    };
    // Wheel turns downwards over the bar, as a desktop user has no other way to reach it.
    for (int i = 0; i < 10 && rightEdgeInBar() > bar->width(); ++i)
        turnWheel(area, -120);
    EXPECT_LE(rightEdgeInBar(), bar->width());
    EXPECT_GE(last->mapTo(bar, QPoint(0, 0)).x(), 0);
    saveScreenshot(page.get(), "list_sort_bar_420_scrolled");

    sandbox().clearRequests();
    QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(last->width() / 2, last->height() / 2));
    ASSERT_TRUE(waitFor([&] { return !listBodies().empty(); }));
    settle(page.get());
    EXPECT_EQ(listBodies()[0]["orderby"].dump(), R"([{"field":"quantity","order":1}])");
    // The bar built again for the new order keeps the entry that sorts in view, its mark shown.
    EXPECT_TRUE(waitFor([&] {
        QWidget *sorted = page->orderEntries().last();
        return sorted->mapTo(page->orderBar(), QPoint(sorted->width(), 0)).x() <= page->orderBar()->width();
    }, 2000));
    EXPECT_EQ(page->orderEntries().last()->property("order").toInt(), 1);
    saveScreenshot(page.get(), "list_sort_bar_420_sorted_by_the_last");

    // A turn back upwards returns to the first entry.
    for (int i = 0; i < 10; ++i)
        turnWheel(page->orderBar()->findChild<QScrollArea *>(), 120);
    QWidget *first = page->orderEntries().first();
    EXPECT_EQ(first->mapTo(page->orderBar(), QPoint(0, 0)).x(), 0);
}

TEST_F(ListViewTest, ScrollingNearTheEndLoadsTheNextPage)
{
    auto page = open(QSize(500, 600));
    ASSERT_EQ(page->shownBody(), ListPage::Body::Cards);
    ASSERT_EQ(page->cardCount(), 40);
    sandbox().clearRequests();
    QScrollBar *bar = page->cardsArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 400);
    bar->setValue(bar->maximum() / 2); // not near the end yet
    testsupport::spin(50);
    EXPECT_TRUE(listBodies().empty());
    bar->setValue(bar->maximum() - 100);
    ASSERT_TRUE(waitFor([&] { return page->cardCount() == 47; }));
    settle(page.get());
    ASSERT_EQ(listBodies().size(), 1u);
    EXPECT_EQ(listBodies()[0]["offset"], 40);
    EXPECT_EQ(page->loadMoreLabel()->text(), "没有更多数据了");
}

TEST_F(ListViewTest, ANextPageThatFailsFromScrollingShowsTheLoadMoreLineAsFailed)
{
    auto page = open(QSize(500, 600));
    ASSERT_EQ(page->cardCount(), 40);
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "查询失败";
    sandbox().setFault(sandbox::Server::Client, "test_bill.list", refused);
    sandbox().clearRequests();
    ui.overlay.clear();
    QScrollBar *bar = page->cardsArea()->verticalScrollBar();
    bar->setValue(bar->maximum() - 100);
    ASSERT_TRUE(waitFor([&] { return page->loadMoreLabel()->text() == "加载失败，点击重试"; }))
        << page->loadMoreLabel()->text().toStdString();
    // Said by the line, not by a message; and not asked again and again by itself.
    testsupport::spin(300);
    EXPECT_EQ(page->loadMoreLabel()->text(), "加载失败，点击重试");
    EXPECT_EQ(listBodies().size(), 1u);
    EXPECT_TRUE(ui.overlay.toasts().isEmpty());
    EXPECT_EQ(page->cardCount(), 40);

    // A tap on the line asks again; with the server back the rows come and the line says so.
    sandbox().clearFaults();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    QTest::mouseClick(page->loadMoreLabel(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->cardCount() == 47; }));
    settle(page.get());
    testsupport::spin(150);
    EXPECT_EQ(page->loadMoreLabel()->text(), "没有更多数据了");
    EXPECT_EQ(listBodies().back()["offset"], 40);
}

TEST_F(ListViewTest, RowActionsShowOnHoverAndDeleteAsks)
{
    auto page = open(QSize(700, 700));
    ASSERT_EQ(page->shownBody(), ListPage::Body::Cards);
    auto *row = qobject_cast<SlidableRow *>(page->cardRow(1)); // bill 2, a draft
    ASSERT_TRUE(row);
    ASSERT_EQ(row->actions().size(), 2);
    EXPECT_EQ(row->actions()[0]->action().label, "详情");
    EXPECT_EQ(row->actions()[1]->action().label, "删除");
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->actionsShown());
    saveScreenshot(page.get(), "list_row_actions");
    ui.dialogs.script(DialogAnswer::cancel());
    QTest::mouseClick(row->actions()[1], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !ui.dialogs.calls().empty(); }));
    EXPECT_EQ(ui.dialogs.calls()[0].text, "确定要删除[TB0002]吗？");
    EXPECT_TRUE(sandbox().requests("test_bill.del").empty());
    // The card itself: a draft carries its tag; a tap opens the record page.
    QTest::mouseClick(page->card(0), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_test_bill_detail");
    EXPECT_EQ(rowText(nav.calls()[0].args, "id"), "1");
}

TEST_F(ListViewTest, AGridCellMenuCopiesTheRowOrTheCell)
{
    auto page = open(QSize(1000, 700));
    ASSERT_EQ(page->shownBody(), ListPage::Body::Grid);
    ListGrid *grid = page->grid();
    const QRect cell = grid->cellRect(2, 1);
    ASSERT_FALSE(cell.isEmpty());
    QWidget *viewport = grid->cellViewport(1);
    ASSERT_TRUE(viewport);
    const QPoint at = viewport->mapFrom(grid, cell.center());
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menu);
    ASSERT_TRUE(waitFor([] { return PickSheetDialog::current() != nullptr; }));
    const auto rows = PickSheetDialog::current()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->titleText(), "复制行数据");
    EXPECT_EQ(rows[1]->titleText(), "复制单元格");
    auto *cellText = PickSheetDialog::current()->window()->findChild<QLabel *>("listCellText");
    ASSERT_TRUE(cellText);
    EXPECT_EQ(cellText->text(), "TB0003");
    saveScreenshot(page.get(), "list_cell_menu");
    QTest::mouseClick(rows[0], Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return PickSheetDialog::current() == nullptr; }));
    testsupport::spin(20);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "3,TB0003,批发出货单 3,杭州衣尚服饰店,2024-01-03,3,300");
    EXPECT_EQ(ui.overlay.toasts().back(), "复制成功");

    // A tap on a grid row opens its record page.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(rowText(nav.calls()[0].args, "id"), "3");
}

TEST_F(ListViewTest, AGridTapPicksAtOnceAndADoubleClickPicksOnce)
{
    Row args = Row::object();
    args["openType"] = 1;
    args["selectType"] = 0;
    auto page = open(QSize(1000, 700), args);
    ASSERT_EQ(page->shownBody(), ListPage::Body::Grid);
    ListGrid *grid = page->grid();
    QWidget *viewport = grid->cellViewport(1);
    ASSERT_TRUE(viewport);
    const QPoint at = viewport->mapFrom(grid, grid->cellRect(0, 1).center());
    // The pick leaves on the release, before anything could reset the list under it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, "pop");
    EXPECT_EQ(rowText(*nav.calls()[0].result, "id"), "1");
    // A double click is one tap: one pick (on a fresh picker; a picker that has picked is done).
    page.reset();
    page = open(QSize(1000, 700), args);
    ASSERT_TRUE(waitFor([&] { return page->state()->rowCount() > 1 && page->grid(); }));
    testsupport::spin(50); // the grid lays out its rows
    grid = page->grid();
    viewport = grid->cellViewport(1);
    ASSERT_TRUE(viewport);
    const size_t before = nav.calls().size();
    const QPoint second = viewport->mapFrom(grid, grid->cellRect(1, 1).center());
    // As the window system delivers it: press, release, press, double click, release.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, second);
    QCoreApplication::processEvents();
    EXPECT_EQ(nav.calls().size(), before + 1) << "picked on the first release";
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, second);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, second);
    testsupport::spin(QApplication::doubleClickInterval() + 100);
    ASSERT_EQ(nav.calls().size(), before + 1);
    EXPECT_EQ(rowText(*nav.calls().back().result, "id"), "2");
}

TEST_F(ListViewTest, AKeyboardPicksFromTheGrid)
{
    Row args = Row::object();
    args["openType"] = 1;
    args["selectType"] = 0;
    auto page = open(QSize(1000, 700), args);
    ASSERT_EQ(page->shownBody(), ListPage::Body::Grid);
    DataGridView *grid = page->grid()->gridView();
    QTableView *middle = grid->partView(DataGridView::Part::Middle);
    middle->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->currentRow(), 0);
    QTest::keyClick(middle, Qt::Key_Down);
    QTest::keyClick(middle, Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 2);
    saveScreenshot(page.get(), "list_grid_keyboard_row");
    QTest::keyClick(middle, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, "pop");
    EXPECT_EQ(rowText(*nav.calls()[0].result, "id"), "3");
}

TEST_F(ListViewTest, DraggedColumnWidthsOutliveAReset)
{
    auto page = open(QSize(1000, 700));
    ASSERT_EQ(page->shownBody(), ListPage::Body::Grid);
    DataGridView *grid = page->grid()->gridView();
    const int col = grid->source()->columnIndexOf(QStringLiteral("customer_name"));
    ASSERT_GE(col, 0);
    const int before = grid->columnWidth(col);
    QHeaderView *header = grid->partHeader(grid->partOf(col));
    header->resizeSection(col, before + 57);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->columnWidth(col), before + 57);
    // F5: a new reply, a new grid source.
    const size_t asked = listBodies().size();
    const QPointer<JsonListDataGridSource> old(grid->source());
    QTest::keyClick(page.get(), Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return listBodies().size() > asked && page->grid()->gridView()->source() != old.data(); }));
    settle(page.get());
    grid = page->grid()->gridView();
    ASSERT_EQ(grid->source()->columnIndexOf(QStringLiteral("customer_name")), col);
    EXPECT_EQ(grid->columnWidth(col), before + 57);
}

TEST_F(ListViewTest, EveryPageOfAHeaderSortedQueryIsAskedInItsOrder)
{
    // A sort bar ordering by code, and a grid that sorts on the server.
    Row entity = billEntity();
    entity["extra"]["sortByRemote"] = true;
    ASSERT_TRUE(sandbox().loadEntity("test_bill", entity));
    auto *state = new TestBillListPageState;
    state->m_orderItems = {OrderItem{QStringLiteral("code"), QStringLiteral("单号"), 1}};
    auto page = open(QSize(1000, 500), Row::object(), state);
    ASSERT_EQ(page->shownBody(), ListPage::Body::Grid);
    DataGridView *grid = page->grid()->gridView();
    const int col = grid->source()->columnIndexOf(QStringLiteral("amount"));
    ASSERT_GE(col, 0);
    sandbox().clearRequests();
    const QRect r = grid->headerRect(col);
    QHeaderView *header = grid->partHeader(grid->partOf(col));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->viewport()->mapFrom(grid, r.center() - QPoint(10, 0)));
    ASSERT_TRUE(waitFor([&] { return listBodies().size() >= 2 && page->state()->columnsResizable() && !page->state()->isLoadingMore(); }));
    // The reset and the page fetched ahead with it ask in the header's order.
    std::vector<Row> bodies = listBodies();
    const Row headerOrder = bodies[0]["orderby"];
    ASSERT_EQ(headerOrder.size(), 1u);
    EXPECT_EQ(headerOrder[0]["field"], "amount");
    EXPECT_TRUE(bodies[0]["reset"].get<bool>());
    for (size_t i = 1; i < bodies.size(); ++i) {
        EXPECT_FALSE(bodies[i]["reset"].get<bool>());
        EXPECT_EQ(bodies[i]["orderby"], headerOrder) << i;
    }
    // A page asked by scrolling to the end, too.
    const size_t asked = bodies.size();
    QScrollBar *bar = page->grid()->verticalScrollBar();
    ASSERT_TRUE(waitFor([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitFor([&] { return listBodies().size() > asked && !page->state()->isLoadingMore(); }));
    bodies = listBodies();
    EXPECT_EQ(bodies.back()["orderby"], headerOrder);
    EXPECT_FALSE(bodies.back()["reset"].get<bool>());
}

TEST(CardColumnsTest, OnlyCardsNearTheViewExistAndAppendedRowsMoveNoOtherCard)
{
    QScrollArea area;
    area.resize(640, 600);
    int built = 0;
    // Cards of uneven height: every third has a second and third line.
    auto *cards = new CardColumns(&area, [&built](int row) {
        ++built;
        auto *label = new QLabel(row % 3 == 0 ? QStringLiteral("第%1行\n备注\n更多").arg(row) : QStringLiteral("第%1行").arg(row));
        label->setObjectName(QStringLiteral("card%1").arg(row));
        return label;
    });
    cards->setColumnCount(2);
    area.show();
    QApplication::processEvents();
    cards->reset(10000);
    EXPECT_EQ(cards->rowCount(), 10000);
    EXPECT_LT(cards->builtCount(), 80);
    EXPECT_EQ(built, cards->builtCount());
    for (int row : {0, 1, 5000, 9999})
        EXPECT_GE(cards->columnOf(row), 0) << row;

    // Places in a column follow each other, measured where seen.
    const auto checkColumns = [&](const QList<int> &rows) {
        for (int row : rows) {
            QWidget *card = cards->cardOf(row);
            ASSERT_TRUE(card) << row;
            EXPECT_EQ(card->geometry(), cards->placeOf(row)) << row;
            EXPECT_EQ(card->height(), card->sizeHint().height()) << row;
        }
    };
    checkColumns(cards->builtRows());

    // To the end: the first cards are gone, the last ones are there.
    QScrollBar *bar = area.verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_EQ(cards->cardOf(0), nullptr);
    EXPECT_LT(cards->builtCount(), 80);
    const QList<int> atEnd = cards->builtRows();
    ASSERT_FALSE(atEnd.isEmpty());
    EXPECT_GE(atEnd.last(), 9990);
    checkColumns(atEnd);

    // A further page: every row keeps its column, the cards in view keep their widgets and
    // places, and only new cards are built.
    std::vector<int> columns;
    for (int row = 0; row < 10000; ++row)
        columns.push_back(cards->columnOf(row));
    std::map<int, std::pair<QWidget *, QRect>> inView;
    for (int row : atEnd)
        inView[row] = {cards->cardOf(row), cards->cardOf(row)->geometry()};
    QWidget *shown = cards->cardOf(atEnd.last());
    built = 0;
    cards->append(10020);
    EXPECT_EQ(cards->rowCount(), 10020);
    for (int row = 0; row < 10000; ++row)
        ASSERT_EQ(cards->columnOf(row), columns[size_t(row)]) << row;
    for (const auto &[row, card] : inView) {
        EXPECT_EQ(cards->cardOf(row), card.first) << row;
        EXPECT_EQ(card.first->geometry(), card.second) << row;
    }
    EXPECT_LE(built, 20);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(cards->cardOf(10019));

    // A changed row is built again where it stands.
    cards->rowsChanged(atEnd.last(), atEnd.last());
    EXPECT_NE(cards->cardOf(atEnd.last()), shown);
    EXPECT_TRUE(cards->cardOf(atEnd.last()));
}

TEST_F(ListViewTest, AnAppendedPageOfCardsBuildsOnlyWhatIsInView)
{
    auto page = open(QSize(480, 700));
    ASSERT_EQ(page->shownBody(), ListPage::Body::Cards);
    ASSERT_EQ(page->cardCount(), 40);
    EXPECT_LT(page->builtCardCount(), 20);
    QScrollBar *bar = page->cardsArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitFor([&] { return page->cardCount() == 47 && !page->state()->isLoadingMore(); }));
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->card(46));
    EXPECT_EQ(page->card(0), nullptr);
    EXPECT_LT(page->builtCardCount(), 20);
    // A card scrolled back into view is built again and taps as before.
    bar->setValue(0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->card(0));
    QTest::mouseClick(page->card(0), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(rowText(nav.calls()[0].args, "id"), "1");
}

TEST_F(ListViewTest, PickingFromCardsAndConfirming)
{
    Row args = Row::object();
    args["openType"] = 2;
    auto page = open(QSize(700, 700), args);
    EXPECT_EQ(page->title(), "选择测试单据");
    ASSERT_TRUE(page->confirmButton()->isVisible());
    EXPECT_EQ(page->confirmButton()->toolTip(), "确认选择");
    QTest::mouseClick(page->card(0), Qt::LeftButton);
    QTest::mouseClick(page->card(3), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->card(0));
    EXPECT_TRUE(page->card(0)->isSelected());
    EXPECT_EQ(page->card(3)->ribbonText(), "已选中");
    EXPECT_FALSE(page->card(1)->isSelected());
    saveScreenshot(page.get(), "list_picking");
    QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
    QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
    int pops = 0;
    for (const auto &c : nav.calls())
        if (c.kind == "pop") {
            ++pops;
            EXPECT_EQ((*c.result)["selected"].size(), 2u);
            EXPECT_TRUE((*c.result)["selected"].contains("4"));
        }
    EXPECT_EQ(pops, 1);
}

TEST_F(ListViewTest, ASecondClickOnAddWhileTheRecordPageIsOpenDoesNothing)
{
    HoldingNavigator holding; // installed over the recording one for this test
    auto page = open(QSize(1000, 700));
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    testsupport::spin(50);
    EXPECT_EQ(holding.pushes, 1);
    ASSERT_FALSE(holding.calls().empty());
    EXPECT_EQ(holding.calls()[0].route, "/client_test_bill_detail");
    EXPECT_EQ(holding.calls()[0].args["id"], "");
    EXPECT_TRUE(holding.calls()[0].args["_fromState"].is_string());
    holding.released = true;
    ASSERT_TRUE(waitFor([&] { return !page->state()->actionGate().isRunning("detail"); }));
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    testsupport::spin(50);
    EXPECT_EQ(holding.pushes, 2);
    Navigator::install(&nav);
}

TEST_F(ListViewTest, TheFilterPageEditsDatesAndReturnsItsValues)
{
    Row args = Row::object();
    Row dataItem = Row::object();
    dataItem["code"] = "TB01";
    dataItem["warehouse_id"] = "2";
    dataItem["warehouse_name"] = "二号仓";
    args["dataItem"] = dataItem;
    TestBillFilterPage page;
    page.setRoute("/client_test_bill_filter", args);
    page.resize(700, 700);
    page.show();
    page.onReady();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.title(), "测试单据过滤条件");
    const auto fields = page.form()->textFields();
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[0]->text(), "TB01");
    EXPECT_EQ(fields[1]->text(), "二号仓");
    EXPECT_FALSE(fields[1]->suffix() == nullptr); // the clear icon of a filled picker field
    saveScreenshot(&page, "filter_page");

    // A tap on the date field opens the date picker; its date fills the field.
    QTest::mouseClick(fields[3]->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return ListDatePickers::openPicker() != nullptr; }));
    clickDay(ListDatePickers::openPicker(), QDate(2024, 3, 8));
    QTest::mouseClick(ListDatePickers::openSheet()->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page.state()->fieldController("created_begin")->text() == "2024-03-08"; }));

    // Typing into the code field keeps the focus; "确定" returns every field.
    QCoreApplication::processEvents();
    QLineEdit *code = page.form()->textFields()[0]->lineEdit();
    code->clear();
    QTest::keyClicks(code, " TB02 ");
    QTest::mouseClick(page.okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    ASSERT_EQ(nav.calls().back().kind, "pop");
    EXPECT_EQ(nav.calls().back().result->dump(),
              R"({"code":"TB02","warehouse_id":"2","warehouse_name":"二号仓","customer_name":"",)"
              R"("created_begin":"2024-03-08","created_end":""})");
}

// The tenant server is down when the list opens, then again after it came back: the list says so
// once (in its body, where the rows would be, or above the rows it still shows; no toast over the
// same text), offers to read again, and keeps its actions.
TEST_F(ListViewTest, WithTheServerDownTheListShowsItsErrorOnceAndKeepsItsActions)
{
    sandbox().setDown(sandbox::Server::Client, true);
    auto page = open(QSize(500, 700));
    ASSERT_TRUE(waitFor([&] { return !page->state()->loadErrorText().isEmpty(); }));
    settle(page.get());
    const QString error = page->state()->loadErrorText();
    EXPECT_EQ(page->shownBody(), ListPage::Body::Empty);
    EXPECT_EQ(page->emptyView()->text(), error);
    ASSERT_NE(page->emptyView()->retryButton(), nullptr);
    EXPECT_TRUE(page->emptyView()->retryButton()->isVisible());
    EXPECT_EQ(page->emptyView()->retryButton()->text(), QStringLiteral("点击重试（F5）"));
    EXPECT_FALSE(ui.overlay.toasts().contains(error)) << "the error is told twice: " << ui.overlay.toasts().join('|').toStdString();
    EXPECT_TRUE(page->refreshButton()->isVisible());
    saveScreenshot(page.get(), "list_server_down");
    // Up again, 刷新 shows the rows, no error, and 新增.
    sandbox().setDown(sandbox::Server::Client, false);
    QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->state()->loadErrorText().isEmpty() && page->shownBody() != ListPage::Body::Empty; }));
    ASSERT_TRUE(waitFor([&] { return page->addButton()->isVisible(); }));
    // Down once more: told once again, in the body or, while rows still show, in the line above
    // them; 新增 and 刷新 stay.
    settle(page.get());
    ASSERT_TRUE(waitFor([&] { return page->refreshButton()->isEnabled(); }));
    ui.overlay.clear();
    sandbox().setDown(sandbox::Server::Client, true);
    QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !page->state()->loadErrorText().isEmpty(); }));
    settle(page.get());
    const QString again = page->state()->loadErrorText();
    const bool inBody = page->shownBody() == ListPage::Body::Empty && page->emptyView()->text() == again;
    const QLabel *line = page->notReadLine()->findChild<QLabel *>();
    const bool aboveRows = page->state()->rowCount() > 0 && page->notReadLine()->isVisible() && line && line->text() == again;
    EXPECT_TRUE(inBody || aboveRows) << "not said in place: " << again.toStdString();
    EXPECT_EQ(ui.overlay.toasts().count(again), 0) << ui.overlay.toasts().join('|').toStdString();
    EXPECT_TRUE(page->addButton()->isVisible()) << "新增 went with the server";
    EXPECT_TRUE(page->refreshButton()->isVisible());
}

// A list opened again while the server is down (the user went back and came in once more): its
// rights are those the session read when it opened the first time, so 新增 stays, at every width.
TEST_F(ListViewTest, AListOpenedAgainWhileTheServerIsDownKeepsTheRightsTheSessionRead)
{
    for (const int width : {420, 900, 1400}) {
        SCOPED_TRACE(width);
        sandbox().setDown(sandbox::Server::Client, false);
        {
            auto first = open(QSize(width, 700));
            ASSERT_TRUE(waitFor([&] { return first->addButton()->isVisible(); }));
        }
        sandbox().setDown(sandbox::Server::Client, true);
        auto page = open(QSize(width, 700));
        ASSERT_TRUE(waitFor([&] { return !page->state()->loadErrorText().isEmpty(); }));
        settle(page.get());
        EXPECT_EQ(page->emptyView()->text(), page->state()->loadErrorText());
        EXPECT_TRUE(page->addButton()->isVisible()) << "新增 went with the server";
        EXPECT_TRUE(page->refreshButton()->isVisible());
        saveScreenshot(page.get(), QStringLiteral("list_reopened_server_down_%1").arg(width));
        // Up again, 刷新 shows the rows, and 新增 is still there.
        sandbox().setDown(sandbox::Server::Client, false);
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->state()->loadErrorText().isEmpty() && page->shownBody() != ListPage::Body::Empty; }));
        EXPECT_TRUE(page->addButton()->isVisible());
    }
}
