// The two shop purchase editors against the sandbox, side by side: opening (drafts editable,
// final bills read-only), new-bill presets and copies, the options they read, the goods lookups
// and the picker's arguments, the checks before saving in their order, the exact save bodies,
// the money input and switch, 收尾款, the rights and what marks a bill changed.
#include "shop_purchase_fixture.h"

#include "mixins/bill_kind.h"

// Reads the static descriptions of the two kinds without opening a page or talking to the sandbox,
// so it is a plain TEST. A failure here points at the kind tables themselves, before the page
// tests below build on them.
TEST(ShopPurchaseKindTest, TheTwoKindsSaveTheirEightFieldsInOrder)
{
    struct Case {
        const char *kind;
        const char *title;
        const char *perm;
        const char *money;
    } cases[] = {
        {"shop_purchase_inbound", "店铺采购收货", "app_shop_purchase_inbound_detail", "paid_money"},
        {"shop_purchase_outbound_return", "店铺采购退货", "app_shop_purchase_outbound_return_detail", "received_money"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const BillKind &k = BillKinds::get(QString::fromLatin1(c.kind));
        EXPECT_EQ(k.title, QString::fromUtf8(c.title));
        EXPECT_EQ(k.permAppId(), QString::fromLatin1(c.perm));
        EXPECT_EQ(k.family, BillFamily::Money);
        // The list is compared in order, so moving a field fails as surely as dropping one. Only
        // the fifth name differs between the kinds: paid_money for receiving goods, received_money
        // for returning them. The save test further down checks the same order in the posted body.
        EXPECT_EQ(k.saveFieldNames(), (QStringList{"shop_id", "supplier_id", "bill_date", "detail", QString::fromLatin1(c.money),
                                                   "balance_account_id", "state", "remark"}));
        EXPECT_EQ(k.priceField, "purchase_price");
        EXPECT_EQ(k.dropDownKinds, (QStringList{"shop_purchase_inbound", "shop_purchase_outbound_return"}));
        EXPECT_TRUE(k.goodsCardsWhenNarrow);
        EXPECT_TRUE(k.offersCameraScan);
        EXPECT_FALSE(k.barcodeBarOnRequest);
    }
}

// Opens three stored bills of each kind: 1 and 3 must come up editable, 2 must not. The page
// decides this from the loaded record alone, since the test sets nothing on it.
TEST_F(ShopPurchaseTest, DraftsOpenInEditingAndFinalBillsReadOnly)
{
    struct Case {
        const char *id;
        bool editable;
    } cases[] = {{"1", true}, {"2", false}, {"3", true}};
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k->kind) + " " + c.id);
            // Requests are cleared for each case because the checks below take the first recorded
            // body. Without this they would read the request of an earlier id.
            sandbox().clearRequests();
            auto page = openSaved(*k, c.id);
            EXPECT_EQ(page->editable, c.editable);
            // Both stay false for the final bill as well as for the drafts, so a finished bill of
            // these kinds is neither reopened for editing nor audited from this page.
            EXPECT_FALSE(page->canEdit());
            EXPECT_FALSE(page->canAudit());
            // The whole body is compared, so loading has to send the id and no other key. If no
            // request was made, at() throws and the test fails instead of reading past the end.
            EXPECT_EQ(bodies(std::string(k->kind) + ".get").at(0), json::parse(std::string(R"({"id": ")") + c.id + "\"}"));
            EXPECT_EQ(bodies("app_user_perm.get").at(0)["app_id"], std::string("app_") + k->kind + "_detail");
        }
        auto draft = openSaved(*k, "1");
        // The money input shows the loaded amount.
        EXPECT_EQ(rowText(draft->dataItem, k->moneyKey), "12.5");
        EXPECT_EQ(draft->goods.lines().totals().quantity, 5);
    }
}

// Four ways into a new bill: no arguments, a route supplier without a discount, a route supplier
// with one, and a copied record. Each row lists the keys it cares about and the keys that must not
// appear.
TEST_F(ShopPurchaseTest, NewBillsTakeTheRoutesPresetsElseTheUsersDefaults)
{
    struct Case {
        const char *name;
        const char *args;
        const char *expect;
        // Keys the page must not add. For the copy this shows that the user's default shop name
        // and supplier discount are not mixed into a record that brings its own shop S3 and
        // supplier P3.
        std::vector<const char *> absent;
    };
    // The second row gives shop S2 without a name and expects an empty shop_name: the default
    // shop's name must not be left beside another shop's id. The copy has to stay last, because it
    // is picked again as cases[3] below.
    const Case cases[] = {
        {"the user's shop, supplier and discount", "{}",
         R"({"shop_id": "S1", "shop_name": "解放路店", "supplier_id": "P1", "supplier_name": "织锦面料", "supplier_discount": 0.85})", {}},
        {"a route supplier without a discount counts as 1", R"({"supplier_id": "P2", "supplier_name": "远山制衣", "shop_id": "S2"})",
         R"({"shop_id": "S2", "shop_name": "", "supplier_id": "P2", "supplier_name": "远山制衣", "supplier_discount": 1.0})", {}},
        {"a route discount", R"({"supplier_id": "P2", "supplier_discount": 0.7})", R"({"supplier_id": "P2", "supplier_discount": 0.7})", {}},
        {"a copy keeps its record, dated today, and its goods",
         R"({"dataItem": {"id": "", "code": "", "shop_id": "S3", "supplier_id": "P3", "remark": "整单复制", "bill_date": "2020-01-01"},
             "selectedDatasMap": {"7": {"id": "7", "code": "A7", "price": 20, "detail": [{"color_id": "red", "size_id": "M", "quantity": 2}]}}})",
         R"({"shop_id": "S3", "supplier_id": "P3", "remark": "整单复制"})", {"supplier_discount", "shop_name"}},
    };
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k->kind) + ": " + c.name);
            auto page = openNew(*k, Row(), Row::parse(c.args));
            const Row expect = Row::parse(c.expect);
            // Only the keys named in the row are compared, so the record may hold more. The dump
            // in the failure text shows the whole record.
            for (auto it = expect.begin(); it != expect.end(); ++it)
                EXPECT_EQ(rowValue(page->dataItem, it.key()), it.value()) << it.key() << " " << page->dataItem.dump();
            for (const char *key : c.absent)
                EXPECT_FALSE(page->dataItem.contains(key)) << key;
            EXPECT_EQ(rowText(page->dataItem, "bill_date").toStdString(), today());
            EXPECT_TRUE(page->id.isEmpty());
            EXPECT_TRUE(page->isDraft());
            // Only a copy's goods make a new bill a change to keep.
            EXPECT_EQ(page->dataChanged, Row::parse(c.args).contains("selectedDatasMap"));
        }
        // The pages of the loop are gone by now, so the copy is opened once more to check that its
        // goods came along: one colour and size with 2 pieces.
        auto copied = openNew(*k, Row(), Row::parse(cases[3].args));
        EXPECT_EQ(copied->goods.lines().totals().quantity, 2);
    }
}

// Follows one option from the moment it is read to the two places that use it, the barcode lookup
// and the goods picker. Both must get the same flag, or scanning and picking would offer different
// goods.
TEST_F(ShopPurchaseTest, TheBySupplierOptionDecidesWhetherOtherSuppliersGoodsAreOffered)
{
    // The flag is the opposite of the option: "true" and "1" hide other suppliers' goods, while
    // "false" and a missing option show them. Missing therefore behaves like "false".
    struct Case {
        const char *content; // nullptr: no option
        bool showNonSupplier;
    } cases[] = {{"true", false}, {"1", false}, {"false", true}, {nullptr, true}};
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        const std::string option = std::string(k->kind) + "_select_goods_by_supplier";
        for (const Case &c : cases) {
            SCOPED_TRACE(option + " = " + (c.content ? c.content : "(none)"));
            sandbox().setOption(option, c.content ? json(c.content) : json());
            // Options already read are held in OptionUtil, outside the page, and would outlive it.
            // They are emptied before each page opens, so that the page asks again and gets this
            // case's value.
            OptionUtil::_options.clear();
            sandbox().clearRequests();
            nav.clear();
            auto page = openNew(*k, Row());
            bool asked = false;
            // Searches each request as text, so the check holds whichever request carries the
            // option and wherever the key stands in its body.
            for (const json &b : bodies("option_setting.get"))
                asked = asked || b.dump().find(option) != std::string::npos;
            EXPECT_TRUE(asked);
            EXPECT_EQ(page->showNonSupplier, c.showNonSupplier);
            runTask(page->goods.inputByBarcode(QStringLiteral("6900001")));
            const auto lookups = bodies("goods.get_by_barcode");
            ASSERT_FALSE(lookups.empty());
            EXPECT_EQ(lookups[0]["show_non_supplier"], c.showNonSupplier);
            EXPECT_EQ(lookups[0]["price_type"], k->kind);
            // The page was opened without arguments, so P1 is the user's default supplier, carried
            // from the record into the lookup.
            EXPECT_EQ(lookups[0]["supplier_id"], "P1");
            runTask(page->selectAddGoods());
            ASSERT_EQ(nav.calls().size(), 1u);
            EXPECT_EQ(nav.calls()[0].args["showNonSupplier"], c.showNonSupplier);
        }
    }
}

// The picker has two preconditions, checked in a fixed order, and then gets arguments that differ
// slightly between the kinds. A refusal shows one toast and opens no page.
TEST_F(ShopPurchaseTest, TheGoodsPickerNeedsSupplierThenShopAndGetsTheKindsArguments)
{
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        SCOPED_TRACE(k->kind);
        auto page = openNew(*k, Row());
        // The third row lacks both supplier and shop and still expects just the supplier message,
        // which fixes the order of the checks and shows that the first failure ends them.
        for (const auto &[supplier, shop, message] : {std::tuple{"", "S1", "选择供应商后才能录入货品"}, std::tuple{"P1", "", "选择店铺后才能录入货品"},
                                                      std::tuple{"", "", "选择供应商后才能录入货品"}}) {
            overlay.clear();
            nav.clear();
            page->dataItem["supplier_id"] = supplier;
            page->dataItem["shop_id"] = shop;
            runTask(page->selectAddGoods());
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(message)});
            EXPECT_TRUE(nav.calls().empty());
        }
        // Only the two ids are changed in this test. The supplier_discount of 0.85 from the user's
        // defaults is still in the record, and it is what the picker is expected to receive as its
        // discount.
        page->dataItem["supplier_id"] = "P1";
        page->dataItem["shop_id"] = "S1";
        nav.clear();
        runTask(page->selectAddGoods());
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/client_bill_select_goods");
        json a = json::parse(nav.calls()[0].args.dump());
        // priceFields is taken out before comparing, so this test says nothing about its content.
        // All other arguments must match exactly, and an extra key fails.
        a.erase("priceFields");
        json expect = json::parse(R"({"selectedDatasMap": {}, "priceField": "purchase_price", "priceEditable": true, "discount": 0.85,
            "shopId": "S1", "supplierId": "P1", "showNonSupplier": true, "showStock": false, "openType": 1, "inputStockType": -1})");
        expect["priceType"] = k->kind;
        // The kinds differ in one key: the return passes the bill's id, empty on a new bill, and
        // the receipt passes a stock filter instead. Comparing addresses works because
        // bothShopKinds() hands out pointers to the same objects that shopInbound() and
        // shopReturn() refer to.
        if (k == &shopReturn())
            expect["billId"] = "";
        else
            expect["stockFilterType"] = "";
        // Both sides are parsed again into nlohmann::json, which keeps object keys sorted. The
        // order in which the arguments were added therefore does not matter, though the kind's own
        // keys were appended to the expected object last.
        EXPECT_EQ(nlohmann::json::parse(a.dump()), nlohmann::json::parse(expect.dump())) << a.dump();
        // A picked map becomes the bill's goods and the bill has changed.
        page->dataChanged = false;
        // Queues what the next opened page will hand back. Without a scripted result the earlier
        // call to the picker left the bill's goods alone; this one returns 3 pieces of goods 7.
        nav.scriptResult(mapOf(line("7", 3)));
        runTask(page->selectAddGoods());
        EXPECT_EQ(page->goods.lines().totals().quantity, 3);
        EXPECT_TRUE(page->dataChanged);
    }
}

// Checks the context sent when a goods is looked up by id and, from the same option, the stock
// type given to the entry panel. The receipt ignores the option; the return follows it.
TEST_F(ShopPurchaseTest, TheGoodsLookupCarriesTheKindsExtraAndTheReturnsStockType)
{
    sandbox().loadEntity("goods", json::parse(R"([{"id": "7", "code": "A7", "name": "圆领T恤", "purchase_price": 20,
        "colors": [{"id": "red", "name": "红"}], "sizes": [{"id": "M", "name": "M"}]}])"));
    struct Case {
        const ShopPurchaseKindCase *kind;
        const char *stockOption; // nullptr: none
        const char *shop;
        const char *extra;
        // The stock type the panel must be opened with: 1 goes with "usable_stock", 0 with
        // "stock", and -1 with "none" or no option at all.
        int panelStock;
    };
    // For the return, "usable_stock" adds show_usable_stock and "stock" adds show_stock, while
    // "none" and a missing option add neither. The receipt has "usable_stock" set too, yet sends
    // show_stock false and opens the panel with -1.
    const Case cases[] = {
        {&shopInbound(), "usable_stock", "S1",
         R"({"show_stock": false, "shop_id": "S1", "price_type": "shop_purchase_inbound", "supplier_id": "P1"})", -1},
        {&shopReturn(), "usable_stock", "S1",
         R"({"shop_id": "S1", "price_type": "shop_purchase_outbound_return", "supplier_id": "P1", "bill_id": "", "show_usable_stock": true})", 1},
        {&shopReturn(), "stock", "S1",
         R"({"shop_id": "S1", "price_type": "shop_purchase_outbound_return", "supplier_id": "P1", "bill_id": "", "show_stock": true})", 0},
        {&shopReturn(), "", "S1",
         R"({"shop_id": "S1", "price_type": "shop_purchase_outbound_return", "supplier_id": "P1", "bill_id": "", "show_stock": true})", 0},
        {&shopReturn(), "none", "S1",
         R"({"shop_id": "S1", "price_type": "shop_purchase_outbound_return", "supplier_id": "P1", "bill_id": ""})", -1},
        {&shopReturn(), nullptr, "S1",
         R"({"shop_id": "S1", "price_type": "shop_purchase_outbound_return", "supplier_id": "P1", "bill_id": ""})", -1},
        {&shopReturn(), "usable_stock", "",
         R"({"shop_id": "", "price_type": "shop_purchase_outbound_return", "supplier_id": "P1", "bill_id": ""})", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind->kind) + " " + (c.stockOption ? c.stockOption : "(none)") + " shop " + c.shop);
        sandbox().setOption(std::string(c.kind->kind) + "_input_stock_type", c.stockOption ? json(c.stockOption) : json());
        OptionUtil::_options.clear();
        std::optional<GoodsEntryPanelArgs> shown;
        // Replaces the entry panel with one that notes its arguments and returns nothing, as if
        // closed without confirming. The lambda writes to the local variable by reference, so it
        // must be uninstalled before that variable goes out of scope.
        GoodsEntryPanel::install([&shown](GoodsEntryPanelArgs a) -> QCoro::Task<std::optional<Row>> {
            shown = a;
            co_return std::nullopt;
        });
        auto page = openNew(*c.kind, Row());
        page->dataItem["shop_id"] = c.shop;
        sandbox().clearRequests();
        // The id is given with spaces around it, and the request below must carry it as "7", so it
        // is trimmed on the way.
        runTask(page->goods.changeDetailData(QStringLiteral(" 7 ")));
        // Uninstalled before the first ASSERT, because a failing ASSERT returns from the test at
        // once and would leave a panel installed that refers to a dead variable.
        GoodsEntryPanel::install(nullptr);
        const auto gets = bodies("goods.get");
        ASSERT_EQ(gets.size(), 1u);
        EXPECT_EQ(gets[0]["id"], "7");
        EXPECT_EQ(gets[0]["extra"], json::parse(c.extra)) << gets[0].dump();
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->inputStockType, c.panelStock);
        EXPECT_EQ(shown->priceField, "purchase_price");
        // A missing discount turns into -1 and fails the comparison, instead of an empty optional
        // being read.
        EXPECT_DOUBLE_EQ(shown->discount.value_or(-1), 0.85);
        EXPECT_EQ(shown->supplierId, "P1");
    }
}

// Three bills go through the checks in turn: one without lines is stopped by a toast, one whose
// line has no pieces by a dialog, and one with pieces is posted. The two refusals look different
// to the user, so the test tells them apart.
TEST_F(ShopPurchaseTest, ChecksBeforeSavingStopInOrderAndPostNothing)
{
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        SCOPED_TRACE(k->kind);
        // Set to the value that makes the return's goods lookups ask for usable stock. The missing
        // stock requests at the end then cannot be put down to the option being off.
        sandbox().setOption(std::string(k->kind) + "_input_stock_type", "usable_stock");
        auto empty = openNew(*k, Row());
        overlay.clear();
        dialogs.clear();
        run(*empty, "save");
        EXPECT_EQ(overlay.toasts(), QStringList{"没有明细数据，不能保存"});
        EXPECT_TRUE(dialogs.calls().empty());

        // This bill does have a line, so it passes the check that stopped the empty one and
        // reaches the next, which looks at quantities. It also uses "draft", showing that a draft
        // is checked too.
        auto zero = openNew(*k, line("7", 0));
        overlay.clear();
        run(*zero, "draft");
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_TRUE(dialogs.calls()[0].text.contains("货品明细不能为空")) << dialogs.calls()[0].text.toStdString();
        EXPECT_TRUE(zero->editable);
        // Requests were not cleared since the empty bill, so this covers both refused bills of the
        // kind.
        EXPECT_TRUE(bodies(std::string(k->kind) + ".add").empty());
        // Neither bill ever checks stock before saving.
        auto full = openNew(*k, line("7", 900));
        run(*full, "save");
        EXPECT_EQ(bodies(std::string(k->kind) + ".add").size(), 1u);
        EXPECT_TRUE(bodies("goods_warehouse_stock.get").empty());
        EXPECT_TRUE(bodies("goods_shop_stock.get").empty());
        sandbox().clearRequests();
    }
}

// Posts a new bill as a draft and as a final save, compares the body key by key, and then looks at
// the state the page is left in. The draft is saved a second time to see the request turn from add
// into set.
TEST_F(ShopPurchaseTest, DraftAndSaveBodiesAndWhatFollows)
{
    // What the user typed goes out as a number or null: "12.50" is sent as 12.5, and an empty
    // input as null rather than 0.
    struct Case {
        const char *name;
        const char *action;
        const char *money;
        json sentMoney;
        bool editableAfter;
    } cases[] = {
        {"草稿 with money", "draft", "12.50", json(12.5), true},
        {"保存 with an empty input", "save", "", json(), false},
    };
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k->kind) + ": " + c.name);
            sandbox().clearRequests();
            // One goods line with four details, to show which are sent: 5 and -2 are kept, while
            // the zero and the one without a quantity are dropped. The rule is therefore "not
            // zero", not "greater than zero".
            Row l = line("7", 5);
            l["detail"].push_back(Row::parse(R"({"color_id": "blue", "size_id": "S", "quantity": -2})"));
            l["detail"].push_back(Row::parse(R"({"color_id": "blue", "size_id": "M", "quantity": 0})"));
            l["detail"].push_back(Row::parse(R"({"color_id": "blue", "size_id": "L"})"));
            auto page = openNew(*k, l);
            // A goods whose only quantity is 0. It must vanish from the posted detail altogether,
            // not go out with an empty list.
            Row gone = line("8", 0);
            // The current lines are read out as a map, goods 8 is added, and the map is put back,
            // so goods 7 with its four details stays in the bill.
            Row map = page->goods.lines().toMap();
            map["8"] = gone;
            page->goods.setSelectedDatasMapData(map);
            // Written straight into the record, past setMoneyText and submitMoneyText, so the text
            // stays "12.50" and the conversion seen in the body is done by the save itself.
            page->dataItem[k->moneyKey] = c.money;
            page->dataItem["balance_account_id"] = "B2";
            page->dataItem["remark"] = "  次品退回 ";
            run(*page, c.action);
            const auto adds = bodies(std::string(k->kind) + ".add");
            ASSERT_EQ(adds.size(), 1u) << overlay.toasts().join(',').toStdString();
            const json &sent = adds[0];
            // keysOf gives the keys in the order they were sent, so both the outer keys and the
            // fields inside data are held to a fixed order.
            EXPECT_EQ(keysOf(sent), (std::vector<std::string>{"appkey", "fields", "data"}));
            EXPECT_EQ(sent["appkey"], "corvane");
            const std::vector<std::string> fields{"shop_id", "supplier_id", "bill_date", "detail", k->moneyKey,
                                                  "balance_account_id", "state", "remark"};
            EXPECT_EQ(sent["fields"], json(fields));
            EXPECT_EQ(keysOf(sent["data"]), fields);
            EXPECT_EQ(sent["data"]["shop_id"], "S1");
            EXPECT_EQ(sent["data"]["supplier_id"], "P1");
            EXPECT_EQ(sent["data"]["bill_date"], today());
            EXPECT_EQ(sent["data"]["detail"], json::parse(R"([{"goods_id": "7", "price": 20,
                "detail": [{"color_id": "red", "size_id": "M", "quantity": 5}, {"color_id": "blue", "size_id": "S", "quantity": -2}]}])"));
            EXPECT_EQ(sent["data"][k->moneyKey], c.sentMoney);
            EXPECT_EQ(sent["data"]["balance_account_id"], "B2");
            // The two actions share one body and differ in state: 0 for a draft, 1 for a final
            // save.
            EXPECT_EQ(sent["data"]["state"], std::string(c.action) == "save" ? 1 : 0);
            EXPECT_EQ(sent["data"]["remark"], "次品退回");
            EXPECT_EQ(page->editable, c.editableAfter);
            EXPECT_FALSE(page->dataChanged);
            // The page must keep the new id. The next save depends on it: with an id it changes
            // the stored bill, without one it would add a second.
            EXPECT_FALSE(page->id.isEmpty());
            EXPECT_EQ(rowText(page->dataItem, "code").left(2), k == &shopInbound() ? "DC" : "DT");
            // No reload follows a save: the record keeps what was sent.
            EXPECT_TRUE(bodies(std::string(k->kind) + ".get").empty());
            // The body carried 12.5, but the record still shows "12.50" as entered: converting for
            // the post leaves the record alone.
            EXPECT_EQ(rowText(page->dataItem, k->moneyKey), QString::fromUtf8(c.money));
            const auto settings = bodies("print_setting.get");
            // The print setting is asked for after a final save only. A draft goes on being
            // edited, so nothing is looked up for printing.
            ASSERT_EQ(settings.size(), std::string(c.action) == "save" ? 1u : 0u);
            if (!settings.empty()) {
                EXPECT_EQ(settings[0]["id"], k->kind);
            }
            // Applies to the draft case, the only one still editable. Saving the same page again
            // must send set with the id as an additional last key, and no second add.
            if (c.editableAfter) {
                sandbox().clearRequests();
                run(*page, "draft");
                const auto sets = bodies(std::string(k->kind) + ".set");
                ASSERT_EQ(sets.size(), 1u);
                EXPECT_EQ(sets[0]["id"], page->id.toStdString());
                EXPECT_EQ(keysOf(sets[0]), (std::vector<std::string>{"appkey", "fields", "data", "id"}));
            }
        }
    }
}

// The editing footer's 草稿 and 保存 stand whenever it is shown: unlike the other plain bills these
// editors ask for no right to add or to change before they save, a new bill or a saved draft.
TEST_F(ShopPurchaseTest, SavingAsksForNoRightOnANewBillOrADraft)
{
    // The rights are deliberately mismatched as well, such as a new bill with only the right to
    // change, or a draft with only the right to add. A check on either right would make one of
    // these rows fail.
    struct Case {
        const char *name;
        const char *perms;
        const char *id; // nullptr: a new bill
    } cases[] = {
        {"new, add", R"({"add": true})", nullptr},
        {"new, set only", R"({"set": true})", nullptr},
        {"new, no right", R"({})", nullptr},
        {"draft, set", R"({"set": true})", "1"},
        {"draft, add only", R"({"add": true})", "1"},
        {"draft, no right", R"({})", "1"},
        {"admin", R"({"isadmin": true})", "1"},
    };
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k->kind) + ": " + c.name);
            // Set before the page is opened, because the page asks for its rights while opening.
            sandbox().setPerm(std::string("app_") + k->kind + "_detail", json::parse(c.perms));
            auto page = c.id ? openSaved(*k, c.id) : openNew(*k, line("7", 1));
            ASSERT_TRUE(page->editable);
            QStringList ids;
            for (const BillMenuItem &item : page->editingFooterActions())
                ids << item.id;
            EXPECT_TRUE(ids.contains(QStringLiteral("draft"))) << ids.join(',').toStdString();
            sandbox().clearRequests();
            run(*page, "draft");
            // Whether add or set is posted depends on the bill having an id, not on the rights.
            // Checking both counts rules out a save that sends the two of them.
            EXPECT_EQ(bodies(std::string(k->kind) + ".add").size(), c.id ? 0u : 1u);
            EXPECT_EQ(bodies(std::string(k->kind) + ".set").size(), c.id ? 1u : 0u);
            EXPECT_FALSE(page->id.isEmpty());
        }
    }
}

TEST_F(ShopPurchaseTest, TheMoneyInputAndItsSwitch)
{
    // Text typed and then submitted, with what the input shows afterwards. Empty becomes 0.00 and
    // a number loses trailing zeros, so 12.50 shows as 12.5. Text that is no number stays as
    // typed, a negative amount is allowed, and 2.555 is not rounded.
    struct Submit {
        const char *typed;
        const char *shown;
    } submits[] = {{"", "0.00"}, {"-", "-"}, {".", "."}, {"100", "100"}, {"12.50", "12.5"}, {"0.1", "0.1"}, {"abc", "abc"}, {"-5", "-5"},
                   {"2.555", "2.555"}};
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        SCOPED_TRACE(k->kind);
        // 3 pieces at 0.1 make 0.30. In binary floating point that product is 0.30000000000000004,
        // so the amount is a good probe for decimal arithmetic.
        auto page = openNew(*k, line("7", 3, 0.1));
        for (const Submit &s : submits) {
            // Reset for each input, so the flag seen below comes from this setMoneyText call and
            // not from the one before.
            page->dataChanged = false;
            page->setMoneyText(QString::fromUtf8(s.typed));
            EXPECT_TRUE(page->dataChanged);
            page->submitMoneyText();
            EXPECT_EQ(rowText(page->dataItem, k->moneyKey), QString::fromUtf8(s.shown)) << s.typed;
        }
        // The switch: the amount in exact decimals with two places, then 0.00; each a change.
        page->dataItem[k->moneyKey] = "";
        const bool inbound = k == &shopInbound();
        // The label follows the money in the record, compared with the bill's amount. With nothing
        // entered it offers to fill in the full amount; once the amount is reached or passed, it
        // offers to clear it.
        EXPECT_EQ(page->toggleText(), inbound ? "付全款" : "收全款");
        page->dataChanged = false;
        page->toggleMoney();
        EXPECT_TRUE(page->dataChanged);
        EXPECT_EQ(rowText(page->dataItem, k->moneyKey), "0.30");
        EXPECT_EQ(page->toggleText(), inbound ? "未付款" : "未收款");
        page->toggleMoney();
        EXPECT_EQ(rowText(page->dataItem, k->moneyKey), "0.00");
        // A value above the amount still offers to clear it.
        page->dataItem[k->moneyKey] = "999";
        EXPECT_EQ(page->toggleText(), inbound ? "未付款" : "未收款");
    }
    // Without the money right nothing of the money can be changed.
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        SCOPED_TRACE(std::string(k->kind) + " without the money right");
        // Adding and changing are granted and the money right is not, which shows that the
        // ordinary editing rights do not include it.
        sandbox().setPerm(std::string("app_") + k->kind + "_detail", json::parse(R"({"add": true, "set": true})"));
        auto page = openNew(*k, line("7", 3));
        EXPECT_FALSE(page->canMoney());
        // The methods are called directly, so the refusal has to sit in them and not just in a
        // disabled control. The record must stay as it was.
        page->toggleMoney();
        page->setMoneyText(QStringLiteral("5"));
        EXPECT_EQ(rowText(page->dataItem, k->moneyKey), "");
        nav.clear();
        // The account belongs to the money, so its picker is refused too and no page is opened.
        runTask(page->pickHeaderField(ShopPurchaseDetailPageState::accountField()));
        EXPECT_TRUE(nav.calls().empty());
    }
}

// Three parts: edits that must set the changed flag, the question asked when leaving, and the
// header pickers. The flag matters because leaving without it asks nothing and the edits would be
// lost.
TEST_F(ShopPurchaseTest, EveryEditMarksTheBillChanged)
{
    // Each edit runs on a bill opened for it alone, so an edit that fails to set the flag cannot
    // hide behind an earlier one.
    struct Case {
        const char *name;
        std::function<void(ShopPurchaseDetailPageState &)> edit;
    } cases[] = {
        {"money switch", [](ShopPurchaseDetailPageState &p) { p.toggleMoney(); }},
        {"slide 删除 of a line", [](ShopPurchaseDetailPageState &p) { p.goods.lines().clearColor(QStringLiteral("7"), QStringLiteral("red")); }},
        {"batch price", [](ShopPurchaseDetailPageState &p) {
             // This edit and the clearing of a colour work on the goods lines and never call the
             // page. The page has to learn of the change from the lines themselves.
             BillCommonGoodsMixin::applyBatchEdit(p.goods.lines(), QStringLiteral("price"), QStringLiteral("12"));
         }},
        {"typed money", [](ShopPurchaseDetailPageState &p) { p.setMoneyText(QStringLiteral("5")); }},
    };
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k->kind) + ": " + c.name);
            auto page = openNew(*k, line("7", 5));
            page->dataChanged = false;
            c.edit(*page);
            EXPECT_TRUE(page->dataChanged);
            // Leaving now asks first; 取消 stays.
            dialogs.clear();
            // The answer is queued before onWillPop starts, since the dialog takes it while that
            // task is running.
            dialogs.script(DialogAnswer::cancel());
            EXPECT_FALSE(runTask(page->onWillPop()));
            ASSERT_EQ(dialogs.calls().size(), 1u);
            EXPECT_EQ(dialogs.calls()[0].text, "数据还没有保存，确定要退出吗？");
        }
    }
    // Without changes, or not editing, leaving asks nothing.
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        SCOPED_TRACE(std::string(k->kind) + " unchanged");
        dialogs.clear();
        auto fresh = openNew(*k, Row());
        EXPECT_TRUE(runTask(fresh->onWillPop()));
        auto viewed = openSaved(*k, "2");
        // The flag is forced on for a final bill to show that it does not count there: a page that
        // is not editable closes without asking.
        viewed->dataChanged = true;
        EXPECT_TRUE(runTask(viewed->onWillPop()));
        EXPECT_TRUE(dialogs.calls().empty());
    }
    // The pickers of the header: supplier (with its discount), shop, account; each a change.
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        SCOPED_TRACE(k->kind);
        auto page = openNew(*k, Row());
        struct Pick {
            BillHeaderField field;
            const char *route;
            const char *reply;
            const char *expect;
        };
        const QList<BillHeaderField> header = page->headerFields();
        // An ASSERT, because the header fields are taken by index below and a shorter list would
        // be read past its end.
        ASSERT_EQ(header.size(), 4);
        EXPECT_EQ(header[1].label, k == &shopInbound() ? "收货店铺" : "退货店铺");
        // The supplier picker must also copy the discount, 0.6 here, into supplier_discount.
        // Otherwise the goods picked next would use the discount of the supplier chosen before.
        const Pick picks[] = {
            {header[0], "/client_supplier_list", R"({"id": "P5", "name": "远山制衣", "discount": 0.6})",
             R"({"supplier_id": "P5", "supplier_name": "远山制衣", "supplier_discount": 0.6})"},
            {header[1], "/client_shop_list", R"({"id": "S2", "name": "湖滨银泰店"})", R"({"shop_id": "S2", "shop_name": "湖滨银泰店"})"},
            {ShopPurchaseDetailPageState::accountField(), "/client_balance_account_list", R"({"id": "B2", "name": "银行转账"})",
             R"({"balance_account_id": "B2", "balance_account_name": "银行转账"})"},
        };
        for (const Pick &p : picks) {
            SCOPED_TRACE(p.route);
            nav.clear();
            nav.scriptResult(Row::parse(p.reply));
            page->dataChanged = false;
            runTask(page->pickHeaderField(p.field));
            ASSERT_EQ(nav.calls().size(), 1u);
            EXPECT_EQ(nav.calls()[0].route, p.route);
            EXPECT_EQ(nav.calls()[0].args["filter"], Row::parse(R"({"state": 1})"));
            EXPECT_EQ(nav.calls()[0].args["openType"], 1);
            EXPECT_TRUE(page->dataChanged);
            const Row expect = Row::parse(p.expect);
            for (auto it = expect.begin(); it != expect.end(); ++it)
                EXPECT_EQ(rowValue(page->dataItem, it.key()), it.value()) << it.key();
        }
    }
}

// The rest payment is offered when the bill is not being edited, is not finished, still has money
// open, and the user holds the money right. Each refused row breaks one of these; the draft at the
// end covers the first.
TEST_F(ShopPurchaseTest, RestPaymentIsOfferedWhileMoneyIsOpenAndReloadsTheBill)
{
    struct Case {
        const char *name;
        const char *perms;
        // Bill 2 amounts to 300: with 100 there is a rest, and with 300 or 301 there is none.
        // Going over the amount must not offer a negative payment.
        const char *money; // the loaded money, as the record holds it after loading
        bool finished;
        bool offered;
    } cases[] = {
        {"open, admin", R"({"isadmin": true})", "100", false, true},
        {"settled", R"({"isadmin": true})", "300", false, false},
        {"more than settled", R"({"isadmin": true})", "301", false, false},
        {"finished", R"({"isadmin": true})", "100", true, false},
        {"without the money right", R"({"set": true, "add": true})", "100", false, false},
    };
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k->kind) + ": " + c.name);
            sandbox().setPerm(std::string("app_") + k->kind + "_detail", json::parse(c.perms));
            auto page = openSaved(*k, "2");
            ASSERT_FALSE(page->editable);
            // Written into the record after loading. offersRest has to work from the record as it
            // stands when called, not from a result kept since the bill was opened.
            page->dataItem[k->moneyKey] = c.money;
            page->dataItem["finished"] = c.finished;
            EXPECT_EQ(page->offersRest(), c.offered);
            EXPECT_EQ(page->printRowExtraButtons().size(), c.offered ? 1 : 0);
        }
        // The money right of the kind alone is enough.
        sandbox().setPerm(std::string("app_") + k->kind + "_detail", json::parse(std::string(R"({")") + k->moneyRight + R"(": true})"));
        // A fresh page picks up the new rights and brings back the stored money that the cases
        // above overwrote.
        auto page = openSaved(*k, "2");
        EXPECT_TRUE(page->offersRest());
        nav.clear();
        sandbox().clearRequests();
        runTask(page->toPayRest());
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/client_payment_detail");
        Row expect = Row::parse(R"({"supplier_id": "P1", "supplier_name": "织锦面料", "balance_account_id": "B1", "balance_account_name": "现金"})");
        expect[std::string(k->kind) + "_id"] = "2";
        // The payment names the bill and the supplier by their codes; this supplier has none.
        expect[std::string(k->kind) + "_code"] = k == &shopInbound() ? "DC0002" : "DT0002";
        expect["supplier_code"] = "";
        // 200 is what is still open of the 300. The return passes it as a negative amount, because
        // there the money flows from the supplier to the shop.
        expect["amount"] = k == &shopInbound() ? 200.0 : -200.0;
        EXPECT_EQ(nlohmann::json::parse(nav.calls()[0].args.dump()), nlohmann::json::parse(expect.dump()));
        // The bill is loaded again once the payment page closed.
        EXPECT_EQ(bodies(std::string(k->kind) + ".get").size(), 1u);
        // A draft being edited never offers it.
        auto draft = openSaved(*k, "1");
        // The money right is still granted at this point, so the refusal comes from the bill being
        // editable and not from a missing right.
        EXPECT_TRUE(draft->editable);
        EXPECT_FALSE(draft->offersRest());
    }
}

TEST_F(ShopPurchaseTest, NewOnASavedBillStartsOverOnTheSamePageAndDeleteAsksFirst)
{
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        SCOPED_TRACE(k->kind);
        // Opened with shop S2 from the route instead of the user's S1. When "add" later shows S2
        // again, it cannot have come from the user's defaults.
        auto page = openNew(*k, line("7", 2), Row::parse(R"({"shop_id": "S2", "shop_name": "湖滨银泰店"})"));
        run(*page, "save");
        ASSERT_FALSE(page->id.isEmpty());
        ASSERT_FALSE(page->editable);
        nav.clear();
        // The page is reset in place: no navigation, no id, no goods, and the changed flag down,
        // so leaving right away asks nothing.
        run(*page, "add");
        EXPECT_TRUE(nav.calls().empty());
        EXPECT_TRUE(page->editable);
        EXPECT_TRUE(page->id.isEmpty());
        EXPECT_EQ(page->goods.lines().size(), 0);
        EXPECT_EQ(rowText(page->dataItem, "shop_id"), "S2");
        EXPECT_FALSE(page->dataChanged);

        // 删除 of a draft: the question, then the post and the page closes; 取消 posts nothing.
        for (const bool ok : {false, true}) {
            // Opened anew in each round. The refused deletion comes first, so draft 1 still exists
            // when the second round opens it and really deletes it.
            auto draft = openSaved(*k, "1");
            QStringList ids;
            for (const BillMenuItem &item : draft->editingFooterActions())
                ids << item.id;
            EXPECT_EQ(ids, (QStringList{"delete", "draft"}));
            dialogs.clear();
            nav.clear();
            sandbox().clearRequests();
            dialogs.script(ok ? DialogAnswer::okay() : DialogAnswer::cancel());
            run(*draft, "delete");
            ASSERT_EQ(dialogs.calls().size(), 1u);
            // The question names the bill by its code, DC0001 or DT0001, so the user sees which
            // bill is about to go.
            EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("确定要删除[") + QString::fromLatin1(k == &shopInbound() ? "DC" : "DT")
                                                   + QStringLiteral("0001]吗？"));
            EXPECT_EQ(bodies(std::string(k->kind) + ".del").size(), ok ? 1u : 0u);
            if (ok) {
                EXPECT_EQ(bodies(std::string(k->kind) + ".del")[0], json::parse(R"({"id": "1"})"));
            }
        }
    }
}

// With doSelectGoods and a goods_id in the arguments, the page opens the entry panel by itself.
// The test never calls a lookup; it just opens the page and waits.
TEST_F(ShopPurchaseTest, ARouteAskingForAGoodsOpensItsEntryPanelAtOnce)
{
    sandbox().loadEntity("goods", json::parse(R"([{"id": "7", "code": "A7", "name": "圆领T恤", "purchase_price": 20,
        "colors": [{"id": "red", "name": "红"}], "sizes": [{"id": "M", "name": "M"}]}])"));
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        SCOPED_TRACE(k->kind);
        std::optional<GoodsEntryPanelArgs> shown;
        // This replacement panel confirms: it returns the goods it was given with a price of 18
        // and 4 pieces, as if the user had filled them in.
        GoodsEntryPanel::install([&shown](GoodsEntryPanelArgs a) -> QCoro::Task<std::optional<Row>> {
            shown = a;
            Row confirmed = a.goodsItem;
            confirmed["price"] = 18;
            confirmed["detail"] = Row::parse(R"([{"color_id": "red", "size_id": "M", "quantity": 4}])");
            co_return confirmed;
        });
        auto page = openNew(*k, Row(), Row::parse(R"({"doSelectGoods": true, "goods_id": "7"})"));
        // Waits for the pieces to reach the bill, not merely for the panel to appear, because the
        // line is added only after the panel's task has returned.
        ASSERT_TRUE(waitFor([&] { return shown.has_value() && page->goods.lines().totals().quantity == 4; }));
        GoodsEntryPanel::install(nullptr);
        // The goods must reach the panel already loaded, with its id. The amount checked next is 4
        // x 18 = 72.00, so the price confirmed in the panel wins over the purchase price of 20.
        EXPECT_EQ(rowText(shown->goodsItem, "id"), "7");
        // The confirmed line is the bill's, and the bill has changed.
        EXPECT_EQ(page->billAmount().toStringAsFixed(2), "72.00");
        EXPECT_TRUE(page->dataChanged);
    }
}

// A scan adds its piece from the barcode reply, and the full goods record is fetched besides. The
// fetch must carry the same price type, shop and supplier as one made for the entry panel.
TEST_F(ShopPurchaseTest, AGoodsReadByItsBarcodeIsFetchedOnceWithTheEntryPanelsContext)
{
    sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"id": "7", "code": "A7", "name": "圆领T恤", "price": 20,
        "color_id": "red", "color_name": "红", "size_id": "M", "size_name": "M"})"));
    sandbox().loadEntity("goods", json::parse(R"([{"id": "7", "code": "A7", "name": "圆领T恤", "purchase_price": 20,
        "colors": [{"id": "red", "name": "红"}], "sizes": [{"id": "M", "name": "M", "group_id": "G1"}]}])"));
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        SCOPED_TRACE(k->kind);
        auto page = openNew(*k, Row());
        sandbox().clearRequests();
        runTask(page->goods.inputByBarcode(QStringLiteral("6900007")));
        // The fetch may still be under way when the scan's task has ended, so the test waits for
        // the request to show up before reading it.
        ASSERT_TRUE(waitFor([&] { return !bodies("goods.get").empty(); }));
        EXPECT_EQ(page->goods.lines().totals().quantity, 1);
        const json extra = bodies("goods.get")[0]["extra"];
        EXPECT_EQ(extra["price_type"], k->kind);
        EXPECT_EQ(extra["shop_id"], "S1");
        EXPECT_EQ(extra["supplier_id"], "P1");
        // A second read of the same goods adds a piece without fetching it again.
        runTask(page->goods.inputByBarcode(QStringLiteral("6900007")));
        EXPECT_EQ(page->goods.lines().totals().quantity, 2);
        // Requests were not cleared between the two scans, so a count of 1 means that the second
        // one fetched nothing.
        EXPECT_EQ(bodies("goods.get").size(), 1u);
    }
}

// Cancelling does different things by bill: a new one closes its page, while a saved draft is
// loaded again and stays open. With changes there is a question first, and answering 取消 leaves
// everything as it is.
TEST_F(ShopPurchaseTest, CancelAsksBeforeDroppingChanges)
{
    struct Case {
        const char *name;
        const char *id; // nullptr: a new bill
        bool changed;
        bool answer;
        bool closes;  // a new bill's page closes
        bool reloads; // a draft loads again
    } cases[] = {
        {"new, unchanged", nullptr, false, false, true, false},
        {"new, changed, 确定", nullptr, true, true, true, false},
        {"new, changed, 取消", nullptr, true, false, false, false},
        {"draft, changed, 取消", "1", true, false, false, false},
        {"draft, changed, 确定", "1", true, true, false, true},
    };
    for (const ShopPurchaseKindCase *k : bothShopKinds()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k->kind) + ": " + c.name);
            auto page = c.id ? openSaved(*k, c.id) : openNew(*k, Row());
            ASSERT_TRUE(page->editable);
            // Puts the flag down explicitly, so each row starts from a known state and only the
            // edit below can raise it.
            page->dataChanged = false;
            if (c.changed)
                page->setMoneyText(QStringLiteral("8"));
            dialogs.clear();
            nav.clear();
            sandbox().clearRequests();
            if (c.changed)
                dialogs.script(c.answer ? DialogAnswer::okay() : DialogAnswer::cancel());
            run(*page, "cancel");
            EXPECT_EQ(dialogs.calls().size(), c.changed ? 1u : 0u);
            // The emptiness check comes first because back() on an empty list is undefined. The
            // last navigation must be a pop exactly when the row expects the page to close.
            EXPECT_EQ(!nav.calls().empty() && nav.calls().back().kind == "pop", c.closes);
            EXPECT_EQ(bodies(std::string(k->kind) + ".get").size(), c.reloads ? 1u : 0u);
            // A draft loaded again is still being edited, with what it had before.
            if (c.reloads) {
                EXPECT_TRUE(page->editable);
                // The edit had put 8 into the money. Seeing 12.5 again shows that the change was
                // really dropped and the stored value read back.
                EXPECT_EQ(rowText(page->dataItem, k->moneyKey), "12.5");
            }
        }
    }
}

// When the print setting asks for a preview after saving, the save goes on to the receipt preview.
// The test checks the addresses and titles passed to it, which are all built from the kind.
TEST_F(ShopPurchaseTest, SaveThenPreviewAsThePrintSettingSays)
{
    // Fixes the reply for each later read of the print setting. The save test above does not set
    // it and sees one read; here the preview adds a second.
    sandbox().setConfig("print_setting.get", json::parse(R"({"exec_after_saved": "preview"})"));
    struct Case {
        const ShopPurchaseKindCase *kind;
        const char *title;
    } cases[] = {{&shopInbound(), "店铺采购收货"}, {&shopReturn(), "店铺采购退货"}};
    for (const Case &c : cases) {
        const std::string kind = c.kind->kind;
        SCOPED_TRACE(kind);
        auto page = openNew(*c.kind, line("7", 2));
        nav.clear();
        run(*page, "save");
        ASSERT_FALSE(page->id.isEmpty());
        EXPECT_FALSE(page->editable);
        // Asked after the save, then read by the preview for its print setting: both of the kind.
        ASSERT_EQ(bodies("print_setting.get").size(), 2u);
        for (const json &b : bodies("print_setting.get"))
            EXPECT_EQ(b["id"], kind);
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/client_bill_receipt_preview");
        const Row &args = nav.calls()[0].args;
        EXPECT_EQ(args["appId"], kind);
        // The addresses are the kind's name with a suffix. A mix-up between the two kinds would
        // load or print a bill of the other kind under the same id.
        EXPECT_EQ(args["shareApiUrl"], kind + ".get");
        EXPECT_EQ(args["apiUrl"], kind + ".print_data");
        EXPECT_EQ(args["printApiUrl"], kind + ".print");
        EXPECT_EQ(args["shareTitle"], c.title);
        EXPECT_EQ(args["shareDescription"], c.title);
        // The id is the one the page got from this very save, so the preview may be opened only
        // after the id has been stored.
        EXPECT_EQ(args["apiParams"]["id"], page->id.toStdString());
        EXPECT_EQ(args["apiParams"]["extra"], json::object());
        // The sandbox is shared by both kinds, so the requests are cleared here. Otherwise the
        // second kind would count four reads of the print setting instead of two.
        sandbox().clearRequests();
    }
}
