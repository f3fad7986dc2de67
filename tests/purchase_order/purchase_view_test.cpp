// The purchase order editor's screen driven as a person would: 完成 on an audited order by right,
// finishing it from the app bar; a goods scanned into a saved order on a wide window placed under
// its size in the sizes-across grid; 手工单号 typed and saved trimmed; and pictures (new, edited,
// viewed) at three widths.
#include "common/bill_editor_test_helpers.h"
#include "common/widget_test.h"
#include "pages/client/bill/purchase/purchase_detail_page.h"
#include "utils/debounce.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTest>

using json = sandbox::json;

namespace {

// Order 1 is in state 0 with 12 M and 8 L pieces of goods 7 at 25; order 2 is in state 1 with 20 S
// pieces. The tests count on these figures: two scanned pieces make 20 + 2 = 22, a declined
// repricing leaves 25, the phone's heading reads 20. A change here has to be carried into those
// expectations.
const char *const kPurchaseViewOrders = R"({"extra": {"code_prefix": "CG"}, "rows": [
    {"id": "1", "code": "CG0001", "state": 0, "bill_date": "2026-12-15", "supplier_id": "1", "supplier_name": "广州华纺制衣厂",
     "manual_code": "HT-01", "remark": "春款首单", "cuser_name": "林一",
     "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                 "size_group_id": "G1", "delivery_date": "2027-01-15",
                 "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 12, "size_ordidx": 2},
                            {"color_id": "1", "color_name": "黑色", "size_id": "L", "size_name": "L", "quantity": 8, "size_ordidx": 3}]}]},
    {"id": "2", "code": "CG0002", "state": 1, "bill_date": "2026-12-12", "supplier_id": "2", "supplier_name": "杭州锦程服饰",
     "cuser_name": "林一", "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                 "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "S", "size_name": "S", "quantity": 20, "size_ordidx": 1}]}]}]})";

// A label of the page shows the text.
bool purchaseViewShows(QWidget *page, const QString &text)
{
    // The whole text must match, and only visible labels count, so a hidden layout that holds the
    // same text can't satisfy the check.
    for (QLabel *l : page->findChildren<QLabel *>())
        if (l->isVisible() && l->text() == text)
            return true;
    return false;
}

} // namespace

// Each test starts signed in, with the two orders loaded, the order's rights granted and an empty
// request log. A test then opens a page by order id, drives its controls, and checks the requests
// the sandbox received as well as the page's state. Since most steps finish later, it waits for a
// condition before it reads a result.
class PurchaseViewTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        // A fatal assertion inside a helper only leaves that helper; the wrapper makes SetUp stop
        // too when the orders can't be loaded.
        ASSERT_NO_FATAL_FAILURE(loadBills("purchase", kPurchaseViewOrders));
        grantAll("app_purchase_detail");
        // Dropped last, so that a test counts only requests made after the preparation.
        sandbox().clearRequests();
    }
    // A null id opens a new order, and args is a JSON object with the values the route brings,
    // such as the supplier. The caller owns the page, which goes away at the end of its scope.
    static std::unique_ptr<BillGoodsEditorPage> openPage(const char *id, int width, const char *args = "{}")
    {
        return openEditor(createPurchaseDetailPage(), QStringLiteral("/client_purchase_detail"), id, width, Row::parse(args));
    }
    static PurchaseDetailPageState *stateOf(BillGoodsEditorPage *p) { return static_cast<PurchaseDetailPageState *>(p->state()); }
};

// Takes a new, a viewed and an edited order at each width. A new order is waited for as editable,
// a saved one as read-only until its edit button is clicked.
TEST_F(PurchaseViewTest, PicturesOfTheEditorAtThreeWidths)
{
    for (const int width : {400, 800, 1280}) {
        const QString tag = QString::number(width);
        auto fresh = openPage(nullptr, width, R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂"})");
        ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
        EXPECT_EQ(fresh->title(), "采购单");
        uitest::gallery::grab(fresh.get(), width, 720, QStringLiteral("purchase_new_") + tag);
        auto viewed = openPage("2", width);
        ASSERT_TRUE(waitFor([&] { return ready(viewed.get(), false); }));
        EXPECT_EQ(viewed->title(), "采购单");
        uitest::gallery::grab(viewed.get(), width, 720, QStringLiteral("purchase_viewed_") + tag);
        auto edited = openPage("1", width);
        ASSERT_TRUE(waitFor([&] { return ready(edited.get(), false); }));
        clickEdit(edited.get());
        // Both the state and the save button are awaited, because the buttons follow the edit mode
        // a little later and the picture would otherwise show the old app bar.
        ASSERT_TRUE(waitFor([&] { return edited->state()->editable && edited->actionButton(QStringLiteral("save")) != nullptr; }));
        const QString shot = uitest::gallery::grab(edited.get(), width, 720, QStringLiteral("purchase_edited_") + tag);
        EXPECT_FALSE(shot.isEmpty());
    }
}

// First checks when the finish button is offered, then clicks it on order 2 and follows the
// request, the question and the reloaded page.
TEST_F(PurchaseViewTest, FinishIsOfferedOnAnAuditedOrderByRightAndPostsIt)
{
    // Each row changes one condition: order 1 in state 0 isn't offered the button even to an
    // admin; order 2 in state 1 is offered it with finish1 alone, but not with state1 and set,
    // which don't stand in for finish1.
    struct Case {
        const char *id;
        const char *perms;
        bool offered;
    } cases[] = {
        {"1", R"({"isadmin": true})", false},
        {"2", R"({"finish1": true})", true},
        {"2", R"({"state1": true, "set": true})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + c.perms);
        // The rights are set before the page is opened, so the page is built under them.
        sandbox().setPerm("app_purchase_detail", json::parse(c.perms));
        auto page = openPage(c.id, 1280);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
        // Rebuilt at once, so that a missing button means it isn't offered, not that the app bar
        // has yet to be refreshed.
        page->rebuildNow();
        EXPECT_EQ(page->actionButton(QStringLiteral("finish")) != nullptr, c.offered);
    }
    // The last case left the rights without finish1, so they are set again for the click.
    sandbox().setPerm("app_purchase_detail", json::parse(R"({"finish1": true})"));
    auto page = openPage("2", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("finish")) != nullptr; }));
    // The answer is queued before the click, since the question comes up as a result of it.
    dialogs.script(DialogAnswer::okay());
    sandbox().clearRequests();
    QTest::mouseClick(page->actionButton(QStringLiteral("finish")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("purchase.finish").empty(); }));
    EXPECT_EQ(sandbox().requests("purchase.finish")[0].jsonBody(), json::parse(R"({"id": "2", "finish": true})"));
    EXPECT_EQ(dialogs.calls().back().text, "确定要把当前单据设置为完成吗？");
    // Loaded again: the order is finished and 完成 is gone.
    ASSERT_TRUE(waitFor([&] { return !page->state()->loading && page->actionButton(QStringLiteral("finish")) == nullptr; }));
}

// A goods first read by its barcode comes without its sizes; the order fetches its record once
// with the panel's lookup, so the sizes-across grid of a wide window places the pieces.
TEST_F(PurchaseViewTest, AScannedGoodsTakesItsPlaceInTheSizesAcrossGrid)
{
    // The barcode's answer names colour 1 and size M but carries no size group or list of sizes;
    // those come only from the goods.get answer set next.
    sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"id": "9", "code": "LY25009", "name": "连帽卫衣", "price": 66,
        "purchase_price": 66, "color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M"})"));
    sandbox().setConfig("goods.get", json::parse(R"({"id": "9", "code": "LY25009", "name": "连帽卫衣", "price": 66, "unit_price": 239,
        "size_count": 3, "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"},
        {"id": "L", "group_id": "G1"}], "colors": [{"id": "1", "name": "黑色"}]})"));
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    page->runKeyAction(QStringLiteral("barcode"));
    ASSERT_TRUE(waitFor([&] { return page->barcodeInput() && page->barcodeInput()->isVisible(); }));
    // Toasts shown up to here are dropped, so the check at the end sees only those raised by
    // scanning.
    overlay.clear();
    sandbox().clearRequests();
    // The same barcode is entered twice. Each turn waits for its own request, the first for one
    // and the second for two, and for loading to end, so the scans don't overlap.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900009"));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return int(sandbox().requests("goods.get_by_barcode").size()) == i + 1 && !page->state()->loading; }));
    }
    // The saved 12 + 8 pieces and the two scanned ones make 22.
    ASSERT_TRUE(waitFor([&] { return page->state()->goods.totalDatas().quantity == 22; }));
    ASSERT_EQ(sandbox().requests("goods.get").size(), 1u) << "once per goods";
    EXPECT_EQ(sandbox().requests("goods.get")[0].jsonBody()["extra"],
              json::parse(R"({"supplier_id": "1", "price_type": "purchase", "bill_id": "1"})"));
    // The grid is brought up to date with the lines before its rows are read.
    page->rebuildNow();
    ASSERT_TRUE(page->goodsGrid()->showsSizeColumns());
    const Rows &shown = page->goodsGrid()->rows();
    const auto hoodie = std::find_if(shown.begin(), shown.end(), [](const Row &r) { return rowText(r, "goods_id") == "9"; });
    ASSERT_NE(hoodie, shown.end());
    // The group runs S, M, L, so M is column 2, and both scans add up in that one cell instead of
    // making two rows.
    EXPECT_EQ(rowInt(*hoodie, "-size-2-"), 2) << "M is the second size of the group";
    for (const QString &t : overlay.toasts())
        EXPECT_FALSE(t.contains(QStringLiteral("尺码"))) << t.toStdString();
    uitest::gallery::grab(page.get(), 1280, 720, QStringLiteral("purchase_scanned_sizes_across"));
}

// Follows a code from the field to the request: the state keeps the spaces as typed, and they are
// gone only in what is saved.
TEST_F(PurchaseViewTest, ATypedManualCodeIsSavedTrimmed)
{
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    clickEdit(page.get());
    // Typed once the field is writable (the screen follows the edit mode on its next turn).
    auto writable = [&] {
        // The control is looked up anew on each try, so one that isn't there yet, or is still
        // read-only, just means waiting longer.
        auto *edit = qobject_cast<QLineEdit *>(page->headerControl(QStringLiteral("manual_code")));
        return page->state()->editable && edit && !edit->isReadOnly() && edit->isEnabled();
    };
    ASSERT_TRUE(waitFor(writable));
    auto *field = qobject_cast<QLineEdit *>(page->headerControl(QStringLiteral("manual_code")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "HT-01");
    // Selecting the old text makes the typing replace HT-01 instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("  HT-99 "));
    ASSERT_TRUE(waitFor([&] { return rowText(page->state()->dataItem, "manual_code") == QStringLiteral("  HT-99 "); }));
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("save")) != nullptr; }));
    sandbox().clearRequests();
    QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("purchase.set").empty(); }));
    EXPECT_EQ(sandbox().requests("purchase.set")[0].jsonBody()["data"]["manual_code"], "HT-99");
    ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
}

// The goods' prices are the supplier's: another supplier for an order with goods asks first, then
// reads each goods for it ("goods.get" with the new supplier) and the order saves that purchase
// price; the same supplier chosen again reads nothing.
TEST_F(PurchaseViewTest, AnotherSupplierPricesTheGoodsAlreadyEntered)
{
    // Only a request for goods 7 with supplier 2, the purchase price type and bill 1 gets 22.5;
    // others get 25. A price of 22.5 on the line therefore shows that the new supplier was sent.
    sandbox().setConfig("goods.get", json::parse(R"({"__cases__": [
        {"when": {"id": "7", "extra": {"supplier_id": "2", "price_type": "purchase", "bill_id": "1"}},
         "data": {"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "purchase_price": 22.5, "unit_price": 59}}],
        "__default__": {"id": "7", "code": "LY25001", "purchase_price": 25}})"));
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->headerControl(QStringLiteral("supplier_id")); }));
    sandbox().clearRequests();
    dialogs.script(DialogAnswer::okay());
    // This is what the supplier picker will return; like the dialog's answer, it must be in place
    // before the click.
    nav.scriptResult(Row::parse(R"({"id": "2", "name": "杭州锦程服饰"})"));
    QTest::mouseClick(qobject_cast<QAbstractButton *>(page->headerControl(QStringLiteral("supplier_id"))), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return rowNum(*page->state()->goods.lines().entry(QStringLiteral("7")), "price") == 22.5; }));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"confirm:按新供应商的价格刷新货品价格吗？"});
    ASSERT_EQ(sandbox().requests("goods.get").size(), 1u);
    EXPECT_EQ(sandbox().requests("goods.get")[0].jsonBody()["extra"],
              json::parse(R"({"supplier_id": "2", "price_type": "purchase", "bill_id": "1"})"));
    EXPECT_TRUE(page->state()->dataChanged);
    // The same supplier again: nothing to read.
    nav.scriptResult(Row::parse(R"({"id": "2", "name": "杭州锦程服饰"})"));
    QTest::mouseClick(qobject_cast<QAbstractButton *>(page->headerControl(QStringLiteral("supplier_id"))), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return nav.calls().size() == 2 && !page->state()->isBusy(); }));
    // Nothing is expected to happen, so there is no condition to wait for; the pause gives a late
    // request time to show up before the count is checked.
    testsupport::spin(100);
    EXPECT_EQ(sandbox().requests("goods.get").size(), 1u);
    EXPECT_EQ(dialogs.calls().size(), 1u) << "asked nothing again";

    // Clears the debounce, so that the save click isn't held back by a click made shortly before.
    Util::debounceReset();
    QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("purchase.set").empty(); }));
    const json data = sandbox().requests("purchase.set")[0].jsonBody()["data"];
    EXPECT_EQ(data["supplier_id"], "2");
    EXPECT_EQ(data["detail"][0]["price"], 22.5);
    ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
}

// Another supplier for an order whose line costs 25: declined, the price stays 25 and nothing is
// read; agreed while the server fails, the price stays 25 and the user is told why and how to try
// again; the same supplier picked again asks again and, the server back, the price is 22.5.
TEST_F(PurchaseViewTest, ASupplierRepricingIsAskedToldWhenItFailedAndTriedAgain)
{
    // Every supplier gets 22.5 here, so a line still at 25 shows that no new price was applied.
    sandbox().setConfig("goods.get", json::parse(R"({"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "purchase_price": 22.5, "unit_price": 59})"));
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->headerControl(QStringLiteral("supplier_id")); }));
    auto price = [&] { return rowNum(*page->state()->goods.lines().entry(QStringLiteral("7")), "price"); };
    auto pick = [&](const char *supplier) {
        nav.scriptResult(Row::parse(supplier));
        QTest::mouseClick(qobject_cast<QAbstractButton *>(page->headerControl(QStringLiteral("supplier_id"))), Qt::LeftButton);
    };
    const std::string question = "confirm:按新供应商的价格刷新货品价格吗？";
    sandbox().clearRequests();
    dialogs.script(DialogAnswer::cancel());
    pick(R"({"id": "2", "name": "杭州锦程服饰"})");
    ASSERT_TRUE(waitFor([&] { return dialogs.calls().size() == 1 && !page->state()->isBusy(); }));
    // Declining refuses only the new prices: the order still takes supplier 2.
    EXPECT_EQ(rowText(page->state()->dataItem, "supplier_id"), "2");
    EXPECT_EQ(price(), 25);
    EXPECT_TRUE(sandbox().requests("goods.get").empty());

    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "服务器繁忙";
    sandbox().setFault(sandbox::Server::Client, "goods.get", down);
    // The list of dialogs starts again from zero, so the two awaited next are the question and the
    // message about the failure.
    dialogs.clear();
    dialogs.script(DialogAnswer::okay());
    pick(R"({"id": "3", "name": "宁波甬美针织"})");
    ASSERT_TRUE(waitFor([&] { return dialogs.calls().size() == 2; }));
    EXPECT_EQ(dialogTexts(), (std::vector<std::string>{question, "text:货品价格未能按新供应商刷新，仍是原来的价格：服务器繁忙\n再次选择该供应商可重试。"}));
    EXPECT_EQ(price(), 25);

    sandbox().clearFaults();
    dialogs.clear();
    dialogs.script(DialogAnswer::okay());
    // Supplier 3 is already on the order, yet picking it asks again because its last repricing
    // failed; after one that succeeded, the same pick asks nothing.
    pick(R"({"id": "3", "name": "宁波甬美针织"})");
    ASSERT_TRUE(waitFor([&] { return price() == 22.5; }));
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{question});
    EXPECT_EQ(sandbox().requests("goods.get").back().jsonBody()["extra"]["supplier_id"], "3");
}

// A phone shows the order's goods as cards (the saved order's heading, a tile per goods), offers no
// 结算价/吊牌价 mode and prints with no extra; a wide window keeps the grid and the mode, which
// it prints with.
TEST_F(PurchaseViewTest, APhoneShowsGoodsCardsWithoutThePriceModeAndPrintsWithNoExtra)
{
    // The extra is the one expected in the print request: empty at 400, and at 1280 the price
    // mode, which is false as the switch wasn't touched.
    struct Case {
        int width;
        bool cards;
        const char *extra;
    } cases[] = {{400, true, "{}"}, {1280, false, R"({"useUnitPrice": false})"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        auto page = openPage("2", c.width);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
        page->rebuildNow();
        ASSERT_EQ(page->goodsCards() != nullptr, true) << "the kind shows cards when narrow";
        // The card list exists at both widths, so its visibility, not its presence, tells which
        // layout is in use.
        EXPECT_EQ(page->goodsCards()->isVisible(), c.cards);
        EXPECT_EQ(page->goodsGrid()->isVisible(), !c.cards);
        if (c.cards) {
            EXPECT_NE(page->goodsCards()->tile(QStringLiteral("7")), nullptr);
            EXPECT_TRUE(purchaseViewShows(page.get(), QStringLiteral("货品明细（20）")));
            uitest::gallery::grab(page.get(), c.width, 720, QStringLiteral("purchase_viewed_cards_400"));
        }
        EXPECT_EQ(page->actionButton(QStringLiteral("priceSwitch")) != nullptr, !c.cards);
        auto *print = page->printFooter()->findChild<QToolButton *>(QStringLiteral("footerPrint_打印小票"));
        ASSERT_TRUE(print && print->isVisible());
        sandbox().clearRequests();
        Util::debounceReset();
        QTest::mouseClick(print, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("purchase.print_data").empty(); }));
        EXPECT_EQ(sandbox().requests("purchase.print_data")[0].jsonBody()["extra"], json::parse(c.extra));
        // Printing has to end before the page is destroyed at the close of this turn.
        ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy(); }));
    }
}
