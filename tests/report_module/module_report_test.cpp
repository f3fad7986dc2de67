// The module reports of the wholesale and purchase modules over the server-configured lists: one
// table of pages and their start-up, the drill-down of the sales summaries, the bill link, the row
// actions, and the daily report's sections.
#include "common/report_days.h"
#include "list/simple_list_fixture.h"
#include "pages/client/report/module/module_report_pages.h"
#include "utils/tasks.h"
#include "widgets/grid/table_widget.h"
#include "widgets/list/simple_list_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include "common/json_text.h"

using testsupport::jsonRow;

namespace {

using namespace listtest;
using namespace simplelisttest;
using module_report::ModuleReportDecl;
using module_report::ModuleReportPageState;
using module_report::moduleReport;
using testsupport::saveScreenshot;


// Runs the report states and pages against the sandbox server and compares what they did with
// tables of expected values. A test builds a bare state with make(), or a whole page with
// module_report::makePage(), starts it, then reads the recorded requests, the pushed routes, the
// toasts and the state's own getters. The sandbox, the navigator, the overlay, the local store and
// AppUtil::clientUserInfo outlive a single case, so a loop resets the ones its checks read before
// it starts the next page. States are disposed, and report pages closed, at the end of a case so
// that their late work does not run into the following one.
class ModuleReportTest : public SimpleListFixture
{
protected:
    // The user record is static and the daily report tests fill it in. Left behind, it would give
    // the next test a default warehouse it never asked for.
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        SimpleListFixture::TearDown();
    }
    // The route needs its leading slash and must be one that moduleReport() knows, because the
    // declaration is dereferenced right after the lookup.
    static std::unique_ptr<ModuleReportPageState> make(const char *route)
    {
        const ModuleReportDecl *decl = moduleReport(QString::fromLatin1(route));
        EXPECT_NE(decl, nullptr) << route;
        return std::make_unique<ModuleReportPageState>(*decl);
    }
    // Gives the client server's calls in the order they were recorded, each as "method" or
    // "method?query", so one vector comparison checks the calls, their order and their query
    // strings together. Bodies are not part of it; lastBody() is for those.
    std::vector<std::string> pageRequests()
    {
        std::vector<std::string> out;
        for (const auto &r : sandbox().requests())
            // The release at closing comes late and is looked at on its own; a refused call makes
            // the program ask whether the session still holds.
            if (r.server == sandbox::Server::Client && r.method != "option_setting.get" && r.method != "user.get"
                && r.method != "rpt_table.dispose" && r.method != "session.check")
                out.push_back(r.query.empty() ? r.method : r.method + "?" + r.query);
        return out;
    }
    // Reads the newest call of the method, so an earlier call with another body goes unnoticed
    // unless the test also counts the calls. With no call recorded it gives a null Row.
    Row lastBody(const std::string &method)
    {
        const auto rs = sandbox().requests(method);
        return rs.empty() ? Row() : rs.back().jsonBody();
    }
};

// ---------------------------------------------------------------- one table of pages

TEST_F(ModuleReportTest, EveryPageStartsUpInOrderAndReleasesItsResultOnce)
{
    // The texts are UTF-8 literals, so they have to go through fromUtf8() before they are compared
    // with the state's strings.
    struct Case {
        const char *route;
        const char *title;
        const char *hint;
    };
    const std::vector<Case> cases{
        {"/rpt_pfsalessum_customer", "客户销售汇总", "输入客户编号、客户名称"},
        {"/rpt_pfsalessum_goods", "货品销售汇总", "输入货品编号、品名"},
        {"/rpt_pfsalesdetail_goods", "货品销售明细", "输入货品编号、品名"},
        {"/rpt_sale_distribute", "配货报表", "输入配货单号、客户编号、客户名称"},
        {"/rpt_sale_distribute_track", "配货跟踪表", "输入配货单号、客户编号、客户名称"},
        {"/rpt_sale_inbound_return", "收退货报表", "输入收退货单号、客户编号、客户名称"},
        {"/rpt_sale_outbound", "出货报表", "输入出货单号、客户编号、客户名称"},
        {"/rpt_purchase_order", "采购订货报表", "输入订货单号、供应商编号、供应商名称"},
        {"/rpt_purchase_inbound", "采购收货报表", "输入收货单号、供应商编号、供应商名称"},
        {"/rpt_purchase_outbound_return", "采购退货报表", "输入退货单号、供应商编号、供应商名称"},
        {"/rpt_purchase_track", "采购跟踪表", "输入订货单号、供应商编号、供应商名称"},
    };
    // The table has to name each declared report except the daily one: 11 cases here mean 12
    // declarations. A newly declared report fails this line until it gets a case of its own.
    EXPECT_EQ(module_report::moduleReports().size(), cases.size() + 1); // and the daily report
    // The keys are compared as a sequence and are not in alphabetical order, so this pins the
    // order in which the body is written as well as its content. A key added to the list request
    // has to be added here at the same position.
    const std::vector<std::string> listKeys{"filter", "limit", "offset", "reset", "rpttag", "nocolumns",
                                            "from", "orderby", "outfields", "app_id", "extra"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        // Dropping the slash gives the name that the request methods and app_id are built from:
        // "/rpt_sale_outbound" becomes "rpt_sale_outbound", and its list call
        // "rpt_sale_outbound.list".
        const std::string e = std::string(c.route).substr(1);
        // The store is emptied before the state exists, so nothing kept by the previous report can
        // alter this one's start-up requests.
        testsupport::runTask(LocalStore::instance().clear());
        sandbox().clearRequests();
        // The page opens on today's date range, so the sandbox's today is moved to a day on which
        // this report has rows. Without that the row count check below would depend on the
        // calendar.
        sandbox().setToday(testsupport::dayOfRows(QString::fromUtf8(c.route)));
        auto state = make(c.route);
        EXPECT_EQ(state->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(state->selectTitle(), QStringLiteral("选择") + QString::fromUtf8(c.title));
        EXPECT_EQ(state->searchHint(), QString::fromUtf8(c.hint));
        startAndWait(*state);
        EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join(';').toStdString();
        // Permissions, output items, the UI configuration with the chosen ids, then the gated load.
        const std::vector<std::string> expected{"app_user_perm.get", e + ".output",
                                                e + "_ui.get?outitems=" + toStd(state->outputItemsUrlStr()) + "&app_id=" + e,
                                                e + ".list"};
        EXPECT_EQ(pageRequests(), expected);
        // The permission request names the report with an "app_" prefix, while the list, the UI
        // configuration and the release use the bare name.
        EXPECT_EQ(lastBody("app_user_perm.get").value("app_id", ""), "app_" + e);
        const Row body = lastBody(e + ".list");
        std::vector<std::string> keys;
        for (auto it = body.begin(); it != body.end(); ++it)
            keys.push_back(it.key());
        EXPECT_EQ(keys, listKeys);
        // With no route arguments the range is dtype 0, which the filter text further down shows
        // as 日期:今日, and the keywords are sent as an empty string instead of being left out.
        EXPECT_EQ(body["filter"], jsonRow(R"({"date_range":{"dtype":0},"keywords":""})"));
        EXPECT_EQ(body["app_id"], e);
        EXPECT_EQ(state->filterText(), QStringLiteral("日期:今日"));
        EXPECT_GT(state->rowCount(), 0);
        EXPECT_EQ(toStd(state->getFilterRefreshApiUrl()), e + "_filter.get");

        // The tag is taken before dispose(), while the state still holds the result it belongs to;
        // the release is then compared with it.
        const std::string tag = toStd(state->results().rpttag());
        state->dispose();
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("rpt_table.dispose").empty(); }));
        // The wait above ends at the first release. These 30 ms give a second one time to arrive,
        // so that the count of one means something.
        QTest::qWait(30);
        ASSERT_EQ(sandbox().requests("rpt_table.dispose").size(), 1u);
        EXPECT_EQ(lastBody("rpt_table.dispose"), Row::object({{"rpttag", tag}, {"app_id", e}}));
        ui.overlay.clear();
    }
}

// Each case varies the permission answer or the route arguments and lists the whole request
// sequence that must follow, so a missing list call is checked as strictly as a present one.
TEST_F(ModuleReportTest, FirstLoadWaitsForThePermissionAndAFailedStartUpStops)
{
    struct Case {
        const char *name;
        std::optional<Row> perms;        // none: the permission request fails
        Row args;
        std::vector<std::string> requests;
        bool toast;
    };
    const std::string e = "rpt_sale_outbound";
    // The output items stand in the query as one comma-separated value, with the comma encoded as
    // %2C: "code,customer_name" becomes "code%2Ccustomer_name".
    const std::string ui_ = e + "_ui.get?outitems=code%2Ccustomer_name&app_id=" + e;
    // The ignorePerm case grants isadmin on purpose: the list call is then missing because the
    // permission was never asked for, not because the right was absent. In the failing case even
    // the output items are not requested, and the server's message is the one toast.
    const std::vector<Case> cases{
        {"auto_reload", jsonRow(R"({"isadmin":false,"auto_reload":true})"), Row::object(),
         {"app_user_perm.get", e + ".output", ui_, e + ".list"}, false},
        {"neither admin nor auto_reload: no load", jsonRow(R"({"isadmin":false})"), Row::object(),
         {"app_user_perm.get", e + ".output", ui_}, false},
        {"ignorePerm: no permission request, no load", jsonRow(R"({"isadmin":true})"), jsonRow(R"({"ignorePerm":true})"),
         {e + ".output", ui_}, false},
        {"permission request fails: nothing after it", std::nullopt, Row::object(), {"app_user_perm.get"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::runTask(LocalStore::instance().clear());
        sandbox().clearRequests();
        // The failing case leaves its fault set in the sandbox. Clearing at the top of each round
        // keeps the cases independent of their order.
        sandbox().clearFaults();
        ui.overlay.clear();
        if (c.perms) {
            sandbox().setPerm("app_" + e, *c.perms);
        } else {
            sandbox::Fault fail;
            fail.errcode = 1;
            fail.errmsg = "权限读取失败";
            // The fault is tied to this one method, so if the start-up went on after it, the later
            // calls would succeed and show up in the request list.
            sandbox().setFault(sandbox::Server::Client, "app_user_perm.get", fail);
        }
        auto state = make("/rpt_sale_outbound");
        startAndWait(*state, c.args);
        EXPECT_EQ(pageRequests(), c.requests);
        EXPECT_EQ(ui.overlay.toasts(), c.toast ? QStringList{QStringLiteral("权限读取失败")} : QStringList{});
        state->dispose();
    }
    // The last case ends with its fault still set, and no further round of the loop clears it.
    sandbox().clearFaults();
}

// ---------------------------------------------------------------- drill-down

TEST_F(ModuleReportTest, DrillDownPushesTheNextSummaryWithItsTextAndFilters)
{
    // One day serves the whole chain. The goods summary and the goods detail are opened on the
    // customer summary's day too, and the end of the test needs a detail row on it.
    sandbox().setToday(testsupport::dayOfRows(QStringLiteral("/rpt_pfsalessum_customer")));
    struct Case {
        const char *name;
        const char *route;
        Row args;        // the sending page's route arguments
        // The id is passed beside the row, as gotoDetail() takes both. The row is written by hand,
        // so a case can leave out the name.
        QString id;
        Row row;
        const char *next;
        QString text;
        Row selected;
    };
    const Row today = jsonRow(R"({"base":{"date_range":{"dtype":0}}})");
    // The text is the date part, then the tapped row, then the customers passed on, joined with
    // semicolons. Range dtype 10 (全部) drops the date part, and a row without a name shows its id:
    // id 7 gives "客户:7" and a selected entry whose name is null. A range with only an end gives
    // "日期: 至 2026-12-01", built from the range itself, since the sender's own text "x" does not
    // appear in the result.
    const std::vector<Case> cases{
        {"customer row under today", "/rpt_pfsalessum_customer", Row::object(), "7", jsonRow(R"({"id":"7","name":"杭州衣尚"})"),
         "/rpt_pfsalessum_goods", QStringLiteral("日期:今日;客户:杭州衣尚"), jsonRow(R"({"customers":[{"id":"7","name":"杭州衣尚"}]})")},
        {"customer row under 全部: no date part", "/rpt_pfsalessum_customer",
         jsonRow(R"({"filterCustomSelectedDatas":{"base":{"date_range":{"dtype":10}}},"filterText":"日期:全部"})"), "7",
         jsonRow(R"({"id":"7"})"), "/rpt_pfsalessum_goods", QStringLiteral("客户:7"),
         jsonRow(R"({"customers":[{"id":"7","name":null}]})")},
        {"goods row without customers", "/rpt_pfsalessum_goods", Row::object(), "G1", jsonRow(R"({"id":"G1","name":"开衫"})"),
         "/rpt_pfsalesdetail_goods", QStringLiteral("日期:今日;货品:开衫"),
         jsonRow(R"({"goodses":[{"id":"G1","name":"开衫"}],"customers":[]})")},
        {"goods row with two customers and a custom range", "/rpt_pfsalessum_goods",
         jsonRow(R"({"filterSelectedDatas":{"customers":[{"id":"1","name":"甲"},{"id":"2","name":"乙"}]},
                   "filterCustomSelectedDatas":{"base":{"date_range":{"dtype":9,"end":"2026-12-01"}}},"filterText":"x"})"),
         "G1", jsonRow(R"({"id":"G1","name":"开衫"})"), "/rpt_pfsalesdetail_goods",
         QStringLiteral("日期: 至 2026-12-01;货品:开衫;客户:甲,乙"),
         jsonRow(R"({"goodses":[{"id":"G1","name":"开衫"}],"customers":[{"id":"1","name":"甲"},{"id":"2","name":"乙"}]})")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        nav.clear();
        auto state = make(c.route);
        startAndWait(*state, c.args);
        testsupport::runTask(state->gotoDetail(c.id, c.row));
        // Checked with ASSERT because the next lines index the first call.
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, QString::fromLatin1(c.next));
        const Row &args = nav.calls()[0].args;
        EXPECT_EQ(rowText(args, "filterText"), c.text);
        EXPECT_EQ(args["filterSelectedDatas"], c.selected);
        // The date range travels in the custom selections, apart from the chosen customers and
        // goods, and must arrive exactly as the sender holds it.
        EXPECT_EQ(args["filterCustomSelectedDatas"], state->filterCustomSelectedDatas());
        // The next page filters what the row says, on the sender's date range.
        sandbox().clearRequests();
        auto next = make(c.next);
        startAndWait(*next, args);
        const Row filter = lastBody(std::string(c.next).substr(1) + ".list")["filter"];
        // This ties the request to the hand-over: the pushed arguments may look right and still
        // not reach the filter that the next list call sends.
        EXPECT_EQ(filter["date_range"], state->filterCustomSelectedDatas()["base"]["date_range"]);
        // The next page must take over the passed text unchanged. Adding its own date part would
        // show the date twice.
        EXPECT_EQ(next->filterText(), c.text);
        next->dispose();
        state->dispose();
    }
    // The goods detail ends the chain: its rows open nothing.
    nav.clear();
    auto detail = make("/rpt_pfsalesdetail_goods");
    startAndWait(*detail);
    // Both ways in are tried, the tap on the shown row and the direct call, so a link added to
    // either one is noticed.
    detail->tapItem(0);
    testsupport::runTask(detail->gotoDetail(QStringLiteral("1"), detail->datas()[0]));
    EXPECT_TRUE(nav.calls().empty());
    detail->dispose();
}

// Both pages are alive at once here, which is when shared filter data would show: the second page
// gets its filter from the first one's route arguments and then changes it.
TEST_F(ModuleReportTest, ANextPageOfTheChainNeverChangesItsSendersFilter)
{
    sandbox().setToday(testsupport::dayOfRows(QStringLiteral("/rpt_pfsalessum_customer")));
    auto customers = make("/rpt_pfsalessum_customer");
    startAndWait(*customers);
    // A copy taken before the push, so a change made by the hand-over itself would count as well.
    const Row before = customers->filterCustomSelectedDatas();
    testsupport::runTask(customers->gotoDetail(QStringLiteral("1"), customers->datas()[0]));
    ASSERT_EQ(nav.calls().size(), 1u);
    auto goods = make("/rpt_pfsalessum_goods");
    startAndWait(*goods, nav.calls()[0].args);
    // The next page's filter panel picks another range and adds a value of its own.
    Row custom = goods->filterCustomSelectedDatas();
    // Both a nested value and a new top-level group are changed, because a copy of the outer
    // object alone could protect the second and still let the first through.
    custom["base"]["date_range"] = jsonRow(R"({"dtype":4})");
    custom["extra_group"] = jsonRow(R"({"size":"XL"})");
    goods->setFilterResult(goods->filterSelectedDatas(), custom, false, QStringLiteral("日期:本月"), Row::object());
    ASSERT_TRUE(waitFor([&] { return !goods->isLoading(); }));
    // Shows that the new range really took effect in the second page. Otherwise the comparison
    // after it would hold without testing anything.
    EXPECT_EQ(goods->filterCustomSelectedDatas()["base"]["date_range"]["dtype"], 4);
    EXPECT_EQ(customers->filterCustomSelectedDatas(), before);
    goods->dispose();
    customers->dispose();
}

// ---------------------------------------------------------------- bill link

TEST_F(ModuleReportTest, BillLinkOpensTheNamedBillOrStopsSilently)
{
    struct Case {
        const char *name;
        Row extra;
        Row row;
        QString route; // empty: nothing opens
        QString id;
    };
    // The page name may come with or without its slash and the route always has exactly one:
    // "client_sale_outbound_detail" opens "/client_sale_outbound_detail", and "/client_x" stays as
    // it is. A numeric key 502 is passed on as the text "502". The remaining cases each take away
    // one thing the link needs, and none of them may open a page.
    const std::vector<Case> cases{
        {"text key", jsonRow(R"({"bill_id_field":"bill_id","detail_page":"client_sale_outbound_detail"})"),
         jsonRow(R"({"id":"9","bill_id":"501"})"), "/client_sale_outbound_detail", "501"},
        {"number key opens with its text", jsonRow(R"({"bill_id_field":"bill_id","detail_page":"/client_x"})"),
         jsonRow(R"({"id":"9","bill_id":502})"), "/client_x", "502"},
        {"no field name", jsonRow(R"({"detail_page":"client_x"})"), jsonRow(R"({"bill_id":"1"})"), {}, {}},
        {"empty key", jsonRow(R"({"bill_id_field":"bill_id","detail_page":"client_x"})"), jsonRow(R"({"bill_id":""})"), {}, {}},
        {"key missing", jsonRow(R"({"bill_id_field":"bill_id","detail_page":"client_x"})"), jsonRow(R"({"id":"1"})"), {}, {}},
        {"no bill page", jsonRow(R"({"bill_id_field":"bill_id"})"), jsonRow(R"({"bill_id":"1"})"), {}, {}},
        {"no row", jsonRow(R"({"bill_id_field":"bill_id","detail_page":"client_x"})"), Row(), {}, {}},
    };
    const std::string e = "rpt_sale_outbound";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        nav.clear();
        ui.overlay.clear();
        sandbox::json entity = sandbox::json::object();
        // A bill of the day the report opens on, so its period keeps it.
        entity["rows"] = sandbox::json::array({jsonRow(R"({"id":"9","name":"CH1","bill_id":"501","bill_date":"2026-12-17","amount":100})")});
        // The field name and the bill page come to the state with the list reply, so they have to
        // be loaded into the sandbox before the page starts.
        entity["extra"] = c.extra;
        ASSERT_TRUE(sandbox().loadEntity(e, entity));
        auto state = make("/rpt_sale_outbound");
        startAndWait(*state);
        // The id argument is a decoy, and so is the row's own id 9. The expected 501 and 502 can
        // only come from the field that bill_id_field names.
        testsupport::runTask(state->gotoDetail(QStringLiteral("ignored"), c.row));
        if (c.route.isEmpty()) {
            EXPECT_TRUE(nav.calls().empty());
        } else {
            ASSERT_EQ(nav.calls().size(), 1u);
            EXPECT_EQ(nav.calls()[0].route, c.route);
            EXPECT_EQ(nav.calls()[0].args, Row::object({{"id", toStd(c.id)}}));
        }
        // Holds for the cases that open nothing as well: a row without a usable link is no error
        // for the user.
        EXPECT_TRUE(ui.overlay.toasts().isEmpty());
        state->dispose();
    }
    // The tracking report has no bill link, whatever its reply names.
    nav.clear();
    // This report's rows lie on a day of their own. The row count is asserted below because the
    // check needs a real row to open.
    sandbox().setToday(testsupport::dayOfRows(QStringLiteral("/rpt_sale_distribute_track")));
    auto track = make("/rpt_sale_distribute_track");
    startAndWait(*track);
    ASSERT_GT(track->rowCount(), 0);
    testsupport::runTask(track->gotoDetail(QStringLiteral("1"), track->datas()[0]));
    EXPECT_TRUE(nav.calls().empty());
    track->dispose();
}

// ---------------------------------------------------------------- row actions

TEST_F(ModuleReportTest, SwipeActionsAskByNameAndPostToTheReportsMethods)
{
    struct Case {
        const char *type;
        const char *method;
        int state; // the order's state as the report reads it: the action is offered on it
        QString confirm;
        Row body;
    };
    // The demo's order CG0001 of 2026-12-16, a draft to audit and delete, audited to finish; each
    // action changes the stored order itself.
    const std::vector<Case> cases{
        {"audit", "rpt_purchase_order.state", 0, QStringLiteral("确定要审核[CG0001]吗？"), jsonRow(R"({"id":"1","state":1})")},
        {"finish", "rpt_purchase_order.finish", 1, QStringLiteral("确定要把当前单据设置为完成吗？"),
         jsonRow(R"({"id":"1","finish":true})")},
        {"delete", "rpt_purchase_order.del", 0, QStringLiteral("确定要删除[CG0001]吗？"), jsonRow(R"({"id":"1"})")},
    };
    sandbox().setToday("2026-12-16");
    // The untouched orders are kept aside, since each action changes the stored ones. After a
    // delete, order 1 would no longer be there for another case.
    const sandbox::json orders = sandbox().rows("purchase");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        sandbox::json rows = orders;
        for (auto &bill : rows)
            if (bill.value("id", std::string()) == "1") {
                // The state and its code are set together so that the order is consistent: 0 goes
                // with "draft", 1 with an empty code.
                bill["state"] = c.state;
                bill["state_code"] = c.state ? "" : "draft";
            }
        sandbox().setRows("purchase", rows);
        auto state = make("/rpt_purchase_order");
        startAndWait(*state);
        // Starts as null and stays so when the order is not listed, which the is_object() check
        // below turns into a clear failure.
        Row row;
        for (const Row &r : state->datas())
            if (rowText(r, "id") == QLatin1String("1"))
                row = r;
        ASSERT_TRUE(row.is_object());
        // The actions are asked for the row as it was loaded, so the state stored above decides
        // what is offered; finish is looked for on an audited order, audit and delete on a draft.
        const auto actions = state->slidableActions(row);
        const auto it = std::find_if(actions.begin(), actions.end(), [&](const SlidableActionDesc &d) { return d.type == c.type; });
        ASSERT_NE(it, actions.end());
        // Declined: nothing posted; confirmed: one post, then the rows are asked again.
        sandbox().clearRequests();
        ui.dialogs.clear();
        // The answer has to be scripted before the button is pressed, because pressing it is what
        // opens the dialog.
        ui.dialogs.script(DialogAnswer::cancel());
        it->onPressed();
        ASSERT_TRUE(waitFor([&] { return !ui.dialogs.calls().empty(); }));
        // A post that must not happen cannot be waited for, so the test allows 30 ms for a wrong
        // one to arrive before it looks.
        QTest::qWait(30);
        EXPECT_TRUE(sandbox().requests(c.method).empty());
        ASSERT_EQ(ui.dialogs.calls().size(), 1u);
        EXPECT_EQ(ui.dialogs.calls()[0].text, c.confirm);
        ui.dialogs.clear();
        ui.dialogs.script(DialogAnswer::okay());
        it->onPressed();
        // The requests were cleared after the start-up, so a list call here can only be the reload
        // that follows the action.
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("rpt_purchase_order.list").empty(); }));
        ASSERT_TRUE(waitFor([&] { return !state->isLoading(); }));
        ASSERT_EQ(sandbox().requests(c.method).size(), 1u);
        EXPECT_EQ(lastBody(c.method), c.body);
        // The stored order: audited, finished, or gone.
        const auto stored = [&](const char *key) {
            for (const auto &bill : sandbox().rows("purchase"))
                if (bill.value("id", std::string()) == "1")
                    return bill.value(key, sandbox::json()).dump();
            // Tells a deleted order from one that merely lacks the key: the latter dumps as
            // "null".
            return std::string("none");
        };
        const std::string type = c.type;
        // The values are compared as JSON text: state 1 gives "1" and finished gives "true". For
        // delete the key does not matter, as the row itself has to be gone.
        EXPECT_EQ(stored(type == "audit" ? "state" : "finished"), type == "audit" ? "1" : type == "finish" ? "true" : "none");
        EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join('|').toStdString();
        state->dispose();
    }
}

// ---------------------------------------------------------------- the daily report

TEST_F(ModuleReportTest, DailyReportFiltersTheDefaultWarehouseAndLoadsAtEveryOpening)
{
    struct Case {
        const char *name;
        std::optional<Row> user;
        Row args;
        QString text;
        Row filter;
        const char *read = nullptr; // what the page reads before its list
    };
    // The user's default warehouse is added to the filter and to the text, and an empty id counts
    // as none. In the last case it also replaces the passed warehouse W9, while the passed text
    // "T" stands where the date part would be: "T;仓库:一号仓", although the filter still asks for
    // today.
    const std::vector<Case> cases{
        {"default warehouse", jsonRow(R"({"default_warehouse_id":"W1","default_warehouse_name":"一号仓"})"), Row::object(),
         QStringLiteral("日期:今日;仓库:一号仓"), jsonRow(R"({"warehouses":["W1"],"date_range":{"dtype":0},"keywords":""})")},
        {"a warehouse named only by its id: its record names it", jsonRow(R"({"default_warehouse_id":"1"})"), Row::object(),
         QStringLiteral("日期:今日;仓库:总仓"), jsonRow(R"({"warehouses":["1"],"date_range":{"dtype":0},"keywords":""})"),
         "warehouse.get"},
        {"no user record", std::nullopt, Row::object(), QStringLiteral("日期:今日"),
         jsonRow(R"({"date_range":{"dtype":0},"keywords":""})")},
        {"empty warehouse", jsonRow(R"({"default_warehouse_id":""})"), Row::object(), QStringLiteral("日期:今日"),
         jsonRow(R"({"date_range":{"dtype":0},"keywords":""})")},
        {"a passed text, no date: today under the text", jsonRow(R"({"default_warehouse_id":"W1","default_warehouse_name":"一号仓"})"),
         jsonRow(R"({"filterText":"T","filterSelectedDatas":{"warehouses":[{"id":"W9","name":"九"}]}})"),
         QStringLiteral("T;仓库:一号仓"), jsonRow(R"({"warehouses":["W1"],"date_range":{"dtype":0},"keywords":""})")},
    };
    // Nothing on this page reads the permissions: it loads even without them.
    sandbox().setPerm("app_rpt_pfdaybalance", jsonRow(R"({"isadmin":false})"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the state is made and started, since the default filter and its text come
        // from this record. The case without a user stores an empty optional.
        AppUtil::clientUserInfo = c.user;
        sandbox().clearRequests();
        auto state = make("/rpt_pfdaybalance");
        startAndWait(*state, c.args);
        std::vector<std::string> expected{"app_user_perm.get", "rpt_pfdaybalance.list"};
        // The warehouse's name is read after the permission request and before the list, so the
        // call goes into the second place.
        if (c.read)
            expected.insert(expected.begin() + 1, c.read);
        EXPECT_EQ(pageRequests(), expected);
        EXPECT_EQ(state->filterText(), c.text);
        const Row body = lastBody("rpt_pfdaybalance.list");
        EXPECT_EQ(body["filter"], c.filter);
        // Without a hidden route filter, extra is sent as null and not as an empty object;
        // outfields, in contrast, is an empty array.
        EXPECT_EQ(body["extra"], Row());
        EXPECT_EQ(body["outfields"], Row::array());
        EXPECT_EQ(state->filterPanelRefreshUrl(), QStringLiteral("rpt_pfdaybalance_filter.get?app_id=rpt_pfdaybalance"));
        state->dispose();
    }
    // A hidden route filter goes along as "&extra=".
    auto hidden = make("/rpt_pfdaybalance");
    // The route's filter travels as percent-encoded JSON: {"shop":"1"} becomes
    // %7B%22shop%22%3A%221%22%7D. With no such filter the parameter is left out, as the loop above
    // checks.
    startAndWait(*hidden, jsonRow(R"({"filter":{"shop":"1"}})"));
    EXPECT_EQ(hidden->filterPanelRefreshUrl(),
              QStringLiteral("rpt_pfdaybalance_filter.get?app_id=rpt_pfdaybalance&extra=%7B%22shop%22%3A%221%22%7D"));
    hidden->dispose();
}

TEST_F(ModuleReportTest, DailyReportShowsSectionCardsAndItsTwoButtons)
{
    AppUtil::clientUserInfo = jsonRow(R"({"default_warehouse_id":"1","default_warehouse_name":"总仓"})");
    // The same expectations hold at all three widths: this page does not switch its content
    // between phone and desktop.
    for (int width : {420, 900, 1300}) {
        SCOPED_TRACE(width);
        // Also needed for the filter button below, whose check waits for any filter request and
        // would otherwise be met by the previous width's.
        sandbox().clearRequests();
        std::unique_ptr<SimpleListPage> page(module_report::makePage(*moduleReport(QStringLiteral("/rpt_pfdaybalance"))));
        page->setRoute(QStringLiteral("/rpt_pfdaybalance"), Row::object());
        page->resize(width, 760);
        page->show();
        page->onReady();
        ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading() && !page->state()->isLoadingMore(); }));
        // Lets the layout and painting finish after the data has arrived, so that the screenshot
        // shows the settled page.
        testsupport::spin(150);
        saveScreenshot(page.get(), QStringLiteral("module_daily_report_%1").arg(width));

        EXPECT_EQ(page->filterBarText()->text(), QStringLiteral("日期:今日;仓库:总仓"));
        // Sections in server order; a title only where the section has one.
        QStringList titles;
        for (QLabel *l : page->findChildren<QLabel *>(QStringLiteral("dailySectionTitle")))
            titles << l->text();
        // Sorting makes the check independent of the order in which findChildren() returns the
        // labels. It compares which titles exist, and 收款 sorts before 销售 by character code.
        titles.sort();
        EXPECT_EQ(titles, (QStringList{QStringLiteral("收款"), QStringLiteral("销售")}));
        const auto tables = page->findChildren<PlainTableView *>();
        // Three tables stand against two titles, so the page must also show a section that has no
        // title.
        ASSERT_EQ(tables.size(), 3);
        // A zero shows as an empty cell, a text "0" would stay.
        bool sawEmptyZero = false;
        // The flag starts as false, so a missing 银行卡 line fails just like one that shows a zero in
        // either of its two value columns.
        for (PlainTableView *t : tables)
            for (const auto &line : t->table().body)
                if (!line.empty() && line[0].text == QStringLiteral("银行卡"))
                    sawEmptyZero = line[1].text.isEmpty() && line[2].text.isEmpty();
        EXPECT_TRUE(sawEmptyZero);

        // "执行查询" asks again from the first row; "选择过滤条件" fetches the page's filter items.
        auto *run = page->findChild<QToolButton *>(QStringLiteral("dailyRunButton"));
        auto *filter = page->findChild<QToolButton *>(QStringLiteral("dailyFilterButton"));
        ASSERT_TRUE(run && filter);
        EXPECT_EQ(run->toolTip(), QStringLiteral("执行查询"));
        EXPECT_EQ(filter->toolTip(), QStringLiteral("选择过滤条件"));
        // The opening has already asked for the list, so the click is measured as one call more
        // than before.
        const size_t before = sandbox().requests("rpt_pfdaybalance.list").size();
        QTest::mouseClick(run, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return sandbox().requests("rpt_pfdaybalance.list").size() == before + 1; }));
        EXPECT_EQ(lastBody("rpt_pfdaybalance.list")["reset"], true);
        // The reload has to end before the next click, so that the filter button is tried on an
        // idle page.
        ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading(); }));
        QTest::mouseClick(filter, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("rpt_pfdaybalance_filter.get").empty(); }));
        EXPECT_EQ(sandbox().requests("rpt_pfdaybalance_filter.get").back().query, "app_id=rpt_pfdaybalance");
        // The search row and the record-count footer of the other reports are not there.
        EXPECT_FALSE(page->state()->showSearchBar());
        // Either form is accepted, no footer label at all or one that is hidden.
        EXPECT_TRUE(!page->footerCountLabel() || !page->footerCountLabel()->isVisible());
        page->close();
        // Runs the events that closing has queued while the page still exists; the unique_ptr
        // deletes it right after.
        testsupport::spin(50);
    }
}

// The tracking card of an order says what was ordered, received and still to come: on 2026-12-12
// the demo's order CG0002 of 60, from which no receipt was taken yet.
TEST_F(ModuleReportTest, TheTrackCardSaysWhatTheOrderReceived)
{
    sandbox().setToday(testsupport::dayOfRows(QStringLiteral("/rpt_purchase_track")));
    std::unique_ptr<SimpleListPage> page(module_report::makePage(*moduleReport(QStringLiteral("/rpt_purchase_track"))));
    page->setRoute(QStringLiteral("/rpt_purchase_track"), Row::object());
    page->resize(420, 700);
    page->show();
    page->onReady();
    // Waits for the single row as well as for the end of loading, because the lines below read
    // datas()[0].
    ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading() && page->state()->rowCount() == 1; }));
    // The card's view tree, made from the row by the report's template.
    ASSERT_TRUE(waitFor([&] { return page->state()->datas()[0].contains("_itemWidget_"); }));
    // The whole view tree is turned into text, so the check finds the words wherever the template
    // puts them.
    const std::string card = page->state()->datas()[0]["_itemWidget_"].dump();
    // The two spaces between the parts belong to the text searched for. The last number is the
    // rest still to come: 60 ordered less 0 received leaves 60.
    EXPECT_NE(card.find("订货 60  已收 0  未收 60"), std::string::npos) << card;
    EXPECT_NE(card.find("CG0002"), std::string::npos) << card;
    testsupport::spin(150);
    saveScreenshot(page.get(), QStringLiteral("module_purchase_track_420"));
}

TEST_F(ModuleReportTest, BillReportShowsCardsOnPhonesAndTheGridElsewhere)
{
    // Needed for more than the row checks: back() below requires at least one row.
    sandbox().setToday(testsupport::dayOfRows(QStringLiteral("/rpt_sale_outbound")));
    struct Case {
        int width;
        ListPage::Body body;
    };
    // The switch from cards to the grid lies somewhere between 420 and 900; the test does not pin
    // the exact width.
    for (const Case &c : {Case{420, ListPage::Body::Cards}, Case{900, ListPage::Body::Grid}, Case{1300, ListPage::Body::Grid}}) {
        SCOPED_TRACE(c.width);
        std::unique_ptr<SimpleListPage> page(module_report::makePage(*moduleReport(QStringLiteral("/rpt_sale_outbound"))));
        page->setRoute(QStringLiteral("/rpt_sale_outbound"), Row::object());
        page->resize(c.width, 700);
        page->show();
        page->onReady();
        ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading() && !page->state()->isLoadingMore(); }));
        // The card trees are added to the rows after the load, so the test waits until the last
        // row has one. This holds at the grid widths too, where the cards are not the body shown.
        ASSERT_TRUE(waitFor([&] { return page->state()->datas().back().contains("_itemWidget_"); }));
        testsupport::spin(150);
        saveScreenshot(page.get(), QStringLiteral("module_sale_outbound_%1").arg(c.width));
        EXPECT_EQ(page->shownBody(), c.body);
        // Rows of state 0 are report lines like any other: no draft colour, no draft tag.
        for (int i = 0; i < page->state()->rowCount(); ++i) {
            EXPECT_FALSE(page->state()->tableRowBgColor(i).has_value());
            EXPECT_TRUE(page->state()->itemTrailingTags(page->state()->datas()[size_t(i)]).isEmpty());
        }
        EXPECT_EQ(page->filterBarText()->text(), QStringLiteral("日期:今日"));
        // The hint declared for this report has to reach the search field itself; the start-up
        // table checks it only on the state.
        EXPECT_EQ(page->searchEdit()->placeholderText(), QStringLiteral("输入出货单号、客户编号、客户名称"));
        page->close();
        testsupport::spin(50);
    }
}

} // namespace
