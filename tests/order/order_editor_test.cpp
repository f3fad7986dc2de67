// The order editor against the sandbox: opening and its defaults, copies with and without the
// price refresh, the exact save body, the checks in order with their texts, audit, delete and
// finish with their questions and bodies, the order type and customer changes (requests in
// order), prices, the goods picker and barcode arguments, the last-outbound box, printing, the
// receipt link.
#include "common/customer_pick_cases.h"
#include "common/bill_editor_test_helpers.h"
#include "common/recording_pick_sheets.h"
#include "pages/client/bill/order/order_detail_page.h"
#include "utils/debounce.h"
#include "utils/messages/sounds.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "common/json_text.h"

using testsupport::jsonRow;

using testsupport::runTask;
using json = sandbox::json;

namespace {

// Order 1 is an editable draft, order 2 an audited one and order 3 an audited one already
// finished. Order 1 carries two traps: its goods id is " 7 " with blanks, so loading must trim the
// key, and its size S row has quantity 0, so saving must drop it. Order 2 has the state_code
// "finished" but no finished field, and the finish test still expects it to be finishable.
const char *const kOrders = R"({
    "extra": {"code_prefix": "DH"},
    "rows": [
        {"id": "1", "code": "DH0001", "state": 0, "state_code": "draft", "bill_date": "2026-12-01", "customer_id": "C1",
         "customer_name": "岚曜服饰", "salesman_id": "S1", "salesman_name": "周三", "order_type": "期货", "remark": "年前交货",
         "cuser_name": "林一", "sizes": [{"id": "G1", "sizes": ["S", "M"]}], "size_count": 2,
         "detail": [{"id": " 7 ", "code": "A7", "name": "圆领T恤", "price": 25, "unit_price": 40, "size_count": 2,
                     "delivery_date": "2027-01-10", "remark": "先发黑色",
                     "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}],
                     "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 4},
                                {"color_id": "red", "color_name": "红", "size_id": "S", "quantity": 0}]}]},
        {"id": "2", "code": "DH0002", "state": 1, "state_code": "finished", "customer_id": "C1", "customer_name": "岚曜服饰",
         "salesman_id": "S1", "salesman_name": "周三", "order_type": "补货", "bill_date": "2026-12-02",
         "detail": [{"id": "7", "code": "A7", "price": 25, "detail": [{"color_id": "red", "size_id": "M", "quantity": 4}]}]},
        {"id": "3", "code": "DH0003", "state": 1, "finished": 1, "customer_id": "C1", "customer_name": "岚曜服饰",
         "detail": [{"id": "7", "code": "A7", "price": 25, "detail": [{"color_id": "red", "size_id": "M", "quantity": 4}]}]}
    ]})";


// The bill date expected of a new order. It is a fixed day, so the tests hold only while the page
// under test takes the same day as today.
QString today() { return QStringLiteral("2026-12-17"); }

} // namespace

// Every test starts signed in, with the three orders of kOrders loaded, the listed options unset,
// all rights on app_order_detail granted and an empty request log. A test then opens a page with
// openNewWithLine, openSaved or its own initState arguments, and reads the outcome from the page,
// the request log, the toasts, the dialogs and the navigation calls.
class OrderEditorTest : public BillEditorTest
{
protected:
    // Stands in for the choice sheets: it plays back the index a test scripts and keeps the items
    // that were offered. The order type test needs both.
    testsupport::RecordingPickSheets sheets;

    void SetUp() override
    {
        startSignedIn();
        // A fatal assertion inside a helper only leaves that helper. The wrapper makes SetUp stop
        // as well, instead of going on with half-loaded orders.
        ASSERT_NO_FATAL_FAILURE(loadBills("order", kOrders));
        // These four options change defaults, save checks, copying and printing, so each test
        // starts with them unset and sets the one it is about.
        unsetOptions({"order_default_order_type", "order_must_salesman", "refresh_price_after_copy", "print_must_audit"});
        grantAll("app_order_detail");
        // The fallbacks for a new order. Customer C2 with discount 0.9 differs from the C1 that
        // most tests pass, so a result shows whether the arguments or the user supplied it.
        AppUtil::clientUserInfo = jsonRow(R"({"id": "U9", "name": "林一", "default_warehouse_id": "W1", "default_warehouse_name": "总仓",
            "default_customer_id": "C2", "default_customer_name": "散客", "default_customer_discount": 0.9,
            "bind_pf_salesman_id": "S1", "bind_pf_salesman_name": "周三"})");
        // Comes last, so that requests made by the set-up do not count in tests that compare the
        // exact list of calls.
        sandbox().clearRequests();
    }

    // Builds a map from goods id to line, the form that setSelectedDatasMapData takes, holding a
    // single goods with one colour and size row. Several goods are made by merging maps with
    // update: the id is the key, so another id adds a line and the same id would replace it.
    // Quantity 0 gives a line that exists but has nothing to send.
    static Row oneLine(const char *goodsId, int quantity, double price, double unitPrice = 15)
    {
        Row m = Row::object();
        m[goodsId] = json::parse(R"({"code": "B1", "size_count": 1, "sizes": [{"id": "S", "group_id": "G1"}],
            "detail": [{"color_id": "blue", "color_name": "蓝", "size_id": "S"}]})");
        // The id is held twice, as the map key and inside the line, and the two must agree.
        m[goodsId]["id"] = goodsId;
        m[goodsId]["price"] = price;
        m[goodsId]["unit_price"] = unitPrice;
        m[goodsId]["detail"][0]["quantity"] = quantity;
        return m;
    }
    // A new, editable order for customer C1 with one line.
    void openNewWithLine(OrderDetailPageState &page, int quantity = 2, double price = 50)
    {
        // The arguments name no discount and no salesman, so the order gets discount 1.0 and the
        // user's own salesman S1. Later tests rely on both.
        runTask(page.initState(jsonRow(R"({"customer_id": "C1", "customer_name": "岚曜服饰"})")));
        // The lines are set only on an editable page. A failure here returns from this helper
        // alone; the calling test goes on and fails at its own checks.
        ASSERT_TRUE(page.editable);
        page.goods.setSelectedDatasMapData(oneLine("9", quantity, price));
    }
    void openSaved(OrderDetailPageState &page, const char *id)
    {
        // Only the id is passed, so the page has to read the rest of the order from the server.
        // That read adds app_user_perm.get and order.get to the request log, which is why many
        // tests clear the log after opening.
        Row a = Row::object();
        a["id"] = id;
        runTask(page.initState(a));
        // Catches an order that failed to load, which would otherwise let later checks run against
        // an empty page.
        ASSERT_EQ(rowText(page.dataItem, "id"), QString::fromLatin1(id));
    }
};

TEST_F(OrderEditorTest, NewOrderDefaultsComeFromRouteArgumentsElseTheUser)
{
    // An id given in the arguments never borrows the user's matching name or discount. With
    // warehouse W2 and no name the name becomes "", not the user's 总仓, and customer C1 without a
    // discount gets 1.0, not the 0.9 that belongs to C2. The type option is lowered, so "ABC" is
    // stored as "abc".
    struct Case {
        const char *name;
        const char *args;
        const char *typeOption; // null: no option
        const char *expected;   // keys the new order must hold
    } cases[] = {
        {"user defaults", "{}", nullptr,
         R"({"warehouse_id": "W1", "warehouse_name": "总仓", "customer_id": "C2", "customer_name": "散客",
             "customer_discount": 0.9, "salesman_id": "S1", "salesman_name": "周三", "order_type": "补货"})"},
        {"customer without a discount", R"({"customer_id": "C1", "customer_name": "岚曜服饰"})", nullptr,
         R"({"customer_id": "C1", "customer_name": "岚曜服饰", "customer_discount": 1.0})"},
        {"a null customer counts as absent", R"({"customer_id": null})", nullptr, R"({"customer_id": "C2", "customer_name": "散客"})"},
        {"presets win", R"({"customer_id": "C1", "customer_discount": 0.8, "warehouse_id": "W2", "salesman_id": "S7"})", nullptr,
         R"({"customer_id": "C1", "customer_name": "", "customer_discount": 0.8, "warehouse_id": "W2", "warehouse_name": "",
             "salesman_id": "S7", "salesman_name": ""})"},
        {"type option", "{}", "期货", R"({"order_type": "期货"})"},
        {"type option in lower case", "{}", "ABC", R"({"order_type": "abc"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A null json stands for an unset option, so a value from the previous case does not leak
        // into the next.
        sandbox().setOption("order_default_order_type", c.typeOption ? json(c.typeOption) : json());
        OrderDetailPageState page;
        runTask(page.initState(jsonRow(c.args)));
        EXPECT_TRUE(page.editable);
        EXPECT_TRUE(page.id.isEmpty());
        EXPECT_EQ(rowText(page.dataItem, "bill_date"), today());
        const Row expected = jsonRow(c.expected);
        // Compares only the keys a case names, so each case can state just the fields it is about.
        for (const auto &[key, value] : expected.items())
            EXPECT_EQ(page.dataItem[key], value) << key;
    }
}

// The framework's start-up shows a failed option read of the set-up; the order stays closed.
TEST_F(OrderEditorTest, AFailedOptionReadDuringSetUpIsShownAndTheOrderStaysClosed)
{
    // The two argument sets take different ways into the page, a blank new order and a copy of an
    // existing one. Both must stay closed when the options cannot be read.
    for (const char *args : {"{}", R"({"dataItem": {"customer_id": "C1"}, "selectedDatasMap": {}})"}) {
        SCOPED_TRACE(args);
        overlay.clear();
        // The fault has to be in place before initState, because the read that must fail happens
        // there.
        failOptions("选项读取失败");
        OrderDetailPageState page;
        runTask(page.initState(jsonRow(args)));
        EXPECT_FALSE(page.editable);
        EXPECT_TRUE(overlay.toasts().contains("选项读取失败")) << overlay.toasts().join(QLatin1Char(',')).toStdString();
        // Faults belong to the shared sandbox and outlive the page, so each round removes its own.
        sandbox().clearFaults();
    }
}

TEST_F(OrderEditorTest, ASavedOrderLoadsWithItsRightsAndTrimmedGoodsIds)
{
    OrderDetailPageState page;
    openSaved(page, "1");
    // The rights are read first and the order second, and nothing else is requested.
    EXPECT_EQ(clientMethods(), (std::vector<std::string>{"app_user_perm.get", "order.get"}));
    EXPECT_EQ(body("app_user_perm.get")["app_id"], "app_order_detail");
    EXPECT_EQ(body("order.get"), json::parse(R"({"id": "1"})"));
    // A saved order opens for looking at, even for a user with all rights on a draft. Editing
    // takes the separate "edit" action.
    EXPECT_FALSE(page.editable);
    EXPECT_EQ(page.title(), "订货");
    EXPECT_FALSE(page.appBar.showsDropDown());
    // The order holds the goods id as " 7 ", yet the line is found under "7": keys are trimmed on
    // loading, and lookups by a clean id depend on that.
    ASSERT_NE(page.goods.lines().entry(QStringLiteral("7")), nullptr);
    EXPECT_EQ(page.goods.billGoodsRemark(QStringLiteral("7")), "先发黑色");
}

TEST_F(OrderEditorTest, ACopyStartsANewOrderAndRefreshesPricesOnlyWithTheOption)
{
    // Both "1" and "true" switch the refresh on, while "0" and an unset option leave it off.
    struct Case {
        const char *option;
        bool refreshes;
    } cases[] = {{nullptr, false}, {"1", true}, {"true", true}, {"0", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option ? c.option : "unset");
        sandbox().setOption("refresh_price_after_copy", c.option ? json(c.option) : json());
        // The server offers 40 while the copied line holds 20, so the price left at the end tells
        // whether a refresh took place.
        sandbox().setConfig("goods.prices", json::parse(R"([{"goods_id": "9", "price": 40}])"));
        sandbox().clearRequests();
        Row a = Row::object();
        // The source is an audited bill with its own id, code and old date. The copy must lose the
        // id and code and take today's date, but keep the order type and the warehouse.
        a["dataItem"] = jsonRow(R"({"id": "5", "code": "XS0005", "state": 1, "customer_id": "C1", "customer_name": "岚曜服饰",
            "order_type": "铺货", "bill_date": "2020-01-01", "warehouse_id": "W1"})");
        a["selectedDatasMap"] = oneLine("9", 3, 20);
        OrderDetailPageState page;
        runTask(page.initState(a));
        ASSERT_TRUE(page.editable);
        EXPECT_TRUE(page.id.isEmpty());
        EXPECT_FALSE(page.dataItem.contains("id"));
        EXPECT_FALSE(page.dataItem.contains("code"));
        EXPECT_EQ(page.dataItem["order_type"], "铺货");
        EXPECT_EQ(page.dataItem["warehouse_id"], "W1");
        EXPECT_EQ(rowText(page.dataItem, "bill_date"), today());
        EXPECT_TRUE(dialogs.calls().empty()); // never asked
        ASSERT_EQ(sandbox().requests("goods.prices").size(), c.refreshes ? 1u : 0u);
        EXPECT_EQ(page.goods.lines().entry(QStringLiteral("9"))->at("price"), c.refreshes ? 40 : 20);
        if (c.refreshes) {
            // The copied order type goes out as the mode, so the prices fit 铺货 and not the default
            // type. The bill_date is sent as null although the order has one.
            EXPECT_EQ(body("goods.prices"), json::parse(R"({"from": "order", "detail": [{"goods_id": "9", "quantity": 3}],
                "mode": "铺货", "customer_id": "C1", "shop_id": null, "vip_id": null, "bill_date": null})"));
        }
        // Saved as a new order.
        sandbox().clearRequests();
        // With no id left on the copy, saving goes to order.add. A leftover id would point at the
        // source bill.
        EXPECT_TRUE(run(page, "save"));
        EXPECT_EQ(sandbox().requests("order.add").size(), 1u);
        EXPECT_FALSE(body("order.add").contains("id"));
    }
}

TEST_F(OrderEditorTest, SaveBodiesAreExactAndTheReplyGivesIdAndCode)
{
    OrderDetailPageState page;
    openNewWithLine(page, 2, 50);
    // Starts from the current lines and adds to them, so that goods 9 stays beside the new goods
    // 10.
    Row more = page.goods.lines().toMap();
    more.update(oneLine("10", 0, 30)); // a goods whose rows are all 0 is not sent
    more["9"]["delivery_date"] = "2027-02-01";
    page.goods.setSelectedDatasMapData(more);
    // The blanks around this line remark are kept in the body, while those around the order's own
    // remark are trimmed: " 加急 " stays as it is and "  节前送达 " becomes "节前送达".
    page.goods.setBillGoodsRemarkContent(QStringLiteral("9"), QStringLiteral(" 加急 "));
    page.dataItem["remark"] = "  节前送达 ";
    EXPECT_TRUE(run(page, "save"));
    const json add = body("order.add");
    // The raw string is closed and reopened around today() to splice the date in. The whole body
    // is compared, so a field that is added, dropped or renamed fails the test. Goods 10 is absent
    // from the detail because its only row has quantity 0.
    EXPECT_EQ(add, json::parse(R"({"appkey": "corvane",
        "fields": ["customer_id", "bill_date", "salesman_id", "order_type", "detail", "remark"],
        "data": {"customer_id": "C1", "bill_date": ")" + today().toStdString() + R"(", "salesman_id": "S1", "order_type": "补货",
                 "detail": [{"goods_id": "9", "price": 50.0, "unit_price": 15.0, "discount": null, "delivery_date": "2027-02-01",
                             "remark": " 加急 ", "detail": [{"color_id": "blue", "size_id": "S", "quantity": 2}]}],
                 "remark": "节前送达"}})"));
    // The reply's id and code; the order is looked at again.
    EXPECT_FALSE(page.id.isEmpty());
    // Only the prefix is compared, so the check does not depend on which number the server gives
    // out.
    EXPECT_EQ(rowText(page.dataItem, "code").left(2), "DH");
    EXPECT_FALSE(page.editable);

    OrderDetailPageState saved;
    // The second half covers a change to an existing order, which goes to order.set with its id.
    // Order 1 has to be switched to editing first.
    openSaved(saved, "1");
    ASSERT_TRUE(run(saved, "edit"));
    ASSERT_TRUE(saved.editable);
    // Drops the requests made by opening and editing, leaving the save as the one to look at.
    sandbox().clearRequests();
    EXPECT_TRUE(run(saved, "save"));
    const json set = body("order.set");
    EXPECT_EQ(set["id"], "1");
    // The zero row is left out, the line's remark comes as loaded.
    EXPECT_EQ(set["data"]["detail"], json::parse(R"([{"goods_id": " 7 ", "price": 25, "unit_price": 40, "discount": null,
        "delivery_date": "2027-01-10", "remark": "先发黑色", "detail": [{"color_id": "red", "size_id": "M", "quantity": 4}]}])"));
    EXPECT_EQ(set["data"]["order_type"], "期货");
}

TEST_F(OrderEditorTest, SaveChecksRunInOrderWithTheirTexts)
{
    // The first two cases break the salesman rule as well, yet only the message about the lines
    // may appear. That proves the order of the checks: no lines, then only zero rows, then the
    // salesman. The option counts as on for "1", "true" and "TRUE".
    struct Case {
        const char *name;
        const char *goods;     // "none", "zero", "one"
        const char *mustOption; // order_must_salesman (null: unset)
        bool salesman;
        const char *message;   // null: saved
    } cases[] = {
        {"no lines", "none", "1", false, "没有明细数据，不能保存"},
        {"only zero rows", "zero", "1", false, "货品明细不能为空"},
        {"salesman needed (1)", "one", "1", false, "销售员不能为空"},
        {"salesman needed (TRUE)", "one", "TRUE", false, "销售员不能为空"},
        {"salesman given", "one", "true", true, nullptr},
        {"option unset", "one", nullptr, false, nullptr},
        {"option off", "one", "0", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setOption("order_must_salesman", c.mustOption ? json(c.mustOption) : json());
        OrderDetailPageState page;
        runTask(page.initState(jsonRow(R"({"customer_id": "C1"})")));
        if (QLatin1String(c.goods) != QLatin1String("none"))
            page.goods.setSelectedDatasMapData(oneLine("9", QLatin1String(c.goods) == QLatin1String("zero") ? 0 : 2, 50));
        // A new order already has the user's salesman S1, so a missing salesman must be made by
        // hand.
        if (!c.salesman) {
            page.dataItem["salesman_id"] = "";
            page.dataItem["salesman_name"] = "";
        }
        overlay.clear();
        sandbox().clearRequests();
        run(page, "save");
        if (c.message) {
            // The complete list of toasts is compared, so a second message from a later check
            // would fail as well.
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_TRUE(sandbox().requests("order.add").empty());
            EXPECT_TRUE(page.editable);
        } else {
            ASSERT_EQ(sandbox().requests("order.add").size(), 1u) << overlay.toasts().join(QLatin1Char(',')).toStdString();
            // Without the option an order may be saved with no salesman, and the body then carries
            // an empty string.
            EXPECT_EQ(body("order.add")["data"]["salesman_id"], c.salesman ? "S1" : "");
        }
    }
    // A failed read of the option is shown and nothing is sent.
    OrderDetailPageState page;
    openNewWithLine(page);
    // Set only after the page is open. A fault in place earlier would stop the set-up itself and
    // the save would never be reached.
    failOptions("选项读取失败");
    overlay.clear();
    sandbox().clearRequests();
    run(page, "save");
    EXPECT_EQ(overlay.toasts(), QStringList{"选项读取失败"});
    EXPECT_TRUE(sandbox().requests("order.add").empty());
}

TEST_F(OrderEditorTest, AuditDeleteAndFinishAskThenPostTheirBodies)
{
    // Each row gives the action, the order it runs on, the question, the request method and the
    // exact body. Audit and delete use the draft, while finish needs order 2, since a draft cannot
    // be finished.
    checkActionsAskThenPost<OrderDetailPageState>({
        {"audit", "1", "确定要审核[DH0001]吗？", "order.state", R"({"id": "1", "state": 1})"},
        {"delete", "1", "确定要删除[DH0001]吗？", "order.del", R"({"id": "1"})"},
        {"finish", "2", "确定要把当前单据设置为完成吗？", "order.finish", R"({"id": "2", "finish": true})"},
    }, "order", kOrders, [this](OrderDetailPageState &page, const char *id) { openSaved(page, id); });
}

TEST_F(OrderEditorTest, FinishNeedsAnAuditedUnfinishedOrderAndItsRight)
{
    // Finishing takes three things together: an audited state, an order not yet finished, and
    // either admin rights or the finish1 right. The state1 right does not stand in for finish1.
    struct Case {
        const char *id;
        const char *perms;
        bool finishes;
    } cases[] = {
        {"1", R"({"isadmin": true})", false},                     // a draft
        {"2", R"({"isadmin": true})", true},                      // audited
        {"2", R"({"isadmin": false, "finish1": true})", true},    // the right alone
        {"2", R"({"isadmin": false, "state1": true})", false},    // without it
        {"3", R"({"isadmin": true})", false},                     // finished (1)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + c.perms);
        // Set before opening, because the page reads its rights while it loads.
        sandbox().setPerm("app_order_detail", json::parse(c.perms));
        OrderDetailPageState page;
        openSaved(page, c.id);
        EXPECT_EQ(page.canFinish(), c.finishes);
    }
    OrderDetailPageState page;
    openSaved(page, "2");
    // Order 3 marks itself finished with the number 1; here the mark is a boolean. Both must
    // count.
    page.dataItem["finished"] = true;
    EXPECT_FALSE(page.canFinish());
}

TEST_F(OrderEditorTest, OrderTypeChoiceRefreshesEveryPriceAtOnceAndThePriceFieldFollowsLater)
{
    OrderDetailPageState page;
    openNewWithLine(page, 2, 50);
    runTask(page.initPriceFields());
    // The order type defaults to 补货, whose price field is buprice.
    EXPECT_EQ(page.priceField, "buprice");
    sandbox().setConfig("goods.prices", json::parse(R"([{"goods_id": "9", "price": 44}])"));
    sandbox().clearRequests();
    // The answer is scripted before the call, since the sheet opens inside choosePriceType. Index
    // 0 is 期货, the first of the offered names checked below.
    sheets.scriptIndex(0); // 期货
    runTask(page.choosePriceType(QStringLiteral("订货类型")));
    ASSERT_EQ(sheets.calls().size(), 1u);
    QStringList offered;
    for (const ListTileItem &i : sheets.calls()[0].items)
        offered << i.name.value_or(QString());
    EXPECT_EQ(offered, (QStringList{"期货", "补货", "铺货", "买断"}));
    EXPECT_EQ(page.dataItem["order_type"], "期货");
    EXPECT_TRUE(dialogs.calls().empty());
    // A single request covers the whole order, and no dialog asks first: choosing a type forces
    // the refresh.
    ASSERT_EQ(sandbox().requests("goods.prices").size(), 1u);
    EXPECT_EQ(body("goods.prices")["mode"], "期货");
    EXPECT_EQ(page.goods.lines().entry(QStringLiteral("9"))->at("price"), 44);
    EXPECT_TRUE(page.dataChanged);
    // Not before the picker or a panel opens.
    EXPECT_EQ(page.priceField, "buprice");
    // The same type again still refreshes.
    sheets.scriptIndex(0);
    runTask(page.choosePriceType(QStringLiteral("订货类型")));
    EXPECT_EQ(sandbox().requests("goods.prices").size(), 2u);

    // The goods picker closes without a result here. Only the arguments it was opened with matter.
    nav.scriptResult(std::nullopt);
    runTask(page.selectAddGoods());
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_bill_select_goods");
    Row args = nav.calls()[0].args;
    // Opening the picker is what moves the price field on, from buprice to the qiprice of 期货.
    EXPECT_EQ(args["priceField"], "qiprice");
    // Takes out the two entries this test does not check, so that the remaining arguments can be
    // compared as a whole.
    args.erase("selectedDatasMap");
    args.erase("priceFields");
    EXPECT_EQ(args, json::parse(R"({"priceField": "qiprice", "priceEditable": true, "discount": 1.0, "customerId": "C1",
        "priceType": "order", "showStock": false, "openType": 1, "billId": "", "mode": "期货", "showDeliveryDate": true,
        "stockFilterType": ""})"));
}

TEST_F(OrderEditorTest, PriceFieldOfEachOrderType)
{
    // The four known types decide by themselves, after trimming: 期货 gives qiprice although puprice
    // is configured. Another type takes the configured field, and buprice when none is configured.
    struct Case {
        const char *type;
        const char *configured;
        const char *field;
    } cases[] = {
        {"期货", "puprice", "qiprice"}, {" 补货 ", "puprice", "buprice"}, {"铺货", "", "puprice"}, {"买断", "", "whole_price"},
        {"其他", "whole_price", "whole_price"}, {"", "", "buprice"}, {"abc", "", "buprice"},
    };
    // The setting is static and shared by the whole program, so it is put back at the end. The
    // loop uses EXPECT and not ASSERT, which lets a failed case still reach that line.
    const QString saved = ClientConfig::saleOutboundDefaultPrice;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        ClientConfig::saleOutboundDefaultPrice = QString::fromLatin1(c.configured);
        // The page is not initialised: the order type and the setting are enough to choose the
        // field.
        OrderDetailPageState page;
        page.dataItem["order_type"] = c.type;
        EXPECT_EQ(page.orderPriceField(), QString::fromLatin1(c.field));
    }
    ClientConfig::saleOutboundDefaultPrice = saved;
}

TEST_F(OrderEditorTest, PriceRefreshAsksUnlessForcedAndKeepsWhatTheReplyLacks)
{
    OrderDetailPageState page;
    openNewWithLine(page, 2, 50);
    Row more = page.goods.lines().toMap();
    more.update(oneLine("10", 1, 30));
    more.update(oneLine("11", 1, 20));
    page.goods.setSelectedDatasMapData(more);
    // The three goods cover three replies: 9 gets a new price, 10 gets null and 11 is not
    // mentioned.
    sandbox().setConfig("goods.prices", json::parse(R"([{"goods_id": "9", "price": 40}, {"goods_id": "10", "price": null}])"));
    // Declined: nothing asked of the server.
    EXPECT_FALSE(runTask(page.refreshAllPrice(false)));
    EXPECT_EQ(dialogs.calls().back().text, "刷新价格会更新当前价格，继续刷新？");
    EXPECT_TRUE(sandbox().requests("goods.prices").empty());
    dialogs.script(DialogAnswer::okay());
    EXPECT_TRUE(runTask(page.refreshAllPrice(false)));
    EXPECT_EQ(page.goods.lines().entry(QStringLiteral("9"))->at("price"), 40);
    // A null price and a goods the reply leaves out keep their prices.
    EXPECT_EQ(page.goods.lines().entry(QStringLiteral("10"))->at("price"), 30);
    EXPECT_EQ(page.goods.lines().entry(QStringLiteral("11"))->at("price"), 20);
    // Goods 9 counts 2 x 40, goods 10 counts 1 x 30 and goods 11 counts 1 x 20, together 130. The
    // total therefore follows the refreshed price.
    EXPECT_DOUBLE_EQ(page.goods.totalDatas().amount, 130);
    // A failure is shown and changes no price.
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "价格服务不可用";
    sandbox().setFault(sandbox::Server::Client, "goods.prices", down);
    // The argument true skips the question, so the call goes straight to the failing request.
    EXPECT_FALSE(runTask(page.refreshAllPrice(true)));
    EXPECT_TRUE(overlay.toasts().contains("价格服务不可用"));
    EXPECT_EQ(page.goods.lines().entry(QStringLiteral("9"))->at("price"), 40);
}

TEST_F(OrderEditorTest, ACustomerChangeReadsEveryLinesLastOutboundThenPricesBehindTheOverlay)
{
    // Goods 9 has an earlier outbound bill, and the default reply for other goods is an empty
    // object, which means nothing was shipped.
    sandbox().setConfig("goods_last_sale_outbound_info.get",
                        json::parse(R"({"__cases__": [{"when": {"goods_id": "9"}, "data": {"bill_code": "XS9", "bill_date": "2026-11-02"}}],
                                        "__default__": {}})"));
    sandbox().setConfig("goods.prices", json::parse(R"([{"goods_id": "9", "price": 41}, {"goods_id": "10", "price": 31}])"));
    // The first customer brings a salesman, who replaces the current one. The second has an empty
    // salesman_id, so S1 stays. The flag is_self_shop is stored as a boolean: 1 becomes true and a
    // missing flag becomes false.
    struct Case {
        const char *picked;
        const char *salesman;
        bool selfShop;
    } cases[] = {
        {R"({"id": "C3", "name": "宁波潮流", "abbrev": "潮流", "discount": 0.7, "salesman_id": "S5", "salesman_name": "赵六", "is_self_shop": 1})",
         "S5", true},
        {R"({"id": "C4", "name": "温州鞋城", "discount": 0.8, "salesman_id": ""})", "S1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picked);
        OrderDetailPageState page;
        openNewWithLine(page, 2, 50);
        Row more = page.goods.lines().toMap();
        more.update(oneLine("10", 1, 30));
        page.goods.setSelectedDatasMapData(more);
        sandbox().clearRequests();
        overlay.clear();
        nav.scriptResult(jsonRow(c.picked));
        runTask(page.selectCustomer());
        ASSERT_EQ(nav.calls().back().route, "/customer_list");
        // One read for each line comes first and the prices follow in a single request. The list
        // is exact, so a repeated or reordered call fails.
        EXPECT_EQ(clientMethods(), (std::vector<std::string>{"goods_last_sale_outbound_info.get", "goods_last_sale_outbound_info.get",
                                                             "goods.prices"}));
        const std::string customer = rowText(jsonRow(c.picked), "id").toStdString();
        // Index 1 is the second read. It belongs to goods 10, so the lines are read in the order
        // they were added. A new order has no id, hence the empty exclude_bill_id.
        EXPECT_EQ(body("goods_last_sale_outbound_info.get", 1),
                  json({{"customer_id", customer}, {"goods_id", "10"}, {"exclude_bill_id", ""}}));
        EXPECT_EQ(body("goods.prices")["customer_id"], customer);
        EXPECT_TRUE(dialogs.calls().empty());
        EXPECT_EQ(page.dataItem["salesman_id"], c.salesman);
        EXPECT_EQ(page.dataItem["is_self_shop"], c.selfShop);
        EXPECT_EQ(page.goods.lines().entry(QStringLiteral("10"))->at("price"), 31);
        // The box and the corner mark while editing: 9 was shipped before, 10 never (nothing shipped).
        EXPECT_EQ(page.lastOutbound.mark(*page.goods.lines().entry(QStringLiteral("9"))), "补货");
        EXPECT_EQ(page.lastOutbound.mark(*page.goods.lines().entry(QStringLiteral("10"))), "上新");
        // One overlay around both steps, closed at the end.
        EXPECT_FALSE(overlay.isLoadingVisible());
    }
}

TEST_F(OrderEditorTest, CornerMarkByTheLoadedLastOutboundWhileEditingElseByFirstOutbound)
{
    // While editing, loaded information wins over first_outbound: an empty bill_date means never
    // shipped and gives 上新, a date gives 补货. Without loaded information first_outbound decides.
    // When the order is only looked at, loaded information is ignored, and a missing or null
    // first_outbound gives no mark.
    struct Case {
        bool editable;
        const char *info; // null: none loaded
        const char *line;
        const char *mark;
    } cases[] = {
        {true, R"({"bill_date": ""})", R"({"id": "9", "first_outbound": false})", "上新"},
        {true, R"({"bill_date": "2026-01-01"})", R"({"id": "9", "first_outbound": true})", "补货"},
        {true, nullptr, R"({"id": "9", "first_outbound": true})", "上新"},
        {false, R"({"bill_date": ""})", R"({"id": "9", "first_outbound": false})", "补货"},
        {false, nullptr, R"({"id": "9"})", ""},
        {false, nullptr, R"({"id": "9", "first_outbound": null})", ""},
    };
    for (const Case &c : cases) {
        OrderDetailPageState page;
        // Set directly, without initState, so the mark depends on nothing but the values of the
        // case.
        page.editable = c.editable;
        if (c.info)
            page.lastOutbound.infos["9"] = jsonRow(c.info);
        EXPECT_EQ(page.lastOutbound.mark(jsonRow(c.line)), QString::fromUtf8(c.mark)) << c.line << c.editable;
    }
}

TEST_F(OrderEditorTest, TheLastOutboundBoxAsksForACustomerThenLoadsOneGoods)
{
    sandbox().setConfig("goods_last_sale_outbound_info.get", json::parse(R"({"bill_code": "XS3", "bill_date": "2026-10-01"})"));
    OrderDetailPageState page;
    openSaved(page, "1");
    // Order 1 has customer C1, so the missing customer is made by hand. The load must then return
    // an empty row and send nothing.
    page.dataItem["customer_id"] = "";
    EXPECT_TRUE(runTask(page.lastOutbound.load(QStringLiteral("7"))).empty());
    EXPECT_EQ(overlay.toasts(), QStringList{"请选择客户后再查询"});
    EXPECT_TRUE(sandbox().requests("goods_last_sale_outbound_info.get").empty());
    page.dataItem["customer_id"] = "C1";
    const Row info = runTask(page.lastOutbound.load(QStringLiteral(" 7 ")));
    EXPECT_EQ(info["bill_code"], "XS3");
    // The goods id is trimmed from " 7 " to "7" for the request and also for the key in infos. The
    // saved order passes its own id as exclude_bill_id, where a new order passes an empty string.
    EXPECT_EQ(body("goods_last_sale_outbound_info.get"), json::parse(R"({"customer_id": "C1", "goods_id": "7", "exclude_bill_id": "1"})"));
    EXPECT_TRUE(page.lastOutbound.infos.contains("7"));
}

TEST_F(OrderEditorTest, GoodsNeedACustomerAndLookupsCarryTheOrderTypeAndCustomer)
{
    OrderDetailPageState page;
    runTask(page.initState(jsonRow(R"({"customer_id": "C1"})")));
    page.dataItem["order_type"] = "买断";
    // These keys go along with the barcode lookup below, so the goods come back with the price for
    // this order type and customer.
    EXPECT_EQ(page.inputExtraFilter(), json::parse(R"({"price_type": "order", "customer_id": "C1", "mode": "买断"})"));
    sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"id": "9", "name": "卫衣", "code": "B9", "price": 66,
        "color_id": "blue", "color_name": "蓝", "size_id": "S", "size_name": "S"})"));
    sandbox().clearRequests();
    EXPECT_EQ(runTask(page.goods.inputByBarcode(QStringLiteral("690001"))), std::optional<bool>(true));
    EXPECT_EQ(body("goods.get_by_barcode"), json::parse(R"({"price_type": "order", "customer_id": "C1", "mode": "买断", "barcode": "690001"})"));
    EXPECT_EQ(page.goods.totalDatas().quantity, 1);
    // An order names no warehouse to take goods: the customer is all it waits for.
    page.dataItem["warehouse_id"] = "";
    page.dataItem["warehouse_name"] = "";
    EXPECT_EQ(page.inputWaitsFor(), QString());
    EXPECT_EQ(runTask(page.goods.inputByBarcode(QStringLiteral("690001"))), std::optional<bool>(true));
    // The second scan of the same barcode raises the quantity of the existing goods from 1 to 2.
    EXPECT_EQ(page.goods.totalDatas().quantity, 2);

    // Without a customer: refused with its text, nothing asked.
    page.dataItem["customer_id"] = "";
    overlay.clear();
    sandbox().clearRequests();
    // A refused scan gives false. The two toasts below come from two separate attempts, the
    // barcode and then the goods picker.
    EXPECT_EQ(runTask(page.goods.inputByBarcode(QStringLiteral("690001"))), std::optional<bool>(false));
    runTask(page.selectAddGoods());
    EXPECT_EQ(overlay.toasts(), (QStringList{"选择客户后才能录入货品", "选择客户后才能录入货品"}));
    // Called without a method name, so requests of other kinds would show up as well.
    EXPECT_TRUE(sandbox().requests().empty());
    EXPECT_TRUE(nav.calls().empty());
}

TEST_F(OrderEditorTest, PrintingRefusesADraftByTheOptionAndNamesItsTask)
{
    sandbox().setConfig("order.print_data", json::parse(R"({"text": "订货单"})"));
    sandbox().setConfig("print_setting.get", json::parse(R"({"id": "order", "name": "订货单", "printer_cmd": "esc", "paper_width": 80,
        "copies": 1})"));
    OrderDetailPageState draft;
    openSaved(draft, "1");
    // The task name uses the customer id and the date, whereas the share title uses the order code
    // and the customer name.
    EXPECT_EQ(draft.printTaskName(), "订货-C1-2026-12-01");
    EXPECT_EQ(draft.shareTitle(), "订货/DH0001/岚曜服饰/2026-12-01");
    sandbox().setOption("print_must_audit", "1");
    // The refusal comes before the print data is requested, so a draft never reaches the printer.
    run(draft, "print");
    EXPECT_TRUE(overlay.toasts().contains("请先审核单据后再打印"));
    EXPECT_TRUE(sandbox().requests("order.print_data").empty());

    OrderDetailPageState audited;
    openSaved(audited, "2");
    sandbox().clearRequests();
    // The print_must_audit option is still on, so this also shows that an audited order passes it.
    run(audited, "print");
    const json print = body("order.print_data");
    // If the request was never sent, the toasts say why, and the field checks below are not
    // reached.
    ASSERT_TRUE(print.is_object()) << overlay.toasts().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(print["id"], "2");
    EXPECT_EQ(print["app_id"], "order");
    EXPECT_EQ(print["mode"], 1);
    EXPECT_EQ(print["extra"], json::parse(R"({"useUnitPrice": false})"));

    OrderDetailPageState bare;
    // A customer id of blanks counts as absent, and the date is missing too. The name then shrinks
    // to its first part with no dangling dashes.
    bare.dataItem = jsonRow(R"({"customer_id": "  "})");
    EXPECT_EQ(bare.printTaskName(), "订货");
}

TEST_F(OrderEditorTest, ReceiptIsOfferedByRightStateAndShopAndCarriesTheOrder)
{
    // The receipt needs a saved and audited order, admin rights or the receive_money right, and a
    // customer that is not a shop of our own. Each refused case breaks one of these conditions
    // while the others would let it through.
    struct Case {
        const char *id; // null: a new order
        const char *perms;
        bool selfShop;
        bool offered;
    } cases[] = {
        {nullptr, R"({"isadmin": false, "receive_money": true})", false, false}, // new: no order to link
        {"2", R"({"isadmin": false, "receive_money": true})", false, true},
        {"1", R"({"isadmin": true})", false, false},                     // a draft
        {"2", R"({"isadmin": false})", false, false},                    // no right
        {"2", R"({"isadmin": true})", true, false},                      // a shop of our own
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id ? c.id : "new") + c.perms);
        sandbox().setPerm("app_order_detail", json::parse(c.perms));
        OrderDetailPageState page;
        if (c.id)
            openSaved(page, c.id);
        else
            runTask(page.initState(jsonRow(R"({"customer_id": "C1"})")));
        if (c.selfShop)
            page.dataItem["is_self_shop"] = true;
        EXPECT_EQ(page.canReceiveMoney(), c.offered);
    }
    OrderDetailPageState saved;
    openSaved(saved, "2");
    // Drops the order.get of the opening, so the single one counted below can only be the reload.
    sandbox().clearRequests();
    // The receipt page returns nothing here, and the order is reloaded all the same.
    nav.scriptResult(std::nullopt);
    runTask(saved.toReceiptMultiPay());
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_receipt_multipay");
    EXPECT_EQ(nav.calls()[0].args, json::parse(R"({"customer_id": "C1", "customer_name": "岚曜服饰", "salesman_id": "S1",
        "salesman_name": "周三", "order_id": "2"})"));
    EXPECT_EQ(sandbox().requests("order.get").size(), 1u); // reloaded

    OrderDetailPageState fresh;
    runTask(fresh.initState(jsonRow(R"({"customer_id": "C1"})")));
    sandbox().clearRequests();
    nav.scriptResult(std::nullopt);
    // A late tap on a new order opens no receipt, which would carry order_id "".
    const size_t pushed = nav.calls().size();
    runTask(fresh.toReceiptMultiPay());
    EXPECT_EQ(nav.calls().size(), pushed);
    EXPECT_TRUE(sandbox().requests("order.get").empty());
}

TEST_F(OrderEditorTest, HistoryOpensTheOrderList)
{
    OrderDetailPageState page;
    runTask(page.initState(jsonRow(R"({"customer_id": "C1"})")));
    nav.scriptResult(std::nullopt);
    runTask(page.appBar.toHistory());
    // The menu entry opens the list directly, as the only navigation.
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_order_list");
}

// The order's figures are exact decimals: the batch discount and totals that binary
// floating point would miss.
TEST_F(OrderEditorTest, BatchDiscountAndTotalsAreExactDecimals)
{
    OrderDetailPageState page;
    runTask(page.initState(jsonRow(R"({"customer_id": "C1"})")));
    // The last argument is the unit price, from which the batch discount works. The amounts are 3
    // x 0.1 and 3 x 0.2, which must add up to exactly 0.9, although neither price has an exact
    // binary form.
    Row more = oneLine("9", 3, 0.1, 100);
    more.update(oneLine("10", 3, 0.2, 59.99));
    page.goods.setSelectedDatasMapData(more);
    EXPECT_EQ(page.goods.totalDatas().amount, 0.9);
    // The new price is the unit price times the discount, rounded to two places: 100 x 0.8 is 80,
    // and 59.99 x 0.8 is 47.992, which becomes 47.99. The old prices 0.1 and 0.2 play no part.
    ASSERT_TRUE(BillCommonGoodsMixin::applyBatchEdit(page.goods.lines(), QStringLiteral("discount"), QStringLiteral("0.8")));
    EXPECT_EQ(page.goods.lines().entry(QStringLiteral("9"))->at("price"), 80.0);
    EXPECT_EQ(page.goods.lines().entry(QStringLiteral("10"))->at("price"), 47.99);
    // The total is taken from the rounded prices: 3 x 80 plus 3 x 47.99 is 240 plus 143.97.
    // EXPECT_EQ is meant here, since a tolerant comparison would hide a binary rounding error.
    EXPECT_EQ(page.goods.totalDatas().amount, 383.97);
}

TEST_F(OrderEditorTest, TheEntryPanelOpensWithTheOrderTypesPriceTheDeliveryDateAndNoStock)
{
    sandbox().setRows("goods", json::parse(R"([{"id": "9", "code": "B1", "name": "卫衣", "buprice": 40, "qiprice": 45,
        "colors": [{"id": "blue", "name": "蓝"}], "sizes": [{"id": "S", "name": "S", "group_id": "G1"}], "size_count": 1}])"));
    std::optional<GoodsEntryPanelArgs> seen;
    // Replaces the entry panel with a coroutine that records its arguments and answers at once
    // with an edited copy of the line, as if the user had typed quantity 7 and a delivery date.
    GoodsEntryPanel::install([&seen](GoodsEntryPanelArgs a) -> QCoro::Task<std::optional<Row>> {
        seen = a;
        Row entry = a.goodsItem;
        entry["detail"][0]["quantity"] = 7;
        entry["delivery_date"] = "2027-03-01";
        co_return entry;
    });
    OrderDetailPageState page;
    openNewWithLine(page, 2, 50);
    page.dataItem["order_type"] = "期货";
    page.dataItem["customer_discount"] = 0.8;
    // Cleared so that the check at the end shows that the panel's answer set it.
    page.dataChanged = false;
    sandbox().clearRequests();
    // The id is passed with blanks, and the goods must still be found and requested as "9".
    runTask(page.goods.changeDetailData(QStringLiteral(" 9 ")));
    // The installed panel outlives the test and refers to its local variable seen, so it is
    // removed before an assertion can end the test.
    GoodsEntryPanel::install({});
    ASSERT_TRUE(seen);
    // The goods read with the order's lookup keys, then the panel over the line's rows.
    EXPECT_EQ(body("goods.get"), json::parse(R"({"id": "9", "extra": {"customer_id": "C1", "price_type": "order", "bill_id": "",
        "mode": "期货"}})"));
    EXPECT_EQ(seen->priceField, "qiprice");
    EXPECT_TRUE(seen->showDeliveryDate);
    EXPECT_EQ(seen->inputStockType, -1);
    // With value_or(0) a missing discount fails the comparison instead of reading an empty
    // optional.
    EXPECT_DOUBLE_EQ(seen->discount.value_or(0), 0.8);
    EXPECT_EQ(seen->customerId, "C1");
    EXPECT_TRUE(seen->priceEditable);
    // The panel gets one merged row: the quantity 2 comes from the order's line, while the name
    // comes from the goods read, as the line had none.
    EXPECT_EQ(rowValue(seen->goodsItem, "detail")[0]["quantity"], 2);
    EXPECT_EQ(rowText(seen->goodsItem, "name"), "卫衣");
    // The panel's answer is the line now.
    EXPECT_EQ(page.goods.totalDatas().quantity, 7);
    EXPECT_EQ(rowText(*page.goods.lines().entry(QStringLiteral("9")), "delivery_date"), "2027-03-01");
    EXPECT_TRUE(page.dataChanged);
}

TEST_F(OrderEditorTest, ChoosingACustomerBringsHerNameDiscountAndSalesman)
{
    // Picking a customer triggers both of these reads, as in the customer change test. Empty
    // replies let them succeed without altering a price.
    sandbox().setConfig("goods_last_sale_outbound_info.get", json::object());
    sandbox().setConfig("goods.prices", json::array());
    // The customers and their expected results come from a shared set of cases; the lambda only
    // says how to open an order ready for a pick.
    expectEveryCustomerPickTaken<OrderDetailPageState>(nav, [this](OrderDetailPageState &page) { openNewWithLine(page); });
}

// The maker shows on an order being looked at that names one, the number on a saved order that
// has one; a new order shows neither.
TEST_F(OrderEditorTest, TheMakerAndTheNumberShowOnlyWhereTheOrderHasThem)
{
    // The maker depends on whether the order is being edited, the number does not: editing order 1
    // hides the maker and keeps the number. An empty cuser_name hides the maker as well.
    struct Case {
        const char *name;
        const char *id; // null: a new order
        bool edit;
        const char *maker; // the record's cuser_name set to this (null: as loaded)
        bool makerShown;
        bool numberShown;
    } cases[] = {
        {"new", nullptr, false, nullptr, false, false},
        {"saved, looked at", "1", false, nullptr, true, true},
        {"saved, edited", "1", true, nullptr, false, true},
        {"saved without a maker", "1", false, "", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrderDetailPageState page;
        if (c.id)
            openSaved(page, c.id);
        else
            openNewWithLine(page);
        if (c.edit) {
            // Clears the debounce state first, so that an action run shortly before cannot cause
            // this one to be dropped.
            Util::debounceReset();
            runTask(page.runAction(QStringLiteral("edit")));
            ASSERT_TRUE(page.editable);
        }
        if (c.maker)
            page.dataItem["cuser_name"] = c.maker;
        // Without these flags a header field missing from the list would skip its own checks, and
        // the test would pass unnoticed.
        bool sawMaker = false, sawNumber = false;
        for (const BillHeaderField &f : page.headerFields()) {
            if (f.idKey == QLatin1String("cuser_name")) {
                sawMaker = true;
                EXPECT_EQ(f.label, "制单人");
                EXPECT_EQ(page.headerFieldShown(f), c.makerShown);
            } else if (f.idKey == QLatin1String("code")) {
                sawNumber = true;
                EXPECT_EQ(f.label, "单据编号");
                EXPECT_EQ(page.headerFieldShown(f), c.numberShown);
            } else {
                // The remaining header fields are shown in all four cases, so the hiding is
                // confined to the maker and the number.
                EXPECT_TRUE(page.headerFieldShown(f)) << f.idKey.toStdString();
            }
        }
        EXPECT_TRUE(sawMaker && sawNumber);
    }
}
