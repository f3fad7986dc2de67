// The supplier list and its filter page against the sandbox: the first bodies with the payable
// flag, the group picker's round trip, the filter page's values under the header's, the jumps the
// bill rights allow per interface kind, and the cards with tags given as lists or JSON texts.
#include "party_staff_fixture.h"

#include "common/widget_test.h"

#include "app/routes/register_pages.h"
#include "pages/client/supplier/supplier_pages.h"
#include "pages/routes/route_table.h"
#include "widgets/controls/buttons.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"

#include <QLabel>
#include <QToolButton>

using namespace partytest;
using testsupport::runTask;

// Three suppliers cover the three forms of tags: a list, a JSON text and an empty text. The third
// has state 0, so the default state filter leaves two rows. Only the first has a payable_money
// figure.
class SupplierListTest : public PartyTest
{
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        sandbox().setRows("supplier", sandbox::json::parse(R"([
            {"id":"1","code":"G001","name":"广州华纺制衣厂","state":1,"mobile":"137","payable_money":12.5,"discount":0.9,
             "group_id":"2","tags":[{"name":"面料","background_color":"#FF0000","foreground_color":"#FF0000"}]},
            {"id":"2","code":"G002","name":"杭州锦程服饰","state":1,"group_id":"2",
             "tags":"[{\"name\":\"成衣\"},{\"name\":\"长期\"}]"},
            {"id":"3","code":"G003","name":"停用厂商","state":0,"group_id":"1","tags":""}])"));
        // Full rights by default; a test that depends on fewer rights sets its own before it
        // starts a list.
        setPerms(R"({"isadmin":true})");
        sandbox().clearRequests();
    }
    // Replaces the whole rights object of app_supplier, so a right left out of the JSON is not
    // granted.
    void setPerms(const char *json) { sandbox().setPerm("app_supplier", sandbox::json::parse(json)); }
};

// Both isadmin and show_payable_money alone are enough for the flag, while a right that has
// nothing to do with money leaves it false. The flag is sent either way, never left out.
TEST_F(SupplierListTest, TheFirstBodyCarriesThePayableFlagByRight)
{
    struct Case {
        const char *perms;
        bool payable;
    } cases[] = {{R"({"isadmin":true})", true}, {R"({"show_payable_money":true})", true}, {R"({"add":true})", false}};
    // A new list for each case, started after the rights are set, so that its first request is
    // built from that case's rights.
    for (const Case &c : cases) {
        setPerms(c.perms);
        sandbox().clearRequests();
        SupplierListPageState list;
        startAndWait(list);
        EXPECT_EQ(list.appTitle(), "供应商管理");
        const auto first = bodies("supplier.list");
        ASSERT_EQ(first.size(), 1u) << c.perms;
        // The state goes out as the text "1", and the comparison of dumps also fixes the order of
        // the keys.
        EXPECT_EQ(first[0]["filter"].dump(), std::string(R"({"show_payable_money":)") + (c.payable ? "true" : "false") +
                                                 R"(,"keywords":"","state":"1"})")
            << c.perms;
        EXPECT_EQ(rowText(first[0], "app_id"), "supplier");
        EXPECT_EQ(first[0]["nocolumns"], false);
        ASSERT_EQ(list.rowCount(), 2);
        // Tags sent as text are lists once the reply is in.
        EXPECT_TRUE(list.datas()[1]["tags"].is_array());
        EXPECT_EQ(list.datas()[1]["tags"].size(), 2u);
        // G002 has no payable_money. With the right that reads as ¥ 0.00; without it the whole
        // second line is missing, so no debt is suggested.
        EXPECT_EQ(list.itemSubTitle(list.datas()[1]),
                  c.payable ? QStringLiteral("供应商编号: G002\n应付欠款: ¥ 0.00") : QStringLiteral("供应商编号: G002"));
    }
    EXPECT_EQ(SupplierListPageState::payableText(Row::parse(R"({"payable_money":12.5})")), "¥ 12.50");
}

// The three round trips share one list, so each starts from the header state the previous one
// left: first group 2, then no group, then the filter page's values.
TEST_F(SupplierListTest, TheGroupPickerAndTheFilterPageRoundTrips)
{
    SupplierListPageState list;
    startAndWait(list);
    ASSERT_EQ(list.headerItems().size(), 2u);

    // A group row: its id goes into every request.
    nav.scriptResult(Row::parse(R"({"id":"2","name":"成衣加工厂"})"));
    sandbox().clearRequests();
    runTask(list.tapHeaderItem(0));
    // Waits for the reply as well as the request; otherwise the next tap could meet a load still
    // running.
    ASSERT_TRUE(waitFor([&] { return !bodies("supplier.list").empty() && !list.isLoading(); }));
    EXPECT_EQ(nav.calls().back().route, "/client_supplier_group_list");
    // With no group chosen, the picker gets this marker as its selection. The marker is for the
    // picker only: the list's filter has no group_id in that state.
    EXPECT_EQ(nav.calls().back().args.dump(), R"({"openType":1,"selectType":1,"selectedItems":["^#_all_#^"],"filter":{}})");
    EXPECT_EQ(bodies("supplier.list")[0]["filter"].dump(),
              R"({"show_payable_money":true,"keywords":"","group_id":"2","state":"1"})");
    // Confirmed without a choice: back to 全部组.
    nav.scriptResult(Row::object());
    sandbox().clearRequests();
    runTask(list.tapHeaderItem(0));
    ASSERT_TRUE(waitFor([&] { return !bodies("supplier.list").empty() && !list.isLoading(); }));
    // Clearing the group removes the key from the filter instead of sending it empty.
    EXPECT_EQ(bodies("supplier.list")[0]["filter"].dump(), R"({"show_payable_money":true,"keywords":"","state":"1"})");
    EXPECT_EQ(rowText(list.headerItems()[0], "name"), "全部组");

    // The filter page's state gives way to the header's.
    nav.scriptResult(Row::parse(R"({"code":"G","state":"0","created_begin":"2024-01-01"})"));
    sandbox().clearRequests();
    runTask(list.tapFilterButton());
    ASSERT_TRUE(waitFor([&] { return !bodies("supplier.list").empty() && !list.isLoading(); }));
    EXPECT_EQ(nav.calls().back().route, "/client_supplier_filter");
    // The filter page answered state "0", but the header's "1" is sent. The key keeps the place
    // the filter page gave it, between code and created_begin, and only its value is replaced.
    EXPECT_EQ(bodies("supplier.list")[0]["filter"].dump(),
              R"({"show_payable_money":true,"code":"G","state":"1","created_begin":"2024-01-01","keywords":""})");
}

// A route's begin_date becomes created_begin, while its empty end_date adds no key at all. The
// route's own filter comes first and keeps its number 1 for state, where the header would send a
// text.
TEST_F(SupplierListTest, TheDatesOfTheRouteStartTheFilterValues)
{
    SupplierListPageState list;
    startAndWait(list, Row::parse(R"({"begin_date":"2024-01-01","end_date":"","openType":1,"filter":{"state":1}})"));
    EXPECT_EQ(list.appTitle(), "选择供应商");
    ASSERT_EQ(list.headerItems().size(), 1u);
    // With openType 1 the filter also carries _type_ "select".
    EXPECT_EQ(bodies("supplier.list").at(0)["filter"].dump(),
              R"({"state":1,"show_payable_money":true,"created_begin":"2024-01-01","keywords":"","_type_":"select"})");
    // Picking: no start actions; 详情, 电话, 邮件 at the end.
    EXPECT_TRUE(list.startSlidableActions(list.datas()[0]).isEmpty());
    QStringList types;
    for (const auto &a : list.slidableActions(list.datas()[0]))
        types << a.type;
    EXPECT_EQ(types, (QStringList{"detail", "tel", "email"}));
}

TEST_F(SupplierListTest, TheJumpsFollowTheBillRightsAndTheInterfaceKind)
{
    // The reply depends on the rule_id of the request. The payable check is refused under "add"
    // and granted under "get", so the test can tell which answer decides.
    sandbox().setConfig("apps_user_perm_rule.get", sandbox::json::parse(R"({"__cases__":[
        {"when":{"rule_id":"add"},"data":{"app_purchase_inbound_detail":true,"app_purchase_outbound_return_detail":false,
                                          "app_payment_detail":true,"app_payable_check":false}},
        {"when":{"rule_id":"get"},"data":{"app_payable_check":true}}]})"));
    SupplierListPageState list;
    startAndWait(list);
    // Two replies are awaited: the payment right comes with "add", and the payable check turns
    // true only with "get". Checking the actions earlier could see half of the rights.
    ASSERT_TRUE(waitFor([&] {
        return list.appAddPerms().contains("app_payment_detail") && rowValue(list.appAddPerms(), "app_payable_check") == Row(true);
    }));
    const auto rules = bodies("apps_user_perm_rule.get");
    ASSERT_GE(rules.size(), 2u);
    EXPECT_EQ(rules[0].dump(), R"({"app_ids":["app_purchase_inbound_detail","app_purchase_outbound_return_detail",)"
                               R"("app_payment_detail","app_payable_check"],"rule_id":"add"})");
    EXPECT_EQ(rules[1].dump(), R"({"app_ids":["app_payable_check"],"rule_id":"get"})");
    // Gives the type where an action has no label, which is how "tel" and "email" show up in the
    // expected lists.
    auto labels = [](const QList<SlidableActionDesc> &actions) {
        QStringList out;
        for (const auto &a : actions)
            out << (a.label.isEmpty() ? a.type : a.label);
        return out;
    };
    // The purchase return is missing because its right is false.
    EXPECT_EQ(labels(list.startSlidableActions(list.datas()[0])), (QStringList{"采购", "付款"}));
    EXPECT_EQ(labels(list.slidableActions(list.datas()[0])), (QStringList{"对账", "tel", "email"}));
    const auto start = list.startSlidableActions(list.datas()[0]);
    start[0].onPressed();
    EXPECT_EQ(nav.calls().back().route, "/client_purchase_inbound_detail");
    // The purchase jump takes the discount along and no code; the statement jump below takes the
    // code and no discount.
    EXPECT_EQ(nav.calls().back().args.dump(), R"({"supplier_id":"1","supplier_name":"广州华纺制衣厂","supplier_discount":0.9})");
    list.slidableActions(list.datas()[0])[0].onPressed();
    EXPECT_EQ(nav.calls().back().route, "/client_payable_check");
    EXPECT_EQ(nav.calls().back().args.dump(), R"({"supplier_id":"1","supplier_code":"G001","supplier_name":"广州华纺制衣厂"})");
}
