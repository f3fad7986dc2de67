// Both stocktaking editors against the sandbox: new-count defaults (the copied count's type and
// round saved as shown), the type and round read as text, the choice and place pickers, the
// refusal without a place, the lookup bodies (picker, typed, camera with the round), the checks
// and the exact save body, add then set, audit, delete, the rights and the print extras.
#include "stocktaking_fixture.h"

#include "mixins/bill_goods_grid.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using testsupport::runTask;

// Runs each case for every place. A case lists only the keys it cares about, so keys of the new
// count that it leaves out are not compared, except the date and the title, which are checked
// every time.
TEST_F(StocktakingTest, NewCountDefaultsFromTheRouteTheUserOrACopy)
{
    struct Case {
        const char *name;
        // Must be valid JSON both before and after the placeholders are replaced, because it is
        // parsed only after substitution.
        const char *args;   // with PLACE_ID / PLACE_NAME standing for the place's keys
        const char *expect; // keys of the new count (the same placeholders)
    };
    const Case cases[] = {
        {"the user's place, 全盘, 一盘", "{}", R"({"PLACE_ID": "1", "pdtype": "1", "pdtimes": "1"})"},
        {"the route's place without a name", R"({"PLACE_ID": "5"})", R"({"PLACE_ID": "5", "PLACE_NAME": ""})"},
        {"a copy without type or round saves what it shows", R"({"dataItem": {"id": "", "code": "", "PLACE_ID": "3", "remark": "复制"}})",
         R"({"PLACE_ID": "3", "remark": "复制", "pdtype": "1", "pdtimes": "1"})"},
        {"a copy keeps its type and round", R"({"dataItem": {"PLACE_ID": "3", "pdtype": 2, "pdtimes": "3"}})",
         R"({"pdtype": 2, "pdtimes": "3"})"},
    };
    // Has to equal the day the page takes as today. If the clock the tests run under changes, this
    // literal must change with it.
    const std::string today = "2026-12-17";
    for (const PlaceCase &p : kPlaces) {
        for (const Case &c : cases) {
            // Takes the text by value, so the case literals stay intact for the next place. The
            // search restarts from the beginning after every replacement, which ends only because
            // the real keys do not contain the placeholder text. For the warehouse, PLACE_NAME
            // becomes warehouse_name.
            auto sub = [&](std::string s) {
                for (auto [from, to] : {std::pair<std::string, std::string>{"PLACE_ID", p.idKey}, {"PLACE_NAME", p.nameKey}})
                    for (size_t at; (at = s.find(from)) != std::string::npos;)
                        s.replace(at, from.size(), to);
                return s;
            };
            SCOPED_TRACE(p.appId + ": " + c.name);
            auto page = openPage(p, Row::parse(sub(c.args)));
            // The defaults are read only once the page has turned editable; before that the row
            // may not be filled yet.
            ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
            const Row &bill = page->state()->dataItem;
            const Row expect = Row::parse(sub(c.expect));
            // Values are compared with their JSON type, not as text. In the last case the copied
            // type stays the number 2 and the round the string "3", so a copy must not be
            // normalised on the way in.
            for (auto it = expect.begin(); it != expect.end(); ++it)
                EXPECT_EQ(rowValue(bill, it.key()), it.value()) << it.key() << " " << bill.dump();
            // Holds for the copies as well: none of them brings a date, and the new count still
            // gets today's.
            EXPECT_EQ(rowText(bill, "bill_date").toStdString(), today);
            EXPECT_EQ(page->title(), p.shop ? "店铺盘点" : "仓库盘点");
        }
    }
    // The user's names come with the place.
    auto page = openPage(kPlaces[1], Row::object());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    EXPECT_EQ(rowText(page->state()->dataItem, "warehouse_name"), "总仓");
}

// Writes raw values into a loaded count and checks the text twice, once from the state and once on
// the header button, so the two cannot drift apart.
TEST_F(StocktakingTest, TypeAndRoundAreReadAsTextAndShownInTheHeader)
{
    struct Case {
        // Held as json so that a number, a string and a missing value (null) stay distinct inputs.
        json pdtype, pdtimes;
        const char *type, *round;
    };
    // The number 2 and the string "2" give the same label. Null, an unknown code such as 7 or a
    // round of "4" fall back to the first label. "2.0" falls back too, since the match is on the
    // exact text and not on the numeric value.
    const Case cases[] = {
        {2, 3, "抽盘", "三盘"},       {"2", "3", "抽盘", "三盘"}, {"1", "2", "全盘", "二盘"},
        {json(), json(), "全盘", "一盘"}, {7, 7, "全盘", "一盘"},   {"2.0", "4", "全盘", "一盘"},
    };
    auto page = openPage(kPlaces[0], Row::parse(R"({"id": "1"})"));
    ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pdtype.dump() + "/" + c.pdtimes.dump());
        // Set straight on the row, past the choice dialogs, because a viewed count does not let
        // the user change these fields.
        page->state()->dataItem["pdtype"] = c.pdtype;
        page->state()->dataItem["pdtimes"] = c.pdtimes;
        // A direct write to the row does not go through the page, so the repaint and the rebuild
        // have to come before the buttons are read.
        page->state()->repaint();
        page->rebuildNow();
        EXPECT_EQ(count(page.get())->pdtypeText(), QString::fromUtf8(c.type));
        EXPECT_EQ(count(page.get())->pdtimesText(), QString::fromUtf8(c.round));
        // Looked up again in every pass, so no button pointer from before a rebuild is used.
        auto *type = qobject_cast<QPushButton *>(page->headerControl(QStringLiteral("pdtype")));
        auto *round = qobject_cast<QPushButton *>(page->headerControl(QStringLiteral("pdtimes")));
        // Asserted rather than expected, because a failed cast gives null and the next lines
        // dereference both pointers.
        ASSERT_TRUE(type && round);
        EXPECT_EQ(type->text(), QString::fromUtf8(c.type));
        EXPECT_EQ(round->text(), QString::fromUtf8(c.round));
        EXPECT_FALSE(type->isEnabled()); // a viewed count is not edited
    }
}

// Uses real clicks on the header buttons with scripted sheet answers. The sheet shows labels,
// while the row receives codes.
TEST_F(StocktakingTest, ChoiceDialogsWriteTheCodesAndMarkTheShownChoice)
{
    auto page = openPage(kPlaces[0], Row::object());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    page->rebuildNow();
    auto *type = qobject_cast<QPushButton *>(page->headerControl(QStringLiteral("pdtype")));
    auto *round = qobject_cast<QPushButton *>(page->headerControl(QStringLiteral("pdtimes")));
    ASSERT_TRUE(type && round && type->isEnabled());

    // Queued before the click, since the sheet takes its answer when it opens. The answer is the
    // code "2", which stands for the second label, 抽盘.
    sheets.answers.push_back("2");
    QTest::mouseClick(type, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return rowText(page->state()->dataItem, "pdtype") == "2"; }));
    ASSERT_EQ(sheets.calls.size(), 1u);
    EXPECT_EQ(sheets.calls[0].first, (QStringList{"全盘", "抽盘"}));
    // The marked choice is passed as a code. For a new count it is the default "1", so the sheet
    // opens with 全盘 marked.
    EXPECT_EQ(sheets.calls[0].second, std::optional<Row>(Row("1")));
    // Waits, because the label may follow the row a little later. The pointer was taken before the
    // click, so the test also relies on the button surviving that update.
    EXPECT_TRUE(waitFor([&] { return type->text() == QStringLiteral("抽盘"); }));

    sheets.answers.push_back("3");
    QTest::mouseClick(round, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return rowText(page->state()->dataItem, "pdtimes") == "3"; }));
    // The label order carries the codes: first is "1", third is "3", which is why the answer "3"
    // shows as 三盘.
    EXPECT_EQ(sheets.calls[1].first, (QStringList{"一盘", "二盘", "三盘"}));
    EXPECT_TRUE(waitFor([&] { return round->text() == QStringLiteral("三盘"); }));
    EXPECT_TRUE(page->state()->dataChanged);

    // Dismissing the sheet changes nothing.
    QTest::mouseClick(round, Qt::LeftButton);
    // No answer is left in the queue, so this third sheet counts as dismissed. The wait is on the
    // number of sheets because the row has no change to wait for.
    ASSERT_TRUE(waitFor([&] { return sheets.calls.size() == 3; }));
    // The marked choice follows the latest pick, not the default the count started with.
    EXPECT_EQ(sheets.calls[2].second, std::optional<Row>(Row("3")));
    EXPECT_EQ(rowValue(page->state()->dataItem, "pdtimes"), Row("3"));
}

// First picks a place through the header field, then empties the place on the same page and tries
// to add goods.
TEST_F(StocktakingTest, PlacePickerCarriesTheCountsFilterAndGoodsNeedAPlace)
{
    for (const PlaceCase &p : kPlaces) {
        SCOPED_TRACE(p.appId);
        auto page = openPage(p, Row::object());
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        // Forgets the navigation made while opening, so that the picker is call 0 below.
        nav.clear();
        json picked = {{"id", "6"}, {"name", "六号"}};
        nav.scriptResult(Row(picked));
        // Relies on the place being the first header field. Putting another field before it would
        // make this test open the wrong picker.
        BillHeaderField place = page->state()->headerFields().at(0);
        runTask(page->state()->pickHeaderField(place));
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, p.shop ? "/client_shop_list" : "/warehouse_list");
        const Row &args = nav.calls()[0].args;
        // Compared as a whole, so an added or missing filter key fails. The last key carries the
        // name of the field being filled, which differs between the shop and the warehouse.
        EXPECT_EQ(args["filter"], json({{"state", 1}, {"_bill_type", p.appId}, {"_for", p.idKey}}));
        // The user's own place, "1", is already on the new count and is handed over as a list of
        // string ids.
        EXPECT_EQ(args["selectedItems"], json::array({"1"}));
        EXPECT_EQ(args["selectType"], 0);
        // The pick returns plain id and name; they must land under the place's own two keys.
        EXPECT_EQ(rowText(page->state()->dataItem, p.idKey), "6");
        EXPECT_EQ(rowText(page->state()->dataItem, p.nameKey), "六号");

        // Without a place: every way in is refused with the place's text and sends nothing.
        page->state()->dataItem[p.idKey] = "";
        // The place pick above has left a navigation call behind. All three records are emptied so
        // that the checks below see only the refused attempts.
        overlay.clear();
        nav.clear();
        sandbox().clearRequests();
        runTask(page->state()->selectAddGoods());
        runTask(page->state()->goods.inputByBarcode(QStringLiteral("6900001")));
        const QString refusal = p.shop ? QStringLiteral("选择盘点店铺后才能录入货品") : QStringLiteral("选择盘点仓库后才能录入货品");
        // Two attempts, the picker and the typed barcode, give exactly one toast each.
        EXPECT_EQ(overlay.toasts(), (QStringList{refusal, refusal}));
        EXPECT_TRUE(nav.calls().empty());
        EXPECT_TRUE(sandbox().requests("goods.get_by_barcode").empty());
    }
}

TEST_F(StocktakingTest, LookupBodiesOfPickerTypedCodeAndCamera)
{
    for (const PlaceCase &p : kPlaces) {
        SCOPED_TRACE(p.appId);
        auto page = openPage(p, Row::object());
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        // Round 2 instead of the default, so the text sent by the camera can be told apart from a
        // fallback to 一盘.
        page->state()->dataItem["pdtimes"] = "2";
        sandbox().clearRequests();
        nav.clear();

        // The goods picker: no stock, the price not editable, the stock filter 全部.
        runTask(page->state()->selectAddGoods());
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/client_bill_select_goods");
        const Row &a = nav.calls()[0].args;
        EXPECT_EQ(a["priceField"], "unitprice");
        EXPECT_EQ(a["priceEditable"], false);
        EXPECT_EQ(a["showStock"], false);
        EXPECT_EQ(a["stockFilterType"], "");
        // The picker's argument names are not the row's place keys, so they are chosen by the shop
        // flag here.
        EXPECT_EQ(a[p.shop ? "shopId" : "warehouseId"], "1");
        EXPECT_EQ(a["openType"], 1);

        // A typed code sends no round; the camera's sends the round as shown.
        runTask(page->state()->goods.inputByBarcode(QStringLiteral("6900001")));
        // Stands for the scanner screen returning a code, and must be scripted before the scan
        // starts.
        nav.scriptResult(Row(json{{"code", "6900001"}}));
        // The round reaches the request only through this extra filter; the typed lookup above is
        // not given it.
        runTask(page->state()->goods.scanGoodsBarcode(page->state()->cameraExtraFilter()));
        const auto sent = bodies("goods.get_by_barcode");
        ASSERT_EQ(sent.size(), 2u);
        // The key order is part of the check. For the camera, mode sits between the place and the
        // barcode.
        EXPECT_EQ(keysOf(sent[0]), (std::vector<std::string>{"price_type", p.idKey, "barcode"}));
        EXPECT_EQ(sent[0]["price_type"], p.appId);
        EXPECT_EQ(sent[1], json({{"price_type", p.appId}, {p.idKey, "1"}, {"mode", "二盘"}, {"barcode", "6900001"}}));
        EXPECT_EQ(keysOf(sent[1]), (std::vector<std::string>{"price_type", p.idKey, "mode", "barcode"}));
        // Two reads of one goods, colour and size: one line of two pieces.
        EXPECT_EQ(page->state()->goods.lines().size(), 1);
        // The second read adds to the existing line, 1 + 1 = 2, instead of opening a second one.
        EXPECT_EQ(page->state()->goods.lines().totals().quantity, Decimal(2));
    }
}

TEST_F(StocktakingTest, ChecksBeforeSavingWithTheirTexts)
{
    struct Case {
        const char *name;
        Row goods;
        const char *toast;
    };
    // Goods are keyed by goods id, and each entry of a line is colour, size and quantity. This one
    // has goods 8 in colour 3 and size 30 with nothing counted.
    Row zero = Row::object();
    zero["8"] = line("8", {{"3", "30", 0}});
    // The two refusals differ: an empty map has no line at all, while the second has a line whose
    // quantities are all zero.
    const Case cases[] = {
        {"no goods line", Row::object(), "没有明细数据，不能保存"},
        {"only zero quantities", zero, "货品明细不能为空"},
    };
    auto page = openPage(kPlaces[0], Row::object());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    // One page serves both cases. That works because a refused save leaves it editable, which is
    // checked at the end of each pass.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page->state()->goods.setSelectedDatasMapData(c.goods);
        overlay.clear();
        sandbox().clearRequests();
        // Without the reset, the second case's save could fall inside the debounce window of the
        // first and show no toast.
        Util::debounceReset();
        runTask(page->state()->runAction(QStringLiteral("save")));
        EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
        EXPECT_TRUE(sandbox().requests("shop_pdstock.add").empty());
        EXPECT_TRUE(page->state()->editable);
    }
}

// Follows one count through its life: saved as new, reloaded as a viewed draft, edited and saved
// again under its id.
TEST_F(StocktakingTest, SaveBodyExactlyThenAddThenSet)
{
    for (const PlaceCase &p : kPlaces) {
        SCOPED_TRACE(p.appId);
        auto page = openPage(p, Row::object());
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        BillCommonMixinEx *s = page->state();
        // The blanks around the remark are there on purpose: the header remark is sent trimmed,
        // while the remark of a goods line further down is sent with its blanks.
        s->dataItem["remark"] = "  盘点备注 ";
        Row goods = Row::object();
        // Covers three reductions at once. 2.7 is sent as 2, the size with 0 is dropped from goods
        // 8, and goods 9 has only zeros and disappears altogether, leaving one detail line.
        goods["8"] = line("8", {{"3", "30", 2.7}, {"3", "29", 0}});
        goods["9"] = line("9", {{"1", "M", 0}});
        s->goods.setSelectedDatasMapData(goods);
        s->goods.setBillGoodsRemarkContent(QStringLiteral("8"), QStringLiteral(" 行备注 "));
        sandbox().clearRequests();
        Util::debounceReset();
        runTask(s->runAction(QStringLiteral("save")));
        const auto adds = bodies(p.appId + ".add");
        // The toasts are printed on failure, since a save refused by a check shows its reason only
        // there.
        ASSERT_EQ(adds.size(), 1u) << overlay.toasts().join(",").toStdString();
        const json &body = adds[0];
        EXPECT_EQ(keysOf(body), (std::vector<std::string>{"appkey", "fields", "data"}));
        // The field list names the same keys, in the same order, as the data object; a new header
        // field has to be added to both expectations.
        EXPECT_EQ(body["fields"], json::array({p.idKey, "pdtype", "pdtimes", "bill_date", "detail", "state", "remark"}));
        EXPECT_EQ(keysOf(body["data"]), (std::vector<std::string>{p.idKey, "pdtype", "pdtimes", "bill_date", "detail", "state", "remark"}));
        EXPECT_EQ(body["data"][p.idKey], "1");
        EXPECT_EQ(body["data"]["pdtype"], "1");
        EXPECT_EQ(body["data"]["pdtimes"], "1");
        EXPECT_EQ(body["data"]["state"], 0);
        EXPECT_EQ(body["data"]["remark"], "盘点备注");
        const json &detail = body["data"]["detail"];
        ASSERT_EQ(detail.size(), 1u) << detail.dump();
        EXPECT_EQ(keysOf(detail[0]), (std::vector<std::string>{"goods_id", "price", "unit_price", "discount", "delivery_date", "remark", "detail"}));
        EXPECT_EQ(detail[0]["remark"], " 行备注 ");
        EXPECT_EQ(detail[0]["detail"], json::parse(R"([{"color_id": "3", "size_id": "30", "quantity": 2}])"));

        // Saved: a viewed draft, loaded again; the next save of it is a set with its id.
        ASSERT_TRUE(waitFor([&] { return !s->editable && !s->loading && !s->id.isEmpty(); }));
        EXPECT_FALSE(rowText(s->dataItem, "code").isEmpty());
        // Copied before the second save, so the id in that request is compared with the one the
        // first save gave.
        const QString savedId = s->id;
        // Each action run straight after another needs its own reset, or the debounce may swallow
        // it.
        Util::debounceReset();
        runTask(s->runAction(QStringLiteral("edit")));
        ASSERT_TRUE(s->editable);
        Util::debounceReset();
        runTask(s->runAction(QStringLiteral("save")));
        const auto sets = bodies(p.appId + ".set");
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0]["id"], savedId.toStdString());
        EXPECT_EQ(keysOf(sets[0]), (std::vector<std::string>{"appkey", "fields", "data", "id"}));
        // The requests have not been cleared since before the first save, so a count of 1 proves
        // that the second save did not add another bill.
        EXPECT_EQ(bodies(p.appId + ".add").size(), 1u);
    }
}

// Clicks the real button twice instead of calling the action, with no debounce reset between the
// clicks, since the window itself is under test.
TEST_F(StocktakingTest, DoubleSaveWithinTheWindowPostsOnce)
{
    auto page = openPage(kPlaces[0], Row::object());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    Row goods = Row::object();
    goods["8"] = line("8", {{"3", "30", 1}});
    page->state()->goods.setSelectedDatasMapData(goods);
    sandbox().clearRequests();
    // Clears any window left by earlier actions, so that the first click is sure to count.
    Util::debounceReset();
    page->rebuildNow();
    QAbstractButton *save = page->actionButton(QStringLiteral("save"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
    // Gives a late second request time to arrive before the posts are counted; the wait above ends
    // as soon as the first save is through.
    testsupport::spin(100);
    EXPECT_EQ(bodies("shop_pdstock.add").size(), 1u);
}

// Compares the state's answers with the buttons the page builds from them. The expected values
// depend on both the rights and the bill's own state.
TEST_F(StocktakingTest, RightsDecideEditDeleteAndAudit)
{
    struct Case {
        const char *perms;
        const char *id;
        bool edit, del, audit;
    };
    // Each right counts only as the boolean true: the string "true" and the number 1 in the fourth
    // case grant nothing. Being admin grants all three on the draft, but not on bill 2, because an
    // audited count is closed to everyone.
    const Case cases[] = {
        {R"({"isadmin": true})", "1", true, true, true},
        {R"({"set": true})", "1", true, false, false},
        {R"({"del": true, "state1": true})", "1", false, true, true},
        {R"({"set": "true", "del": 1})", "1", false, false, false},
        {R"({"isadmin": true})", "2", false, false, false}, // audited
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.perms) + " bill " + c.id);
        // Set before the page is opened, so that the page loads with these rights.
        sandbox().setPerm("app_shop_pdstock_detail", json::parse(c.perms));
        auto page = openPage(kPlaces[0], Row(json{{"id", c.id}}));
        ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
        EXPECT_EQ(page->state()->canEdit(), c.edit);
        EXPECT_EQ(page->state()->canDel(), c.del);
        EXPECT_EQ(page->state()->canAudit(), c.audit);
        page->rebuildNow();
        // A button that is not allowed is absent, not merely disabled, hence the comparison with
        // null.
        EXPECT_EQ(page->actionButton(QStringLiteral("edit")) != nullptr, c.edit);
        EXPECT_EQ(page->actionButton(QStringLiteral("audit")) != nullptr, c.audit);
    }
}

TEST_F(StocktakingTest, AuditAndDeleteConfirmThenPostAndReloadOrClose)
{
    for (const PlaceCase &p : kPlaces) {
        SCOPED_TRACE(p.appId);
        auto page = openPage(p, Row::parse(R"({"id": "1"})"));
        ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
        // The answer is scripted before the action, because the confirmation is asked while the
        // action runs.
        dialogs.script(DialogAnswer::cancel());
        Util::debounceReset();
        runTask(page->state()->runAction(QStringLiteral("audit")));
        EXPECT_TRUE(sandbox().requests(p.appId + ".state").empty());
        dialogs.script(DialogAnswer::okay());
        Util::debounceReset();
        runTask(page->state()->runAction(QStringLiteral("audit")));
        // Nothing is cleared after the cancelled attempt, so the single request covers both
        // attempts: the cancelled one sent none.
        ASSERT_EQ(bodies(p.appId + ".state").size(), 1u);
        EXPECT_EQ(bodies(p.appId + ".state")[0], json({{"id", "1"}, {"state", 1}}));
        // Waits for the state of the reloaded bill; the rights checked next are worked out from
        // it.
        ASSERT_TRUE(waitFor([&] { return rowInt(page->state()->dataItem, "state") == 1; }));
        EXPECT_FALSE(page->state()->canDel());
        EXPECT_EQ(dialogs.calls().back().text, "确定要审核[PD0001]吗？");
    }
    // Delete of the other draft.
    ASSERT_TRUE(sandbox().loadEntity("shop_pdstock", bills(kPlaces[0])));
    // The loop has audited bill 1 of the shop, and an audited count cannot be deleted. Loading the
    // bills afresh makes it a draft again.
    auto page = openPage(kPlaces[0], Row::parse(R"({"id": "1"})"));
    ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
    nav.clear();
    dialogs.script(DialogAnswer::okay());
    Util::debounceReset();
    runTask(page->state()->runAction(QStringLiteral("delete")));
    EXPECT_EQ(dialogs.calls().back().text, "确定要删除[PD0001]吗？");
    EXPECT_EQ(bodies("shop_pdstock.del"), (std::vector<json>{json({{"id", "1"}})}));
}

TEST_F(StocktakingTest, PrintExtrasFollowTheLayoutAndTheTaskNameHasNoPlace)
{
    struct Case {
        int width;
        const char *extra;
    };
    // The extras are compared in full: the narrow window must send an empty object, and the wide
    // one this single flag.
    const Case cases[] = {{500, "{}"}, {1000, R"({"useUnitPrice": true})"}};
    // The demo asks for the audit before printing; these counts are drafts.
    sandbox().setOption("print_must_audit", json());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        auto page = openPage(kPlaces[1], Row::parse(R"({"id": "1"})"), c.width);
        ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
        page->rebuildNow();
        // The task name is the title and the bill date. The share title also carries the bill code
        // and the place.
        EXPECT_EQ(count(page.get())->printTaskName(), "仓库盘点-2026-12-01");
        EXPECT_EQ(count(page.get())->shareTitle(), "仓库盘点/PD0001/总仓/2026-12-01");
        sandbox().clearRequests();
        Util::debounceReset();
        runTask(page->state()->runAction(QStringLiteral("print")));
        const auto sent = bodies("warehouse_pdstock.print_data");
        ASSERT_EQ(sent.size(), 1u) << overlay.toasts().join(",").toStdString();
        EXPECT_EQ(sent[0]["extra"], json::parse(c.extra));
        EXPECT_EQ(sent[0]["app_id"], "warehouse_pdstock");
    }
    // A state without a page or a loaded bill has no date, so the name is the title alone, with no
    // trailing dash.
    PdStockDetailPageState bare(PdStockPlace::shop());
    EXPECT_EQ(bare.printTaskName(), "店铺盘点");
}

// The account may edit but has no price right, so the test also shows which tools stay available
// without it.
TEST_F(StocktakingTest, GridsShowTagPricesDownAndPricesAcrossAndBatchEditNeedsNoPriceRight)
{
    sandbox().setPerm("app_shop_pdstock_detail", json::parse(R"({"set": true})"));
    auto page = openPage(kPlaces[0], Row::parse(R"({"id": "1"})"), 1000);
    ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
    // A wide window turns to sizes across by itself soon after opening.
    ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
    // Done only after the wait above. Switched off earlier, it could be turned on again by the
    // window's own change to sizes across.
    page->sizeColumnsSwitch()->setChecked(false);
    page->rebuildNow();
    // Which of the price columns the grid shows, by field.
    auto shows = [&](const char *field) { return page->goodsGrid()->grid()->source()->columnIndexOf(QString::fromLatin1(field)) >= 0; };
    EXPECT_FALSE(page->goodsGrid()->showsSizeColumns());
    // With one row per size the grid uses the unit_ fields; with sizes across, further down, it
    // uses price and amount instead.
    EXPECT_TRUE(shows("unit_price") && shows("unit_amount"));
    EXPECT_FALSE(shows("price"));
    page->sizeColumnsSwitch()->setChecked(true);
    // The grid changes over some time after the switch, so its columns are read only once it
    // reports the new layout.
    ASSERT_TRUE(waitFor([&] { return page->goodsGrid()->showsSizeColumns(); }));
    EXPECT_TRUE(shows("price") && shows("amount"));
    EXPECT_FALSE(shows("unit_amount"));

    Util::debounceReset();
    runTask(page->state()->runAction(QStringLiteral("edit")));
    page->rebuildNow();
    // The two checks belong together: batch editing is offered although prices cannot be changed.
    EXPECT_FALSE(page->state()->canEditPrice());
    EXPECT_NE(page->toolButton(QStringLiteral("batchEdit")), nullptr);
    EXPECT_NE(page->toolButton(QStringLiteral("scan")), nullptr);
}

// Takes pictures and checks only that each one is not empty. Per place there are 9 basic pictures,
// 3 of the edited draft and 2 with one row per size, 14 in all.
TEST_F(StocktakingTest, ScreensNewEditedAndViewedAtThreeWidths)
{
    for (const PlaceCase &p : kPlaces) {
        for (const int width : {400, 800, 1280}) {
            // An empty id opens a new count, 1 is the draft and 2 the audited count.
            for (const char *id : {"", "1", "2"}) {
                auto page = openPage(p, Row(json{{"id", id}}), width);
                ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
                // A fixed wait, because narrow windows do not make the switch and so offer no
                // condition to wait for.
                testsupport::spin(700); // the wide window's switch to sizes across
                page->rebuildNow();
                // The name must be unique per picture, so it holds the place, the bill and the
                // width, for example shop_pdstock_new_400.
                const QString name = QStringLiteral("%1_%2_%3").arg(QString::fromStdString(p.appId), *id ? QString::fromLatin1(id) : QStringLiteral("new")).arg(width);
                EXPECT_FALSE(uitest::gallery::grab(page.get(), width, 700, name).isEmpty());
                if (QLatin1String(id) != QLatin1String("1"))
                    continue;
                // The draft being edited, and on a wide window also with one row per size.
                page->state()->setEditable(true);
                page->rebuildNow();
                EXPECT_FALSE(uitest::gallery::grab(page.get(), width, 700, name + QStringLiteral("_edit")).isEmpty());
                // Of the three widths only 400 stops here; 800 and 1280 go on to the layout with
                // one row per size.
                if (width < 720)
                    continue;
                page->sizeColumnsSwitch()->setChecked(false);
                page->rebuildNow();
                EXPECT_FALSE(uitest::gallery::grab(page.get(), width, 700, name + QStringLiteral("_edit_down")).isEmpty());
            }
        }
    }
}
