// The generic lists' query: date ranges from the date choices and the filter pages' bounds,
// equality filters, the sort type and "orderby", over a small set of bills on a known day.
#include "sandbox/sandbox_list_query.h"
#include "wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <sstream>

using sandbox::SandboxServer;
using wire::json;

namespace {

class SandboxListQuery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Thursday 17 December 2026: its week runs from Monday the 14th to Sunday the 20th.
        server.setToday("2026-12-17");
        // Listed out of date order, so that an unsorted answer shows as such.
        server.setRows("sale_outbound", json::parse(R"([
            {"id": "4", "code": "XS01", "bill_date": "2026-12-13", "salesman_id": "2", "state": 0, "amount": 80},
            {"id": "1", "code": "XS03", "bill_date": "2026-12-17 10:12:35+08:00", "salesman_id": "1", "shop_id": "1",
             "state": 0, "amount": 300, "shop_mode": 1},
            {"id": "6", "code": "XS06", "bill_date": "2026-11-30", "salesman_id": "1", "state": 1, "amount": 90},
            {"id": "3", "code": "XS05", "bill_date": "2026-12-14", "salesman_id": "1", "shop_id": "2", "state": 1,
             "amount": 500, "shop_mode": 2},
            {"id": "7", "code": "XS07", "bill_date": "2025-06-18", "salesman_id": "3", "state": 1, "amount": 700},
            {"id": "2", "code": "XS02", "bill_date": "2026-12-16", "salesman_id": "2", "shop_id": "1", "state": 1,
             "amount": 120},
            {"id": "5", "code": "XS04", "bill_date": "2026-12-11", "salesman_id": "1", "state": 0, "amount": 260,
             "remark": "XS07 的补货", "customer_name": "温州名品"},
            {"id": "8", "code": "XS08", "salesman_id": "1", "state": 0, "amount": 10}])"));
        ASSERT_TRUE(server.start()) << server.lastError();
        s = std::make_unique<wire::Session>(wire::login(server));
    }
    // The whole reply of a list request with this filter and order.
    json listReply(const std::string &entity, const json &filter, const json &orderby = json::array())
    {
        return s->client(entity + ".list", wire::listBody(entity, filter, orderby));
    }
    // The ids a list request with this filter and order answers, in order.
    std::vector<std::string> listed(const std::string &entity, const json &filter, const json &orderby = json::array())
    {
        const json r = listReply(entity, filter, orderby);
        EXPECT_EQ(r.value("errcode", -1), 0) << r.dump();
        std::vector<std::string> out;
        for (const auto &row : r["data"])
            out.push_back(row["id"]);
        EXPECT_EQ(r["extra"]["rptcount"], out.size());
        return out;
    }
    SandboxServer server;
    std::unique_ptr<wire::Session> s;
};

using Ids = std::vector<std::string>;

} // namespace

TEST_F(SandboxListQuery, DateChoicesAndBoundsSelectTheBillsOfTheirDays)
{
    struct Case {
        const char *name;
        const char *filter;
        Ids ids;
    };
    const Case cases[] = {
        {"today, a bill date with its time", R"({"date_type": "today"})", {"1"}},
        {"yesterday", R"({"date_type": "yesterday"})", {"2"}},
        {"this week from Monday", R"({"date_type": "week"})", {"1", "3", "2"}},
        {"seven days up to today", R"({"date_type": "7days"})", {"4", "1", "3", "2", "5"}},
        {"this month", R"({"date_type": "month"})", {"4", "1", "3", "2", "5"}},
        {"this year", R"({"date_type": "year"})", {"4", "1", "6", "3", "2", "5"}},
        {"this quarter, which a route may hand a list", R"({"date_type": "quarter"})", {"4", "1", "6", "3", "2", "5"}},
        {"every date", R"({"date_type": ""})", {"4", "1", "6", "3", "7", "2", "5", "8"}},
        {"a custom range", R"({"date_type": "custom", "begin_date": "2026-12-13", "end_date": "2026-12-16"})",
         {"4", "3", "2"}},
        {"a custom choice before its range is picked", R"({"date_type": "custom"})", {"4", "1", "6", "3", "7", "2", "5", "8"}},
        {"a range ending before it begins", R"({"begin_date": "2026-12-16", "end_date": "2026-12-13"})", {}},
        {"a report's bounds, the end left open", R"({"billdate_begin": "2026-12-14", "billdate_end": ""})", {"1", "3", "2"}},
        {"a filter page's bounds", R"({"bill_begin": "2025-01-01", "bill_end": "2026-11-30"})", {"6", "7"}},
        {"a date choice and a filter page's bounds together", R"({"date_type": "month", "bill_begin": "2026-12-12"})",
         {"4", "1", "3", "2"}},
        {"cleared bounds", R"({"billdate_begin": "", "billdate_end": ""})", {"4", "1", "6", "3", "7", "2", "5", "8"}},
        {"bounds over a field these rows lack", R"({"created_begin": "2026-12-01", "created_end": "2026-12-31"})",
         {"4", "1", "6", "3", "7", "2", "5", "8"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listed("sale_outbound", json::parse(c.filter)), c.ids) << c.name;
    // A period the servers do not name is no period the sandbox can apply: the request fails and
    // names the key, as every key it cannot apply.
    const json unknown = listReply("sale_outbound", json::parse(R"({"date_type": "lastquarter"})"));
    EXPECT_NE(unknown.value("errcode", 0), 0) << unknown.dump();
    EXPECT_NE(unknown.value("errmsg", "").find("date_type"), std::string::npos) << unknown.dump();

    // The week and the month follow the server's day.
    server.setToday("2027-01-03"); // a Sunday
    EXPECT_EQ(listed("sale_outbound", json::parse(R"({"date_type": "week"})")), Ids{});
    EXPECT_EQ(listed("sale_outbound", json::parse(R"({"date_type": "7days"})")), Ids{});
    server.setToday("2026-12-20");
    EXPECT_EQ(listed("sale_outbound", json::parse(R"({"date_type": "week"})")), (Ids{"1", "3", "2"}));

    // A server without a day keeps the lenient lists: no date choice, no sort type, and a row
    // without a filtered field passes.
    server.setToday("");
    EXPECT_EQ(listed("sale_outbound", json::parse(R"({"date_type": "today", "order_type": "bill_date_desc"})")),
              (Ids{"4", "1", "6", "3", "7", "2", "5", "8"}));
    EXPECT_EQ(listed("sale_outbound", json::parse(R"({"shop_id": "1", "begin_date": "2026-12-16"})")), (Ids{"1", "2", "8"}));
}

TEST_F(SandboxListQuery, EqualityFiltersKeepOnlyTheRowsThatCarryTheValue)
{
    struct Case {
        const char *name;
        const char *filter;
        Ids ids;
    };
    const Case cases[] = {
        {"a preset salesman", R"({"salesman_id": "1"})", {"1", "6", "3", "5", "8"}},
        {"a salesman this month", R"({"salesman_id": "1", "date_type": "month"})", {"1", "3", "5"}},
        {"a state as text", R"({"state": "1"})", {"6", "3", "7", "2"}},
        {"every state", R"({"state": "^#_all_#^"})", {"4", "1", "6", "3", "7", "2", "5", "8"}},
        {"rows without the field are not of that shop", R"({"shop_id": "1"})", {"1", "2"}},
        {"one of several shops", R"({"shop_id": ["2", "1"]})", {"1", "3", "2"}},
        {"keywords with a salesman", R"({"keywords": "xs0", "salesman_id": "2"})", {"4", "2"}},
        // A bill list searches the bill's number and its parties' codes and names, nothing else of it.
        {"keywords of a bill's number, not of its remark", R"({"keywords": "xs07"})", {"7"}},
        {"keywords of a party's name", R"({"keywords": "温州"})", {"5"}},
        {"keywords nothing searched holds", R"({"keywords": "补货"})", {}},
        {"presentation keys restrict nothing", R"({"display_mode": "fold", "_type_": "select"})",
         {"4", "1", "6", "3", "7", "2", "5", "8"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listed("sale_outbound", json::parse(c.filter)), c.ids) << c.name;

    // A key the sandbox cannot apply, a declared unsupported one even where rows carry it or one
    // that names no field of the rows, fails the request and names the key: a test cannot pass
    // on a filter that nothing applied.
    std::vector<std::pair<std::string, json>> unapplied = {{"customer_id", json("9")}};
    for (const auto &u : sandbox::unsupportedFilters())
        if (u.key != std::string("shop_mode"))
            unapplied.emplace_back(u.key, json("2026-12-17"));
    for (const auto &[key, value] : unapplied) {
        json filter = json::object();
        filter[key] = value;
        const json r = listReply("sale_outbound", filter);
        EXPECT_NE(r.value("errcode", 0), 0) << key;
        EXPECT_NE(r.value("errmsg", "").find(key), std::string::npos) << r.dump();
    }
    // "All" asks for nothing to apply.
    EXPECT_EQ(listed("sale_outbound", json::parse(R"({"customer_id": "^#_all_#^"})")).size(), 8u);

    // The header bars' shop mode reads the shop a row names: the demo's 解放路店 (7) is self-run,
    // 湖滨银泰店 (8) a franchise; -1 is every shop. Rows that name no shop cannot say.
    server.setRows("shop_bills", json::parse(R"([{"id": "a", "shop_id": "7"}, {"id": "b", "shop_id": "8"},
                                                  {"id": "c", "shop_id": "7"}])"));
    EXPECT_EQ(listed("shop_bills", json::parse(R"({"shop_mode": 1})")), (Ids{"a", "c"}));
    EXPECT_EQ(listed("shop_bills", json::parse(R"({"shop_mode": 2})")), (Ids{"b"}));
    EXPECT_EQ(listed("shop_bills", json::parse(R"({"shop_mode": -1})")), (Ids{"a", "b", "c"}));
    server.setRows("no_shop", json::parse(R"([{"id": "a"}])"));
    const json r = listReply("no_shop", json::parse(R"({"shop_mode": 1})"));
    EXPECT_NE(r.value("errcode", 0), 0) << r.dump();
    EXPECT_NE(r.value("errmsg", "").find("shop_mode"), std::string::npos) << r.dump();
}

// The keys the rows do not carry but the servers read: the source-bill pickers' "for" with the
// bill they exclude, the received state, a transfer's out warehouse, a goods among a bill's
// lines, a party's own field (a customer's region).
TEST_F(SandboxListQuery, DerivedFiltersReadWhatTheRowsStandFor)
{
    server.setRows("sale_distribute", json::parse(R"([
        {"id": "1", "code": "PH1", "state": 1, "bill_date": "2026-12-15"},
        {"id": "2", "code": "PH2", "state": 1, "bill_date": "2026-12-15"},
        {"id": "3", "code": "PH3", "state": 1, "bill_date": "2026-12-15", "finished": true},
        {"id": "4", "code": "PH4", "state": 1, "bill_date": "2026-12-15"}])"));
    server.setRows("sale_outbound", json::parse(R"([
        {"id": "10", "code": "XS10", "bill_date": "2026-12-15", "distribute_id": "1", "customer_id": "1", "amount": 100, "received_money": 0,
         "detail": [{"id": "5", "detail": []}]},
        {"id": "11", "code": "XS11", "bill_date": "2026-12-15", "distribute_id": "2", "customer_id": "2", "amount": 100, "received_money": 40,
         "detail": [{"id": "6", "detail": []}, {"id": "5", "detail": []}]},
        {"id": "12", "code": "XS12", "bill_date": "2026-12-15", "distribute_id": "", "customer_id": "1", "amount": 100, "received_money": 100,
         "detail": []}])"));
    server.setRows("customer", json::parse(R"([{"id": "1", "name": "衣尚", "region_id": "r1"}, {"id": "2", "name": "潮流", "region_id": "r2"}])"));
    server.setRows("warehouse_moveout", json::parse(R"([
        {"id": "1", "out_warehouse_id": "1", "in_warehouse_id": "2", "bill_date": "2026-12-15"},
        {"id": "2", "out_warehouse_id": "2", "in_warehouse_id": "3", "bill_date": "2026-12-15"},
        {"id": "3", "out_warehouse_id": "3", "in_warehouse_id": "1", "bill_date": "2026-12-15"}])"));
    struct Case {
        const char *name;
        const char *entity;
        const char *filter;
        Ids ids;
    };
    const Case cases[] = {
        {"open distributions no outbound takes", "sale_distribute", R"({"state": 1, "for": "sale_outbound", "exclude_sale_outbound_id": ""})", {"4"}},
        {"and the one the edited outbound takes", "sale_distribute", R"({"for": "sale_outbound", "exclude_sale_outbound_id": "11"})",
         {"2", "4"}},
        {"not received", "sale_outbound", R"({"recv_state": "0"})", {"10"}},
        {"received", "sale_outbound", R"({"recv_state": "1"})", {"11", "12"}},
        {"partly received", "sale_outbound", R"({"recv_state": "2"})", {"11"}},
        {"wholly received", "sale_outbound", R"({"recv_state": "3"})", {"12"}},
        {"a goods among the lines", "sale_outbound", R"({"goods_id": "5"})", {"10", "11"}},
        {"the customers of a region", "sale_outbound", R"({"region_id": "r2"})", {"11"}},
        {"a transfer out of the filter page's 调出仓库", "warehouse_moveout", R"({"warehouse_id": "1"})", {"1"}},
        {"and into its 调入仓库", "warehouse_moveout", R"({"in_warehouse_id": "1"})", {"3"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listed(c.entity, json::parse(c.filter)), c.ids) << c.name;
    // A "for" the sandbox does not know is not applied, and says so; nor is a value that is an
    // object, which no row field equals.
    EXPECT_NE(listReply("sale_distribute", json::parse(R"({"for": "something_else"})")).value("errcode", 0), 0);
    const json object = listReply("sale_outbound", json::parse(R"({"customer_id": {"id": "1"}})"));
    EXPECT_NE(object.value("errcode", 0), 0) << object.dump();
    EXPECT_NE(object.value("errmsg", "").find("customer_id"), std::string::npos) << object.dump();
}

TEST_F(SandboxListQuery, TheSortTypeAndTheOrderListOrderTheRows)
{
    struct Case {
        const char *name;
        const char *filter;
        const char *orderby;
        Ids ids;
    };
    const Case cases[] = {
        {"bill date descending", R"({"date_type": "month", "order_type": "bill_date_desc"})", "[]", {"1", "2", "3", "4", "5"}},
        {"bill date ascending", R"({"date_type": "month", "order_type": "bill_date_asc"})", "[]", {"5", "4", "3", "2", "1"}},
        {"the amount", R"({"date_type": "month", "order_type": "amount_desc"})", "[]", {"3", "1", "5", "2", "4"}},
        {"the bill code", R"({"date_type": "month", "order_type": "code_asc"})", "[]", {"4", "2", "1", "5", "3"}},
        {"a grid sort wins over the sort type", R"({"date_type": "month", "order_type": "bill_date_desc"})",
         R"([{"field": "amount", "order": 1}])", {"4", "2", "5", "1", "3"}},
        {"an order entry of 0 sorts nothing", R"({"date_type": "month"})", R"([{"field": "amount", "order": 0}])",
         {"4", "1", "3", "2", "5"}},
        {"two order entries", R"({"date_type": "month"})", R"([{"field": "state", "order": -1}, {"field": "code", "order": 1}])",
         {"2", "3", "4", "1", "5"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listed("sale_outbound", json::parse(c.filter), json::parse(c.orderby)), c.ids) << c.name;

    // A sort the rows cannot give is refused with its key: a column no row carries (another list's
    // name for it among them, the amount as a report names it), a sort type without its direction,
    // a grid order on a field the rows lack.
    struct Refused {
        const char *filter;
        const char *orderby;
        const char *key;
    };
    const Refused refused[] = {
        {R"({"order_type": "profit_desc"})", "[]", "order_type"},
        {R"({"order_type": "sales_amount_desc"})", "[]", "order_type"},
        {R"({"order_type": "bill_date"})", "[]", "order_type"},
        {R"({})", R"([{"field": "profit", "order": 1}])", "orderby"},
    };
    for (const Refused &r : refused) {
        const json reply = listReply("sale_outbound", json::parse(r.filter), json::parse(r.orderby));
        EXPECT_NE(reply.value("errcode", 0), 0) << r.filter << " " << r.orderby << ": " << reply.dump();
        EXPECT_NE(reply.value("errmsg", "").find(r.key), std::string::npos) << reply.dump();
    }
    // A list whose rows keep a sort's figure under another name says so ("sort_columns"): the
    // sort reads that field.
    ASSERT_TRUE(server.loadEntity("stock_rows", json::parse(R"({"rows": [{"id": "a", "stock_quantity": 5},
        {"id": "b", "stock_quantity": 9}, {"id": "c", "stock_quantity": 1}], "extra": {"sort_columns": {"stock": "stock_quantity"}}})")));
    EXPECT_EQ(listed("stock_rows", json::parse(R"({"order_type": "stock_desc"})")), (Ids{"b", "a", "c"}));
    EXPECT_FALSE(listReply("stock_rows", json::object())["extra"].contains("sort_columns"));
}

// The server's clock runs on its day: a bill it creates is made that day and its replies are
// dated that day, whatever the machine's date, so the look for a bill whose save went unanswered
// (made since the Date of the last reply) finds it, and a list of the day holds it.
TEST(SandboxDay, TheServersClockRunsOnItsDay)
{
    SandboxServer server; // the demo data set's day
    ASSERT_TRUE(server.start()) << server.lastError();
    const wire::Session s = wire::login(server);
    json body = json::object();
    body["appkey"] = "corvane";
    body["fields"] = json::array({"customer_id", "bill_date", "detail"});
    body["data"] = json::parse(R"({"customer_id": "1", "bill_date": "2026-12-17", "detail": [
        {"goods_id": "12", "price": 259, "detail": [{"color_id": "c3", "size_id": "z29", "quantity": 1}]}]})");
    const wire::Reply saved = wire::post(server.clientPort(), "order.add", body, s.clientCookie);
    ASSERT_EQ(saved.parsed().value("errcode", -1), 0) << saved.body;
    const std::string made = saved.parsed()["data"].value("created_at", "");
    EXPECT_EQ(made.substr(0, 11), "2026-12-17 ") << made;
    EXPECT_NE(saved.headers.find("Date"), saved.headers.end());
    // The Date header is in GMT and the day is Beijing's: before eight in the morning there the
    // header still names the day before.
    const std::string date = saved.headers.find("Date")->second;
    std::tm gmt{};
    std::istringstream in(date);
    in >> std::get_time(&gmt, "%a, %d %b %Y %H:%M:%S");
    ASSERT_FALSE(in.fail()) << date;
    const std::time_t beijing = timegm(&gmt) + 8 * 3600;
    std::tm there{};
    gmtime_r(&beijing, &there);
    char day[11] = {};
    std::strftime(day, sizeof day, "%Y-%m-%d", &there);
    EXPECT_EQ(std::string(day), "2026-12-17") << date;
    std::vector<std::string> codes;
    const json today = s.client("order.list", wire::listBody("order", json::parse(R"({"date_type": "today"})")));
    for (const auto &row : today["data"])
        codes.push_back(row.value("code", ""));
    ASSERT_EQ(codes.size(), 2u); // the data set's DH0004 of that day and the new one
    EXPECT_EQ(codes[0], "DH0004");
}

// A data set written for another day moves to the server's (the demo program on the machine's
// date): every stored date moves by the same whole days, times of day kept, so the bills of the
// data set's day are the server's today and the day before is yesterday.
TEST(SandboxDay, TheDataSetsDatesMoveToTheServersDay)
{
    sandbox::Options options;
    options.today = "2027-03-01";
    options.dataSetDay = "2026-12-17"; // 74 days earlier
    SandboxServer server(options);
    ASSERT_TRUE(server.start()) << server.lastError();
    const wire::Session s = wire::login(server);
    struct Case {
        const char *filter;
        std::vector<std::pair<std::string, std::string>> bills; // code, bill_date
    };
    const Case cases[] = {
        {R"({"date_type": "today"})", {{"DH0004", "2027-03-01"}}},
        {R"({"date_type": "yesterday"})", {{"DH0001", "2027-02-28"}}},
        {R"({"date_type": "month"})", {{"DH0004", "2027-03-01"}}},
        {R"({"date_type": "custom", "begin_date": "2027-02-17", "end_date": "2027-02-24"})",
         {{"DH0002", "2027-02-24"}, {"DH0003", "2027-02-17"}}},
    };
    for (const Case &c : cases) {
        std::vector<std::pair<std::string, std::string>> bills;
        const json listed = s.client("order.list", wire::listBody("order", json::parse(c.filter)));
        for (const auto &row : listed["data"])
            bills.emplace_back(row.value("code", ""), row.value("bill_date", ""));
        std::sort(bills.begin(), bills.end());
        EXPECT_EQ(bills, c.bills) << c.filter;
    }
    const json rows = server.rows("order");
    const auto dh4 = std::find_if(rows.begin(), rows.end(), [](const json &r) { return r.value("code", "") == "DH0004"; });
    ASSERT_NE(dh4, rows.end());
    EXPECT_EQ(dh4->value("created_at", ""), "2027-03-01 12:21:00");
    // A delivery promised a month ahead moves with the bills; calendar facts far from the data
    // set's day do not: an account set's expiry, a unit made years ago.
    const auto dh1 = std::find_if(rows.begin(), rows.end(), [](const json &r) { return r.value("code", "") == "DH0001"; });
    ASSERT_NE(dh1, rows.end());
    ASSERT_FALSE(dh1->value("detail", json::array()).empty());
    EXPECT_EQ(dh1->at("detail")[0].value("delivery_date", ""), "2027-04-04"); // 2027-01-20, 74 days on
    const json units = server.rows("goods_base_unit");
    ASSERT_FALSE(units.empty());
    EXPECT_EQ(units[0].value("created_at", ""), "2024-01-10 09:00:00+08:00");
    const json bindings = s.tenant("account_bind.list")["data"];
    ASSERT_FALSE(bindings.empty());
    for (const auto &b : bindings)
        EXPECT_EQ(b.value("expired_at", ""), "2030-12-31T23:59:59+08:00") << b.value("account_code", "");
}

// The requests the sandbox could not answer as a server would are kept for the tests' fixture,
// each as "method: why": a key no list applies and a method it does not know, on either server.
// Requests it answered, a failure a server gives (a refused record) and a scripted fault are not.
TEST_F(SandboxListQuery, TheRequestsItCouldNotAnswerAreKeptForTheTests)
{
    EXPECT_EQ(listed("sale_outbound", json::parse(R"({"salesman_id": "2"})")), (Ids{"4", "2"}));
    EXPECT_NE(s->client("supplier.add", json{{"data", json::object()}}).value("errcode", 0), 0);
    sandbox::Fault down;
    down.errcode = 3;
    down.errmsg = "暂停服务";
    server.setFault(sandbox::Server::Client, "customer.list", down);
    EXPECT_EQ(s->client("customer.list", wire::listBody("customer", json::object())).value("errcode", 0), 3);
    server.clearFaults();
    EXPECT_TRUE(server.unansweredRequests().empty());

    EXPECT_NE(listReply("sale_outbound", json::parse(R"({"date_type": "lastquarter"})")).value("errcode", 0), 0);
    EXPECT_NE(s->client("sale_outbound.frobnicate").value("errcode", 0), 0);
    EXPECT_NE(s->tenant("account.frobnicate").value("errcode", 0), 0);
    const std::vector<std::string> kept = server.unansweredRequests();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].rfind("sale_outbound.list: ", 0), 0u) << kept[0];
    EXPECT_NE(kept[0].find("date_type"), std::string::npos) << kept[0];
    EXPECT_EQ(kept[1], "sale_outbound.frobnicate: 未知的方法: sale_outbound.frobnicate");
    EXPECT_EQ(kept[2], "account.frobnicate: 未知的方法: account.frobnicate");
    // A cleared request log keeps them; the fixture forgets them only when asked.
    server.clearRequests();
    EXPECT_EQ(server.unansweredRequests().size(), 3u);
    server.forgetUnansweredRequests();
    EXPECT_TRUE(server.unansweredRequests().empty());
}
