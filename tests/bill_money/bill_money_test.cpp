// The money bill editor (BillCommonMixin) on the payable fee kind against the sandbox: save bodies
// of 草稿 and 保存, print or preview after 保存, the print and preview bodies of both families,
// the back guard, rights and the action gate.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "mixins/bill_common_mixin_ex.h"
#include "bill_money/sample_money_state.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_money_editor_page.h"

#include <QAbstractButton>
#include <QLineEdit>

using json = nlohmann::ordered_json;
using testsupport::runTask;

namespace {

// Overrides only kind(), so everything else it does comes from the mixin. The tests set it beside
// the money state to show where the two bill families differ.
class GoodsKindState : public BillCommonMixinEx
{
public:
    const BillKind &kind() const override { return BillKinds::get(QStringLiteral("customer_return_notice")); }
};

// The after argument becomes exec_after_saved, the value that decides what follows a successful
// save. The fixture gives the payable fee "preview" and the goods notice an empty string.
json printSetting(const char *id, const char *after)
{
    return json{{"id", id}, {"exec_after_saved", after}, {"printer_type", 3}, {"printer_device_id", "YL-1"},
                {"printer_cmd", "esc"}, {"paper_width", 80}, {"copies", 1}};
}

json receipt()
{
    return json{{"cmd", "esc"}, {"size", 80}, {"datas", json::array({json{{"data", "应付费用单\n"}}})}};
}

// Each test starts signed in, with one payable fee row in state 0, a print setting for each bill
// kind and the same receipt as print data for both.
class BillMoneyTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        // This is static state that outlives the test, so TearDown resets it. The values 7 and LY1
        // come back as user_id and account_id in the print bodies checked below.
        AppUtil::accountBindInfo = json{{"saas_user_id", "7"}, {"account_id", "LY1"}};
        sandbox().setRows("payable_fee", json::array({json{{"id", "1"}, {"code", "FY0001"}, {"state", 0},
                                                            {"supplier_id", "1"}, {"supplier_name", "华纺"},
                                                            {"bill_date", "2025-06-18"}, {"item_id", "2"},
                                                            {"item_name", "运费"}, {"amount", 120.5}, {"remark", ""}}}));
        // Both kinds ask the same print_setting.get method, so the answer has to be chosen by the
        // id in the request.
        json cases = json::array({json{{"when", {{"id", "payable_fee"}}}, {"data", printSetting("payable_fee", "preview")}},
                                  json{{"when", {{"id", "customer_return_notice"}}},
                                       {"data", printSetting("customer_return_notice", "")}}});
        sandbox().setConfig("print_setting.get", json{{"__cases__", cases}});
        sandbox().setConfig("payable_fee.print_data", receipt());
        sandbox().setConfig("customer_return_notice.print_data", receipt());
        // The debounce state is shared too; without a reset, an action from an earlier test could
        // swallow the first one here.
        Util::debounceReset();
    }
    void TearDown() override
    {
        AppUtil::accountBindInfo.reset();
        SandboxTest::TearDown();
    }
    // Returns the body of the i-th recorded request, or a null json when fewer were sent. A
    // request that never went out then shows up as a failed comparison, not as an out-of-range
    // read.
    json body(const std::string &method, size_t i = 0)
    {
        const auto r = sandbox().requests(method);
        return i < r.size() ? r[i].jsonBody() : json();
    }
    size_t count(const std::string &method) { return sandbox().requests(method).size(); }

    RecordingUi ui;
    RecordingNavigator nav;
};

// The amount goes in as text and the remark has spaces around it, so the save body shows both
// conversions. Writing to dataItem does not raise dataChanged, so it is set by hand.
void fillNew(SampleMoneyState &s, const char *amount)
{
    s.dataItem["supplier_id"] = "1";
    s.dataItem["item_id"] = "2";
    s.dataItem["bill_date"] = "2025-06-18";
    s.dataItem["amount"] = amount;
    s.dataItem["remark"] = "  六月运费 ";
    s.dataChanged = true;
}

} // namespace

TEST_F(BillMoneyTest, SaveAuditsThenPreviewsAsThePrintSettingSays)
{
    SampleMoneyState s;
    runTask(s.initState(json::object()));
    EXPECT_TRUE(s.editable);
    // A new bill gets a date before any input. fillNew then replaces it, which is why the save
    // body carries 2025-06-18.
    EXPECT_EQ(s.dataItem["bill_date"], "2026-12-17");
    fillNew(s, "0.1");

    runTask(s.runAction("save"));
    // ordered_json compares objects with their key order, so this pins the order as well as the
    // values. Save sends state 1, the text "0.1" becomes a number and the remark loses its outer
    // spaces.
    EXPECT_EQ(body("payable_fee.add"), json::parse(R"({"appkey":"corvane",
        "fields":["supplier_id","bill_date","amount","item_id","state","remark"],
        "data":{"supplier_id":"1","bill_date":"2025-06-18","amount":0.1,"item_id":"2","state":1,"remark":"六月运费"}})"));
    // The parsed comparison cannot see how the number was written: 0.1 and 0.10000000000000001
    // read back as the same double. The comma in the search string marks where the digits must
    // end.
    EXPECT_NE(sandbox().requests("payable_fee.add")[0].body.find("\"amount\":0.1,"), std::string::npos);
    EXPECT_FALSE(s.editable);
    EXPECT_FALSE(s.dataChanged);
    EXPECT_FALSE(s.id.isEmpty());
    EXPECT_EQ(count("payable_fee.get"), 0u); // no reload after the save
    EXPECT_EQ(body("print_setting.get", 0), (json{{"id", "payable_fee"}}));

    // exec_after_saved "preview": the preview page with the money bill's arguments.
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_bill_receipt_preview");
    const Row &args = nav.calls()[0].args;
    EXPECT_EQ(args["appId"], "payable_fee");
    EXPECT_EQ(args["apiUrl"], "payable_fee.print_data");
    EXPECT_EQ(args["shareApiUrl"], "payable_fee.get");
    EXPECT_EQ(args["printApiUrl"], "payable_fee.print");
    EXPECT_EQ(args["shareTitle"], "应付费用单");
    EXPECT_EQ(args["shareDescription"], "应付费用单");
    EXPECT_FALSE(args.contains("denyPrint"));
    EXPECT_EQ(args["apiParams"]["id"], s.id.toStdString());
    EXPECT_EQ(args["apiParams"]["extra"], json::object());
    EXPECT_EQ(args["apiParams"]["printer_device_id"], "YL-1");
    // These keys are left out of the money preview, though the money print body carries all four.
    for (const char *absent : {"app_id", "user_id", "account_id", "mode"})
        EXPECT_FALSE(args["apiParams"].contains(absent)) << absent;
}

TEST_F(BillMoneyTest, DraftStaysEditableAndTheNextDraftSets)
{
    SampleMoneyState s;
    runTask(s.initState(json::object()));
    fillNew(s, "35");
    runTask(s.runAction("draft"));
    // A draft posts state 0 where save posts 1, and it never asks for the print setting, even
    // though that says "preview".
    EXPECT_EQ(body("payable_fee.add")["data"]["state"], 0);
    EXPECT_EQ(body("payable_fee.add")["data"]["amount"], 35);
    EXPECT_TRUE(s.editable);
    const QString id = s.id;
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(count("print_setting.get"), 0u);

    // The next draft follows at once and could be dropped as a double click, so the debounce is
    // cleared before each repeat.
    Util::debounceReset();
    s.dataItem["amount"] = "abc";
    runTask(s.runAction("draft"));
    // An amount that is not a number stops the draft before any request, and the message comes as
    // a dialog.
    EXPECT_EQ(count("payable_fee.set"), 0u);
    ASSERT_FALSE(ui.dialogs.calls().empty());
    EXPECT_EQ(ui.dialogs.calls().back().text, "金额必须是数字");

    Util::debounceReset();
    s.dataItem["amount"] = "36.50";
    runTask(s.runAction("draft"));
    // The id kept from the first draft proves that the later one updates the same bill; "36.50" is
    // sent as 36.5.
    EXPECT_EQ(body("payable_fee.set")["id"], id.toStdString());
    EXPECT_EQ(body("payable_fee.set")["data"]["amount"], 36.5);
    EXPECT_TRUE(s.editable);
}

TEST_F(BillMoneyTest, ADoubleClickOnSavePostsOnce)
{
    SampleMoneyState s;
    runTask(s.initState(json::object()));
    fillNew(s, "10");
    sandbox::Fault slow;
    slow.delayMs = 200;
    // Errcode 0 makes this a successful answer that merely arrives 200 ms late.
    slow.errcode = 0;
    slow.data = json{{"id", "9"}, {"code", "FY0009"}};
    sandbox().setFault(sandbox::Server::Client, "payable_fee.add", slow);
    // A QCoro task starts running when it is called, so the first save is already under way when
    // the second begins. Awaiting it here would leave no overlap to test.
    QCoro::Task<bool> first = s.runAction("save");
    const bool second = runTask(s.runAction("save"));
    EXPECT_FALSE(second);
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_EQ(count("payable_fee.add"), 1u);
}

TEST_F(BillMoneyTest, LoadedDraftIsEditableRightsAreFlagsAndTheBackGuardAsksAfterAChange)
{
    // No add right is granted, hence canAdd() is false below.
    sandbox().setPerm("app_payable_fee_detail", json{{"set", true}, {"del", true}});
    SampleMoneyState s;
    runTask(s.initState(json{{"id", "1"}}));
    EXPECT_EQ(body("app_user_perm.get")["app_id"], "app_payable_fee_detail");
    EXPECT_TRUE(s.editable); // a draft opens in edit mode
    EXPECT_TRUE(s.canEdit());
    EXPECT_TRUE(s.canDel());
    EXPECT_FALSE(s.canAdd());
    s.dataItem["state"] = 1;
    EXPECT_TRUE(s.canEdit()); // whatever the state
    EXPECT_TRUE(s.showsDelete());

    // The state was changed directly in dataItem, so dataChanged is still false and the page
    // closes without a question.
    EXPECT_TRUE(runTask(s.onWillPop()));
    EXPECT_TRUE(ui.dialogs.calls().empty());
    s.dataChanged = true;
    EXPECT_FALSE(runTask(s.onWillPop()));
    ASSERT_EQ(ui.dialogs.calls().size(), 1u);
    EXPECT_EQ(ui.dialogs.calls()[0].text, "数据还没有保存，确定要退出吗？");

    // The goods family with the same rights: an audited bill cannot be edited.
    GoodsKindState goods;
    // initState is not run here; rights, id and state are set by hand, so the bill kind is what
    // makes canEdit() differ from the money bill in state 1.
    goods.perms = s.perms;
    goods.id = QStringLiteral("3");
    goods.dataItem = json{{"state", 1}};
    EXPECT_FALSE(goods.canEdit());
}

TEST_F(BillMoneyTest, AddOnASavedBillStartsANewOneOnThePageAndShowsSetUpFailures)
{
    SampleMoneyState s;
    runTask(s.initState(json{{"id", "1"}}));
    // Row 1 opens editable, so it is locked first; otherwise the check after "add" would pass
    // without "add" doing anything.
    s.setEditable(false);
    runTask(s.runAction("add"));
    EXPECT_TRUE(s.id.isEmpty());
    EXPECT_TRUE(s.editable);
    EXPECT_FALSE(s.dataItem.contains("code"));
    EXPECT_TRUE(nav.calls().empty()); // the same page

    // A new bill whose permission fetch fails says so.
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "权限服务不可用";
    sandbox().setFault(sandbox::Server::Client, "app_user_perm.get", down);
    SampleMoneyState fresh;
    runTask(fresh.initState(json::object()));
    EXPECT_FALSE(fresh.editable);
    EXPECT_EQ(ui.overlay.toasts().last(), "权限服务不可用");
}

TEST_F(BillMoneyTest, PrintBodiesOfBothFamiliesAndTheMarkOnlyAfterATruePrint)
{
    SampleMoneyState money;
    runTask(money.initState(json{{"id", "1"}}));
    runTask(money.runAction("print"));
    // Kept so that the later payable_fee.print request, which marks the bill as printed, can be
    // compared with it whole.
    const json params = body("payable_fee.print_data");
    EXPECT_EQ(params["id"], "1");
    EXPECT_EQ(params["app_id"], "payable_fee");
    EXPECT_EQ(params["mode"], 1);
    EXPECT_EQ(params["user_id"], "7");
    EXPECT_EQ(params["account_id"], "LY1");
    EXPECT_EQ(params["extra"], json::object());
    EXPECT_EQ(body("cloud_print")["title"], "打印任务");
    // The mark may go out after the awaited action has returned, so the test polls for it.
    ASSERT_TRUE(uitest::waitUntil([&] { return count("payable_fee.print") == 1; }));
    EXPECT_EQ(body("payable_fee.print"), params);

    // The printer refuses: no mark.
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "打印机离线";
    sandbox().setFault(sandbox::Server::Tenant, "cloud_print", refused);
    runTask(money.runAction("print"));
    EXPECT_EQ(ui.overlay.toasts().last(), "打印机离线");
    // A request that must not come cannot be polled for, so the test gives it 100 ms and expects
    // the count to stay at the 1 from the first print.
    testsupport::spin(100);
    EXPECT_EQ(count("payable_fee.print"), 1u);
    sandbox().clearFaults();

    // A goods draft with "print_must_audit" on is refused and previews with denyPrint.
    sandbox().setOption("print_must_audit", "1");
    sandbox().setRows("customer_return_notice", json::array({json{{"id", "5"}, {"code", "TH5"}, {"state", 0}, {"detail", json::array()}}}));
    GoodsKindState goods;
    runTask(goods.initState(json{{"id", "5"}}));
    Util::debounceReset();
    BillPrintActions print(goods);
    runTask(print.printBill(json::object()));
    EXPECT_EQ(ui.overlay.toasts().last(), "请先审核单据后再打印");
    // The refusal comes before the print data is fetched.
    EXPECT_EQ(count("customer_return_notice.print_data"), 0u);
    Util::debounceReset();
    // Preview still opens for the unaudited bill, but carries the refusal and its message in the
    // page arguments. The json passed in arrives unchanged as extra.
    runTask(print.previewBill(json{{"isCompany", false}}));
    ASSERT_FALSE(nav.calls().empty());
    const Row &args = nav.calls().back().args;
    EXPECT_EQ(args["denyPrint"], true);
    EXPECT_EQ(args["denyPrintMsg"], "请先审核单据后再打印");
    EXPECT_EQ(args["apiParams"]["app_id"], "customer_return_notice");
    EXPECT_EQ(args["apiParams"]["user_id"], "7");
    EXPECT_EQ(args["apiParams"]["extra"], (json{{"isCompany", false}}));
    // The goods preview sends app_id and user_id, unlike the money preview, but like it has no
    // mode.
    EXPECT_FALSE(args["apiParams"].contains("mode"));
    EXPECT_EQ(args["shareTitle"], goods.shareTitle().toStdString());
}
