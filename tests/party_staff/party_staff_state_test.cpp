// Shop clerks, staff and wholesale salesmen over the sandbox: the lists' first bodies and filters,
// the JSON-text lists decoded once per reply, the clerk's save body, and the server-configured
// salesman pair's methods and the release of its result set.
#include "party_staff_fixture.h"

#include "app/routes/register_pages.h"
#include "pages/client/fapp_basic/pf_salesman_pages.h"
#include "pages/client/salesman/salesman_pages.h"
#include "pages/client/shop/shop_pages.h"
#include "pages/client/staff/staff_pages.h"
#include "pages/routes/route_table.h"

using namespace partytest;
using testsupport::runTask;

TEST(PartyStaffPages, EveryRouteHasItsPage)
{
    // Has to run before the loop, because builderFor looks up what was registered. An empty
    // builder converts to false and fails with its route in the message.
    registerAllPages();
    for (const char *route : {"/client_supplier_group_list", "/client_supplier_group_detail", "/pf_salesman_list",
                              "/pf_salesman_detail", "/client_salesman_list", "/client_salesman_filter",
                              "/client_salesman_detail", "/client_staff_list", "/client_staff_filter"})
        EXPECT_TRUE(bool(routes::builderFor(QString::fromUtf8(route)))) << route;
}

// Needs no sandbox or page, since cardLines works from the row alone. An empty shop list drops its
// line, while an empty role list is replaced by the note. A row without a code still keeps the
// "员工编号: " label, as the {} case shows.
TEST(PartyStaffPages, StaffCardLines)
{
    struct Case {
        const char *row;
        const char *lines;
    } cases[] = {
        {R"({"code":"0001","shops":[{"name":"解放路店"},{"name":"湖滨银泰店"}],"roles":[{"name":"店长"}]})",
         "员工编号: 0001\n所属店铺: 解放路店, 湖滨银泰店\n权限角色: 店长"},
        {R"({"code":"0003","shops":[],"roles":[]})", "员工编号: 0003\n还未设置权限角色"},
        {R"({})", "员工编号: \n还未设置权限角色"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StaffListPageState::cardLines(Row::parse(c.row)), QString::fromUtf8(c.lines)) << c.row;
}

TEST_F(PartyTest, TheClerkListAsksWithItsStateAndMergesTheFilterPagesValues)
{
    SalesmanListPageState list;
    startAndWait(list);
    EXPECT_EQ(list.appTitle(), "店铺营业员");
    auto first = bodies("salesman.list");
    ASSERT_EQ(first.size(), 1u);
    // The dump is compared as text, so key order and value types count as well. The filter carries
    // state as the text "1", although the rows hold the number 1.
    EXPECT_EQ(first[0].dump(), R"({"filter":{"keywords":"","state":"1"},"limit":20,"offset":0,"reset":true,"rpttag":"",)"
                               R"("nocolumns":false,"from":"corvane","orderby":[],"outfields":[],"app_id":"salesman"})");
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.itemTitle(list.datas()[0]), "周一鸣    Y01");
    EXPECT_EQ(list.itemSubTitle(list.datas()[0]), "所属店铺: 解放路店");
    EXPECT_EQ(list.itemSubTitle(list.datas()[1]), "所属店铺: 未设置");
    // The permission request uses the prefixed id "app_salesman", while the list body above
    // carries plain "salesman".
    EXPECT_EQ(rowText(sandbox().requests("app_user_perm.get").at(0).jsonBody(), "app_id"), "app_salesman");

    // The filter page's answer is merged before the header's state, which wins.
    Row answer = Row::object();
    answer["code"] = "Y0";
    answer["state"] = "0";
    // The answer has to be scripted before the tap, because the filter page's result is consumed
    // while tapFilterButton runs.
    nav.scriptResult(answer);
    // Without this, bodies("salesman.list")[0] below would still be the first load and not the
    // filtered one.
    sandbox().clearRequests();
    runTask(list.tapFilterButton());
    // Both halves are needed: isLoading alone can be false before the reload starts, and a
    // recorded request alone does not mean its reply has been handled.
    ASSERT_TRUE(waitFor([&] { return !bodies("salesman.list").empty() && !list.isLoading(); }));
    EXPECT_EQ(nav.calls().back().route, "/client_salesman_filter");
    // The answer's state "0" becomes "1" but keeps its place behind "code", since overwriting an
    // existing key does not move it. The new key "keywords" goes to the end.
    EXPECT_EQ(bodies("salesman.list")[0]["filter"].dump(), R"({"code":"Y0","state":"1","keywords":""})");

    // The "电话" action of a row without a number says so.
    const auto actions = list.slidableActions(list.datas()[1]);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].type, "detail");
    EXPECT_EQ(actions[1].type, "tel");
    EXPECT_EQ(actions[1].params, "");
}

// With openType 1 the page is a picker. It has no header items, so no header state is merged and
// the caller's state stays the number 1. The page appends just "keywords" and "_type_" behind the
// caller's keys.
TEST_F(PartyTest, TheClerkPickerOfAShopBillSendsItsFilterAsGiven)
{
    Row args = Row::parse(R"({"openType":1,"selectType":0,"selectedItems":["1"],"filter":{"state":1,"shop_id":"1"}})");
    SalesmanListPageState list;
    startAndWait(list, args);
    EXPECT_EQ(list.appTitle(), "选择店铺营业员");
    EXPECT_TRUE(list.headerItems().empty());
    EXPECT_EQ(bodies("salesman.list").at(0)["filter"].dump(), R"({"state":1,"shop_id":"1","keywords":"","_type_":"select"})");
}

TEST_F(PartyTest, TheStaffListDecodesItsJsonTextListsOnceAndAsksWithoutColumns)
{
    StaffListPageState list;
    startAndWait(list);
    EXPECT_EQ(list.appTitle(), "员工管理");
    const auto first = bodies("user.list");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].dump(), R"({"filter":{"keywords":"","state":"1"},"limit":20,"offset":0,"reset":true,"rpttag":"",)"
                               R"("nocolumns":true,"from":"corvane","orderby":[],"outfields":[],"app_id":"staff"})");
    EXPECT_EQ(rowText(sandbox().requests("app_user_perm.get").at(0).jsonBody(), "app_id"), "app_staff");
    // Three members are seeded; 0003 has state 0 and is left out by the filter's state "1".
    ASSERT_EQ(list.rowCount(), 2);
    // The text lists are lists once the reply is in.
    EXPECT_TRUE(list.datas()[1]["shops"].is_array());
    EXPECT_TRUE(list.datas()[1]["roles"].is_array());
    // Member 0002 was seeded with both lists as JSON text, so these lines come out right only if
    // the decoding has happened before the card is built.
    EXPECT_EQ(list.itemSubTitle(list.datas()[1]), "员工编号: 0002\n所属店铺: 解放路店\n权限角色: 收银");
    // Member 0001 has isadmin set and gets one badge. Member 0002 is enabled and has no isadmin
    // key, so it gets none.
    const auto tags = list.itemTrailingTags(list.datas()[0]);
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0].text, "系统管理员");
    EXPECT_TRUE(list.itemTrailingTags(list.datas()[1]).isEmpty());

    // 全部状态: the disabled member, whose empty role text is no list, shows the note and the badge.
    list.chooseHeaderOption(0, 0);
    // Waiting for the third row as well keeps the wait from ending on the old two rows while the
    // reload has yet to begin.
    ASSERT_TRUE(waitFor([&] { return !list.isLoading() && list.rowCount() == 3; }));
    EXPECT_EQ(list.itemSubTitle(list.datas()[2]), "员工编号: 0003\n还未设置权限角色");
    const auto stopped = list.itemTrailingTags(list.datas()[2]);
    ASSERT_EQ(stopped.size(), 1);
    EXPECT_EQ(stopped[0].text, "未启用");
    EXPECT_TRUE(stopped[0].stopped);

    const auto actions = list.slidableActions(list.datas()[0]);
    ASSERT_EQ(actions.size(), 3);
    // Index 1 carries the phone number and index 2 the address, each taken from the row, so the
    // order of the actions matters here.
    EXPECT_EQ(actions[1].params, "13800000001");
    EXPECT_EQ(actions[2].type, "email");
    EXPECT_EQ(actions[2].params, "lin@corvane.test");
}

TEST_F(PartyTest, ANewClerkIsSavedWithAnUpperCasedCodeAndNoShop)
{
    SalesmanListPageState list;
    startAndWait(list);
    sandbox().clearRequests();
    SalesmanDetailPageState page;
    // The empty id makes this a new record, which opens editable with state 1. The list's token
    // goes along so that the save can be reported back to that list.
    runTask(page.open(recordArgs(QString(), &list)));
    EXPECT_EQ(page.pageTitle(), "新增店铺营业员");
    EXPECT_TRUE(page.editable);
    EXPECT_EQ(page.state, 1);
    EXPECT_EQ(page.formGroupFieldModels().size(), 3);

    // The blanks around both texts are there on purpose: " y09 " must be sent as "Y09" and "  新导购
    // " as "新导购".
    page.setFieldValue(QStringLiteral("code"), QStringLiteral(" y09 "));
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("  新导购 "));
    page.setFieldValue(QStringLiteral("work_date"), QStringLiteral("2024-03-05"));
    EXPECT_TRUE(runTask(page.runAction("save")));
    const auto adds = bodies("salesman.add");
    ASSERT_EQ(adds.size(), 1u);
    // The names in "fields" match the keys in "data", in the same order. An unset shop goes out as
    // null, whereas the other untouched fields go out as empty text.
    EXPECT_EQ(adds[0].dump(), R"({"appkey":"corvane","fields":["code","name","state","mobile","shop_id","sex","work_date",)"
                              R"("birthdate","remark"],"data":{"code":"Y09","name":"新导购","state":1,"mobile":"",)"
                              R"("shop_id":null,"sex":"","work_date":"2024-03-05","birthdate":"","remark":""}})");
    // After the save the same page object shows the stored record: the title changes and the code
    // reads back in its upper-cased form.
    EXPECT_EQ(page.pageTitle(), "店铺营业员详情");
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), "Y09");
    // The list whose token was passed as "_fromState" receives the change, here with type 0.
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 0);

    // Shown again, the code can no longer change; an edit posts ".set" with the id and the shop.
    EXPECT_TRUE(runTask(page.runAction("edit")));
    const auto groups = page.formGroupFieldModels();
    ASSERT_EQ(groups[0].size(), 4);
    EXPECT_EQ(groups[0][1].labelText, "导购编号");
    // readOnly is optional; value_or(false) makes an unset value count as editable, so the check
    // fails unless the page sets it explicitly.
    EXPECT_TRUE(groups[0][1].readOnly.value_or(false));
    // Written straight into the record instead of through setFieldValue; the save body still has
    // to pick it up.
    page.data["shop_id"] = "2";
    EXPECT_TRUE(runTask(page.runAction("save")));
    const auto sets = bodies("salesman.set");
    ASSERT_EQ(sets.size(), 1u);
    // Ids "1" to "3" are seeded, so the added clerk became "4". Sending it here shows that the
    // page took over the new id after the first save.
    EXPECT_EQ(rowText(sets[0], "id"), "4");
    EXPECT_EQ(sets[0]["data"]["shop_id"], "2");
}

TEST_F(PartyTest, AClerkNameOfBlanksIsRefusedAndNothingIsSent)
{
    SalesmanDetailPageState page;
    runTask(page.open(recordArgs(QString(), nullptr)));
    page.setFieldValue(QStringLiteral("code"), QStringLiteral("Y10"));
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("   "));
    const auto groups = page.formGroupFieldModels();
    ASSERT_TRUE(groups[0][0].validatorFunc);
    // The validator returns the message to show when it refuses a text and an empty optional when
    // it accepts one. Three blanks are refused although their raw length is within the limit.
    EXPECT_EQ(groups[0][0].validatorFunc(QStringLiteral("   ")), std::optional<QString>("导购姓名长度不能为空且不能大于50"));
    EXPECT_FALSE(groups[0][0].validatorFunc(QStringLiteral("周")).has_value());
    // runAction returns true for a refused save too, so the result does not tell whether a record
    // was stored. The empty request log and the page still being editable do.
    EXPECT_TRUE(runTask(page.runAction("save")));
    EXPECT_TRUE(bodies("salesman.add").empty());
    EXPECT_TRUE(page.editable);
}

// The token passed in belongs to a staff list, not a clerk list. Its change data must stay empty
// both after opening the record and after the delete.
TEST_F(PartyTest, AClerkOpenedByAnotherPageTellsNobodyAndAskedDeletesByName)
{
    StaffListPageState other;
    startAndWait(other);
    SalesmanDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), &other)));
    // The row holds "2024-05-01T08:30:00+08:00"; the field shows it with a space in place of the T
    // and without the offset.
    EXPECT_EQ(page.getFieldValue(QStringLiteral("created_at")), "2024-05-01 08:30:00");
    EXPECT_EQ(page.getFieldValue(QStringLiteral("shop_name")), "解放路店");
    EXPECT_TRUE(other.detailChangeData().empty());

    // The confirmation has to be scripted first, because the delete action waits for the dialog's
    // answer before it sends anything.
    ui.dialogs.script(DialogAnswer::okay());
    EXPECT_TRUE(runTask(page.runAction("delete")));
    ASSERT_FALSE(ui.dialogs.calls().empty());
    EXPECT_EQ(ui.dialogs.calls().back().text, "确定要删除[周一鸣]吗？");
    EXPECT_EQ(bodies("salesman.del").at(0).dump(), R"({"id":"1"})");
    EXPECT_TRUE(other.detailChangeData().empty());
}

TEST_F(PartyTest, TheSexSheetAndTheDatesOnlyWhileEditing)
{
    SalesmanDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
    std::vector<Row> offered;
    // Stands in for the date dialog: it records the three dates it was offered and answers
    // 2024-03-05 each time. The vector is captured by reference, so the test can count the
    // openings afterwards.
    page.dateChooser = [&offered](QDate initial, QDate first, QDate last) -> QCoro::Task<std::optional<QDate>> {
        Row r = Row::object();
        r["initial"] = toStd(initial.toString(Qt::ISODate));
        r["first"] = toStd(first.toString(Qt::ISODate));
        r["last"] = toStd(last.toString(Qt::ISODate));
        offered.push_back(r);
        co_return QDate(2024, 3, 5);
    };
    // Viewing: nothing opens.
    runTask(page.selectFieldDate(QStringLiteral("work_date")));
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(runTask(page.runAction("edit")));
    runTask(page.selectFieldDate(QStringLiteral("work_date")));
    ASSERT_EQ(offered.size(), 1u);
    // The initial date is clerk 1's seeded work_date; the other two are the bounds the page
    // offers.
    EXPECT_EQ(offered[0].dump(), R"({"initial":"2023-04-01","first":"1900-01-01","last":"9999-12-31"})");
    EXPECT_EQ(page.getFieldValue(QStringLiteral("work_date")), "2024-03-05");
    // Only the text changed: the picker opens at the loaded date again.
    runTask(page.selectFieldDate(QStringLiteral("work_date")));
    EXPECT_EQ(rowText(offered[1], "initial"), "2023-04-01");
}

// The rows are set before the list starts, since its first request already reads them. The inner
// block ends the list's life before the release is awaited, so that request must not depend on the
// page still existing.
TEST_F(PartyTest, TheWholesaleSalesmanListUsesItsV2MethodsAndReleasesItsResultSet)
{
    sandbox().setRows("pf_salesman", sandbox::json::parse(R"([{"id":"1","code":"XS01","name":"郑海峰","state":1,"created_at":"2024-01-10 09:00:00"},
        {"id":"2","code":"XS02","name":"陈露","state":0}])"));
    {
        PfSalesmanListPageState list;
        startAndWait(list);
        EXPECT_EQ(list.appTitle(), "销售员");
        EXPECT_EQ(sandbox().requests("pf_salesman_ui_v2.get").size(), 1u);
        const auto first = bodies("pf_salesman_v2.list");
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(rowText(first[0], "app_id"), "pf_salesman");
        EXPECT_EQ(first[0]["nocolumns"], false);
        EXPECT_EQ(list.orderItemStoreKey(), "_pf_salesman_orderitem_");
        EXPECT_EQ(list.dropDownOrderTypeKey(), "_pf_salesman_list_order_type_");
        // Deleting uses the plain method name, while the configuration and the list above go
        // through their v2 methods.
        EXPECT_EQ(list.delApiUrl(), "pf_salesman.del");
        // Nothing may be released while the list is still in use; the request has to come from
        // dispose() or later.
        EXPECT_TRUE(sandbox().requests("rpt_table.dispose").empty());
        list.dispose();
    }
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("rpt_table.dispose").empty(); }));
    const auto released = bodies("rpt_table.dispose");
    // Exactly one release is expected, although the list is first disposed and then destroyed.
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(rowText(released[0], "app_id"), "pf_salesman");
    // The release has to name its result set, so an empty tag would not do.
    EXPECT_FALSE(rowText(released[0], "rpttag").isEmpty());
}

TEST_F(PartyTest, TheWholesaleSalesmanRecordReadsItsV2Configuration)
{
    sandbox().setRows("pf_salesman", sandbox::json::parse(R"([{"id":"1","code":"XS01","name":"郑海峰","state":1,"created_at":"2024-01-10 09:00:00"}])"));
    PfSalesmanDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
    EXPECT_EQ(sandbox().requests("pf_salesman_detail_ui_v2.get").size(), 1u);
    // Only the page configuration comes from a v2 method; the record itself is fetched by id
    // through the plain "pf_salesman.get".
    EXPECT_EQ(bodies("pf_salesman.get").at(0).dump(), R"({"id":"1"})");
    EXPECT_EQ(rowText(sandbox().requests("app_user_perm.get").at(0).jsonBody(), "app_id"), "app_pf_salesman");
    EXPECT_EQ(page.pageTitle(), "销售员");
    EXPECT_EQ(page.addTitle(), "新增销售员");
    EXPECT_EQ(page.setTitle(), "编辑销售员");
}

TEST_F(PartyTest, TheShopListAsksWithItsManagersAndItsHeaderItems)
{
    // One shop holds its managers as JSON text and the other as an empty list. The first must show
    // "店长: 林晓岚", and the second must leave the whole line out.
    sandbox().setRows("shop", sandbox::json::parse(R"([
        {"id":"1","code":"MD01","name":"解放路店","abbrev":"解放","state":1,"opn_mode":"自营","mobile":"135",
         "managers":"[{\"id\":\"1\",\"name\":\"林晓岚\"}]"},
        {"id":"2","code":"MD02","name":"湖滨银泰店","state":1,"opn_mode":"加盟","managers":[]}])"));
    sandbox().clearRequests();
    ShopListPageState list;
    startAndWait(list);
    EXPECT_EQ(list.appTitle(), "店铺管理");
    const auto first = bodies("shop.list");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].dump(), R"({"filter":{"show_managers":true,"keywords":"","state":"1"},"limit":20,"offset":0,)"
                               R"("reset":true,"rpttag":"","nocolumns":false,"from":"corvane","orderby":[],"outfields":[],)"
                               R"("app_id":"shop"})");
    ASSERT_EQ(list.headerItems().size(), 3u);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.itemSubTitle(list.datas()[0]), "店铺编号: MD01\n店长: 林晓岚");
    EXPECT_EQ(list.itemSubTitle(list.datas()[1]), "店铺编号: MD02");
    // The retail right comes beside the list; with it the row offers both jumps.
    ASSERT_TRUE(waitFor([&] { return list.appAddPerms().contains("app_shop_retailsale"); }));
    EXPECT_EQ(bodies("apps_user_perm_rule.get").at(0).dump(), R"({"app_ids":["app_shop_retailsale"],"rule_id":"add"})");
    auto start = list.startSlidableActions(list.datas()[0]);
    ASSERT_EQ(start.size(), 2);
    EXPECT_EQ(start[0].label, "库存");
    EXPECT_EQ(start[1].label, "零售");
    start[0].onPressed();
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().route, "/client_rpt_shop_goods_stock_page");
    // The jump renames the row's keys for the target page: id, code and name become shop_id,
    // shop_code and shop_name.
    EXPECT_EQ(nav.calls().back().args.dump(), R"({"shop_id":"1","shop_code":"MD01","shop_name":"解放路店"})");

    // 自营 in the operating mode; without the right there is no retail jump.
    sandbox().setConfig("apps_user_perm_rule.get", sandbox::json::object({{"app_shop_retailsale", false}}));
    sandbox().clearRequests();
    list.chooseHeaderOption(1, 1);
    ASSERT_TRUE(waitFor([&] { return !bodies("shop.list").empty() && !list.isLoading(); }));
    EXPECT_EQ(bodies("shop.list")[0]["filter"].dump(), R"({"show_managers":true,"keywords":"","opn_mode":"自营","state":"1"})");
    // The key is already present from the first load, so contains() would end the wait too early.
    // The value must be false itself; a missing key yields null, which does not match.
    ASSERT_TRUE(waitFor([&] { return list.appAddPerms().value("app_shop_retailsale", Row()) == Row(false); }));
    EXPECT_EQ(list.startSlidableActions(list.datas()[0]).size(), 1);
}

// A picker its caller limits to the shops with a till says so in its title; other pickers and
// the list keep theirs.
TEST_F(PartyTest, TheShopPickerSaysWhenItListsOnlyShopsWithATill)
{
    struct Case {
        const char *args;
        const char *title;
    };
    // The longer title needs both a picker and "pos" being true. A false "pos" and a missing one
    // give the same plain title, and without openType the page is the ordinary list.
    const Case cases[] = {
        {R"({"openType":1,"filter":{"state":1,"pos":true}})", "选择店铺（仅收银店铺）"},
        {R"({"openType":1,"filter":{"state":1,"pos":false}})", "选择店铺"},
        {R"({"openType":1,"filter":{"state":1}})", "选择店铺"},
        {R"({})", "店铺管理"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        // A new list for each case keeps the filter and title of one from reaching the next.
        ShopListPageState list;
        startAndWait(list, Row::parse(c.args));
        EXPECT_EQ(list.appTitle(), QString::fromUtf8(c.title));
    }
}

TEST_F(PartyTest, TheShopPickerHasNoStateItemNoManagersAndNoJumps)
{
    Row args = Row::parse(R"({"openType":1,"selectType":0,"filter":{"state":1}})");
    ShopListPageState list;
    startAndWait(list, args);
    EXPECT_EQ(list.appTitle(), "选择店铺");
    // One item fewer than the three of the ordinary list.
    ASSERT_EQ(list.headerItems().size(), 2u);
    // The caller's state stays a number and comes first; the page then adds its own keys, with
    // show_managers now false.
    EXPECT_EQ(bodies("shop.list").at(0)["filter"].dump(), R"({"state":1,"show_managers":false,"keywords":"","_type_":"select"})");
    // This test seeds no shops and relies on those the sandbox already has. The assertion stops it
    // before datas()[0] is read from an empty list.
    ASSERT_GT(list.rowCount(), 0);
    EXPECT_TRUE(list.startSlidableActions(list.datas()[0]).isEmpty());
    // Picking removes just the jumps at the start side; the ordinary row actions remain.
    EXPECT_EQ(list.slidableActions(list.datas()[0]).size(), 2);
}
