// The shop receipt's editor against the sandbox: the kind's row, new-bill defaults and copies,
// the checks before saving in their order, the exact save bodies, the parties' pickers by layout,
// the barcode lookups, audit, delete and the print texts.
#include "shop_receive_fixture.h"

#include "mixins/bill_kind.h"

using testsupport::runTask;

TEST(ShopReceiveKindTest, TheKindsRowSavesItsFieldsInOrderAndCopiesDropTheLinks)
{
    const BillKind &k = BillKinds::get(QStringLiteral("shop_receive"));
    EXPECT_EQ(k.title, "店铺收货");
    EXPECT_EQ(k.permAppId(), "app_shop_receive");
    EXPECT_EQ(k.family, BillFamily::Goods);
    EXPECT_EQ(k.saveFieldNames(), (QStringList{"warehouse_id", "shop_id", "bill_date", "outbound_id", "salesman_id", "order_id",
                                               "detail", "state", "remark"}));
    EXPECT_EQ(k.copyClearKeys, (QStringList{"outbound_id", "outbound_code", "order_id", "order_code"}));
    EXPECT_EQ(k.priceField, "retail_price");
    EXPECT_EQ(k.priceFields, (QStringList{"retail_price", "unit_price"}));
    EXPECT_FALSE(k.checksStock);
    EXPECT_TRUE(k.barcodeBarOnRequest);
    EXPECT_TRUE(k.offersCameraScan);
    EXPECT_TRUE(k.goodsCardsWhenNarrow);
    EXPECT_TRUE(k.wideToolBlock);
    EXPECT_EQ(k.sizesAcrossOnOpen, SizesAcrossOnOpen::SavedBill);
    EXPECT_EQ(k.option("relate_mode"), "shop_receive_relate_mode");
}

TEST_F(ShopReceiveTest, NewBillDefaultsFromTheRouteOrTheUser)
{
    struct Case {
        const char *name;
        Row args;
        Row expect;
        std::vector<const char *> absent;
    };
    const Case cases[] = {
        {"no arguments: the user's warehouse and shop, no shop code", Row::object(),
         Row::parse(R"({"warehouse_id": "1", "warehouse_name": "总仓", "shop_id": "1", "shop_name": "解放路店"})"), {"shop_code", "salesman_id"}},
        {"an empty warehouse argument keeps the warehouse empty", Row::parse(R"({"warehouse_id": ""})"),
         Row::parse(R"({"warehouse_id": "", "warehouse_name": "", "shop_id": "1"})"), {}},
        {"shop and clerk from the route", Row::parse(R"({"shop_id": "2", "shop_code": "MD02", "shop_name": "湖滨银泰店",
            "salesman_id": "2", "salesman_name": "吴佳"})"),
         Row::parse(R"({"warehouse_id": "1", "shop_id": "2", "shop_code": "MD02", "shop_name": "湖滨银泰店", "salesman_id": "2",
            "salesman_name": "吴佳"})"), {}},
        {"a copy keeps its parties and drops its outbound bill and order", Row::parse(R"({"dataItem": {"id": "", "code": "",
            "shop_id": "2", "shop_name": "湖滨银泰店", "warehouse_id": "2", "salesman_id": "1", "remark": "返还",
            "bill_date": "2020-01-01", "outbound_id": "11", "outbound_code": "XS0011", "order_id": "5", "order_code": "DH0005"}})"),
         Row::parse(R"({"shop_id": "2", "warehouse_id": "2", "salesman_id": "1", "remark": "返还", "outbound_id": "",
            "outbound_code": "", "order_id": "", "order_code": ""})"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openPage(c.args);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        const Row &bill = page->state()->dataItem;
        for (auto it = c.expect.begin(); it != c.expect.end(); ++it)
            EXPECT_EQ(rowValue(bill, it.key()), it.value()) << it.key() << " " << bill.dump();
        for (const char *key : c.absent)
            EXPECT_FALSE(bill.contains(key)) << key;
        EXPECT_EQ(rowText(bill, "bill_date").toStdString(), today());
        EXPECT_TRUE(page->state()->id.isEmpty());
        EXPECT_EQ(page->title(), "店铺收货");
        EXPECT_TRUE(waitFor([&] { return page->actionKeys() == (QStringList{"history", "cancel", "save"}); }))
            << page->actionKeys().join(",").toStdString();
    }
}

TEST_F(ShopReceiveTest, ASavedBillLoadsWithItsLines)
{
    auto page = openPage(Row::parse(R"({"id": "1"})"));
    ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
    EXPECT_EQ(bodies("shop_receive.get")[0], json::parse(R"({"id": "1"})"));
    EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "4");
    EXPECT_FALSE(page->state()->editable);
    EXPECT_EQ(rowText(page->state()->dataItem, "outbound_code"), "XS0011");
    // Shown, not edited: the source is not read.
    EXPECT_TRUE(bodies("sale_outbound.get").empty());
    // The app bar offers copy and new; the strip the draft's actions.
    EXPECT_NE(page->actionButton("delete"), nullptr);
    EXPECT_NE(page->actionButton("audit"), nullptr);
}

TEST_F(ShopReceiveTest, ChecksBeforeSavingInOrderWithTheirTexts)
{
    const Row withGoods = Row::parse(R"({"7": {"id": "7", "code": "LY25001", "price": 94, "unit_price": 129,
        "detail": [{"color_id": "1", "size_id": "M", "quantity": 1}]}})");
    const Row zero = Row::parse(R"({"7": {"id": "7", "code": "LY25001", "price": 94,
        "detail": [{"color_id": "1", "size_id": "M", "quantity": 0}]}})");
    const Row both = Row::parse(R"({"warehouse_id": "1", "shop_id": "1"})");
    const Row bothWithClerk = Row::parse(R"({"warehouse_id": "1", "shop_id": "1", "salesman_id": "1"})");
    struct Case {
        const char *name;
        Row bill;
        Row goods;
        const char *mustSalesman;
        const char *relateMode;
        const char *toast; // nullptr: the save may go on
        bool errorSound;
    };
    const Case cases[] = {
        {"must reference, before the warehouse", Row::parse(R"({"warehouse_id": "", "shop_id": ""})"), Row::object(), "0",
         "must_relate_outbound", "必须引用出货单", false},
        {"no warehouse, before the shop", Row::parse(R"({"warehouse_id": "", "shop_id": ""})"), withGoods, "0", "", "仓库不能为空", false},
        {"no shop", Row::parse(R"({"warehouse_id": "1", "shop_id": null})"), withGoods, "0", "relate_outbound", "店铺不能为空", false},
        {"no lines", both, Row::object(), "0", "", "没有明细数据，不能保存", false},
        {"only zero quantities", both, zero, "0", "", "货品明细不能为空", true},
        {"clerk required by TRUE", both, withGoods, "TRUE", "", "营业员不能为空", true},
        {"clerk given", bothWithClerk, withGoods, "1", "", nullptr, false},
        {"other content does not require a clerk", both, withGoods, "yes", "", nullptr, false},
        {"may reference, need not", both, withGoods, "0", "relate_outbound", nullptr, false},
        {"another mode never asks for a source", both, withGoods, "0", "none", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setOption("shop_receive_must_salesman", c.mustSalesman);
        sandbox().setOption("shop_receive_relate_mode", c.relateMode);
        auto page = openPage(Row::object());
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && receive(page.get())->outbound->relateModeRead; }));
        EXPECT_EQ(receive(page.get())->outbound->relateMode, QString::fromUtf8(c.relateMode));
        for (auto it = c.bill.begin(); it != c.bill.end(); ++it)
            page->state()->dataItem[it.key()] = it.value();
        page->state()->goods.setSelectedDatasMapData(c.goods);
        overlay.clear();
        const int soundsBefore = sounds.count(Sounds::Sound::Error);
        sandbox().clearRequests();
        const bool passed = runTask(page->state()->beforeSave(Row::object()));
        EXPECT_EQ(passed, c.toast == nullptr);
        if (c.toast) {
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
        } else {
            EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(",").toStdString();
        }
        EXPECT_EQ(sounds.count(Sounds::Sound::Error) - soundsBefore, c.errorSound ? 1 : 0);
        // The clerk option is read only once the parties and lines passed.
        bool optionAsked = false;
        for (const json &b : bodies("option_setting.get"))
            optionAsked = optionAsked || b.dump().find("shop_receive_must_salesman") != std::string::npos;
        const bool reachesClerk = c.toast == nullptr || std::string(c.toast) == "营业员不能为空";
        EXPECT_EQ(optionAsked, reachesClerk);
    }
}

TEST_F(ShopReceiveTest, SaveBodiesAreExactAndTheSecondSaveIsASet)
{
    auto page = openPage(Row::parse(R"({"salesman_id": "1", "salesman_name": "周一鸣"})"));
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && receive(page.get())->outbound->relateModeRead; }));
    page->state()->dataItem["remark"] = "  到店验收  ";
    page->state()->goods.setSelectedDatasMapData(Row::parse(R"({"7": {"id": "7", "code": "LY25001", "price": 94, "unit_price": 129,
        "remark": " 包装破损 ", "detail": [{"color_id": "1", "size_id": "M", "quantity": 2}, {"color_id": "1", "size_id": "L", "quantity": 0}]}})"));
    testsupport::spin(1100);
    QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !page->state()->id.isEmpty() && !page->state()->editable && !page->state()->loading; }));
    const auto adds = bodies("shop_receive.add");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(keysOf(adds[0]), (std::vector<std::string>{"appkey", "fields", "data"}));
    EXPECT_EQ(adds[0]["fields"], json::parse(R"(["warehouse_id", "shop_id", "bill_date", "outbound_id", "salesman_id", "order_id",
        "detail", "state", "remark"])"));
    const json &data = adds[0]["data"];
    EXPECT_EQ(keysOf(data), (std::vector<std::string>{"warehouse_id", "shop_id", "bill_date", "outbound_id", "salesman_id", "order_id",
                                                      "detail", "state", "remark"}));
    EXPECT_EQ(data["warehouse_id"], "1");
    EXPECT_EQ(data["shop_id"], "1");
    EXPECT_EQ(data["bill_date"], today());
    // Keys the new bill never had go as null.
    EXPECT_TRUE(data["outbound_id"].is_null());
    EXPECT_TRUE(data["order_id"].is_null());
    EXPECT_EQ(data["salesman_id"], "1");
    EXPECT_EQ(data["state"], 0);
    EXPECT_EQ(data["remark"], "到店验收");
    ASSERT_EQ(data["detail"].size(), 1u);
    EXPECT_EQ(data["detail"][0]["goods_id"], "7");
    EXPECT_EQ(data["detail"][0]["remark"], " 包装破损 ");
    EXPECT_EQ(data["detail"][0]["detail"], json::parse(R"([{"color_id": "1", "size_id": "M", "quantity": 2}])"));

    // Edited and saved again: a set with the id.
    ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
    testsupport::spin(1100);
    QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    testsupport::spin(1100);
    QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !bodies("shop_receive.set").empty(); }));
    const json set = bodies("shop_receive.set")[0];
    EXPECT_EQ(keysOf(set), (std::vector<std::string>{"appkey", "fields", "data", "id"}));
    EXPECT_EQ(set["id"], page->state()->id.toStdString());
    EXPECT_EQ(bodies("shop_receive.add").size(), 1u);
}

TEST_F(ShopReceiveTest, PartyPickersDifferByLayout)
{
    struct Case {
        const char *name;
        int width;
        const char *key;
        const char *route;
        const char *filter;
        int selectType;
        bool copiesDiscount;
    };
    const Case cases[] = {
        {"narrow shop: with a till", 500, "shop_id", "/client_shop_list", R"({"state": 1, "pos": true})", 0, true},
        {"narrow warehouse", 500, "warehouse_id", "/warehouse_list", R"({"state": 1})", 0, false},
        {"narrow clerk: the bill's shop's", 500, "salesman_id", "/client_salesman_list", R"({"state": 1, "shop_id": "1"})", 0, false},
        {"wide shop: every enabled one", 1000, "shop_id", "/client_shop_list", R"({"state": 1})", 0, true},
        {"wide warehouse", 1000, "warehouse_id", "/warehouse_list", R"({"state": 1})", 0, false},
        {"wide clerk: every one, pick and confirm", 1000, "salesman_id", "/client_salesman_list", R"({"state": 1})", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openPage(Row::object(), c.width);
        // The control as a person finds it: shown and, once the view has caught up with editing,
        // enabled (a disabled button drops the click).
        ASSERT_TRUE(waitFor([&] {
            QWidget *control = page->headerControl(QString::fromLatin1(c.key));
            return page->state()->editable && receive(page.get())->outbound->relateModeRead && control != nullptr
                && control->isVisible() && control->isEnabled();
        }));
        nav.clear();
        nav.scriptResult(Row::parse(R"({"id": "2", "name": "湖滨银泰店", "discount": 0.8})"));
        page->state()->dataChanged = false;
        QTest::mouseClick(page->headerControl(QString::fromLatin1(c.key)), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty() && rowText(page->state()->dataItem, c.key) == "2"; }));
        const auto &call = nav.calls()[0];
        EXPECT_EQ(call.route, c.route);
        EXPECT_EQ(call.args["filter"], Row::parse(c.filter));
        EXPECT_EQ(rowInt(call.args, "selectType"), c.selectType);
        EXPECT_EQ(rowValue(page->state()->dataItem, "discount").is_number(), c.copiesDiscount);
        EXPECT_TRUE(page->state()->dataChanged);
    }
}

TEST_F(ShopReceiveTest, GoodsWaitForTheShopAndTheLookupsCarryTheBillsContext)
{
    auto page = openPage(Row::parse(R"({"shop_id": ""})"));
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    overlay.clear();
    nav.clear();
    runTask(page->state()->selectAddGoods());
    EXPECT_EQ(overlay.toasts(), QStringList{QStringLiteral("选择店铺后才能录入货品")});
    EXPECT_TRUE(nav.calls().empty());

    page->state()->dataItem["shop_id"] = "1";
    page->state()->dataItem["discount"] = 0.9;
    nav.scriptResult(Row::object());
    runTask(page->state()->selectAddGoods());
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_bill_select_goods");
    const Row &args = nav.calls()[0].args;
    EXPECT_EQ(rowText(args, "priceField"), "retail_price");
    EXPECT_EQ(rowValue(args, "priceFields"), Row::parse(R"(["retail_price", "unit_price"])"));
    EXPECT_EQ(rowValue(args, "discount"), Row(0.9));
    EXPECT_EQ(rowText(args, "shopId"), "1");
    EXPECT_EQ(rowText(args, "warehouseId"), "1");
    EXPECT_EQ(rowText(args, "priceType"), "shop_receive");
    EXPECT_FALSE(rowBool(args, "showStock"));
    EXPECT_EQ(rowInt(args, "inputStockType"), -1);

    // The barcode lookups: the camera's adds the shop as customer_id.
    struct Case {
        const char *name;
        bool camera;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"typed", false, {"price_type", "shop_id", "bill_date", "bill_id"}},
        {"camera", true, {"price_type", "customer_id", "shop_id", "bill_date", "bill_id"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Row f = c.camera ? page->state()->cameraExtraFilter() : page->state()->inputExtraFilter();
        EXPECT_EQ(keysOf(f), c.keys);
        EXPECT_EQ(rowText(f, "price_type"), "shop_receive");
        EXPECT_EQ(rowText(f, "shop_id"), "1");
        if (c.camera) {
            EXPECT_EQ(rowText(f, "customer_id"), "1");
        }
    }
    // A typed code goes to the server with the bill's context.
    sandbox().clearRequests();
    runTask(page->state()->goods.submitBarcode(QStringLiteral("6900001")));
    ASSERT_FALSE(bodies("goods.get_by_barcode").empty());
    const json body = bodies("goods.get_by_barcode")[0];
    EXPECT_EQ(body["barcode"], "6900001");
    EXPECT_EQ(body["price_type"], "shop_receive");
    EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "1");
}

TEST_F(ShopReceiveTest, AuditAndDeleteOfADraftThenAnAuditedBillOffersNeither)
{
    // The same draft, stored again as it was, is the one deleted.
    const AuditedOrDeleted draft{[this] { return openPage(Row::parse(R"({"id": "1"})")); }, "shop_receive", "1", "SH0001"};
    checkAuditThenDelete(draft, [this] { loadReceipts(); }, draft);
}

TEST_F(ShopReceiveTest, PrintTextsAndExtrasByLayout)
{
    struct Case {
        const char *name;
        Row bill;
        const char *share;
        const char *task;
    };
    const Case cases[] = {
        {"full", Row::parse(R"({"code": "SH0001", "shop_id": " 1 ", "shop_name": "解放路店", "bill_date": "2026-12-05"})"),
         "店铺收货/SH0001/解放路店/2026-12-05", "店铺收货-1-2026-12-05"},
        {"no shop, no date", Row::parse(R"({"code": "SH0009"})"), "店铺收货/SH0009//", "店铺收货"},
        {"a date only", Row::parse(R"({"bill_date": "2026-12-05"})"), "店铺收货///2026-12-05", "店铺收货-2026-12-05"},
    };
    ShopReceiveDetailPageState state;
    for (const Case &c : cases) {
        state.dataItem = c.bill;
        EXPECT_EQ(state.shareTitle(), QString::fromUtf8(c.share)) << c.name;
        EXPECT_EQ(state.printTaskName(), QString::fromUtf8(c.task)) << c.name;
    }
    state.narrowLayout = true;
    EXPECT_EQ(state.getPrintExtra(), Row::object());
    state.narrowLayout = false;
    EXPECT_EQ(state.getPrintExtra(), Row::parse(R"({"useUnitPrice": false})"));

    // As 打印小票 runs it: the narrow row with no extras, the wide strip with the bill's prices.
    struct Print {
        int width;
        const char *extra;
    };
    ASSERT_TRUE(sandbox().loadEntity("print_setting", json::parse(R"({"rows": [{"id": "shop_receive", "name": "店铺收货单",
        "include_goods": true, "exec_after_saved": "", "page_size": 80, "printer_cmd": "esc", "paper_width": 80, "copies": 1}]})")));
    for (const Print &p : {Print{500, "{}"}, Print{1000, R"({"useUnitPrice": false})"}}) {
        SCOPED_TRACE(p.width);
        auto page = openPage(Row::parse(R"({"id": "2"})"), p.width);
        ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
        sandbox().clearRequests();
        overlay.clear();
        testsupport::spin(1100);
        EXPECT_TRUE(runTask(page->state()->runAction(QStringLiteral("print"))));
        const auto printed = bodies("shop_receive.print_data");
        ASSERT_EQ(printed.size(), 1u) << overlay.toasts().join(",").toStdString();
        EXPECT_EQ(printed[0]["app_id"], "shop_receive");
        EXPECT_EQ(printed[0]["id"], "2");
        EXPECT_EQ(printed[0]["extra"], json::parse(p.extra));
    }
}
