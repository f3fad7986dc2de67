// The move-out editor (and the rules the move-in shares with it) against the sandbox: new-bill
// defaults, the checks before saving in their order, the exact save bodies, the parties' pickers
// by layout, the goods picker and lookups, audit, delete and the print texts.
#include "shop_move_fixture.h"

#include "common/recording_entry_panel.h"
#include "utils/text/text_editing_controller.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/form/form_util.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QCheckBox>
#include <QPointer>
#include <algorithm>
#include <set>

using testsupport::runTask;

// The user's shop is a fallback for the out shop, taken as a whole. With out_shop_id "2" from the
// route and user shop "1" named 解放路店, the bill gets "2" and an empty name, because filling the
// name from the user would pair one shop's id with another's name.
TEST_F(ShopMoveTest, NewBillDefaultsFromTheRouteOrTheUser)
{
    // expect holds just the keys that matter to its case, so further fields of the new bill may
    // change without breaking the table. Values are compared as JSON, so an expected "" is not met
    // by null or by an absent key.
    struct Case {
        const char *name;
        bool movein;
        Row args;
        Row user;
        Row expect;
    };
    // The default customer of the user is the shop that a new bill sends from, so
    // default_customer_id and default_customer_name are expected back as out_shop_id and
    // out_shop_name.
    const Row defaultUser = Row::parse(R"({"id": "1", "default_customer_id": "1", "default_customer_name": "解放路店"})");
    const Case cases[] = {
        {"no arguments: the user's shop sends", false, Row::object(), defaultUser,
         Row::parse(R"({"out_shop_id": "1", "out_shop_name": "解放路店"})")},
        {"no cached user: no out shop", false, Row::object(), Row(), Row::parse(R"({"out_shop_id": "", "out_shop_name": ""})")},
        {"the route's out shop without a name wins over the user's", false, Row::parse(R"({"out_shop_id": "2"})"), defaultUser,
         Row::parse(R"({"out_shop_id": "2", "out_shop_name": ""})")},
        {"in shop and clerk from the route", true,
         Row::parse(R"({"in_shop_id": "2", "in_shop_name": "湖滨银泰店", "salesman_id": "2", "salesman_name": "吴佳"})"), defaultUser,
         Row::parse(R"({"out_shop_id": "1", "in_shop_id": "2", "in_shop_code": "", "in_shop_name": "湖滨银泰店", "salesman_id": "2"})")},
        {"a copied move-out keeps its parties", false,
         Row::parse(R"({"dataItem": {"id": "", "code": "", "out_shop_id": "2", "in_shop_id": "1", "salesman_id": "1",
            "remark": "返还", "bill_date": "2020-01-01"}})"), defaultUser,
         Row::parse(R"({"out_shop_id": "2", "in_shop_id": "1", "salesman_id": "1", "remark": "返还"})")},
        {"a copied move-in keeps no move-out reference", true,
         Row::parse(R"({"dataItem": {"id": "", "out_shop_id": "1", "in_shop_id": "2", "moveout_id": "1", "moveout_code": "DC0001"}})"),
         defaultUser, Row::parse(R"({"out_shop_id": "1", "in_shop_id": "2", "moveout_id": "", "moveout_code": ""})")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cached user is static and outlives the page, so both branches must set it. A
        // default-built Row is null and not an object, which turns into a reset; without it the
        // "no cached user" case would run with the user left by the case before.
        if (c.user.is_object())
            AppUtil::clientUserInfo = c.user;
        else
            AppUtil::clientUserInfo.reset();
        auto page = openPage(c.movein, c.args);
        // The defaults are read after the page has become editable, since opening returns before a
        // new bill is ready.
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        const Row &bill = page->state()->dataItem;
        for (auto it = c.expect.begin(); it != c.expect.end(); ++it)
            EXPECT_EQ(rowValue(bill, it.key()), it.value()) << it.key() << " " << bill.dump();
        // This holds for copies too: the copied move-out brings bill_date 2020-01-01 and must
        // still be dated today.
        EXPECT_EQ(rowText(bill, "bill_date").toStdString(), today());
        // A copy is a new bill as well, so no id may be carried over.
        EXPECT_TRUE(page->state()->id.isEmpty());
        EXPECT_EQ(page->title(), c.movein ? "店铺调入" : "店铺调出");
        // The result of this wait is ignored on purpose of the next line: if the keys do not come,
        // the comparison fails and prints the list it found.
        waitFor([&] { return !page->actionKeys().isEmpty(); });
        EXPECT_EQ(page->actionKeys(), (QStringList{"history", "cancel", "save"}));
    }
}

// Calls beforeSave directly, so nothing is posted. The table pins the order by giving bills with
// two faults and expecting the earlier text: both shops blank reports the out shop, and a missing
// reference with no lines reports the reference. The order is out shop, in shop, same shop,
// move-out reference, lines, quantities, clerk.
TEST_F(ShopMoveTest, ChecksBeforeSavingInOrderWithTheirTexts)
{
    // Goods are a map keyed by the goods id, with colour and size rows under detail, the shape
    // that setSelectedDatasMapData takes.
    const Row withGoods = Row::parse(R"({"7": {"id": "7", "code": "LY25001", "price": 94, "unit_price": 129,
        "detail": [{"color_id": "1", "size_id": "M", "quantity": 1}]}})");
    // The goods is present but its one row has quantity 0. That gets a different text from an
    // empty map: 货品明细不能为空 against 没有明细数据，不能保存.
    const Row zero = Row::parse(R"({"7": {"id": "7", "code": "LY25001", "price": 94,
        "detail": [{"color_id": "1", "size_id": "M", "quantity": 0}]}})");
    struct Case {
        const char *name;
        bool movein;
        Row bill;
        Row goods;
        const char *mustSalesman;
        const char *relateMode;
        const char *toast; // nullptr: the save may go on
    };
    // Leaving the clerk out here lets the same bill pass or fail on the option's content alone:
    // "TRUE" and "1" demand a clerk, "0" and "yes" do not.
    const Row both = Row::parse(R"({"out_shop_id": "1", "in_shop_id": "2"})");
    const Row bothWithClerk = Row::parse(R"({"out_shop_id": "1", "in_shop_id": "2", "salesman_id": "1"})");
    const Case cases[] = {
        {"no out shop, even with no in shop either", false, Row::parse(R"({"out_shop_id": " ", "in_shop_id": ""})"), withGoods, "0", "",
         "调出店铺不能为空"},
        {"no in shop", false, Row::parse(R"({"out_shop_id": "1", "in_shop_id": null})"), withGoods, "0", "", "调入店铺不能为空"},
        {"the same shop, blanks aside", false, Row::parse(R"({"out_shop_id": "1 ", "in_shop_id": " 1"})"), withGoods, "0", "",
         "调出店铺和调入店铺不能相同"},
        {"no lines", false, both, Row::object(), "0", "", "没有明细数据，不能保存"},
        {"only zero quantities", false, both, zero, "0", "", "货品明细不能为空"},
        {"clerk required by TRUE", false, both, withGoods, "TRUE", "", "营业员不能为空"},
        {"clerk required by 1", true, both, withGoods, "1", "", "营业员不能为空"},
        {"clerk given", false, bothWithClerk, withGoods, "true", "", nullptr},
        {"other content does not require a clerk", false, both, withGoods, "yes", "", nullptr},
        {"must reference a move-out, after the shops", true, both, Row::object(), "0", "must_relate_moveout", "必须引用调出单"},
        {"shops first on the move-in too", true, Row::parse(R"({"out_shop_id": "2", "in_shop_id": "2"})"), Row::object(), "0",
         "must_relate_moveout", "调出店铺和调入店铺不能相同"},
        {"may reference, need not", true, both, withGoods, "0", "relate_moveout", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both kinds' options get the case's value, so the row need not say which one applies. All
        // three are written on every round because the sandbox is shared by the cases and would
        // otherwise keep the last mode.
        sandbox().setOption("shop_moveout_must_salesman", c.mustSalesman);
        sandbox().setOption("shop_movein_must_salesman", c.mustSalesman);
        sandbox().setOption("shop_movein_relate_mode", c.relateMode);
        auto page = openPage(c.movein, Row::object());
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        // The move-in reads its relate mode after opening. Waiting for it keeps that read ahead of
        // clearRequests and lets the reference check work with this case's mode.
        if (c.movein) {
            ASSERT_TRUE(waitFor([&] { return movein(page.get())->moveout->relateMode == QString::fromUtf8(c.relateMode); }));
        }
        // Overwrites the listed keys and leaves the rest of the new bill's defaults. The table
        // therefore states shops explicitly even when blank: " " and null both have to count as no
        // shop, and "1 " equals " 1" once trimmed.
        for (auto it = c.bill.begin(); it != c.bill.end(); ++it)
            page->state()->dataItem[it.key()] = it.value();
        page->state()->goods.setSelectedDatasMapData(c.goods);
        // Toasts and requests from opening the page are dropped here, since the checks below
        // compare the complete toast list and look through the recorded option requests.
        overlay.clear();
        sandbox().clearRequests();
        const bool passed = runTask(page->state()->beforeSave(Row::object()));
        EXPECT_EQ(passed, c.toast == nullptr);
        if (c.toast) {
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
        } else {
            EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(",").toStdString();
        }
        // The option is asked only once the shops and lines passed.
        bool optionAsked = false;
        // Searches the request's text for the shared ending of the two option names, so one test
        // covers the move-out's and the move-in's option.
        for (const json &b : bodies("option_setting.get"))
            optionAsked = optionAsked || b.dump().find("_must_salesman") != std::string::npos;
        // Two outcomes reach the clerk check: a bill that passes, and one refused for its missing
        // clerk. For the other texts the checks must have stopped before the server was asked.
        EXPECT_EQ(optionAsked, c.toast == nullptr || QString::fromUtf8(c.toast) == QStringLiteral("营业员不能为空"));
        EXPECT_TRUE(sounds.plays().empty());
    }
}

// Drives a bill through its whole life by the buttons: scan, save as an add, reload, edit, save as
// a set. The expected data is written out in full for both kinds, so an added, dropped or
// reordered field shows up here.
TEST_F(ShopMoveTest, SaveBodiesAreExactAndTheSecondSaveIsASet)
{
    struct Case {
        const char *name;
        bool movein;
        const char *method;
        json data;
    };
    // The line that two scans of one barcode should give: a single colour and size row with
    // quantity 2, not two rows of 1. Unset discount and delivery date go out as null, while an
    // empty line remark goes out as "".
    const json detail = json::parse(R"([{"goods_id": "9", "price": 120, "unit_price": 239, "discount": null, "delivery_date": null,
        "remark": "", "detail": [{"color_id": "1", "size_id": "M", "quantity": 2}]}])");
    const Case cases[] = {
        {"move-out", false, "shop_moveout",
         json{{"out_shop_id", "1"}, {"in_shop_id", "2"}, {"salesman_id", nullptr}, {"bill_date", today()}, {"detail", detail},
              {"state", 0}, {"remark", "补货"}}},
        {"move-in", true, "shop_movein",
         json{{"out_shop_id", "1"}, {"in_shop_id", "2"}, {"moveout_id", nullptr}, {"salesman_id", nullptr}, {"bill_date", today()},
              {"detail", detail}, {"state", 0}, {"remark", "补货"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openPage(c.movein, Row::parse(R"({"in_shop_id": "2", "in_shop_name": "湖滨银泰店"})"));
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        // The second scan of the same code has to add to the first one's row. The total of 2 below
        // is also what the expected body's quantity rests on.
        runTask(page->state()->goods.submitBarcode(QStringLiteral("6900001")));
        runTask(page->state()->goods.submitBarcode(QStringLiteral("6900001")));
        ASSERT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "2");
        // The goods lookup carries both shops, the date, the kind and the bill.
        const auto lookups = bodies("goods.get_by_barcode");
        ASSERT_FALSE(lookups.empty());
        // keysOf keeps the order of the keys, so this checks their sequence as well as their
        // presence.
        EXPECT_EQ(keysOf(lookups[0]), (std::vector<std::string>{"price_type", "out_shop_id", "in_shop_id", "bill_date", "bill_id", "barcode"}))
            << lookups[0].dump();
        EXPECT_EQ(lookups[0]["price_type"], c.method);
        // The blanks around the remark must be gone in the posted data, where 补货 is expected.
        page->state()->dataItem["remark"] = "  补货 ";
        // Drops the lookups made by the scans, so the bodies read from here on come from the
        // saving and what follows it.
        sandbox().clearRequests();
        testsupport::spin(1100);
        // A double click posts once.
        QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
        // The button is fetched anew because the first click may already have changed the action
        // row, in which case there is no save button left to click.
        if (QAbstractButton *again = page->actionButton("save"))
            QTest::mouseClick(again, Qt::LeftButton);
        // All three conditions are needed: editing ended, the server's id arrived, and the reload
        // after the add is over. Checking earlier could find the bill without its code. A failure
        // prints the toasts, which usually name the check that refused.
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->id.isEmpty() && !page->state()->loading; }))
            << overlay.toasts().join(",").toStdString();
        const auto adds = bodies(std::string(c.method) + ".add");
        ASSERT_EQ(adds.size(), 1u);
        EXPECT_EQ(adds[0]["appkey"], "corvane");
        EXPECT_EQ(adds[0]["data"], c.data) << adds[0]["data"].dump();
        std::vector<std::string> names;
        // fields must name the same keys as data in the same order; for the move-in that puts
        // moveout_id between in_shop_id and salesman_id.
        for (const auto &f : adds[0]["fields"])
            names.push_back(f.get<std::string>());
        EXPECT_EQ(names, keysOf(c.data));
        EXPECT_EQ(keysOf(adds[0]["data"]), keysOf(c.data));
        // An add carries no id. The set further down is told apart by carrying the one the server
        // gave.
        EXPECT_FALSE(adds[0].contains("id"));
        // The saved state counts as the unchanged one, so the flag raised by scanning has to be
        // down again.
        EXPECT_FALSE(page->state()->dataChanged);
        EXPECT_FALSE(rowText(page->state()->dataItem, "code").isEmpty());
        // The saved bill was loaded again and is a draft.
        EXPECT_FALSE(bodies(std::string(c.method) + ".get").empty());
        // The edit button follows the reload with some delay. The click below needs a real widget,
        // so the test gives the action row time to catch up.
        waitFor([&] { return page->actionButton("edit") != nullptr; });
        testsupport::spin(1100);
        QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->actionButton("save") != nullptr; }));
        testsupport::spin(1100);
        QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
        // Nothing was changed after pressing edit, and the save still posts a set.
        ASSERT_TRUE(waitFor([&] { return !bodies(std::string(c.method) + ".set").empty(); }));
        const json set = bodies(std::string(c.method) + ".set")[0];
        EXPECT_EQ(set["id"], page->state()->id.toStdString());
        EXPECT_EQ(set["data"]["state"], 0);
        // Lets the save's reload finish while this round's page is still alive, before the next
        // case opens its own page on the same sandbox.
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
    }
}

// A refused add must leave the user where they were: still editing, no id, and the scanned line in
// place, so the entry can be corrected without scanning again.
TEST_F(ShopMoveTest, AFailedSaveKeepsEditingWithTheEnteredData)
{
    auto page = openPage(false, Row::parse(R"({"in_shop_id": "2", "in_shop_name": "湖滨银泰店"})"));
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    runTask(page->state()->goods.submitBarcode(QStringLiteral("6900001")));
    // The fault makes the server answer shop_moveout.add with an error code and text. The save
    // passes the local checks first and fails at the server.
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "调出店铺库存已结账";
    sandbox().setFault(sandbox::Server::Client, "shop_moveout.add", refused);
    testsupport::spin(1100);
    QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
    // The server's refusal comes as a dialog with its own text, unlike the checks before saving,
    // which show toasts.
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
    EXPECT_EQ(dialogs.calls().back().text, "调出店铺库存已结账");
    // Gives a late reload or change of mode time to happen, so the checks below do not pass merely
    // by being early.
    testsupport::spin(100);
    EXPECT_TRUE(page->state()->editable);
    EXPECT_TRUE(page->state()->id.isEmpty());
    EXPECT_EQ(page->state()->goods.lines().size(), 1);
}

// The window width decides the layout: 500 is narrow and 1000 wide. It changes what the pickers
// are asked for, not only how they look: the narrow shop pickers add pos to the filter, and the
// narrow clerk picker is tied to the out shop while the wide one is not.
TEST_F(ShopMoveTest, PartyPickersDifferByLayout)
{
    struct Case {
        const char *name;
        bool movein;
        int width;
        const char *key;
        const char *route;
        const char *filter;
        // Only the wide clerk picker is expected to open with 1; the other rows expect 0.
        int selectType;
    };
    const Case cases[] = {
        // A phone picks both shops among those that run a till.
        {"narrow out shop", false, 500, "out_shop_id", "/client_shop_list", R"({"state": 1, "pos": true})", 0},
        {"narrow in shop", false, 500, "in_shop_id", "/client_shop_list", R"({"state": 1, "pos": true})", 0},
        {"move-in: narrow out shop", true, 500, "out_shop_id", "/client_shop_list", R"({"state": 1, "pos": true})", 0},
        {"move-in: narrow in shop", true, 500, "in_shop_id", "/client_shop_list", R"({"state": 1, "pos": true})", 0},
        {"narrow clerk: the out shop's", false, 500, "salesman_id", "/client_salesman_list", R"({"state": 1, "shop_id": "1"})", 0},
        {"wide out shop", false, 1000, "out_shop_id", "/client_shop_list", R"({"state": 1})", 0},
        {"wide in shop", false, 1000, "in_shop_id", "/client_shop_list", R"({"state": 1})", 0},
        {"move-in: wide in shop", true, 1000, "in_shop_id", "/client_shop_list", R"({"state": 1})", 0},
        {"wide clerk: every one, pick and confirm", false, 1000, "salesman_id", "/client_salesman_list", R"({"state": 1})", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openPage(c.movein, Row::object(), c.width);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        // A disabled control (the view not yet caught up with editing) drops the click.
        ASSERT_TRUE(waitFor([&] {
            QWidget *control = page->headerControl(QString::fromLatin1(c.key));
            return control != nullptr && control->isVisible() && control->isEnabled();
        }));
        // Forgets the routes that opening the page may have recorded, so calls()[0] below is the
        // picker opened by the click.
        nav.clear();
        // The scripted pick carries a discount on purpose: it is the extra field that must not end
        // up in the bill.
        nav.scriptResult(Row::parse(R"({"id": "2", "name": "湖滨银泰店", "discount": 0.8})"));
        // A new bill may already be marked as changed. Clearing the flag here makes the last check
        // prove that the pick raised it.
        page->state()->dataChanged = false;
        ASSERT_NE(page->headerControl(QString::fromLatin1(c.key)), nullptr);
        QTest::mouseClick(page->headerControl(QString::fromLatin1(c.key)), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        // The route is recorded when the picker opens; its result is applied to the bill
        // afterwards, so the fields are read a little later.
        testsupport::spin(50);
        const auto &call = nav.calls()[0];
        EXPECT_EQ(call.route, c.route);
        // The whole filter is compared, so a wide picker that also sent pos, or a clerk picker
        // with a stray shop_id, would fail.
        EXPECT_EQ(call.args["filter"], Row::parse(c.filter));
        EXPECT_EQ(rowInt(call.args, "selectType"), c.selectType);
        EXPECT_EQ(rowText(page->state()->dataItem, c.key), "2");
        // Nothing but the id and the name is copied.
        EXPECT_TRUE(rowValue(page->state()->dataItem, "discount").is_null());
        EXPECT_TRUE(page->state()->dataChanged);
    }
}

// The same two-shop rule guards both ways of adding goods, the picker and the barcode. The case
// bills lay their shops over the new bill's defaults, so a key left out keeps its default.
TEST_F(ShopMoveTest, TheGoodsPickerWaitsForTwoShopsAndGetsTheKindsArguments)
{
    struct Case {
        const char *name;
        bool movein;
        Row bill;
        const char *toast;
    };
    const Case cases[] = {
        {"no in shop", false, Row::parse(R"({"out_shop_id": "1"})"), "调入店铺不能为空"},
        {"the same shop", true, Row::parse(R"({"out_shop_id": "1", "in_shop_id": "1"})"), "调出店铺和调入店铺不能相同"},
        {"move-out", false, Row::parse(R"({"out_shop_id": "1", "in_shop_id": "2", "discount": 0.9})"), nullptr},
        {"move-in", true, Row::parse(R"({"out_shop_id": "1", "in_shop_id": "2"})"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openPage(c.movein, Row::object());
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        for (auto it = c.bill.begin(); it != c.bill.end(); ++it)
            page->state()->dataItem[it.key()] = it.value();
        nav.clear();
        overlay.clear();
        // What the picker would return: goods 7 with one row of 2 pieces, in the map form keyed by
        // goods id. In the refused cases it is not used, because no route is opened.
        nav.scriptResult(Row::parse("{\"7\": " + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 2}])") + "}"));
        runTask(page->state()->selectAddGoods());
        if (c.toast) {
            EXPECT_TRUE(nav.calls().empty());
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
            // Nor does a barcode go to the server.
            sandbox().clearRequests();
            // A scan with the shops incomplete must stop before the lookup, as the lookup's
            // request is made of both shops.
            runTask(page->state()->goods.submitBarcode(QStringLiteral("6900001")));
            EXPECT_TRUE(sandbox().requests("goods.get_by_barcode").empty());
            continue;
        }
        ASSERT_EQ(nav.calls().size(), 1u);
        const Row &args = nav.calls()[0].args;
        EXPECT_EQ(nav.calls()[0].route, "/client_bill_select_goods");
        // Keys in the order the picker is handed them.
        Row expected = Row::parse(R"({"selectedDatasMap": {}, "priceField": "unit_price", "priceFields": ["retail_price", "unit_price"],
            "priceEditable": true})");
        // The discount comes from the bill: 0.9 for the move-out case and null for the move-in
        // case, whose bill has none. The key is present in both.
        expected["discount"] = rowValue(c.bill, "discount");
        // shopId is the sending shop for both kinds.
        expected["shopId"] = "1";
        // The move-in names both shops in addition to shopId. They are inserted at this place
        // because expected is built in the picker's key order.
        if (c.movein) {
            expected["outShopId"] = "1";
            expected["inShopId"] = "2";
        }
        expected["priceType"] = c.movein ? "shop_movein" : "shop_moveout";
        expected["showStock"] = false;
        expected["openType"] = 1;
        expected["inputStockType"] = -1;
        // An unsaved bill has no id yet, and the key is still sent, empty.
        expected["billId"] = "";
        EXPECT_EQ(args, expected) << args.dump();
        // The picked rows have been taken into the bill: 2 pieces, and the bill counts as changed.
        EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "2");
        EXPECT_TRUE(page->state()->dataChanged);
    }
}

// Replaces the entry panel by a handler that records its arguments and returns no result, as if
// the panel had been closed without confirming. What is checked is how the request and the panel's
// arguments are built from the bill.
TEST_F(ShopMoveTest, TheEntryPanelLooksTheGoodsUpWithTheBillsContext)
{
    GoodsEntryPanelArgs seen;
    int opened = 0;
    GoodsEntryPanel::install([&](GoodsEntryPanelArgs a) -> QCoro::Task<std::optional<Row>> {
        seen = a;
        ++opened;
        co_return std::nullopt;
    });
    auto page = openPage(false, Row::parse(R"({"id": "2"})"));
    ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
    // Viewing: the panel does not open.
    runTask(page->state()->goods.changeDetailData(QStringLiteral("7")));
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(sandbox().requests("goods.get").empty());
    // Editing is switched on directly in the state, since this test does not concern the edit
    // button.
    page->state()->setEditable(true);
    page->state()->dataItem["discount"] = 0.85;
    // The blanks around the id are trimmed before use: the request below carries "7".
    runTask(page->state()->goods.changeDetailData(QStringLiteral(" 7 ")));
    ASSERT_EQ(opened, 1);
    const auto gets = bodies("goods.get");
    // One read serves the opening of the panel, as the handler does not ask for another.
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0]["id"], "7");
    // The lookup's context comes from the saved bill 2: its two shops, its own date and its id.
    // The date is the bill's, not today's.
    EXPECT_EQ(gets[0]["extra"], json::parse(R"({"out_shop_id": "1", "in_shop_id": "2", "bill_date": "2026-12-04",
        "price_type": "shop_moveout", "bill_id": "2"})"));
    EXPECT_EQ(seen.priceField, "unit_price");
    EXPECT_EQ(seen.priceFields, (QStringList{"retail_price", "unit_price"}));
    EXPECT_EQ(seen.inputStockType, -1);
    EXPECT_EQ(seen.shopId, "1");
    // The discount set on the bill above reaches the panel.
    EXPECT_EQ(seen.discount, 0.85);
    EXPECT_FALSE(seen.showDeliveryDate);
    EXPECT_FALSE(seen.mustPositive);
    // The goods keeps its entered rows when its record comes in.
    EXPECT_EQ(rowValue(seen.goodsItem, "detail").size(), 1u);
    // The record read from the server has to be combined with the bill's line, not replace it;
    // otherwise the quantity 1 held by the bill would be lost on opening the panel.
    EXPECT_EQ(rowInt(rowValue(seen.goodsItem, "detail")[0], "quantity"), 1);
    // Takes the handler out again. It refers to seen and opened by reference, and those end with
    // this test while the installed handler would remain.
    GoodsEntryPanel::install({});
}

// A line whose goods cannot be read (the record is gone, the server is down) still opens in its
// panel with what the bill holds, after the failure was shown, on both transfers; the panel's
// title reads it again, and fails again.
TEST_F(ShopMoveTest, AFailedGoodsReadIsShownAndThePanelOpensWithTheLine)
{
    // quantity is what the sandbox's bill holds for goods 7: 1 on move-out 2 and 4 on move-in 1.
    // The differing numbers show that the panel got the right bill's line.
    struct Case {
        bool movein;
        const char *id;
        int quantity;
    } cases[] = {{false, "2", 1}, {true, "1", 4}};
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "货品已停用";
    // The fault stays in force for both cases, so the first read and the repeated one both fail.
    sandbox().setFault(sandbox::Server::Client, "goods.get", down);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.movein ? "movein" : "moveout");
        testsupport::RecordingEntryPanel panel;
        Row args = Row::object();
        args["id"] = c.id;
        auto page = openPage(c.movein, args);
        ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
        // Other tests let time pass before clicking; resetting the debounce does that job here
        // without the wait.
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && !page->state()->loading; }));
        overlay.clear();
        sandbox().clearRequests();
        runTask(page->state()->goods.changeDetailData(QStringLiteral("7")));
        // Two requests are expected: the one for opening the panel and the one made by reading
        // again from its title.
        EXPECT_EQ(sandbox().requests("goods.get").size(), 2u);
        EXPECT_TRUE(overlay.toasts().join('|').contains(QStringLiteral("货品已停用"))) << overlay.toasts().join('|').toStdString();
        ASSERT_EQ(panel.opened, 1);
        ASSERT_TRUE(panel.shown.has_value());
        // The repeated read failed too, so it must hand the panel nothing rather than an empty
        // goods.
        EXPECT_FALSE(panel.reloaded.has_value());
        EXPECT_EQ(rowText(panel.shown->goodsItem, "id"), "7");
        // With no record from the server, id and detail can only come from the bill's own line.
        ASSERT_EQ(rowValue(panel.shown->goodsItem, "detail").size(), 1u);
        EXPECT_EQ(rowInt(rowValue(panel.shown->goodsItem, "detail")[0], "quantity"), c.quantity);
        EXPECT_EQ(panel.shown->priceField, "unit_price");
    }
    sandbox().clearFaults();
}

// The bills are passed as functions that open their page, each with its kind, id and code, so the
// shared check decides when a page is opened.
TEST_F(ShopMoveTest, AuditAndDeleteOfADraftThenAnAuditedBillOffersNeither)
{
    // The move-out draft audited, the move-in draft deleted.
    checkAuditThenDelete({[this] { return openPage(false, Row::parse(R"({"id": "2"})")); }, "shop_moveout", "2", "DC0002"}, [] {},
                         {[this] { return openPage(true, Row::parse(R"({"id": "1"})")); }, "shop_movein", "1", "DR0001"});
}

// First the two texts, which need just a dataItem and no page, then the rule that stops a draft
// from printing. The share title names the shop, while the task name uses its id.
TEST_F(ShopMoveTest, PrintTextsAndTheAuditRuleOfPrinting)
{
    struct Case {
        const char *name;
        Row bill;
        const char *share;
        const char *task;
    };
    // The two texts treat gaps differently. The share title keeps its separators, giving
    // 店铺调出/DC0009//, while the task name drops the missing parts with their dashes, giving 店铺调出.
    // The id " 1 " is trimmed to 1 in the task name.
    const Case cases[] = {
        {"full", Row::parse(R"({"code": "DC0001", "out_shop_id": " 1 ", "out_shop_name": "解放路店", "bill_date": "2026-12-03"})"),
         "店铺调出/DC0001/解放路店/2026-12-03", "店铺调出-1-2026-12-03"},
        {"no shop, no date", Row::parse(R"({"code": "DC0009"})"), "店铺调出/DC0009//", "店铺调出"},
    };
    ShopMoveoutDetailPageState state;
    for (const Case &c : cases) {
        state.dataItem = c.bill;
        EXPECT_EQ(state.shareTitle(), QString::fromUtf8(c.share)) << c.name;
        EXPECT_EQ(state.printTaskName(), QString::fromUtf8(c.task)) << c.name;
    }
    // The move-in also uses the out shop in both texts; the in shop does not appear.
    ShopMoveinDetailPageState in;
    in.dataItem = Row::parse(R"({"code": "DR1", "out_shop_id": "2", "out_shop_name": "湖滨银泰店", "bill_date": "2026-12-05"})");
    EXPECT_EQ(in.shareTitle(), "店铺调入/DR1/湖滨银泰店/2026-12-05");
    EXPECT_EQ(in.printTaskName(), "店铺调入-2-2026-12-05");

    // A draft is not printed while "print_must_audit" is on.
    sandbox().setOption("print_must_audit", "1");
    auto page = openPage(false, Row::parse(R"({"id": "2"})"));
    ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
    overlay.clear();
    testsupport::spin(1100);
    runTask(page->state()->print.printBill(Row::object()));
    EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("请先审核单据后再打印"))) << overlay.toasts().join(",").toStdString();
    // The refusal has to come before the print data is asked for.
    EXPECT_TRUE(sandbox().requests("shop_moveout.print_data").empty());
}

// Each width is tried on a new bill, which starts in editing, and on a saved one that is viewed
// first and then edited.
TEST_F(ShopMoveTest, TheBarcodeBarShowsWhileEditingWhenNarrowAndOnRequestWhenWide)
{
    struct Case {
        const char *name;
        int width;
        bool shownAtOnce;
    };
    for (const Case &c : {Case{"narrow", 500, true}, Case{"wide", 1000, false}}) {
        SCOPED_TRACE(c.name);
        auto page = openPage(false, Row::object(), c.width);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        // Time for the bar to appear late, without which the wide case could pass too early.
        testsupport::spin(100);
        EXPECT_EQ(page->barcodeBar()->isVisible(), c.shownAtOnce);
        if (!c.shownAtOnce) {
            ASSERT_NE(page->toolButton("barcode"), nullptr);
            QTest::mouseClick(page->toolButton("barcode"), Qt::LeftButton);
            EXPECT_TRUE(waitFor([&] { return page->barcodeBar()->isVisible(); }));
        }
        // A viewed bill has none; editing it brings it on a narrow window.
        testsupport::spin(1100);
        auto viewed = openPage(false, Row::parse(R"({"id": "2"})"), c.width);
        ASSERT_TRUE(waitFor([&] { return ready(viewed.get()) && viewed->actionButton("edit") != nullptr; }));
        testsupport::spin(50);
        EXPECT_FALSE(viewed->barcodeBar()->isVisible());
        QTest::mouseClick(viewed->actionButton("edit"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return viewed->state()->editable; }));
        testsupport::spin(100);
        // The wide page expects no bar here, although the first page's was just brought up by its
        // button: the request holds for that page and does not carry over to another.
        EXPECT_EQ(viewed->barcodeBar()->isVisible(), c.shownAtOnce);
    }
}

TEST_F(ShopMoveTest, BothKindsPrintWithTheDemosReceiptSetting)
{
    // The narrow print row sends no extras, the wide strip the bill's own prices.
    std::set<std::string> settingsRead;
    // extra is the JSON expected in the print request: an empty object for the narrow layout,
    // useUnitPrice false for the wide one.
    struct Case {
        bool movein;
        int width;
        const char *extra;
    };
    for (const Case &c : {Case{false, 500, "{}"}, Case{true, 500, "{}"}, Case{false, 1000, R"({"useUnitPrice": false})"},
                          Case{true, 1000, R"({"useUnitPrice": false})"}}) {
        const std::string kind = c.movein ? "shop_movein" : "shop_moveout";
        SCOPED_TRACE(kind + " " + std::to_string(c.width));
        auto page = openPage(c.movein, Row::parse(R"({"id": "1"})"), c.width);
        ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
        testsupport::spin(50);
        // Clears what opening the bill sent, so the single print_data request counted below
        // belongs to the print action.
        sandbox().clearRequests();
        overlay.clear();
        testsupport::spin(1100);
        // As 打印小票 runs it: the page's action with the layout's extras.
        EXPECT_TRUE(runTask(page->state()->runAction(QStringLiteral("print"))));
        const auto printed = bodies(kind + ".print_data");
        ASSERT_EQ(printed.size(), 1u) << overlay.toasts().join(",").toStdString();
        EXPECT_EQ(printed[0]["app_id"], kind);
        EXPECT_EQ(printed[0]["id"], "1");
        EXPECT_EQ(printed[0]["mode"], 1);
        EXPECT_EQ(printed[0]["extra"], json::parse(c.extra));
        // Gathers the setting ids over all four rounds. A set is used because neither the order
        // nor repeated reads matter, and the comparison comes after the loop.
        for (const auto &r : sandbox().requests("print_setting.get"))
            settingsRead.insert(r.jsonBody()["id"].get<std::string>());
    }
    // The settings printed with are the demo's own for the two kinds.
    EXPECT_EQ(settingsRead, (std::set<std::string>{"shop_movein", "shop_moveout"}));
}

// Two behaviours are checked on one page in turn: cancelling throws away what was entered, and a
// double click on audit takes effect once. The second part relies on the first having returned the
// page to viewing with its audit button.
TEST_F(ShopMoveTest, TheFrameworksMendsHoldForTheTransfers)
{
    auto page = openPage(false, Row::parse(R"({"id": "2"})"));
    ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
    // Goods entered while editing are gone after 取消 reloads the bill.
    testsupport::spin(1100);
    QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    runTask(page->state()->goods.submitBarcode(QStringLiteral("6900001")));
    // Bill 2 holds one line, goods 7. The scan adds goods 9 as the second, which is the line that
    // has to vanish.
    ASSERT_EQ(page->state()->goods.lines().size(), 2);
    testsupport::spin(1100);
    QTest::mouseClick(page->actionButton("cancel"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading && page->actionButton("audit") != nullptr; }));
    EXPECT_EQ(page->state()->goods.lines().size(), 1);
    EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "1");
    // The size alone would not tell which line was left, so goods 9 is looked up: no entry means
    // nullptr.
    EXPECT_EQ(page->state()->goods.lines().entry(QStringLiteral("9")), nullptr);

    // A double click on 审核 asks and posts once.
    sandbox().clearRequests();
    dialogs.clear();
    // Auditing asks for confirmation first; this is the answer given to that dialog.
    dialogs.script(DialogAnswer::okay());
    testsupport::spin(1100);
    // The first click may lead to the action row being rebuilt and the button deleted. QPointer
    // then turns null and the second click is left out instead of reaching a dead widget.
    QPointer<QAbstractButton> audit = page->actionButton("audit");
    QTest::mouseClick(audit, Qt::LeftButton);
    if (audit)
        QTest::mouseClick(audit, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return rowInt(page->state()->dataItem, "state") == 1 && !page->state()->loading; }));
    // Leaves room for a second post or dialog to turn up before they are counted as exactly one.
    testsupport::spin(200);
    EXPECT_EQ(bodies("shop_moveout.state").size(), 1u);
    EXPECT_EQ(dialogs.calls().size(), 1u);
}

// A saved move-out opened wide shows its sizes across; a goods first read by its barcode while it
// is edited is fetched once with the lookup's context, so the grid places the pieces under their
// size instead of refusing the goods as a size mismatch.
TEST_F(ShopMoveTest, BarcodeGoodsTakeTheirPlaceInTheSizesAcrossGrid)
{
    // The record gives the size group's order as S, M, L, from which the grid's columns are
    // numbered. The scanned pieces are size M, so they belong in the second column.
    sandbox().setConfig("goods.get", json::parse(R"({"id": "9", "code": "LY25009", "name": "连帽卫衣", "price": 120, "unit_price": 239,
        "size_count": 3, "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"},
        {"id": "L", "group_id": "G1"}], "colors": [{"id": "1", "name": "黑色"}]})"));
    auto page = openPage(false, Row::parse(R"({"id": "2"})"), 1400);
    ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
    // The sizes-across view must be on before the scans, as the placement under a size is what is
    // tested.
    ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
    page->state()->setEditable(true);
    overlay.clear();
    sandbox().clearRequests();
    // Scans the same goods twice: the first needs the record, the second has to make do with the
    // one already read. An absent result counts as a failure here.
    ASSERT_TRUE(runTask(page->state()->goods.inputByBarcode(QStringLiteral("6900001"))).value_or(false));
    ASSERT_TRUE(runTask(page->state()->goods.inputByBarcode(QStringLiteral("6900001"))).value_or(false));
    const auto gets = bodies("goods.get");
    ASSERT_EQ(gets.size(), 1u) << "once per goods";
    EXPECT_EQ(gets[0]["id"], "9");
    // These are the same context keys as in the entry panel's lookup, in the same order.
    EXPECT_EQ(keysOf(gets[0]["extra"]), (std::vector<std::string>{"out_shop_id", "in_shop_id", "bill_date", "price_type", "bill_id"}));
    EXPECT_EQ(gets[0]["extra"]["bill_id"], "2");
    // Rebuilds the page at once, so the grid's rows read below include both scans.
    page->rebuildNow();
    ASSERT_TRUE(page->goodsGrid()->showsSizeColumns());
    const Rows &shown = page->goodsGrid()->rows();
    const auto hoodie = std::find_if(shown.begin(), shown.end(), [](const Row &r) { return rowText(r, "goods_id") == "9"; });
    ASSERT_NE(hoodie, shown.end());
    EXPECT_EQ(rowInt(*hoodie, "quantity"), 2);
    // Sizes sit in numbered columns starting at 1, so S, M and L are -size-1- to -size-3-. Both
    // pieces are M, hence 2 here and 2 in the row's total.
    EXPECT_EQ(rowInt(*hoodie, "-size-2-"), 2) << "M is the second size of the group";
    // 不一致 is the wording of the size mismatch refusal; its absence shows that the goods was
    // accepted, not merely listed.
    for (const QString &t : overlay.toasts())
        EXPECT_FALSE(t.contains(QStringLiteral("不一致"))) << t.toStdString();
}

// Covers two places where a label leads to its field: the bill's header form and a text field
// built by FormUtil. The first part also types, to prove where the keys arrive.
TEST_F(ShopMoveTest, AClickOnAFieldsLabelPutsTheCursorInThatField)
{
    // The narrow move-out starts with the cursor in its barcode bar; 备注's label takes it to 备注,
    // so what is typed next goes there and not into the bar.
    auto page = openPage(false, Row::object(), 500);
    // Qt gives keyboard focus within the active window, so without this focusWidget() would not
    // report the clicked field.
    QApplication::setActiveWindow(page.get());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->barcodeBar()->isVisible(); }));
    auto *form = qobject_cast<BillHeaderForm *>(page->headerForm());
    ASSERT_NE(form, nullptr);
    QLabel *label = form->label(QStringLiteral("remark"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "备注");
    // Puts the cursor into the bar explicitly, so the move to 备注 is caused by the click and not by
    // the starting state.
    page->barcodeInput()->setFocus();
    QTest::mouseClick(label, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == form->control(QStringLiteral("remark")); }));
    // The keys go to whichever widget has the focus, not to the remark field by name. Had the
    // click not moved it, the text would land in the bar and the next checks would fail.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("urgent"));
    EXPECT_EQ(form->textField(QStringLiteral("remark"))->text(), "urgent");
    EXPECT_TRUE(page->barcodeInput()->text().isEmpty());
    // Typing reaches the bill's data directly, with no need to leave the field.
    EXPECT_EQ(rowText(page->state()->dataItem, "remark"), "urgent");

    // The same for a form's text field anywhere: its label above it.
    FormFieldModel model;
    model.labelText = QStringLiteral("备注");
    // Declared before host, so it is destroyed after the host and its field, which hold a pointer
    // to it through the model.
    TextEditingController controller;
    model.controller = &controller;
    QWidget host;
    auto *field = static_cast<FormTextField *>(FormUtil::formWidget(model, nullptr, &host));
    auto *column = new QVBoxLayout(&host);
    // A second field that takes the focus first, so the label's click has something to move it
    // away from.
    auto *other = new QLineEdit(&host);
    column->addWidget(other);
    column->addWidget(field);
    host.resize(400, 200);
    host.show();
    QApplication::setActiveWindow(&host);
    other->setFocus();
    QTest::mouseClick(field->label(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == field->lineEdit(); }));
}
