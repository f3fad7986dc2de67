// The classic customer record page against the sandbox: new-customer defaults (with the bound
// salesman shown), the code and short name from the name, rights on credit and receivables, the
// region and salesman checks, tags, the avatar, change notices to any opening list, and the jump bar.
#include "common/recording_ui.h"
#include "common/scripted_sheets.h"
#include "customer/customer_fixture.h"
#include "pages/client/customer/customer_detail_page.h"
#include "pages/client/fapp_basic/basic_list_pages.h"
#include "pages/client/party/party_common.h"
#include "utils/session/client_config.h"

#include <QTemporaryFile>

using namespace simplelisttest;
using namespace customertest;
using testsupport::runTask;

namespace {


// Drives the classic customer page through opening, editing, saving, deleting and jumping, and
// checks what it shows and what it posts. This record is the sandbox's one customer, so opening id
// "1" loads it, while an empty id starts a new customer. House options, rights and the logged-in
// user are set before a page opens, because they shape its defaults and fields. Answers for
// pickers, sheets and dialogs are likewise queued before the tap that asks for them. Waits cover
// results that arrive after a call has returned.
const char *kCustomer = R"({"id":"1","code":"K0001","name":"杭州衣尚服饰店","abbrev":"衣尚","contact":"王丽","mobile":"13900000001",
  "province":"浙江省","city":"杭州市","district":"上城区","location_code":"330102","address":"解放路88号","state":1,
  "credit":5000,"receivable_money":1200.5,"discount":0.85,"qi_discount":0.8,"pu_discount":0.9,"mai_discount":0.7,
  "category_id":"2","category_name":"批发客户","region_id":"1","region_name":"华东","salesman_id":"1","salesman_name":"周一",
  "opn_mode":"加盟","balance_price_get_from_goods":0,"dp_price_type":"吊牌价2","balance_price_type":"吊牌价",
  "tags":[{"id":"1","name":"VIP"},{"id":"2","name":"老客"}],"avatar_url":"/etc/hostname","created_at":"2026-03-01T09:30:00+08:00"})";

class ClassicDetailTest : public PartyPageTest
{
protected:
    // The base fixture goes first, then the seeding. The requests are cleared last, so a test
    // counts what its own pages send.
    void SetUp() override
    {
        PartyPageTest::SetUp();
        sandbox().setRows("customer", sandbox::json::array({parse(kCustomer)}));
        // The house options start switched off; a test turns on the ones it is about.
        sandbox().setOption("customer_must_region", "false");
        sandbox().setOption("customer_must_salesman", "false");
        sandbox().setOption("customer_auto_create_code", "false");
        // The user is bound to salesman 3, which a new customer takes as its preset.
        AppUtil::clientUserInfo = parse(R"({"id":"9","bind_pf_salesman_id":"3","bind_pf_salesman_name":"周三"})");
        sandbox().clearRequests();
    }
    // The user info and the abbreviation flag are static and would carry over into the next test,
    // so both are put back here.
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        ClientConfig::customerAbbrevAsName = false;
        PartyPageTest::TearDown();
    }
    static QString text(classic::CustomerDetailPageState &page, const char *field) { return page.getFieldValue(QString::fromLatin1(field)); }
    // Keeps the order of the bar, so comparing the result checks the sequence of entries as well
    // as their presence.
    static QStringList jumpKeys(const classic::CustomerDetailPageState &page)
    {
        QStringList out;
        for (const auto &j : page.jumpBar())
            out << j.key;
        return out;
    }
};

} // namespace

TEST_F(ClassicDetailTest, ANewCustomerStartsWithTheHouseDefaultsAndTheBoundSalesmanShown)
{
    // Turned on so that the save further down has to pass with the salesman taken from the user's
    // binding, without a picker.
    sandbox().setOption("customer_must_salesman", "TRUE");
    classic::CustomerDetailPageState page;
    runTask(page.open(args(QString())));
    ASSERT_TRUE(page.editable);
    EXPECT_EQ(page.pageTitle(), QStringLiteral("新增客户"));
    EXPECT_EQ(page.state, 1);
    // These are the shown texts, which can differ from the posted values:
    // balance_price_get_from_goods reads 是 here and is posted as 1.
    const std::pair<const char *, QString> texts[] = {
        {"credit", "0"}, {"discount", "1"}, {"qi_discount", "1"}, {"pu_discount", "1"}, {"mai_discount", "1"},
        {"opn_mode", "批发"}, {"balance_price_get_from_goods", "是"}, {"dp_price_type", "吊牌价"},
        {"balance_price_type", "吊牌价"}, {"salesman_name", "周三"}, {"provinceCityDistrict", ""}};
    for (const auto &[field, shown] : texts)
        EXPECT_EQ(text(page, field), shown) << field;
    EXPECT_TRUE(page.jumpBar().isEmpty());

    // The code and the short name follow the name; a short name the user typed stays.
    page.nameChanged(QStringLiteral("杭州"));
    // The short name now holds 杭州, left by the first nameChanged call and not typed by the user,
    // so the next call may replace it with 杭州新客.
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("杭州新客"));
    page.nameChanged(QStringLiteral("杭州新客"));
    EXPECT_EQ(text(page, "code"), QStringLiteral("HZXK"));
    EXPECT_EQ(text(page, "abbrev"), QStringLiteral("杭州新客"));
    // From here the short name differs from the name and counts as typed. The next call moves the
    // code on to HZXKD, one initial per character, and leaves 新客 alone.
    page.setFieldValue(QStringLiteral("abbrev"), QStringLiteral("新客"));
    page.nameChanged(QStringLiteral("杭州新客店"));
    EXPECT_EQ(text(page, "code"), QStringLiteral("HZXKD"));
    EXPECT_EQ(text(page, "abbrev"), QStringLiteral("新客"));
    // nameChanged was given the longer name as an argument; the field is written as well, so that
    // the save posts it.
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("杭州新客店"));

    // The bound salesman satisfies "customer_must_salesman".
    runTask(page.runAction(QStringLiteral("save")));
    ASSERT_EQ(sandbox().requests("customer.add").size(), 1u) << ui.overlay.toasts().join('|').toStdString();
    // Both sides are compared as dumped text, so the form of a value counts: discount and credit
    // are strings, state is a number, empty texts are "" and ids not chosen are null.
    EXPECT_EQ(lastBody("customer.add").dump(),
              Row::parse(R"({"appkey":"corvane","fields":["code","name","abbrev","contact","tel","mobile","province","city","district",
                "location_code","address","state","discount","qi_discount","pu_discount","mai_discount","remark","category_id",
                "tag_ids","group_id","sort_id","region_id","salesman_id","opn_mode","balance_price_get_from_goods","dp_price_type",
                "balance_price_type","credit"],
                "data":{"code":"HZXKD","name":"杭州新客店","abbrev":"新客","contact":"","tel":"","mobile":"","province":"","city":"",
                "district":"","location_code":"","address":"","state":1,"discount":"1","qi_discount":"1","pu_discount":"1",
                "mai_discount":"1","remark":"","category_id":null,"tag_ids":null,"group_id":null,"sort_id":null,"region_id":null,
                "salesman_id":"3","opn_mode":"批发","balance_price_get_from_goods":1,"dp_price_type":"吊牌价",
                "balance_price_type":"吊牌价","credit":"0"}})").dump());
}

TEST_F(ClassicDetailTest, AutoCreatedCodesAreNotTouchedAndSavedCustomersKeepTheirCode)
{
    sandbox().setOption("customer_auto_create_code", "1");
    // This static flag is up just while the page opens. The 否 checked after it is lowered shows
    // that the default was fixed during open.
    ClientConfig::notBalancePriceGetFromGoods = true;
    classic::CustomerDetailPageState page;
    runTask(page.open(args(QString())));
    ClientConfig::notBalancePriceGetFromGoods = false;
    EXPECT_TRUE(page.autoCreateCode());
    EXPECT_EQ(text(page, "balance_price_get_from_goods"), QStringLiteral("否"));
    // With automatic codes the field stays empty while the short name still follows the name.
    page.nameChanged(QStringLiteral("杭州新客"));
    EXPECT_EQ(text(page, "code"), QString());
    EXPECT_EQ(text(page, "abbrev"), QStringLiteral("杭州新客"));

    // A saved customer keeps both its code and its short name when the name changes. The automatic
    // code option is still on for this page.
    classic::CustomerDetailPageState saved;
    runTask(saved.open(args(QStringLiteral("1"))));
    runTask(saved.runAction(QStringLiteral("edit")));
    saved.nameChanged(QStringLiteral("新名字"));
    EXPECT_EQ(text(saved, "code"), QStringLiteral("K0001"));
    EXPECT_EQ(text(saved, "abbrev"), QStringLiteral("衣尚"));
    EXPECT_TRUE(saved.formFieldModelByField(QStringLiteral("code"))->readOnly.value_or(false));
}

TEST_F(ClassicDetailTest, CreditAndReceivableFollowTheRights)
{
    struct Case {
        const char *perms;
        QStringList row;      // the fields of credit_receivable_money_row
        // Compared just for the cases whose row contains credit; in the first case the value plays
        // no part.
        bool creditReadOnly;
        // Whether the save body has a credit key at all, which is stricter than checking for an
        // empty value.
        bool creditSent;
    };
    // Showing and editing are separate rights: show_credit alone gives a read-only field that is
    // not posted, and can_edit_credit makes it editable and posted. An admin gets both fields
    // without the single rights being listed.
    const Case cases[] = {
        {R"({"set":true})", {}, false, false},
        {R"({"set":true,"show_credit":true})", {"credit"}, true, false},
        {R"({"set":true,"show_credit":true,"can_edit_credit":true,"show_receivable_money":true})", {"receivable_money", "credit"}, false, true},
        {R"({"isadmin":true})", {"receivable_money", "credit"}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perms);
        // Rights go in before the page is created. The customer is seeded again because the
        // previous round ended with a save, and the next one expects credit 5000 again.
        sandbox().setPerm("app_customer", parse(c.perms));
        sandbox().setRows("customer", sandbox::json::array({parse(kCustomer)}));
        sandbox().clearRequests();
        classic::CustomerDetailPageState page;
        runTask(page.open(args(QStringLiteral("1"))));
        EXPECT_EQ(page.rowFields(QStringLiteral("credit_receivable_money_row")), c.row);
        // With neither right the whole row has no model, so no empty row is left on the form.
        EXPECT_EQ(page.formFieldModelByField(QStringLiteral("credit_receivable_money_row")).has_value(), !c.row.isEmpty());
        runTask(page.runAction(QStringLiteral("edit")));
        if (c.row.contains(QStringLiteral("credit"))) {
            // Checked after edit has started, so that a read-only field here comes from the rights
            // and not from view mode.
            EXPECT_EQ(page.formFieldModelByField(QStringLiteral("credit"))->readOnly.value_or(false), c.creditReadOnly);
            EXPECT_EQ(text(page, "credit"), QStringLiteral("5000"));
        }
        // Written in all four cases, even where the field is hidden or read-only, to prove that
        // the value does not slip into the body. Where it is sent, " 800 " arrives trimmed as
        // "800".
        page.setFieldValue(QStringLiteral("credit"), QStringLiteral(" 800 "));
        runTask(page.runAction(QStringLiteral("save")));
        ASSERT_EQ(sandbox().requests("customer.set").size(), 1u) << ui.overlay.toasts().join('|').toStdString();
        const Row body = lastBody("customer.set");
        EXPECT_EQ(body["data"].contains("credit"), c.creditSent);
        if (c.creditSent) {
            EXPECT_EQ(body["data"]["credit"], "800");
        }
    }
}

TEST_F(ClassicDetailTest, RegionIsCheckedBeforeSalesmanAndNothingIsPosted)
{
    sandbox().setOption("customer_must_region", "true");
    sandbox().setOption("customer_must_salesman", "1");
    // Replaces the user of SetUp with one who has no bound salesman, so the salesman field starts
    // empty and its check can fail.
    AppUtil::clientUserInfo = parse(R"({"id":"9"})");
    classic::CustomerDetailPageState page;
    runTask(page.open(args(QString())));
    EXPECT_EQ(text(page, "salesman_name"), QString());
    // Name and code are filled so that the save gets past their checks and reaches the region.
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("甲"));
    page.setFieldValue(QStringLiteral("code"), QStringLiteral("J1"));
    // Region and salesman are both missing here; the toast for the region shows which check runs
    // first.
    runTask(page.runAction(QStringLiteral("save")));
    EXPECT_EQ(ui.overlay.toasts().last(), QStringLiteral("区域不能为空"));
    // A region given: the salesman is asked for.
    nav.scriptResult(parse(R"({"id":"1","name":"华东"})"));
    // The picker's result is written after onTap has returned, hence the wait for the shown name.
    page.formFieldModelByField(QStringLiteral("region_name"))->onTap();
    ASSERT_TRUE(waitFor([&] { return text(page, "region_name") == QStringLiteral("华东"); }));
    EXPECT_EQ(nav.calls().back().route, "/client_region_list");
    // No region was chosen before, so selectedItems is empty. The filter limits the list to state
    // 1, and the title is left null.
    EXPECT_EQ(nav.calls().back().args, parse(R"({"openType":1,"selectType":1,"selectedItems":[],"filter":{"state":1},"appTitle":null})"));
    runTask(page.runAction(QStringLiteral("save")));
    EXPECT_EQ(ui.overlay.toasts().last(), QStringLiteral("归属业务员必须填写"));
    // Covers both refused saves: neither the region nor the salesman failure may post anything.
    EXPECT_TRUE(sandbox().requests("customer.add").empty());
    // The salesman picker names its title.
    nav.scriptResult(parse(R"({"id":"2","name":"周二"})"));
    page.formFieldModelByField(QStringLiteral("salesman_name"))->onTap();
    ASSERT_TRUE(waitFor([&] { return text(page, "salesman_name") == QStringLiteral("周二"); }));
    EXPECT_EQ(nav.calls().back().route, "/pf_salesman_list");
    EXPECT_EQ(rowText(nav.calls().back().args, "appTitle"), QStringLiteral("选择业务员"));
    runTask(page.runAction(QStringLiteral("save")));
    ASSERT_EQ(sandbox().requests("customer.add").size(), 1u);
    // The pickers show names, while the body carries the ids of the chosen rows.
    EXPECT_EQ(lastBody("customer.add")["data"]["region_id"], "1");
    EXPECT_EQ(lastBody("customer.add")["data"]["salesman_id"], "2");
}

TEST_F(ClassicDetailTest, LoadedFormTagsChoicesAndAServerAvatarThatIsNeverUploaded)
{
    // This is the basic list and not the classic one, to show that the customer page also notifies
    // a list of another type.
    basic::CustomerListPageState list;
    startAndWait(list);
    // Answers are queued in sheets.answers; sheets.calls records the options offered and the value
    // marked as current.
    ScriptedSheets sheets;
    classic::CustomerDetailPageState page;
    runTask(page.open(args(QStringLiteral("1"), &list)));
    // Any customer list that opened the page hears of the load.
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 1);
    EXPECT_EQ(page.pageTitle(), QStringLiteral("客户详情"));
    // Derived texts: tag names are joined with a comma, the three area names with a blank, the
    // time loses its T and offset, and the stored 0 reads 否.
    const std::pair<const char *, QString> texts[] = {
        {"tag_names", "VIP, 老客"}, {"provinceCityDistrict", "浙江省 杭州市 上城区"}, {"created_at", "2026-03-01 09:30:00"},
        {"balance_price_get_from_goods", "否"}, {"opn_mode", "加盟"}, {"discount", "0.85"}, {"salesman_name", "周一"}};
    for (const auto &[field, shown] : texts)
        EXPECT_EQ(text(page, field), shown) << field;

    runTask(page.runAction(QStringLiteral("edit")));
    // Tags: one removed, one already there, one new appended.
    nav.scriptResult(parse(R"({"selected":{"2":{"id":"2","name":"老客"},"5":{"id":"5","name":"新店"}},"removed":{"1":true}})"));
    // The page merges the result into its own tags: 1 and 2 are held, 1 is removed, 2 is already
    // there and is not doubled, 5 goes to the end, leaving 2 and 5.
    runTask(page.tapTags());
    // The picker was given the ids held before the merge, so tag 1 is still among them.
    EXPECT_EQ(nav.calls().back().args["selectedItems"], parse(R"(["1","2"])"));
    EXPECT_EQ(text(page, "tag_names"), QStringLiteral("老客, 新店"));
    // A choice sheet marks the current value and writes the chosen one.
    sheets.answers.push_back(Row("代理"));
    runTask(page.tapChoice(QStringLiteral("opn_mode")));
    ASSERT_EQ(sheets.calls.size(), 1u);
    EXPECT_EQ(sheets.calls[0].first, QStringList({"自营", "专柜", "加盟", "代理", "批发"}));
    EXPECT_EQ(sheets.calls[0].second, std::optional<Row>(Row("加盟")));
    // This sheet answers with the number 1, not with a text. The field shows 是 for it and the save
    // posts 1.
    sheets.answers.push_back(Row(1));
    runTask(page.tapChoice(QStringLiteral("balance_price_get_from_goods")));
    EXPECT_EQ(text(page, "balance_price_get_from_goods"), QStringLiteral("是"));

    runTask(page.runAction(QStringLiteral("save")));
    ASSERT_EQ(sandbox().requests("customer.set").size(), 1u) << ui.overlay.toasts().join('|').toStdString();
    const Row body = lastBody("customer.set");
    EXPECT_EQ(body["id"], "1");
    EXPECT_EQ(body["data"]["tag_ids"], parse(R"(["2","5"])"));
    EXPECT_EQ(body["data"]["opn_mode"], "代理");
    EXPECT_EQ(body["data"]["balance_price_get_from_goods"], 1);
    // The area was not touched in this edit, and its code must still go out with the save.
    EXPECT_EQ(body["data"]["location_code"], "330102");
    // The server's "/etc/hostname" is an address, not a file of this machine.
    EXPECT_TRUE(sandbox().requests("file.upload").empty());
    // That path exists on many Linux machines, so looking for a file on disk would not tell it
    // from a picture the user picked.
    EXPECT_FALSE(body["data"].contains("avatar_url"));

    // Delete tells that list too.
    ASSERT_TRUE(waitFor([&] { return !page.editable; }));
    // Delete runs from view mode, which the wait above ensures, and this time the question is
    // answered with yes.
    ui.dialogs.script(DialogAnswer::okay());
    runTask(page.runAction(QStringLiteral("delete")));
    EXPECT_EQ(ui.dialogs.calls().back().text, QStringLiteral("确定要删除[杭州衣尚服饰店]吗？"));
    // Deleting replaces the type 1 notice of the load with type 0 and the id of the deleted
    // customer.
    EXPECT_EQ(list.detailChangeData(), parse(R"({"type":0,"id":"1"})"));
    list.dispose();
}

TEST_F(ClassicDetailTest, TheJumpBarFollowsTheTwoRulesAndCarriesTheDisplayName)
{
    // The base address is static; bindQrText() builds on it, and the test empties it again at the
    // end.
    PartyCommon::setMiniProgramBase(QStringLiteral("https://mp.example.cn"));
    AppUtil::accountBindInfo = parse(R"({"account_bind_id":"1","account_id":"101"})");
    // add and get are the sandbox's answers to the two rule requests, and keys is the bar expected
    // from them.
    struct Case {
        const char *add;
        const char *get;
        QStringList keys;
    };
    // These four entries appear whatever the rules say, ahead of the ones that depend on rights.
    const QStringList always = {"rpt_order", "rpt_sale_outbound", "rpt_sale_inbound_return", "qrcode"};
    // "get" decides receivable_check: true shows it although add says false, and false hides it
    // although add says true. A null leaves the decision to add, as the last case shows. The other
    // entries follow the _detail flags in add.
    const Case cases[] = {
        {R"({})", R"({})", always},
        {R"({"app_receivable_check":false})", R"({"app_receivable_check":true})", always + QStringList{"receivable_check"}},
        {R"({"app_receivable_check":true,"app_sale_outbound_detail":true,"app_receipt_detail":true})",
         R"({"app_receivable_check":false})", always + QStringList{"sale_outbound", "receipt"}},
        {R"({"app_receivable_check":true,"app_sale_inbound_return_detail":true})", R"({"app_receivable_check":null})",
         always + QStringList{"receivable_check", "sale_inbound_return"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.add);
        // The sandbox picks the reply whose "when" matches the request, so one configured call can
        // answer rule_id add and get differently.
        Row config = Row::object();
        config["__cases__"] = Row::array({Row({{"when", Row({{"rule_id", "add"}})}, {"data", parse(c.add)}}),
                                          Row({{"when", Row({{"rule_id", "get"}})}, {"data", parse(c.get)}})});
        sandbox().setConfig("apps_user_perm_rule.get", config);
        classic::CustomerDetailPageState page;
        runTask(page.open(args(QStringLiteral("1"))));
        // The bar needs both replies. A logged request may not have been answered yet, so the
        // short spin lets the page take in the replies before the bar is read.
        ASSERT_TRUE(waitFor([&] { return sandbox().requests("apps_user_perm_rule.get").size() >= 2; }));
        testsupport::spin(50);
        EXPECT_EQ(jumpKeys(page), c.keys);
        runTask(page.runAction(QStringLiteral("edit")));
        // Editing hides the bar, so a jump cannot be tapped in the middle of a change.
        EXPECT_TRUE(page.jumpBar().isEmpty());
        // Without this the next round's wait would be met at once by this round's two requests.
        sandbox().clearRequests();
    }

    // The jumps should now carry the short name 衣尚 in place of the full name. TearDown lowers the
    // flag.
    ClientConfig::customerAbbrevAsName = true;
    classic::CustomerDetailPageState page;
    runTask(page.open(args(QStringLiteral("1"))));
    // Drops earlier navigation so that indexes 0 to 3 below are the four jumps in the order they
    // are run.
    nav.clear();
    page.runJump(QStringLiteral("rpt_sale_outbound"));
    // runJump goes by key and not through the bar: the rules left from the last case give no
    // sale_outbound entry, yet the jump is expected to open its page.
    page.runJump(QStringLiteral("sale_outbound"));
    page.runJump(QStringLiteral("receivable_check"));
    page.runJump(QStringLiteral("qrcode"));
    ASSERT_TRUE(waitFor([&] { return nav.calls().size() == 4; }));
    EXPECT_EQ(nav.calls()[0].route, "/rpt_sale_outbound");
    // A report receives the customer as a preselected filter plus the text to show for it, while
    // the detail pages receive plain customer_ keys.
    EXPECT_EQ(nav.calls()[0].args, parse(R"({"filterSelectedDatas":{"customers":[{"id":"1","name":"衣尚"}]},"filterText":"客户:衣尚"})"));
    EXPECT_EQ(nav.calls()[1].route, "/client_sale_outbound_detail");
    EXPECT_EQ(nav.calls()[1].args, parse(R"({"customer_id":"1","customer_name":"衣尚","customer_discount":0.85})"));
    EXPECT_EQ(nav.calls()[2].args, parse(R"({"customer_id":"1","customer_code":"K0001","customer_name":"衣尚"})"));
    EXPECT_EQ(nav.calls()[3].kind, "pushPage");
    // The text carries account_id 101, not the account_bind_id, together with the customer's id.
    EXPECT_EQ(page.bindQrText(), QStringLiteral("https://mp.example.cn/qrcodejump?type=bind&accountid=101&customerid=1"));
    PartyCommon::setMiniProgramBase(QString());
}
