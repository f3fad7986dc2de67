// The order editor's screen driven as a person would: the app bar of each state (完成 for an
// audited order, 收款, 结算价/吊牌价), 刷新价格 in the tool strip while editing, the phone's goods
// cards with their mark and last-outbound block, the grids' delivery date; and pictures of
// a new, an edited and a viewed order (both grids) at three widths.
#include "common/bill_editor_test_helpers.h"
#include "common/recording_entry_panel.h"
#include "common/widget_test.h"
#include "pages/client/bill/order/order_detail_page.h"
#include "pages/client/bill/order/order_detail_view.h"
#include "pages/client/bill/receipt/receipt_detail_page.h"
#include "pages/client/bill/receipt/receipt_multipay_view.h"
#include "widgets/bill/last_outbound_block.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using json = sandbox::json;

namespace {

// Opens the order editor on sandbox bills and works it with real mouse clicks and key strokes,
// then checks buttons, cards, grids, opened routes and saved data. Order 1 is a draft with 4 + 2
// pieces, a remark and a first outbound mark; order 2 is audited with 4 pieces. The fixture signs
// in, loads both and grants the rights, and openPage shows one of them or a new order at a given
// width. Loading and rebuilding finish later, so nearly every step waits for a condition before it
// looks at a widget. The width decides between goods cards and grids.
const char *const kViewOrders = R"({"extra": {"code_prefix": "DH"}, "rows": [
    {"id": "1", "code": "DH0001", "state": 0, "bill_date": "2026-12-15", "cuser_name": "林一", "customer_id": "1",
     "customer_name": "杭州衣尚服饰店", "salesman_id": "1", "salesman_name": "王磊", "order_type": "期货", "remark": "春节前交货",
     "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                 "size_group_id": "G1", "delivery_date": "2027-01-20", "remark": "先发黑色", "first_outbound": true,
                 "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4},
                            {"color_id": "1", "color_name": "黑色", "size_id": "L", "size_name": "L", "quantity": 2}]}]},
    {"id": "2", "code": "DH0002", "state": 1, "bill_date": "2026-12-12", "customer_id": "1", "customer_name": "杭州衣尚服饰店",
     "salesman_id": "1", "salesman_name": "王磊", "order_type": "补货", "cuser_name": "林一",
     "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                 "size_group_id": "G1", "delivery_date": "2027-01-05", "first_outbound": false,
                 "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}]}]}]})";

// Collects the texts of the labels with this object name below w. The list is empty when there are
// none, so comparing it with a one-item list also proves that there is no second such label.
QStringList labelTexts(QWidget *w, const char *name)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->objectName() == QLatin1String(name))
            out << l->text();
    return out;
}

} // namespace

class OrderViewTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        // A fatal failure inside a helper only leaves the helper; this wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(loadBills("order", kViewOrders));
        // receive_money is granted beside isadmin for the receipt action that order 2 offers.
        grantAll("app_order_detail", R"({"isadmin": true, "receive_money": true})");
        unsetOptions({"order_default_order_type"});
        // The signed-in user brings a default customer and a bound salesman, both of which also
        // stand on the two orders.
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_customer_id": "1",
            "default_customer_name": "杭州衣尚服饰店", "bind_pf_salesman_id": "1", "bind_pf_salesman_name": "王磊"})");
        sandbox().clearRequests();
    }
    // A null id opens a new order. The caller owns the page, which is closed and destroyed with
    // the returned pointer.
    static std::unique_ptr<OrderDetailPage> openPage(const char *id, int width)
    {
        return openEditor<OrderDetailPage>(createOrderDetailPage(), QStringLiteral("/client_order_detail"), id, width);
    }
};

TEST_F(OrderViewTest, AppBarOfEachStateOffersItsActions)
{
    // Order 1 is the draft and order 2 the audited one. The keys are exclusive between them except
    // copy, add and priceSwitch, which both states offer.
    struct Case {
        const char *id;
        QStringList shown;
        QStringList hidden;
    } cases[] = {
        {"1", {"edit", "audit", "delete", "copy", "add", "priceSwitch"}, {"finish", "receipt"}},
        {"2", {"finish", "receipt", "copy", "add", "priceSwitch"}, {"edit", "audit", "delete"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        auto page = openPage(c.id, 1280);
        // The flag passed to ready is false for a stored order, which opens for viewing, and true
        // for a new one, which opens for editing.
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
        for (const QString &key : c.shown)
            EXPECT_NE(page->actionButton(key), nullptr) << key.toStdString();
        // A hidden action has no button at all, so null is expected here and not a disabled
        // button.
        for (const QString &key : c.hidden)
            EXPECT_EQ(page->actionButton(key), nullptr) << key.toStdString();
        EXPECT_EQ(page->title(), "订货");
    }
    // A new order: 历史记录, its title plain; no 收款, which would take a receipt for no order.
    auto fresh = openPage(nullptr, 1280);
    ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
    EXPECT_NE(fresh->actionButton(QStringLiteral("history")), nullptr);
    EXPECT_EQ(fresh->actionButton(QStringLiteral("receipt")), nullptr);
    EXPECT_EQ(fresh->kindDropDown(), nullptr);
    EXPECT_EQ(fresh->title(), "订货");
}

TEST_F(OrderViewTest, RefreshPriceStandsInTheToolStripWhileEditingWithGoods)
{
    auto fresh = openPage(nullptr, 1280);
    ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
    EXPECT_EQ(fresh->toolButton(QStringLiteral("refreshPrice")), nullptr); // no goods yet
    // The scan button shows that the tool strip itself is there, so the missing price button is
    // due to the missing goods.
    EXPECT_NE(fresh->toolButton(QStringLiteral("scan")), nullptr);

    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    // Order 1 has goods but is only being viewed, so both conditions are needed: goods and
    // editing.
    EXPECT_EQ(page->toolButton(QStringLiteral("refreshPrice")), nullptr);
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return page->toolButton(QStringLiteral("refreshPrice")) != nullptr; }));
    EXPECT_EQ(page->toolButton(QStringLiteral("refreshPrice"))->text(), "刷新价格");
    // Emptied so that calls()[0] is the question asked by the click below.
    dialogs.clear();
    QTest::mouseClick(page->toolButton(QStringLiteral("refreshPrice")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
    EXPECT_EQ(dialogs.calls()[0].text, "刷新价格会更新当前价格，继续刷新？");
    // A request that must not come cannot be waited for, so the test gives it 50 ms to appear
    // before checking.
    testsupport::spin(50);
    EXPECT_TRUE(sandbox().requests("goods.prices").empty()); // declined
}

// The grids put 交货日期 before 备注 for kinds that show it (the grid's own tests hold the order).
TEST_F(OrderViewTest, TheGridsShowTheDeliveryDate)
{
    auto page = openPage("2", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    EXPECT_TRUE(page->goodsGrid()->settings.showDeliveryDateColumn);
    bool found = false;
    // Looks through all rows for the date, so the check does not depend on how the grid lays the
    // goods out.
    for (const Row &row : page->goodsGrid()->rows())
        found = found || rowText(row, "delivery_date") == QLatin1String("2027-01-05");
    EXPECT_TRUE(found);
}

TEST_F(OrderViewTest, PhoneShowsCardsWithTheMarkAndTheLastOutboundBlockWhileEditing)
{
    // The answer is set up now and fetched only when the block is tapped further down.
    sandbox().setConfig("goods_last_sale_outbound_info.get", json::parse(R"({"bill_code": "XS0100", "bill_date": "2026-11-20",
        "salesman_name": "王磊", "quantity": 12, "amount": 684})"));
    auto page = openPage("1", 400);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    testsupport::spin(30);
    BillGoodsCardList *cards = page->goodsCards();
    ASSERT_TRUE(cards);
    ASSERT_TRUE(page->showsGoodsCards());
    // Viewing: the mark by first_outbound, no block.
    QWidget *tile = cards->tile("7");
    ASSERT_TRUE(tile);
    // first_outbound is true on order 1, which gives the mark for new goods.
    EXPECT_EQ(labelTexts(tile, "goodsTileMark"), QStringList{"上新"});
    // The figures' row, then the goods' delivery date under it.
    struct Shown {
        const char *name;
        const char *text;
    } shown[] = {{"goodsTilePrice", "价格:25.00"}, {"goodsTileQuantity", "数量:6"}, {"goodsTileAmount", "金额:150.00"},
                 {"goodsTileDeliveryDate", "交货日期:2027-01-20"}};
    // The tile uses price 25, not the unit_price of 59: 4 + 2 = 6 pieces, and 6 × 25 = 150.00.
    for (const Shown &s : shown)
        EXPECT_EQ(labelTexts(tile, s.name), QStringList{QString::fromUtf8(s.text)}) << s.name;
    EXPECT_EQ(tile->findChild<LastOutboundBlock *>(), nullptr);
    // At 400 wide the app bar has no price switch, though the same draft offers it at 1280.
    EXPECT_EQ(page->actionButton(QStringLiteral("priceSwitch")), nullptr);

    clickEdit(page.get());
    // The tile is looked up again on each try, as entering edit mode can replace it; the earlier
    // tile pointer is not used after this.
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && cards->tile("7") && cards->tile("7")->findChild<LastOutboundBlock *>(); }));
    auto *block = cards->tile("7")->findChild<LastOutboundBlock *>();
    EXPECT_EQ(block->texts(), QStringList{"点击查看最后发货信息"});
    // Cleared so that the count of 1 below covers the tap alone.
    sandbox().clearRequests();
    QTest::mouseClick(block, Qt::LeftButton);
    // The fetched outbound turns the mark to restocking, although the stored first_outbound was
    // true. The block pointer from before the tap is not used again, because the tile is rebuilt.
    ASSERT_TRUE(waitFor([&] { return cards->tile("7") && labelTexts(cards->tile("7"), "goodsTileMark") == QStringList{"补货"}; }));
    EXPECT_EQ(sandbox().requests("goods_last_sale_outbound_info.get").size(), 1u);
    ASSERT_TRUE(cards->tile("7")->findChild<LastOutboundBlock *>());
    // These figures appear as the server sent them, 684 without decimals, unlike the tile's own
    // amounts.
    EXPECT_EQ(cards->tile("7")->findChild<LastOutboundBlock *>()->texts(),
              (QStringList{"最后发货单号:XS0100", "最后发货日期:2026-11-20", "销售员:王磊", "出货数:12", "金额:684"}));
    // The rebuilt tile is shown a turn after it is made: the picture waits for its mark on screen.
    ASSERT_TRUE(waitFor([&] {
        QWidget *shown = cards->tile("7");
        auto *mark = shown ? shown->findChild<QLabel *>(QStringLiteral("goodsTileMark")) : nullptr;
        return mark && mark->isVisible() && mark->text() == QStringLiteral("补货");
    }));
    testsupport::saveScreenshot(page.get(), QStringLiteral("order_cards_edited_400"));
}

TEST_F(OrderViewTest, PicturesAtThreeWidths)
{
    for (const int width : {400, 800, 1280}) {
        SCOPED_TRACE(width);
        const QString tag = QString::number(width);
        auto fresh = openPage(nullptr, width);
        ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
        uitest::gallery::grab(fresh.get(), width, 720, QStringLiteral("order_new_") + tag);
        auto viewed = openPage("2", width);
        ASSERT_TRUE(waitFor([&] { return ready(viewed.get(), false); }));
        // Only 800 and 1280 reach this branch; at 400 the goods are shown as cards and there is no
        // grid layout to switch.
        if (width >= 720) {
            // Both grids: one row per size, then sizes across.
            viewed->sizeColumnsSwitch()->setChecked(false);
            // Rebuilds at once, so that the picture taken next shows the layout just chosen.
            viewed->rebuildNow();
            uitest::gallery::grab(viewed.get(), width, 720, QStringLiteral("order_viewed_rows_") + tag);
            viewed->sizeColumnsSwitch()->setChecked(true);
            viewed->rebuildNow();
        }
        // Taken at each width: the cards at 400, and at the wider two the grid with sizes across,
        // as left by the switch above.
        uitest::gallery::grab(viewed.get(), width, 720, QStringLiteral("order_viewed_") + tag);
        auto edited = openPage("1", width);
        ASSERT_TRUE(waitFor([&] { return ready(edited.get(), false); }));
        clickEdit(edited.get());
        // Without this wait the picture could still show the viewing state.
        ASSERT_TRUE(waitFor([&] { return edited->state()->editable; }));
        const QString shot = uitest::gallery::grab(edited.get(), width, 720, QStringLiteral("order_edited_") + tag);
        EXPECT_FALSE(shot.isEmpty());
    }
}

// 收款 of an audited order opens the multi-payment receipt for the order: the receipt saves its link
// to the order (order_id) and the remark the user typed, nothing of the order's in it.
TEST_F(OrderViewTest, AReceiptTakenFromAnOrderSavesItsLinkAndLeavesTheRemarkToTheUser)
{
    auto page = openPage("2", 1280);
    // Order 2 is used because a draft has no receipt button; the wait covers the button as well as
    // the page.
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("receipt")); }));
    // Forgets earlier navigation, so that calls()[0] is the route opened by the click.
    nav.clear();
    QTest::mouseClick(page->actionButton(QStringLiteral("receipt")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    ASSERT_EQ(nav.calls()[0].route, "/client_receipt_multipay");
    // A copy of its own: the receipt page further down is opened with these same arguments.
    const Row args = nav.calls()[0].args;
    EXPECT_EQ(rowText(args, "order_id"), "2");
    EXPECT_FALSE(args.contains("remark"));
    // Lets the order page finish its own work before a second editor is opened beside it.
    ASSERT_TRUE(waitFor([&] { return !page->state()->loading && !page->state()->isBusy(); }));

    // The receipt as the app opens it with those arguments.
    auto receipt = openEditor<ReceiptMultipayPage>(createReceiptMultipayPage(), QStringLiteral("/client_receipt_multipay"), nullptr, 1280, args);
    auto *s = receipt->multipayState();
    // The payment fields and the save button may come later than the editable state, and the next
    // lines use both.
    ASSERT_TRUE(waitFor([&] { return s->editable && receipt->payWayFieldCount() > 0 && receipt->actionButton(QStringLiteral("save")); }));
    // Puts 200 into the first payment way, so the receipt has an amount to save.
    QTest::keyClicks(receipt->payWayField(0), QStringLiteral("200"));
    QLineEdit *remark = qobject_cast<QLineEdit *>(receipt->headerControl(QStringLiteral("remark")));
    ASSERT_NE(remark, nullptr);
    // Checked before typing: text already here would have been brought over from the order.
    EXPECT_TRUE(remark->text().isEmpty());
    uitest::typeText(remark, QStringLiteral("订金"));
    // Leaves only what the save sends, so that index 0 below is the add request of this click.
    sandbox().clearRequests();
    QTest::mouseClick(receipt->actionButton(QStringLiteral("save")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("receipt_multipay.add").empty(); }));
    const json data = sandbox().requests("receipt_multipay.add")[0].jsonBody()["data"];
    // The null default turns a missing key into a plain mismatch with "2".
    EXPECT_EQ(data.value("order_id", json()), "2");
    EXPECT_EQ(data["remark"], "订金");
    EXPECT_EQ(data["customer_id"], "1");
}

// An order whose customer has no discount on record opens the entry panel with none (1), as the
// goods picker takes it: a "discount_price" then starts at the tag price, not at 0.
TEST_F(OrderViewTest, TheEntryPanelOfACustomerWithoutADiscountStartsWithNone)
{
    // A null discount stands for a missing key, not for a stored null; 0.85 must reach the panel
    // unchanged.
    struct Case {
        const char *name;
        json discount; // the order's customer_discount; null: absent
        double shown;
    } cases[] = {{"no discount on record", json(), 1.0}, {"a discount of 85%", json(0.85), 0.85}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed anew for each case, so that a discount written into one does not remain in the
        // next.
        json orders = json::parse(kViewOrders);
        if (!c.discount.is_null())
            orders["rows"][0]["customer_discount"] = c.discount;
        // Loads the changed orders over those of SetUp, before the page opens and reads them.
        ASSERT_TRUE(sandbox().loadEntity("order", orders));
        auto page = openPage("1", 400);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
        clickEdit(page.get());
        testsupport::RecordingEntryPanel panel;
        // Finds the edit button afresh on every call and gives null while the cards, the tile or
        // the button are not there yet, so it can be polled during a rebuild.
        const auto pencil = [&]() -> QAbstractButton * {
            QWidget *tile = page->goodsCards() ? page->goodsCards()->tile(QStringLiteral("7")) : nullptr;
            return tile ? tile->findChild<QAbstractButton *>(QStringLiteral("goodsTileEdit")) : nullptr;
        };
        // The button must be visible as well as present, as a click on a widget not yet shown
        // would not count as a user's click.
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && pencil() && pencil()->isVisible(); }));
        QTest::mouseClick(pencil(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return panel.opened == 1; }));
        // Both are checked before they are dereferenced: a panel opened without any discount would
        // fail here and not crash below.
        ASSERT_TRUE(panel.shown && panel.shown->discount);
        EXPECT_DOUBLE_EQ(*panel.shown->discount, c.shown);
        // Without a discount a "discount_price" starts at the tag price itself.
        if (c.discount.is_null()) {
            Row entry = panel.shown->goodsItem;
            // The goods carry a price of 25; with it removed, the start price has to come from
            // unit_price and the discount: 59 × 1 = 59, where a discount of 0 would give 0.
            entry.erase("price");
            // Keeps the comparison below meaningful, since with a unit_price of 0 it would hold
            // for any discount.
            ASSERT_GT(rowNum(entry, "unit_price"), 0);
            EXPECT_EQ(GoodsEntryPanel::startPrice(entry, QStringLiteral("discount_price"), panel.shown->discount, false),
                      rowNum(entry, "unit_price"));
        }
        // Waits until the change begun by the click is over, because the page and the panel are
        // destroyed at the end of this pass.
        ASSERT_TRUE(waitFor([&] { return !page->state()->goods.detailChanging; }));
    }
}
