// The goods picker of the bill editors against the sandbox: what it reads from its arguments and
// sends with "goods.list" and "goods.get", the entry panel a tap opens, the working map that keeps
// what was typed (the delivery date too), the footer, "选好了", the back guard; and its screens.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "mixins/goods_entry_panel_args.h"
#include "pages/client/bill/customer_return_notice/customer_return_notice_detail_page.h"
#include "pages/client/bill/select_goods/bill_select_goods_page.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/bill/goods_entry_panel.h"
#include "widgets/controls/pick_sheet.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"
#include "widgets/views/picture_views.h"
#include "utils/session/app_util.h"

#include "common/dialog_checks.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include "widgets/views/auto_size_text.h"

#include <QTest>
#include <QToolButton>

using json = nlohmann::ordered_json;

namespace {

template<typename Pred>
bool waitFor(Pred pred, int ms = 20000)
{
    return testsupport::waitUntil(pred, ms);
}

class SelectGoodsTest : public SandboxTest
{
protected:
    RecordingUi ui;
    RecordingNavigator nav;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        GoodsEntryPanelView::install();
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        GoodsEntryPanel::install({});
        SandboxTest::TearDown();
    }
    static std::unique_ptr<ListPage> openPage(const Row &args, int width = 1000)
    {
        auto page = std::unique_ptr<ListPage>(static_cast<ListPage *>(createBillSelectGoodsPage()));
        page->resize(width, 700);
        page->setRoute(QStringLiteral("/client_bill_select_goods"), args);
        page->show();
        QApplication::setActiveWindow(page.get());
        page->onReady();
        return page;
    }
    static BillSelectGoodsPageState *state(ListPage *page) { return static_cast<BillSelectGoodsPageState *>(page->state()); }
    static Row noticeArgs()
    {
        return json::parse(R"({"openType": 1, "priceField": "buprice", "priceType": "customer_return_notice", "billId": "",
            "warehouseId": "1", "customerId": "1",
            "selectedDatasMap": {"2": {"id": "2", "code": "LY25002", "name": "宽松印花T恤", "price": 69,
                "delivery_date": "2026-12-30", "remark": "领口开线",
                "detail": [{"color_id": "6", "color_name": "浅蓝", "size_id": "XL", "size_name": "XL", "quantity": 2}]}}})");
    }
};

} // namespace

// The list request carries the bill's keys; the stock filter starts from its argument.
TEST_F(SelectGoodsTest, ListRequestAndStockFilterStart)
{
    auto page = openPage(noticeArgs());
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("goods.list").empty() && state(page.get())->rowCount() > 0; }));
    const json filter = sandbox().requests("goods.list").front().jsonBody()["filter"];
    const json expected = json::parse(R"({"show_whole_price": true, "show_purchase_price": true, "warehouse_id": "1",
            "customer_id": "1", "price_type": "customer_return_notice", "show_non_supplier": true, "state": 1,
            "bill_type": "customer_return_notice", "bill_id": "", "show_usable_stock": true, "show_stock": true, "mode": "",
            "_type_": "select", "stock_filter_type": "in_stock"})");
    for (const auto &[key, value] : expected.items())
        EXPECT_EQ(filter.value(key, json("(absent)")), value) << key;
    EXPECT_FALSE(filter.contains("shop_id"));
    EXPECT_FALSE(filter.contains("supplier_id"));
    EXPECT_EQ(state(page.get())->headerItems().size(), 6u);

    struct Case {
        json argument;
        const char *current;
        const char *label;
    };
    const Case cases[] = {{json(), "in_stock", "有库存"}, {json(""), "", "全部"}, {json("out_stock"), "out_stock", "无库存"},
                          {json("bogus"), "in_stock", "有库存"}};
    for (const Case &c : cases) {
        Row args = Row::object();
        if (!c.argument.is_null())
            args["stockFilterType"] = c.argument;
        auto p = openPage(args);
        const Row &item = state(p.get())->headerItems()[0];
        EXPECT_EQ(item["currentId"], c.current) << c.argument.dump();
        EXPECT_EQ(item["name"], c.label) << c.argument.dump();
        waitFor([&] { return !state(p.get())->isLoading(); });
    }
}

// A tap opens the entry panel of the goods; what was typed before (lines, price, remark and the
// delivery date) stays with the fetched entry; 确认 puts the entry into the working map, the
// footer follows, and "选好了" hands the map back.
TEST_F(SelectGoodsTest, TapEntersGoodsAndDoneHandsTheMapBack)
{
    auto page = openPage(noticeArgs());
    BillSelectGoodsPageState *s = state(page.get());
    ASSERT_TRUE(waitFor([&] { return s->rowCount() > 0 && page->cardCount() > 0; }));
    EXPECT_EQ(s->totals().quantity, 2);
    EXPECT_EQ(s->totals().amount.toString(), "138");

    int index = -1;
    for (int i = 0; i < s->rowCount(); ++i)
        if (rowText(s->datas()[size_t(i)], "id") == QLatin1String("2"))
            index = i;
    ASSERT_GE(index, 0);
    s->tapItem(index);
    s->tapItem(index); // a second tap while the first opens nothing more
    GoodsEntryPanelView *panel = nullptr;
    ASSERT_TRUE(waitFor([&] { return (panel = page->findChild<GoodsEntryPanelView *>()) != nullptr; }));
    const auto gets = sandbox().requests("goods.get");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].jsonBody(), json::parse(R"({"id": "2", "extra": {"warehouse_id": "1", "customer_id": "1", "shop_id": "",
        "supplier_id": "", "show_non_supplier": true, "price_type": "customer_return_notice", "bill_id": "", "mode": ""}})"));
    const Row &fetched = s->workingMap()["2"];
    EXPECT_EQ(fetched["delivery_date"], "2026-12-30");
    EXPECT_EQ(fetched["remark"], "领口开线");
    EXPECT_TRUE(fetched["colors"].is_array());

    // Typed into the panel: 3 of the first colour and size, then 确认.
    panel->table()->setFocus();
    QTest::keyClicks(panel->table(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->findChild<GoodsEntryPanelView *>() == nullptr || !panel->isVisible(); }));
    EXPECT_EQ(s->goodsQuantity(QStringLiteral("2")), 5);
    EXPECT_EQ(s->workingMap()["2"]["delivery_date"], "2026-12-30");
    EXPECT_FALSE(s->panelOpening());
    ASSERT_TRUE(waitFor([&] { return page->findChild<QLabel *>(QStringLiteral("selectGoodsTotals")) != nullptr
                                     && page->findChild<QLabel *>(QStringLiteral("selectGoodsTotals"))->text().contains("345.00"); }));

    auto *done = page->findChild<QPushButton *>(QStringLiteral("selectGoodsDone"));
    ASSERT_NE(done, nullptr);
    QTest::mouseClick(done, Qt::LeftButton);
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().kind, "pop");
    ASSERT_TRUE(nav.calls().back().result);
    EXPECT_EQ((*nav.calls().back().result)["2"], s->workingMap()["2"]);
}

// A failed lookup is shown and opens nothing; back asks before the working map is dropped.
TEST_F(SelectGoodsTest, FailedLookupAndBackGuard)
{
    auto page = openPage(noticeArgs());
    BillSelectGoodsPageState *s = state(page.get());
    ASSERT_TRUE(waitFor([&] { return s->rowCount() > 0; }));
    sandbox::Fault missing;
    missing.errcode = 1;
    missing.errmsg = "货品不存在";
    sandbox().setFault(sandbox::Server::Client, "goods.get", missing);
    testsupport::runTask(s->showInputGoodsPanel(QStringLiteral("3")));
    EXPECT_TRUE(ui.overlay.toasts().contains(QStringLiteral("货品不存在")));
    EXPECT_EQ(page->findChild<GoodsEntryPanelView *>(), nullptr);
    EXPECT_FALSE(s->panelOpening());
    EXPECT_FALSE(s->workingMap().contains("3"));

    ui.dialogs.script(DialogAnswer::cancel());
    EXPECT_FALSE(testsupport::runTask(page->onWillPop()));
    EXPECT_EQ(ui.dialogs.calls().back().text, "数据还没有保存，确定要退出吗？");
    ui.dialogs.script(DialogAnswer::okay());
    EXPECT_TRUE(testsupport::runTask(page->onWillPop()));
}

TEST_F(SelectGoodsTest, ScreensOfThePickerAtThreeWidths)
{
    for (int width : {600, 1000, 1300}) {
        auto page = openPage(noticeArgs(), width);
        ASSERT_TRUE(waitFor([&] { return state(page.get())->rowCount() > 0 && page->cardCount() > 0; }));
        testsupport::spin(300);
        EXPECT_FALSE(testsupport::saveScreenshot(page.get(), QStringLiteral("bill_select_goods_%1").arg(width)).isEmpty());
    }
}

// The card wall counts its columns from the window: one below 600, six, eight from 1200. The scan
// beside the search field searches the barcode it reads.
TEST_F(SelectGoodsTest, CardColumnsAndTheScanButton)
{
    struct Case {
        int width;
        int columns;
    };
    for (const Case c : {Case{560, 1}, Case{700, 6}, Case{1100, 6}, Case{1300, 8}}) {
        auto page = openPage(noticeArgs(), c.width);
        ASSERT_TRUE(waitFor([&] { return state(page.get())->rowCount() > 0 && page->cardCount() > 0; }));
        testsupport::spin(50);
        EXPECT_EQ(page->cardColumns(), c.columns) << c.width;
    }
    auto page = openPage(noticeArgs(), 1000);
    ASSERT_TRUE(waitFor([&] { return state(page.get())->rowCount() > 0 && !state(page.get())->isLoading(); }));
    auto *scan = page->findChild<QToolButton *>(QStringLiteral("selectGoodsScan"));
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->text(), "扫一扫");
    nav.scriptResult(Row("6900000000011"));
    sandbox().clearRequests();
    QTest::mouseClick(scan, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("goods.list").empty() && !state(page.get())->isLoading(); }));
    EXPECT_EQ(nav.calls().back().route, "/scanner");
    const Row filter = sandbox().requests("goods.list").back().jsonBody()["filter"];
    EXPECT_EQ(rowText(filter, "barcode"), "6900000000011");
    EXPECT_FALSE(filter.contains("keywords"));
    ASSERT_TRUE(page->searchEdit());
    EXPECT_EQ(page->searchEdit()->text(), "6900000000011");
}

// The search row holds the field with its 货号 choice, the scan under its caption and the filter
// button: each shows whole (the field's frame, the caption under the scan icon), at every width.
TEST_F(SelectGoodsTest, TheSearchRowShowsItsFieldAndScanWhole)
{
    for (int width : {560, 1000, 1300}) {
        SCOPED_TRACE(width);
        auto page = openPage(noticeArgs(), width);
        ASSERT_TRUE(waitFor([&] { return state(page.get())->rowCount() > 0 && !state(page.get())->isLoading(); }));
        testsupport::spin(30);
        auto *bar = page->findChild<QWidget *>(QStringLiteral("listSearchBar"));
        ASSERT_TRUE(bar && bar->isVisible());
        const QStringList faults = dialogcheck::faults(bar, bar);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        auto *card = bar->findChild<QWidget *>(QStringLiteral("inputBarCard"));
        ASSERT_TRUE(card);
        EXPECT_TRUE(bar->rect().contains(QRect(card->mapTo(bar, QPoint(0, 0)), card->size())));
        auto *scan = page->findChild<QToolButton *>(QStringLiteral("selectGoodsScan"));
        ASSERT_TRUE(scan);
        EXPECT_GE(scan->height(), scan->sizeHint().height());
    }
}

// In the sample editor a tap on a goods line opens the entry panel of that goods; what is
// confirmed there replaces the line.
TEST_F(SelectGoodsTest, EditorLineTapOpensTheEntryPanel)
{
    auto page = std::unique_ptr<BillGoodsEditorPage>(static_cast<BillGoodsEditorPage *>(createCustomerReturnNoticeDetailPage()));
    page->resize(1000, 640);
    Row args = Row::object();
    args["id"] = "1";
    page->setRoute(QStringLiteral("/client_customer_return_notice_detail"), args);
    page->show();
    QApplication::setActiveWindow(page.get());
    page->onReady();
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("edit")) != nullptr; }));
    QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("save")) != nullptr; }));
    testsupport::spin(50);
    const GoodsLines &lines = page->state()->goods.lines();
    ASSERT_EQ(lines.lineTotals(QStringLiteral("1")).quantity, Decimal(6));

    DataGridView *grid = page->goodsGrid()->grid();
    QWidget *viewport = grid->partView(grid->partOf(3))->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFrom(grid, grid->cellRect(0, 3).center()));
    GoodsEntryPanelView *panel = nullptr;
    ASSERT_TRUE(waitFor([&] { return (panel = page->findChild<GoodsEntryPanelView *>()) != nullptr; }));
    EXPECT_EQ(sandbox().requests("goods.get").back().jsonBody()["id"], "1");
    ASSERT_NE(panel->recordLink(), nullptr);
    EXPECT_EQ(panel->recordLink()->text(), "出货记录");
    panel->table()->setFocus();
    QTest::keyClicks(panel->table(), QStringLiteral("4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    testsupport::spin(10);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return lines.lineTotals(QStringLiteral("1")).quantity == Decimal(10); }));
    EXPECT_TRUE(page->state()->dataChanged);
}

// With "fast_input_bill_goods" the search bar takes the focus with its text selected once the
// panel has closed, ready for the next code.
TEST_F(SelectGoodsTest, FastInputFocusesTheSearchBarAfterThePanel)
{
    sandbox().setOption("fast_input_bill_goods", "true");
    auto page = openPage(noticeArgs());
    BillSelectGoodsPageState *s = state(page.get());
    ASSERT_TRUE(waitFor([&] { return s->rowCount() > 0; }));
    page->searchEdit()->setText(QStringLiteral("LY25"));
    s->tapItem(0);
    GoodsEntryPanelView *panel = nullptr;
    ASSERT_TRUE(waitFor([&] { return (panel = page->findChild<GoodsEntryPanelView *>()) != nullptr; }));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    // The picker rests in its search field already; the option read after the panel selects it.
    ASSERT_TRUE(waitFor([&] { return page->searchEdit()->hasFocus() && page->searchEdit()->hasSelectedText(); }));
    EXPECT_EQ(page->searchEdit()->selectedText(), "LY25");
}

// On the wide card wall a chosen goods (its quantity strip over the picture) is as tall as the
// goods beside it, and a long name is shown whole on up to two lines, the same height on every
// card; it grew taller than its neighbours, and long names were cut at one line.
TEST_F(SelectGoodsTest, AChosenCardIsAsTallAsItsNeighboursAndLongNamesShow)
{
    // In stock: the picker lists what is in stock ("in_stock") at first.
    sandbox().setRows("goods", json::parse(R"([
        {"id": "2", "code": "LY25002", "name": "宽松印花T恤", "unit_price": 99, "buprice": 69, "state": 1, "stock": 5,
         "created_at": "2026-12-03 09:00:00"},
        {"id": "3", "code": "LY25003", "name": "加厚连帽长款羽绒服（可拆卸毛领）", "unit_price": 899, "buprice": 499, "state": 1, "stock": 5,
         "created_at": "2026-12-02 09:00:00"},
        {"id": "4", "code": "LY25004", "name": "短袖", "unit_price": 59, "buprice": 29, "state": 1, "stock": 5,
         "created_at": "2026-12-01 09:00:00"}])"));
    auto page = openPage(noticeArgs(), 1000);
    ASSERT_TRUE(waitFor([&] { return state(page.get())->rowCount() == 3 && page->cardCount() == 3; }));
    testsupport::spin(100);
    QCoreApplication::processEvents();
    QList<QWidget *> cards;
    for (int i = 0; i < 3; ++i) {
        QWidget *card = page->card(i);
        ASSERT_NE(card, nullptr);
        cards << card;
    }
    // Goods 2 is chosen (2 pieces in the working map): its strip shows, the others have none.
    ASSERT_NE(cards[0]->findChild<QLabel *>(QStringLiteral("quantityStrip")), nullptr);
    EXPECT_TRUE(cards[0]->findChild<QLabel *>(QStringLiteral("quantityStrip"))->isVisible());
    for (QWidget *card : cards)
        EXPECT_EQ(card->height(), cards[0]->height()) << "a card of another height";
    // The long name is whole on its card, in smaller type.
    auto *longName = cards[1]->findChild<AutoSizeText *>(QStringLiteral("goodsName"));
    auto *shortName = cards[0]->findChild<AutoSizeText *>(QStringLiteral("goodsName"));
    ASSERT_TRUE(longName && shortName);
    EXPECT_FALSE(longName->isElided()) << longName->drawnLines().join('|').toStdString();
    EXPECT_EQ(longName->drawnLines().join(QString()).remove(QLatin1Char(' ')), QStringLiteral("LY25003加厚连帽长款羽绒服（可拆卸毛领）"));
    EXPECT_LE(longName->drawnLines().size(), 2);
    EXPECT_EQ(longName->toolTip(), QStringLiteral("LY25003 加厚连帽长款羽绒服（可拆卸毛领）"));
    EXPECT_EQ(longName->height(), shortName->height());
}

// On a wide window the box card's picture spans the card and opens its sheet on a right click (the desktop's long
// press): 复制图片网址 copies the picture's full address on the account-set server, 预览图片 opens
// that address over the picker once the sheet has gone. A goods without a picture leaves the right
// click to its card, whose menu offers 详情.
TEST_F(SelectGoodsTest, TheBoxCardPictureOpensItsSheetOnARightClick)
{
    json goods = sandbox().rows("goods");
    for (json &g : goods)
        if (g.value("id", "") == "2")
            g["avatar_url"] = "/files/goods/LY25002.png";
    sandbox().setRows("goods", goods);
    auto page = openPage(noticeArgs(), 1000);
    BillSelectGoodsPageState *s = state(page.get());
    ASSERT_TRUE(waitFor([&] { return s->rowCount() > 2 && page->cardCount() == s->rowCount() && !s->isLoading(); }));
    testsupport::spin(50);
    auto pictureOf = [&](const char *id) -> PictureBox * {
        for (int i = 0; i < s->rowCount(); ++i)
            if (rowText(s->datas()[size_t(i)], "id") == QLatin1String(id) && page->card(i))
                return page->card(i)->findChild<PictureBox *>(); // the card's one picture
        return nullptr;
    };
    auto rightClick = [](QWidget *w) {
        const QPoint at = w->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &menu);
    };
    PictureBox *picture = pictureOf("2");
    ASSERT_NE(picture, nullptr);
    // The picture spans its card (inside the card's padding), never beyond its edge.
    for (int i = 0; i < s->rowCount(); ++i) {
        ListCard *card = page->card(i);
        ASSERT_NE(card, nullptr);
        auto *p = card->findChild<PictureBox *>();
        ASSERT_NE(p, nullptr);
        const QRect inCard(p->mapTo(card, QPoint(0, 0)), p->size());
        EXPECT_TRUE(card->rect().contains(inCard)) << i;
        EXPECT_GE(inCard.width(), card->width() - 30) << i;
        EXPECT_EQ(inCard.height(), 120) << i;
    }
    const QString address = AppUtil::currentClientHttpUrl(QStringLiteral("/files/goods/LY25002.png"));
    ASSERT_TRUE(address.startsWith(QLatin1String("http://127.0.0.1:")));

    rightClick(picture);
    ASSERT_TRUE(waitFor([] { return PickSheetDialog::current() != nullptr; }));
    QList<SheetRow *> rows = PickSheetDialog::current()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->titleText(), "预览图片");
    EXPECT_EQ(rows[1]->titleText(), "复制图片网址");
    testsupport::saveScreenshot(page.get(), QStringLiteral("bill_select_goods_picture_sheet"));
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(rows[1], Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return PickSheetDialog::current() == nullptr; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    EXPECT_EQ(ui.overlay.toasts().value(ui.overlay.toasts().size() - 1), "复制成功");
    EXPECT_TRUE(nav.calls().empty());

    rightClick(picture);
    ASSERT_TRUE(waitFor([] { return PickSheetDialog::current() != nullptr; }));
    rows = PickSheetDialog::current()->rows();
    ASSERT_EQ(rows.size(), 2);
    QTest::mouseClick(rows[0], Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return PickSheetDialog::current() == nullptr; }));
    EXPECT_TRUE(nav.calls().empty()); // not while the sheet goes
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/image_preview");
    EXPECT_EQ(rowText(nav.calls()[0].args, "url"), address);
    EXPECT_EQ(page->findChild<GoodsEntryPanelView *>(), nullptr); // the card's tap did not run

    // Without a picture there is nothing to preview or copy: the card's own menu opens.
    PictureBox *bare = pictureOf("1");
    ASSERT_NE(bare, nullptr);
    rightClick(bare);
    QApplication::processEvents();
    EXPECT_EQ(PickSheetDialog::current(), nullptr);
    QMenu *menu = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(top); m && m->isVisible())
            menu = m;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "详情");
    menu->close();
}
