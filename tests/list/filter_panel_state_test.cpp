// The filter panel's logic against the company list's demo filter items: fetching the items,
// choosing, the filter text, keyword search (local and by query) and the result.
#include "list/simple_list_fixture.h"
#include "mixins/filter_panel_state.h"
#include "common/json_text.h"

using testsupport::jsonRow;

namespace {

using namespace listtest;
using namespace simplelisttest;


// Fixture for the panel tests. The tests drive FilterPanelState directly, with no widget, against
// the sandbox server, and check both what the panel reports and what the server recorded.
class FilterPanelTest : public SimpleListFixture
{
protected:
    // The newest recorded request is the one that counts. With nothing recorded this gives a null
    // row instead of reading the back of an empty vector.
    Row lastBody(const std::string &method)
    {
        const auto rs = sandbox().requests(method);
        return rs.empty() ? Row() : rs.back().jsonBody();
    }
    // The items come from the server through refreshApiUrl, so open() has to finish before the
    // panel is handed out. 华北 is already chosen, so a test that goes on choosing adds to that one
    // value.
    std::unique_ptr<FilterPanelState> openCompanyPanel(Row routeFilter = Row::object())
    {
        FilterPanelState::Args a;
        a.refreshApiUrl = QStringLiteral("company_filter_v2.get?open_type=0&select_type=0");
        a.routeFilter = std::move(routeFilter);
        a.selectedDatas = jsonRow(R"({"area":[{"name":"华北"}]})");
        auto panel = std::make_unique<FilterPanelState>(std::move(a));
        testsupport::runTask(panel->open());
        return panel;
    }
};

TEST_F(FilterPanelTest, ItemsAreFetchedWithTheRouteFilterAsExtra)
{
    auto panel = openCompanyPanel(jsonRow(R"({"state":1})"));
    ASSERT_EQ(panel->items().size(), 3u);
    const auto asked = sandbox().requests("company_filter_v2.get");
    ASSERT_EQ(asked.size(), 1u);
    // The URL already has its own parameters, so "extra" is joined to them with "&". It is the
    // route filter as percent-encoded JSON: %7B, %22, %3A and %7D stand for {, ", : and }, which
    // reads {"state":1}.
    EXPECT_EQ(asked[0].query, "open_type=0&select_type=0&extra=%7B%22state%22%3A1%7D");
    EXPECT_EQ(panel->hiddenFilterText(), "state:1");
    // The opener's choice shows at once; plain text sub items are told by their text.
    EXPECT_EQ(panel->filterText(), "区域:华北");
    // Choosing a value does not take it off the offer: 华北 is chosen and still listed.
    EXPECT_EQ(panel->contentItems("area"), jsonRow(R"([{"name":"华东"},{"name":"华南"},{"name":"华北"}])"));

    // This panel is never opened. Only the address it would ask is checked, so no request is
    // needed.
    FilterPanelState::Args plain;
    plain.refreshApiUrl = QStringLiteral("company_filter_v2.get");
    FilterPanelState without(std::move(plain));
    EXPECT_EQ(without.refreshUrl(), "company_filter_v2.get"); // no route filter, no "extra="
}

TEST_F(FilterPanelTest, ChoosingAndTheFilterText)
{
    auto panel = openCompanyPanel();
    std::vector<QString> resets;
    // The hook only records which form it was called for. It changes no values, which matters for
    // the result checked at the end.
    panel->resetCustomForm = [&](const QString &id) { resets.push_back(id); };
    struct Step {
        const char *name;
        std::function<void(FilterPanelState &)> act;
        const char *text;
        const char *area; // the chosen area values
    };
    // The steps share one panel and each starts from what the step before left, so their order
    // matters. Moving or removing one changes the expected text and area of those after it.
    const std::vector<Step> steps{
        {"a second area", [](FilterPanelState &p) { p.setItemSelected("area", Row("华东"), true); }, "区域:华北,华东",
         R"([{"name":"华北"},{"name":"华东"}])"},
        {"choosing a chosen one again adds nothing", [](FilterPanelState &p) { p.setItemSelected("area", Row("华北"), true); },
         "区域:华北,华东", R"([{"name":"华北"},{"name":"华东"}])"},
        {"a reorder shows in the text at once", [](FilterPanelState &p) { p.moveSelected("area", 1, 0); }, "区域:华东,华北",
         R"([{"name":"华东"},{"name":"华北"}])"},
        {"a custom form's text follows the items in item order",
         [](FilterPanelState &p) { p.setCustomValues("base", jsonRow(R"({"bill_begin":"2026-12-01"})"), "开始日期:2026-12-01"); },
         "区域:华东,华北;开始日期:2026-12-01", R"([{"name":"华东"},{"name":"华北"}])"},
        {"unchoosing", [](FilterPanelState &p) { p.setItemSelected("area", Row("华东"), false); },
         "区域:华北;开始日期:2026-12-01", R"([{"name":"华北"}])"},
        {"the item's clear keeps its key with an empty list", [](FilterPanelState &p) { p.clearItemSelectedDatas("area"); },
         "开始日期:2026-12-01", "[]"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.act(*panel);
        EXPECT_EQ(panel->filterText(), QString::fromUtf8(s.text));
        EXPECT_EQ(panel->selectedDatas()["area"], jsonRow(s.area));
    }
    // "清空": every item's key goes and the forms are reset.
    panel->setItemSelected("area", Row("华南"), true);
    // The last step left "area" as an empty list, so 华南 is chosen first to give this call
    // something to clear. Clearing one item leaves its key with [], while clearing the whole panel
    // leaves an object with no keys.
    panel->clearSelectedDatas();
    EXPECT_EQ(panel->selectedDatas(), Row::object());
    EXPECT_EQ(resets, std::vector<QString>{"base"});
    const FilterPanelResult r = panel->result();
    // The form's values are still in the result after the clear: the panel asks the form to reset
    // through the hook, and the hook set above only noted the id.
    EXPECT_EQ(r.customSelectedDatas, jsonRow(R"({"base":{"bill_begin":"2026-12-01"}})"));
    EXPECT_FALSE(r.isOr);
}

TEST_F(FilterPanelTest, LabelsFromTheDisplayFields)
{
    struct Case {
        const char *item;
        const char *sub;
        const char *label;
    };
    // The first case joins the listed fields with a space. In the second the sub item has none of
    // a, b, c and d, so its name is used. The third has neither display fields nor a name and
    // falls back to the id. In the last the sub item is a bare string, which is its own label.
    const std::vector<Case> cases{
        {R"({"id":"shops","display_fields":["code","name"]})", R"({"id":"1","code":"S01","name":"杭州店"})", "S01 杭州店"},
        {R"({"id":"shops","display_fields":["a","b","c","d"]})", R"({"id":"1","code":"S01","name":"杭州店"})", "杭州店"},
        {R"({"id":"shops"})", R"({"id":"7"})", "7"},
        {R"({"id":"area","value_field":"name"})", R"("华东")", "华东"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(FilterPanelState::defaultLabel(jsonRow(c.sub), jsonRow(c.item)), QString::fromUtf8(c.label));
    }
}

TEST_F(FilterPanelTest, KeywordsFilterLocallyOrQueryAndTheNewestReplyWins)
{
    FilterPanelState::Args a;
    // The two items take different roads. "shops" carries its own sub items and no query_api, so a
    // keyword filters those. "salesman" names a query_api, so a keyword is sent to the server.
    a.items = jsonRow(R"([
        {"id":"shops","name":"店铺","keywords_filter":true,"display_fields":["code","name"],
         "items":[{"id":"1","code":"S01","name":"杭州店"},{"id":"2","code":"S02","name":"宁波店"}]},
        {"id":"salesman","name":"业务员","keywords_filter":true,"query_api":"salesman.list","query_count":50,
         "value_field":"id","ev":{"id":"","name":"无业务员"},"add_ev_when_ek":true}])");
    FilterPanelState panel(std::move(a));
    // 宁波 is part of 宁波店 only, so S01 drops out without a request being needed.
    testsupport::runTask(panel.submitKeyword("shops", "宁波"));
    EXPECT_EQ(panel.contentItems("shops"), jsonRow(R"([{"id":"2","code":"S02","name":"宁波店"}])"));
    EXPECT_EQ(panel.keywordsMap()["shops"], "宁波");

    // An empty keyword puts "ev" first; the query's body as the item gives it.
    testsupport::runTask(panel.submitKeyword("salesman", ""));
    const Row offered = panel.contentItems("salesman");
    ASSERT_EQ(offered.size(), 5u); // 无业务员 and the demo's four shop salesmen
    EXPECT_EQ(offered[0]["name"], "无业务员");
    // The value field and the count are copied from the item. The item gives no keyword fields and
    // no query fields, and these go out as an empty list and as null.
    EXPECT_EQ(sandbox().requests("salesman.list").back().jsonBody(),
              jsonRow(R"({"filter":{"keywords":""},"keywords_filter_fields":[],"query_fields":null,"value_field":"id","query_count":50})"));

    // A slow older query does not overwrite the newer one's reply.
    sandbox::Fault slow;
    slow.delayMs = 300;
    // Only one request is held back. The older query uses the fault up, and the newer one is
    // answered without the delay.
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "salesman.list", slow);
    // The task starts running at the call and is kept, not awaited, so that a second query can be
    // sent while this one is open.
    QCoro::Task<void> older = panel.submitKeyword("salesman", "周");
    // Gives the older request time to go out and take the delay. Were the newer one sent first, it
    // would be the slow one and the test would prove nothing.
    QTest::qWait(50);
    testsupport::runTask(panel.submitKeyword("salesman", "吴"));
    // The older reply has to be in before the check, otherwise it could still overwrite the list
    // unseen.
    testsupport::runTask(std::move(older));
    const Row last = panel.contentItems("salesman");
    // One row also shows that "ev" is left out when the keyword is not empty.
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]["name"], "吴佳");
    EXPECT_EQ(panel.keywordsMap()["salesman"], "吴");
}

TEST_F(FilterPanelTest, TheListOpensThePanelAndTheOutputChooser)
{
    CompanyListPageState list;
    startAndWait(list, jsonRow(R"({"filter":{"state":1}})"));
    ASSERT_TRUE(list.hasFilterPanel());

    // The filter panel's choice becomes the request's filter; the route's entries still win.
    std::unique_ptr<FilterPanelState> panel(list.createFilterPanel(nullptr));
    testsupport::runTask(panel->open());
    EXPECT_EQ(sandbox().requests("company_filter_v2.get").back().query, "open_type=0&select_type=0&extra=%7B%22state%22%3A1%7D");
    panel->setItemSelected("area", Row("华东"), true);
    // The form's state 0 clashes with the route's state 1 on purpose. The request below must carry
    // 1, while salesman_id, which the route does not set, passes through.
    panel->setCustomValues("base", jsonRow(R"({"state":0,"salesman_id":"2"})"), "业务员:吴佳");
    sandbox().clearRequests();
    list.applyFilterPanel(panel->result());
    // Waits for the request as well as for the end of loading, so that the wait cannot end before
    // the new reading was sent.
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("company_v2.list").empty() && !list.isLoading(); }));
    EXPECT_EQ(list.filterText(), "区域:华东;业务员:吴佳");
    EXPECT_EQ(lastBody("company_v2.list")["filter"],
              jsonRow(R"({"area":[null],"state":1,"salesman_id":"2","keywords":""})"));

    // The output chooser: the chosen items in column order; dropping the required one refuses
    // every load until it is chosen again.
    std::unique_ptr<FilterPanelState> chooser(list.createOutputChooser(nullptr));
    EXPECT_EQ(chooser->filterText(), "输出:编号,联系人");
    chooser->setItemSelected("output", jsonRow(R"({"id":"mobile","name":"电话"})"), true);
    // The newly chosen 电话 was added at the end, at index 2 after 编号 and 联系人. Moving it to 0 puts
    // it before both.
    chooser->moveSelected("output", 2, 0);
    EXPECT_EQ(chooser->filterText(), "输出:电话,编号,联系人");
    sandbox().clearRequests();
    testsupport::runTask(list.applyOutputChooser(chooser->result()));
    ASSERT_TRUE(waitFor([&] { return !list.isLoading(); }));
    EXPECT_EQ(LocalStore::instance().value("101:_company_outputids_"), jsonRow(R"(["mobile","code","contact"])"));
    // The same order has to reach three places: the local store, this query, where %2C is the
    // encoded comma, and the list request's "extra", where it is an array.
    EXPECT_EQ(sandbox().requests("company_ui_v2.get").back().query, "outitems=mobile%2Ccode%2Ccontact&app_id=company");
    EXPECT_EQ(lastBody("company_v2.list")["extra"], jsonRow(R"({"outitems":["mobile","code","contact"]})"));

    // A new chooser starts from the choice just applied. The id alone is enough to find the chosen
    // 编号 and drop it.
    chooser.reset(list.createOutputChooser(nullptr));
    chooser->setItemSelected("output", jsonRow(R"({"id":"code"})"), false);
    // Old toasts and requests are removed, so the toast and the empty request list checked below
    // belong to this refusal.
    ui.overlay.clear();
    sandbox().clearRequests();
    testsupport::runTask(list.applyOutputChooser(chooser->result()));
    ASSERT_TRUE(waitFor([&] { return !list.isLoading(); }));
    EXPECT_TRUE(sandbox().requests("company_v2.list").empty());
    EXPECT_EQ(ui.overlay.toasts().back(), "必须输出编号");
}

} // namespace
