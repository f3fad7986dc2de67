// Both count lists against the sandbox: the first request browsing and picking, the header items
// (region, date, type, round, state), the region picker, the colours by state code, money by
// right, delete on drafts, the filter pages and pictures of the lists and filters.
#include "list/list_fixture.h"
#include "pages/client/bill/stocktaking/stocktaking_list_page.h"
#include "widgets/list/filter_page.h"

using testsupport::runTask;

namespace {

class PdStockListTest : public listtest::ListTest
{
protected:
    // A failed load ends only this helper, not the test that called it, since the assertion
    // returns from the function it stands in.
    void loadRows(const std::string &appId)
    {
        // Rows 1 and 2 are both drafts by state 0, but only row 1 has a state_code. The colour
        // test needs that difference, and the delete test needs row 3 with state 1.
        ASSERT_TRUE(sandbox().loadEntity(appId, Row::parse(R"({"extra": {"code_prefix": "PD",
            "columns": [{"field": "code", "title": "单据编号"}, {"field": "bill_date", "title": "日期"},
                        {"field": "shop_name", "title": "盘点店铺"}, {"field": "warehouse_name", "title": "盘点仓库"},
                        {"field": "pdtype_name", "title": "盘点类型"}, {"field": "pdtimes_name", "title": "盘次"},
                        {"field": "quantity", "title": "数量", "numeric": true}, {"field": "amount", "title": "金额", "numeric": true}]},
            "sum_fields": ["quantity", "amount"], "rows": [
            {"id": "1", "code": "PD0001", "state": 0, "state_code": "draft", "bill_date": "2026-12-15", "shop_id": "1", "shop_name": "解放路店",
             "warehouse_name": "总仓", "pdtype_name": "全盘", "pdtimes_name": "一盘", "quantity": 312, "amount": 28054},
            {"id": "2", "code": "PD0002", "state": 0, "bill_date": "2026-12-10", "shop_id": "2", "shop_name": "湖滨银泰店", "warehouse_name": "二号仓",
             "pdtype_name": "抽盘", "pdtimes_name": "二盘", "quantity": 48, "amount": 4296},
            {"id": "3", "code": "PD0003", "state": 1, "state_code": "finished", "bill_date": "2026-12-01", "shop_id": "1", "shop_name": "解放路店",
             "warehouse_name": "总仓", "pdtype_name": "全盘", "pdtimes_name": "三盘", "quantity": 20, "amount": 1790}]})")));
    }
};

const PdStockPlace &placeOf(bool shop) { return shop ? PdStockPlace::shop() : PdStockPlace::warehouse(); }

} // namespace

TEST_F(PdStockListTest, FirstRequestBrowsingAndPickingWithTheHeaderItems)
{
    struct Case {
        bool shop;
        const char *args;
        const char *filter;
        const char *title;
        QStringList items;
    };
    // Browsing offers the state item as the fifth; picking leaves it out, and the third case shows
    // that a state passed in by the caller is then not sent either.
    const QStringList browse{"region_id", "date_type", "pdtype", "pdtimes", "state"};
    const QStringList pick{"region_id", "date_type", "pdtype", "pdtimes"};
    const Case cases[] = {
        {true, "{}", R"({"keywords": "", "date_type": "month", "state": "0"})", "店铺盘点单", browse},
        {false, "{}", R"({"keywords": "", "date_type": "month", "state": "0"})", "仓库盘点单", browse},
        {true, R"({"openType": 1, "state": "1"})", R"({"keywords": "", "_type_": "select", "date_type": "month"})", "选择店铺盘点单", pick},
    };
    for (const Case &c : cases) {
        const PdStockPlace &place = placeOf(c.shop);
        SCOPED_TRACE(place.appId.toStdString() + c.args);
        loadRows(place.appId.toStdString());
        // The sandbox lives through the whole loop, so without this the second case would count
        // the first one's list request as well.
        sandbox().clearRequests();
        PdStockListPageState state(place);
        startAndWait(state, Row::parse(c.args));
        const std::vector<Row> bodies = listBodies(place.appId.toStdString() + ".list");
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0]["filter"], Row::parse(c.filter));
        EXPECT_EQ(bodies[0]["app_id"], place.appId.toStdString());
        // The rights are asked for under the list's app id with "app_" before it, for example
        // app_shop_pdstock, while the rows are asked for under the plain id.
        EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody()["app_id"], "app_" + place.appId.toStdString());
        EXPECT_EQ(state.appTitle(), QString::fromUtf8(c.title));
        QStringList ids, names;
        for (const Row &item : state.headerItems()) {
            ids << rowText(item, "id");
            names << rowText(item, "name");
        }
        EXPECT_EQ(ids, c.items);
        // Only the first four names are compared because the fifth, the state, exists only when
        // browsing.
        EXPECT_EQ(names.mid(0, 4), (QStringList{"全部区域", "本月", "盘点类型", "盘点盘次"}));
        EXPECT_EQ(state.detailPageName(), "client_" + place.appId + "_detail");
        EXPECT_EQ(state.filterPageName(), "/client_" + place.appId + "_filter");
        state.dispose();
    }
}

TEST_F(PdStockListTest, HeaderChoicesAndTheFilterMapReachTheRequest)
{
    loadRows("shop_pdstock");
    PdStockListPageState state(PdStockPlace::shop());
    startAndWait(state);
    // The filter page is not really opened: the recording navigator hands this map back as its
    // result, so it must be set before the button is tapped.
    nav.scriptResult(Row::parse(R"({"code": "PD01", "shop_id": "2", "shop_name": "湖滨银泰店", "created_begin": "", "created_end": ""})"));
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_shop_pdstock_filter");
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    // The log also holds the request made at the start; the last one is the reload after the
    // filter came back.
    Row filter = listBodies("shop_pdstock.list").back()["filter"];
    EXPECT_EQ(filter["code"], "PD01");
    EXPECT_EQ(filter["shop_id"], "2");
    // A header choice that was not made stays out of the filter altogether and is not sent as an
    // empty value.
    EXPECT_FALSE(filter.contains("pdtype"));
    state.dispose();
}

TEST_F(PdStockListTest, RowsColouredByStateCodeMoneyByRightDeleteOnDrafts)
{
    // A right counts only as a real true: the text "true" in the second case shows no money. A
    // right that is not there, like its del, is refused, and isadmin alone grants both.
    struct Case {
        const char *perms;
        bool money, deletes;
    } cases[] = {
        {R"({"show_amount": true, "del": true})", true, true},
        {R"({"show_amount": "true"})", false, false},
        {R"({"isadmin": true})", true, true},
    };
    loadRows("warehouse_pdstock");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perms);
        // The rights are set before the state starts, as it reads them from the server while
        // starting.
        sandbox().setPerm("app_warehouse_pdstock", Row::parse(c.perms));
        PdStockListPageState state(PdStockPlace::warehouse());
        // The defaults would show only this month's rows of state 0. The marker for all states and
        // the empty date type lift both limits, so the audited third row comes too.
        startAndWait(state, Row::parse(R"({"state": "^#_all_#^", "date_type": ""})"));
        ASSERT_EQ(state.datas().size(), 3u);
        EXPECT_EQ(state.canShowMoney(), c.money);
        // The amount 28054 of row 1 is shown with two decimals, and the subtitle holds it exactly
        // when the right to see money is there.
        EXPECT_EQ(state.itemSubTitle(state.datas()[0]).contains(QStringLiteral("¥28054.00")), c.money);
        EXPECT_EQ(state.itemTitle(state.datas()[0]), "总仓");
        auto deletes = [&](const Row &row) {
            for (const SlidableActionDesc &a : state.slidableActions(row))
                if (a.type == QLatin1String("delete"))
                    return true;
            return false;
        };
        EXPECT_EQ(deletes(state.datas()[1]), c.deletes);
        // Row 3 has state 1, so it offers no delete even to an administrator.
        EXPECT_FALSE(deletes(state.datas()[2]));
        // The draft colour follows the code: the second row is a draft without a code.
        ASSERT_TRUE(waitFor([&] { return state.getRowStateBgColor(QStringLiteral("draft")).has_value(); }));
        // The colour of a state may arrive after the rows, which is why the wait above comes
        // first: compared too early, two missing colours would be equal and prove nothing.
        EXPECT_EQ(state.tableRowBgColor(0), state.getRowStateBgColor(QStringLiteral("draft")));
        EXPECT_EQ(state.tableRowBgColor(1), std::nullopt);
        EXPECT_EQ(state.rowColorStates(), QStringList{"draft"});
        state.dispose();
    }
}

TEST(PdStockFilterTest, FourFieldsPerPlace)
{
    for (const bool shop : {true, false}) {
        const PdStockPlace &place = placeOf(shop);
        BillFilterPageState page(pdStockFilterDecl(place));
        EXPECT_EQ(page.title(), shop ? "店铺盘点过滤条件" : "仓库盘点过滤条件");
        // The second field is the place's name key, so the shop filter has shop_name and the
        // warehouse filter warehouse_name at the same position.
        EXPECT_EQ(page.formFields(), (QStringList{"code", place.nameKey, "created_begin", "created_end"}));
        const auto fields = page.fieldSettings();
        EXPECT_EQ(fields.value(place.nameKey).labelText, place.label);
        // The place field is filled by a picker: it opens the place's own list and names the key
        // that receives the picked id.
        EXPECT_EQ(rowText(fields.value(place.nameKey).tapParams, "pageName"), place.pickerRoute);
        EXPECT_EQ(rowText(fields.value(place.nameKey).tapParams, "idField"), place.idKey);
        EXPECT_TRUE(fields.value("created_begin").isDateField);
        EXPECT_EQ(fields.value("code").maxLength, 20);
    }
}

TEST_F(PdStockListTest, PicturesOfTheListsAndFilters)
{
    for (const bool shop : {true, false}) {
        const PdStockPlace &place = placeOf(shop);
        loadRows(place.appId.toStdString());
        for (const int width : {400, 800, 1280}) {
            SCOPED_TRACE(width);
            auto page = std::unique_ptr<Page>(shop ? createShopPdStockListPage() : createWarehousePdStockListPage());
            Row args = Row::object();
            // An empty date type and the id for all states keep the three sample rows in view,
            // whatever their date or state, which the count of 3 below relies on.
            args["date_type"] = "";
            args["state"] = ListPageStateMixin::allId;
            page->setRoute("/client_" + place.appId + "_list", args);
            page->resize(width, 640);
            page->show();
            page->onReady();
            auto *list = static_cast<ListPage *>(page.get());
            // Both flags are awaited, as a further page of rows may still be loading after the
            // first one has arrived, and the picture would then catch a half-filled list.
            ASSERT_TRUE(waitFor([&] { return !list->state()->isLoading() && !list->state()->isLoadingMore(); }));
            EXPECT_EQ(list->state()->datas().size(), 3u);
            EXPECT_FALSE(testsupport::saveScreenshot(page.get(), QStringLiteral("%1_list_%2").arg(place.appId).arg(width)).isEmpty());
        }
        Row args = Row::object();
        args["dataItem"] = Row::parse(R"({"code": "PD01"})");
        FilterPage filter(new BillFilterPageState(pdStockFilterDecl(place)));
        filter.setRoute("/client_" + place.appId + "_filter", args);
        filter.resize(700, 640);
        filter.show();
        filter.onReady();
        // One turn of the event loop lets pending layout and show events run before the picture is
        // taken.
        QCoreApplication::processEvents();
        EXPECT_FALSE(testsupport::saveScreenshot(&filter, place.appId + QStringLiteral("_filter")).isEmpty());
    }
}
