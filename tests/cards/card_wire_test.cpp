// The dashboard cards against the sandbox: request bodies as the registry builds them, the
// figures shown, retry on a tap after a failure, and the newest of overlapping loads winning.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "utils/cards/card_registry.h"
#include "widgets/cards/card_widget.h"
#include "widgets/cards/dashboard_cards.h"
#include "widgets/chart/common_flchart.h"
#include "widgets/controls/buttons.h"
#include "utils/session/local_store.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

using testsupport::runTask;
using testsupport::saveScreenshot;
using testsupport::spin;
using testsupport::waitUntil;

namespace {

QString labelText(QWidget *w, const char *name)
{
    auto *l = w->findChild<QLabel *>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<none>");
}

// An empty body becomes JSON null, since parsing an empty string would fail.
Row body(const sandbox::RecordedRequest &r) { return Row::parse(r.body.empty() ? std::string("null") : r.body); }

// Waits until a card shows figures (not loading, no error).
bool settled(DataCardBase *card)
{
    // Both the flag and the label must be clear. The error text is not looked at, so tests that
    // care about it read errorText() themselves.
    return waitUntil([card] { return !card->isLoading() && card->findChild<QLabel *>("cardLoading") == nullptr; });
}

} // namespace

// Each test gets its own signed-in fixture with a navigator that records the routes opened and can
// be given the result of a picker.
class CardWireTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
    }
    // Built with the fixture, before SetUp runs, so it is in place before a test creates its first
    // card.
    RecordingNavigator nav;
};

TEST_F(CardWireTest, SalesCarouselSendsRegistryBodiesAndShowsFigures)
{
    std::unique_ptr<QWidget> box(cardWidget("app_card_sales_data_card-join_mode"));
    box->resize(420, 240);
    box->show();
    auto *carousel = box->findChild<CardCarousel *>();
    ASSERT_TRUE(carousel);
    EXPECT_EQ(carousel->count(), 6);
    // The resize asked for 240, but the box keeps the 230 the registry gives this family.
    EXPECT_EQ(box->height(), 230);
    // Six pages but one request: a page loads when it is first shown, not when the carousel is
    // made.
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_analyse.get").size() == 1; }));
    auto *card = qobject_cast<SalesDataCard *>(carousel->page(0));
    ASSERT_TRUE(card);
    ASSERT_TRUE(settled(card));
    EXPECT_EQ(body(sandbox().requests("rpt_sales_analyse.get")[0]),
              Row::parse(R"({"date_type": "today", "shop_mode": 2, "app_id": "app_card_sales_data_card-join_mode"})"));
    // 1250.5 x 0.4 = 500.2, cost 275.11: margin 45.0, same_compare -3.5 with a down arrow
    EXPECT_EQ(labelText(card, "salesAmount"), "500.2");
    EXPECT_EQ(labelText(card, "marginLine"), "销售毛利(元) 毛利率: 45.0%");
    // 500.2 - 275.11 = 225.09, and 225.09 / 500.2 gives the 45.0% above.
    EXPECT_EQ(labelText(card, "grossProfit"), "225.09");
    EXPECT_EQ(labelText(card, "sameCompare"), "同比:-3.5%↓");
    EXPECT_EQ(labelText(card, "ringCompare"), "环比:0%");
    EXPECT_EQ(card->findChild<QLabel *>("cardTitle")->text(), "今天零售业绩 - 加盟");
    saveScreenshot(box.get(), "card_sales_unfolded_420");

    // Swiping with the arrow keys builds the next page once; going back keeps the first card.
    carousel->setFocus();
    QTest::keyClick(carousel, Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_analyse.get").size() == 2; }));
    EXPECT_EQ(body(sandbox().requests("rpt_sales_analyse.get")[1])["sum_type"], "sum");
    QTest::keyClick(carousel, Qt::Key_Left);
    // Leaves time for an unwanted reload to reach the sandbox; checking the count at once could
    // miss it.
    spin(100);
    // The same pointer proves that the page was kept and not rebuilt, which is also why card can
    // still be used further down.
    EXPECT_EQ(carousel->page(0), card);
    EXPECT_EQ(sandbox().requests("rpt_sales_analyse.get").size(), 2u);

    // A drag to the left over a card turns the page; a short press stays a tap.
    QWidget *page0 = carousel->page(0);
    // The pointer moves 200 px left with 2 px of vertical drift. The events go to the page, not
    // the carousel, so the carousel must notice drags that begin on a card.
    QTest::mousePress(page0, Qt::LeftButton, {}, QPoint(300, 60));
    QTest::mouseRelease(page0, Qt::LeftButton, {}, QPoint(100, 62));
    EXPECT_EQ(carousel->currentIndex(), 1);
    // The opposite drag, 200 px to the right, leads back to page 0, from which the five key
    // presses below reach page 5.
    QTest::mousePress(carousel->page(1), Qt::LeftButton, {}, QPoint(100, 60));
    QTest::mouseRelease(carousel->page(1), Qt::LeftButton, {}, QPoint(300, 60));
    EXPECT_EQ(carousel->currentIndex(), 0);

    // The all-time variant hides both comparisons.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(carousel, Qt::Key_Right);
    auto *all = qobject_cast<SalesDataCard *>(carousel->page(5));
    ASSERT_TRUE(all);
    // Pages 0 and 1 had already loaded, so passing pages 2 to 5 adds four requests to the two.
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_analyse.get").size() == 6; }));
    ASSERT_TRUE(settled(all));
    // The labels are not created at all for this period; findChild would also find hidden ones.
    EXPECT_FALSE(all->findChild<QLabel *>("sameCompare"));
    EXPECT_TRUE(all->findChild<QLabel *>("avgDiscount"));

    // A tap on the figures opens the report with the card's period and mode.
    carousel->setCurrentIndex(0);
    // The click lands on a child label, so the card has to react to taps on its contents as well
    // as on itself.
    QTest::mouseClick(card->findChild<QLabel *>("salesAmount"), Qt::LeftButton);
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().route, "/client_rpt_shop_sales_analyse_page");
    // The arguments hold neither app_id nor sum_type, although the query for the same card does
    // carry its app_id.
    EXPECT_EQ(nav.calls().back().args, Row::parse(R"({"date_type": "today", "shop_mode": 2})"));
}

TEST_F(CardWireTest, FailureShowsTextAndATapRetries)
{
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "统计服务忙";
    // The fault is used up by the first request, so the retry gets the normal reply. It must be
    // set before the card is built, because the first load needs no action from the test.
    fault.times = 1;
    sandbox().setFault(sandbox::Server::Client, "rpt_sales_analyse.get", fault);
    std::unique_ptr<QWidget> box(cardWidget("app_card_sales_data_card"));
    box->resize(420, 240);
    box->show();
    auto *card = qobject_cast<SalesDataCard *>(box->findChild<CardCarousel *>()->page(0));
    ASSERT_TRUE(waitUntil([&] { return !card->errorText().isEmpty(); }));
    auto *error = card->findChild<QLabel *>("cardError");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "统计服务忙");
    saveScreenshot(box.get(), "card_sales_failed_420");
    QTest::mouseClick(error, Qt::LeftButton);
    EXPECT_TRUE(nav.calls().empty()); // a tap after a failure retries instead of opening the report
    // The second request can come only from the tap on the error label.
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_analyse.get").size() == 2; }));
    ASSERT_TRUE(settled(card));
    // A successful retry must also clear the old error, not just fill in the figures.
    EXPECT_TRUE(card->errorText().isEmpty());
    // Without a mode ending the whole 1250.5 is shown; the -join_mode card had 0.4 of it.
    EXPECT_EQ(labelText(card, "salesAmount"), "1,250.5");
}

TEST_F(CardWireTest, NewestReplyWinsOverAStaleOne)
{
    Row settings = describeCard("app_card_sales_data_card").settings[0];
    // Makes a tap on the title start a load, which is how this test gets two loads to overlap.
    settings["reloadWhenTapTitle"] = true;
    sandbox::Fault slow;
    slow.data = Row::parse(R"({"sales_amount": 111, "show_gross_profit": true})");
    // The first reply has to stay under way while the second load starts, finishes and is checked.
    slow.delayMs = 600;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "rpt_sales_analyse.get", slow);
    std::unique_ptr<SalesDataCard> card(SalesDataCard::fromJson(settings, 230));
    card->resize(420, 240);
    card->show();
    // The slow fault must be taken by the first request before the fast one replaces it; otherwise
    // the first load could get the quick reply and nothing would overlap.
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_analyse.get").size() == 1; }));
    sandbox::Fault fast;
    fast.data = Row::parse(R"({"sales_amount": 222, "show_gross_profit": true})");
    fast.times = 1;
    sandbox().setFault(sandbox::Server::Client, "rpt_sales_analyse.get", fast);
    // A tap on the title reloads while the first load still runs.
    QTest::mouseClick(card->findChild<QLabel *>("cardTitle"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return labelText(card.get(), "salesAmount") == "222"; }));
    // Loading ends with the newest reply, even though the older request is still open.
    EXPECT_FALSE(card->isLoading());
    // 900 ms outlasts the 600 ms delay of the first reply.
    spin(900); // the slow first reply arrives now and must be dropped
    EXPECT_EQ(labelText(card.get(), "salesAmount"), "222");
    // The dropped reply must leave the loading state alone too, not only the figures.
    EXPECT_FALSE(card->isLoading());
}

TEST_F(CardWireTest, CardRemovedBeforeItsReplyIsLeftAlone)
{
    sandbox::Fault slow;
    slow.data = Row::parse(R"({"sales_amount": 1})");
    slow.delayMs = 300;
    sandbox().setFault(sandbox::Server::Client, "rpt_sales_analyse.get", slow);
    // A raw pointer, because the test deletes the card itself in the middle of a load.
    auto *card = SalesDataCard::fromJson(describeCard("app_card_sales_data_card").settings[0], 230);
    card->show();
    // Makes sure the request is under way; deleting the card earlier would test nothing about a
    // late reply.
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_analyse.get").size() == 1; }));
    delete card;
    // The reply is due after 300 ms, so it arrives within this wait, when its card is gone.
    spin(500); // ASan would report a use after free here
    // There is no value to compare: getting here without a crash is the result.
    SUCCEED();
}

TEST_F(CardWireTest, GoodsClassCardSendsChosenClass)
{
    std::unique_ptr<QWidget> box(cardWidget("app_card_goods_class_sales_data-brand-self_mode"));
    box->resize(420, 240);
    box->show();
    auto *card = qobject_cast<GoodsClassSalesDataCard *>(box->findChild<CardCarousel *>()->page(0));
    ASSERT_TRUE(card);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods_class_sales_data.card").size() == 1; }));
    ASSERT_TRUE(settled(card));
    EXPECT_EQ(body(sandbox().requests("goods_class_sales_data.card")[0]),
              Row::parse(R"({"date_type": "today", "shop_mode": 1, "app_id": "app_card_goods_class_sales_data-brand-self_mode", "class_name": "brand"})"));
    EXPECT_EQ(labelText(card, "salesAmount"), "980");

    // The picker's result has to be scripted before the click that opens the picker.
    nav.scriptResult(Row::parse(R"({"id": "1", "name": "岚曜"})"));
    QTest::mouseClick(card->findChild<QToolButton *>("classSelector"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods_class_sales_data.card").size() == 2; }));
    EXPECT_EQ(nav.calls().back().route, "/client_brand_list");
    // Nothing is chosen yet, so the picker opens with an empty selectedItems.
    EXPECT_EQ(nav.calls().back().args, Row::parse(R"({"openType": 1, "selectType": 1, "selectedItems": []})"));
    // The brand's id goes out as a list, even for a single choice; its name is used for the button
    // text alone.
    EXPECT_EQ(body(sandbox().requests("goods_class_sales_data.card")[1])["class_ids"], Row::parse(R"(["1"])"));
    ASSERT_TRUE(settled(card));
    EXPECT_EQ(labelText(card, "salesAmount"), "294"); // the brand's reply
    EXPECT_EQ(card->findChild<QToolButton *>("classSelector")->text(), "岚曜 ▾");
    saveScreenshot(box.get(), "card_goods_class_420");

    // Leaving the picker changes nothing; confirming without a choice goes back to all.
    QTest::mouseClick(card->findChild<QToolButton *>("classSelector"), Qt::LeftButton);
    // No result was scripted this time, which stands for leaving the picker. The wait gives a
    // wrong reload the chance to show up in the count.
    spin(200);
    EXPECT_EQ(sandbox().requests("goods_class_sales_data.card").size(), 2u);
    // An empty object is a confirmation with nothing chosen. It differs from no result at all:
    // this one clears the class and reloads.
    nav.scriptResult(Row::object());
    QTest::mouseClick(card->findChild<QToolButton *>("classSelector"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods_class_sales_data.card").size() == 3; }));
    // The picker was opened with the earlier choice, which had survived the cancelled visit.
    EXPECT_EQ(nav.calls().back().args["selectedItems"], Row::parse(R"(["1"])"));
    // Going back to all drops the key; an empty class_ids list would fail here.
    EXPECT_FALSE(body(sandbox().requests("goods_class_sales_data.card")[2]).contains("class_ids"));
}

TEST_F(CardWireTest, GoodsStockGridAndBoxHeight)
{
    std::unique_ptr<QWidget> box(cardWidget("app_card_goods_stock-category", false, 300));
    box->resize(420, 300);
    box->show();
    // 300 was asked for twice, as an argument and by resize, yet the stock card stays at its fixed
    // 250.
    EXPECT_EQ(box->height(), 250);
    auto *card = box->findChild<GoodsStockDataCard *>();
    ASSERT_TRUE(card);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods_stock_data.card").size() == 1; }));
    ASSERT_TRUE(settled(card));
    EXPECT_EQ(body(sandbox().requests("goods_stock_data.card")[0]),
              Row::parse(R"({"app_id": "app_card_goods_stock-category", "class_name": "category"})"));
    // The key is both the reply's field and the button's object name. The button must exist, as
    // the pointer is used unchecked.
    auto value = [&](const char *key) { return card->findChild<VTitleValueButton *>(key)->value(); };
    // The demo's stock now: 2,149 pieces at their tag prices in its two warehouses and two shops
    // (2,171 and 583,709 less the 22 XS0004 took out of 总仓: 10 × 129 of LY25001, 12 × 269 of LY25006).
    EXPECT_EQ(value("stock"), "2,149");
    // 583,709 - 10 × 129 - 12 × 269 = 583,709 - 1,290 - 3,228 = 579,191.
    EXPECT_EQ(value("stock_unit_amount"), "579,191");
    EXPECT_EQ(value("stock_item_count"), "4");
    EXPECT_EQ(card->findChild<QLabel *>("cardTitle")->text(), "类别货品库存");
    saveScreenshot(box.get(), "card_goods_stock_420");
    QTest::mouseClick(card->findChild<VTitleValueButton *>("warehouse_count"), Qt::LeftButton);
    EXPECT_EQ(nav.calls().back().route, "/client_rpt_warehouse_goods_stock_page");
    // The report opens with an empty object, not null, because the stock card has no period or
    // mode to pass on.
    EXPECT_EQ(nav.calls().back().args, Row::object());

    // Counts missing: empty; amounts missing: 0.
    sandbox().setConfig("goods_stock_data.card", Row::parse(R"({"stock": 1234})"));
    // A card made by cardWidget reloads on a title tap, so the changed reply is fetched without
    // building a new card.
    QTest::mouseClick(card->findChild<QLabel *>("cardTitle"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods_stock_data.card").size() == 2; }));
    ASSERT_TRUE(settled(card));
    EXPECT_EQ(value("stock"), "1,234");
    // A count missing from the reply stays blank so that it cannot be read as a real zero.
    EXPECT_EQ(value("shop_count"), "");
    EXPECT_EQ(value("shop_stock"), "0");
}

TEST_F(CardWireTest, MemberTotalsFoldAndTexts)
{
    // Index 3 is the year, which the body check below confirms.
    Row settings = describeCard("app_card_vip_total_data").settings[3];
    settings["canFold"] = true;
    settings["showVipAmount"] = true;
    settings["reloadWhenTapTitle"] = false;
    // The second argument carries the display mode, so the card starts folded; canFold provides
    // the button that unfolds it.
    std::unique_ptr<VipTotalDataCard> card(VipTotalDataCard::fromJson(settings, Row::parse(R"({"display_mode": "fold"})")));
    card->resize(420, 260);
    card->show();
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("vip_total_data.card").size() == 1; }));
    ASSERT_TRUE(settled(card.get()));
    EXPECT_EQ(body(sandbox().requests("vip_total_data.card")[0]), Row::parse(R"({"date_type": "year"})"));
    EXPECT_TRUE(card->isFolded());
    // findChildren counts hidden children too, so three means that the other figures are not built
    // while the card is folded.
    EXPECT_EQ(card->findChildren<VTitleValueButton *>().size(), 3);
    saveScreenshot(card.get(), "card_vip_folded_420");
    QTest::mouseClick(card->findChild<QToolButton *>("cardFold"), Qt::LeftButton);
    EXPECT_FALSE(card->isFolded());
    // Title and value are joined so that one lookup checks a figure together with its caption,
    // whatever the order of the buttons.
    QStringList texts;
    for (auto *b : card->findChildren<VTitleValueButton *>())
        texts << b->title() + "=" + b->value();
    EXPECT_TRUE(texts.contains("新增会员=600")) << texts.join(' ').toStdString();
    EXPECT_TRUE(texts.contains("会员消费金额=264,150")) << texts.join(' ').toStdString();
    // The balance is shown without a thousands separator, unlike the amount spent above it.
    EXPECT_TRUE(texts.contains("会员余额=56789.5")) << texts.join(' ').toStdString();
    saveScreenshot(card.get(), "card_vip_unfolded_420");
}

// The wholesale card adds up the audited outbound of the server's day: 30 × 1234.5 (XS0011) and
// 4 × 75 + 1 × 59 (XS0012) make 37,394.00 over 2 bills, 35 pieces and 2 customers; the day's
// draft, the day before and the day's return do not count.
TEST_F(CardWireTest, AnalysisCardDoubleThreeAndHiddenEye)
{
    // Fixes the sandbox's day so that the bills dated 2026-12-17 count, whatever the real date is.
    sandbox().setToday("2026-12-17");
    // Builds a bill from JSON text: id "11" gives the code XS0011. lines is pasted in unquoted, so
    // it must itself be a valid JSON array.
    const auto bill = [](const char *id, int state, const char *day, const char *customer, const char *lines) {
        return Row::parse(std::string(R"({"id":")") + id + R"(","code":"XS00)" + id + R"(","state":)" + std::to_string(state)
                          + R"(,"bill_date":")" + day + R"(","customer_id":")" + customer + R"(","detail":)" + lines + "}");
    };
    // 30 pieces at 1234.5 make 37,035; the small bill adds 359, which gives 37,394.
    const char *big = R"([{"id":"1","price":1234.5,"detail":[{"quantity":20},{"quantity":10}]}])";
    const char *small = R"([{"id":"2","price":75,"detail":[{"quantity":4}]},{"id":"1","price":59,"detail":[{"quantity":1}]}])";
    // Bill 12 has a time in its date and must still count for the day. Customer 3 appears only on
    // the draft and on the previous day's bill, so counting either would raise the customers from
    // 2 to 3.
    sandbox().setRows("sale_outbound", Row::array({bill("11", 1, "2026-12-17", "1", big), bill("12", 1, "2026-12-17 10:20:00", "2", small),
                                                   bill("13", 0, "2026-12-17", "3", big), bill("14", 1, "2026-12-16", "3", big)}));
    sandbox().setRows("sale_inbound_return", Row::array({bill("15", 1, "2026-12-17", "1", small)}));
    std::unique_ptr<QWidget> card(cardWidget("app_card_sale_outbound_total_data"));
    // The widget returned is the card itself, with no carousel around it, so the cast is made on
    // the root.
    auto *analysis = qobject_cast<AnalysisCard1 *>(card.get());
    ASSERT_TRUE(analysis);
    // Loads at once, from its construction (no waiting for a first frame): exactly one request,
    // whenever the sandbox records it.
    card->resize(420, 230);
    card->show();
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("sales_total_data.card").size() == 1; }));
    // The wait above ends at the first request; this pause would reveal a second one, such as a
    // load on construction repeated on show.
    spin(50);
    EXPECT_EQ(sandbox().requests("sales_total_data.card").size(), 1u);
    ASSERT_TRUE(settled(analysis));
    // This card sends an empty body, although its tap passes a date_type to the report.
    EXPECT_EQ(sandbox().requests("sales_total_data.card")[0].body, "");
    EXPECT_EQ(labelText(analysis, "headValue"), "37,394.00");
    QStringList bottoms;
    for (auto *l : analysis->findChildren<QLabel *>("bottomValue"))
        bottoms << l->text();
    // The order is bills, pieces, customers: 2 bills, 30 + 5 = 35 pieces, customers 1 and 2.
    EXPECT_EQ(bottoms, QStringList({"2", "35", "2"}));
    saveScreenshot(card.get(), "card_analysis_420");
    QTest::mouseClick(analysis->findChild<QToolButton *>("eye"), Qt::LeftButton);
    EXPECT_TRUE(analysis->isHidden());
    EXPECT_EQ(labelText(analysis, "headValue"), "******");
    spin(50);
    // The choice is kept in the local store under data_hidden and not just in this widget.
    EXPECT_EQ(LocalStore::instance().value("data_hidden"), true);
    // The headline value opens the report; the caption reloads instead.
    QTest::mouseClick(analysis->findChild<QLabel *>("headValue"), Qt::LeftButton);
    EXPECT_EQ(nav.calls().back().route, "/client_rpt_wholesales_analyse_page");
    // The count is taken before the caption is tapped, so the last line proves that the reload
    // opened no report.
    const size_t before = nav.calls().size();
    QTest::mouseClick(analysis->findChild<QToolButton *>("headCaption"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("sales_total_data.card").size() == 2; }));
    EXPECT_EQ(nav.calls().size(), before);
}

TEST_F(CardWireTest, TrendChartRangeAndZeroValues)
{
    std::unique_ptr<QWidget> box(cardWidget("app_card_sales_trend-self_mode"));
    box->resize(420, 210);
    box->show();
    auto *card = box->findChild<LineChartCard *>();
    ASSERT_TRUE(card);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_trend.get").size() == 1; }));
    ASSERT_TRUE(settled(card));
    EXPECT_EQ(body(sandbox().requests("rpt_sales_trend.get")[0]), Row::parse(R"({"date_type": "7days", "shop_mode": 1})"));
    ASSERT_TRUE(card->range());
    // The axis leaves room around the data: the lowest value 590 × 0.7 gives 413, the highest 1260
    // × 1.3 gives 1638.
    EXPECT_DOUBLE_EQ(card->range()->first, 590 * 0.7);
    EXPECT_DOUBLE_EQ(card->range()->second, 1260 * 1.3);
    const Row config = card->chartConfig();
    EXPECT_EQ(config["data"]["minX"], 0);
    EXPECT_EQ(config["data"]["maxX"], 8.0);
    ASSERT_TRUE(card->chart());
    saveScreenshot(box.get(), "card_trend_420");

    // With zeros alone, 0 × 0.7 and 0 × 1.3 are equal and the axis would have no height, so the
    // card must widen the range itself.
    sandbox().setConfig("rpt_sales_trend.get", Row::parse(R"([{"name": "a", "amount": 0}, {"name": "b", "amount": 0}])"));
    card->reloadData();
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_trend.get").size() == 2; }));
    ASSERT_TRUE(settled(card));
    ASSERT_TRUE(card->range());
    EXPECT_LT(card->range()->first, card->range()->second);

    // A reply without data is an empty chart, not an error.
    sandbox().setConfig("rpt_sales_trend.get", Row::parse(R"({"__cases__": []})"));
    card->reloadData();
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_trend.get").size() == 3; }));
    ASSERT_TRUE(settled(card));
    EXPECT_TRUE(card->errorText().isEmpty());
    EXPECT_TRUE(card->rows().empty());
    // Without rows there is no lowest or highest value, hence no range at all and not one of 0 to
    // 0.
    EXPECT_FALSE(card->range());

    // An amount that is no number has to end as an error text, not as an exception leaving the
    // card.
    sandbox().setConfig("rpt_sales_trend.get", Row::parse(R"([{"name": "a", "amount": "x"}])"));
    card->reloadData();
    // errorText was checked to be empty before this reload, so the wait cannot be met by an older
    // error.
    ASSERT_TRUE(waitUntil([&] { return !card->errorText().isEmpty(); }));
    QTest::mouseClick(card->findChild<QLabel *>("cardError"), Qt::LeftButton);
    // The bad reply was the fourth request, so the fifth is the retry. Its result is not checked,
    // only that it was sent.
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_trend.get").size() == 5; }));
}

TEST_F(CardWireTest, PreviewAndUnknownIds)
{
    std::unique_ptr<QWidget> preview(cardWidget("app_card_vip_total_data", true));
    // A preview shows a single card of the family, with no carousel and no other periods to swipe
    // to.
    EXPECT_FALSE(preview->findChild<CardCarousel *>());
    EXPECT_EQ(preview->findChildren<VipTotalDataCard *>().size(), 1);
    EXPECT_EQ(preview->height(), 250);
    std::unique_ptr<QWidget> unknown(cardWidget("app_card_vip_total_data-self_mode"));
    // An unknown id still gives a widget, of size zero, so the caller can put it into a layout
    // without a null check.
    EXPECT_EQ(unknown->size(), QSize(0, 0));
    std::unique_ptr<QWidget> sized(cardWidget("app_card_sales_data_card", false, 300));
    EXPECT_EQ(sized->height(), 300);
}

TEST_F(CardWireTest, HelpIconShowsItsTextAndTitleTapRunsTheTapWithoutReload)
{
    // The recorder has to exist before the help icon is tapped, since it captures the dialog.
    RecordingUi ui;
    Row settings = describeCard("app_card_sales_data_card-self_mode").settings[0];
    // Switches off the title reload that the carousel tests rely on, so the same tap now has
    // another meaning.
    settings["reloadWhenTapTitle"] = false;
    std::unique_ptr<SalesDataCard> card(SalesDataCard::fromJson(settings, 230));
    card->resize(420, 240);
    card->show();
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_analyse.get").size() == 1; }));
    ASSERT_TRUE(settled(card.get()));
    QTest::mouseClick(card->findChild<QToolButton *>("cardHelp"), Qt::LeftButton);
    // The dialog may open after the click has returned, so the test waits for the record.
    ASSERT_TRUE(waitUntil([&] { return !ui.dialogs.calls().empty(); }));
    EXPECT_EQ(ui.dialogs.calls().at(0).kind, "text");
    EXPECT_EQ(ui.dialogs.calls().at(0).text, "显示自营店铺的今天零售业绩，横向滑动可以看其他业绩");
    EXPECT_EQ(ui.dialogs.calls().at(0).title, "提示信息");
    // Without reloadWhenTapTitle the title is part of the card: its tap opens the report.
    QTest::mouseClick(card->findChild<QLabel *>("cardTitle"), Qt::LeftButton);
    // Gives an unwanted reload time to be recorded before the request count is checked.
    spin(100);
    EXPECT_EQ(sandbox().requests("rpt_sales_analyse.get").size(), 1u);
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().args, Row::parse(R"({"date_type": "today", "shop_mode": 1})"));
}

TEST_F(CardWireTest, FamiliesLoadingAndLoadedAtThreeWidths)
{
    sandbox::Fault slow;
    // Long enough for the loading state to be seen after the 150 ms wait below.
    slow.delayMs = 800;
    for (const char *m : {"rpt_sales_analyse.get", "goods_stock_data.card", "vip_total_data.card"})
        sandbox().setFault(sandbox::Server::Client, m, slow);
    const char *ids[] = {"app_card_sales_data_card", "app_card_goods_stock", "app_card_vip_total_data", "app_card_sales_trend",
                         "app_card_goods_class_sales_data-category", "app_card_sale_outbound_total_data"};
    for (int width : {420, 900, 1300}) {
        // A new host for each width: it owns the cards added to it, so they go with it at the end
        // of the round and the next width starts with fresh loads.
        QWidget host;
        auto *col = new QVBoxLayout(&host);
        for (const char *id : ids)
            col->addWidget(cardWidget(id, false, std::nullopt, &host));
        host.resize(width, 1400);
        host.show();
        // 150 ms is well short of the 800 ms delay, so the slowed cards are still loading when the
        // picture is taken.
        spin(150);
        const QString name = QStringLiteral("cards_%1");
        if (width == 420) {
            EXPECT_FALSE(host.findChildren<QLabel *>("cardLoading").isEmpty());
            saveScreenshot(&host, name.arg("loading_420"));
        }
        // Together with the first wait this makes 1350 ms, which is past the 800 ms delay.
        spin(1200);
        // Searches the whole host, so one card stuck in loading fails the round.
        EXPECT_TRUE(host.findChildren<QLabel *>("cardLoading").isEmpty());
        saveScreenshot(&host, name.arg(width));
    }
}
