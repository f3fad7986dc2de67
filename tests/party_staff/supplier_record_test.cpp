// The supplier record against the sandbox: the exact save body, the code made from the name
// unless the account set makes codes, the payable field by right, the discount's input rule, the
// QR text and the jumps the bill rights allow per interface kind.
#include "party_staff_fixture.h"

#include "pages/client/party/party_common.h"
#include "pages/client/supplier/supplier_detail_page.h"
#include "pages/client/supplier/supplier_pages.h"

using namespace partytest;
using testsupport::runTask;

// One supplier with values that are loaded but do not belong in a save: the picture, the debt, the
// group's name and the creation time. Fields it lacks, such as tel and email, show what an absent
// value becomes.
class SupplierRecordTest : public PartyTest
{
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        sandbox().setRows("supplier", sandbox::json::parse(R"([
            {"id":"1","code":"G001","name":"广州华纺制衣厂","state":1,"discount":0.9,"payable_money":18000,"group_id":"2",
             "group_name":"成衣加工厂","contact":"黄伟","mobile":"137","province":"广东省","city":"广州市","district":"海珠区",
             "location_code":"440105","avatar_url":"/static/s1.png","created_at":"2024-05-01T08:30:00+08:00"}])"));
        sandbox().clearRequests();
    }
};

TEST_F(SupplierRecordTest, AShownSupplierIsSavedBackWithoutItsServerPicture)
{
    // Passed to the page through recordArgs; the load leaves type 1 in the list's
    // detailChangeData.
    SupplierListPageState list;
    startAndWait(list);
    SupplierDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), &list)));
    EXPECT_EQ(page.pageTitle(), "供应商详情");
    EXPECT_EQ(page.getFieldValue(QStringLiteral("group_name")), "成衣加工厂");
    EXPECT_EQ(page.getFieldValue(QStringLiteral("discount")), "0.9");
    // One display field joins the three parts with blanks. The save sends them apart again,
    // together with location_code.
    EXPECT_EQ(page.getFieldValue(QStringLiteral("provinceCityDistrict")), "广东省 广州市 海珠区");
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 1);
    // The demo's admin sees the debt.
    EXPECT_TRUE(page.formFields().contains("payable_money"));
    // The form shows the bare figure, without the currency sign and decimals of the list's cards.
    EXPECT_EQ(page.getFieldValue(QStringLiteral("payable_money")), "18000");

    EXPECT_TRUE(runTask(page.runAction("edit")));
    EXPECT_TRUE(runTask(page.runAction("save")));
    const auto sets = bodies("supplier.set");
    ASSERT_EQ(sets.size(), 1u);
    // Nothing was edited, so this is purely what a load followed by a save gives. Absent texts
    // become "", state stays a number, and the discount, loaded as the number 0.9, is sent as the
    // text "0.9". Neither payable_money nor avatar_url is among the fields.
    EXPECT_EQ(sets[0].dump(),
              R"({"appkey":"corvane","fields":["code","name","contact","tel","mobile","email","website","province","city",)"
              R"("district","location_code","address","bank_name","bank_account","bank_account_no","discount","state",)"
              R"("remark","group_id"],"data":{"code":"G001","name":"广州华纺制衣厂","contact":"黄伟","tel":"","mobile":"137",)"
              R"("email":"","website":"","province":"广东省","city":"广州市","district":"海珠区","location_code":"440105",)"
              R"("address":"","bank_name":"","bank_account":"","bank_account_no":"","discount":"0.9","state":1,"remark":"",)"
              R"("group_id":"2"},"id":"1"})");
}

// The derived code is made of the initials of the pinyin: 华纺制衣 gives HFZY. When the account set
// makes codes, the field stays empty and the save must still go through, so an empty code is no
// refusal in that case.
TEST_F(SupplierRecordTest, ANewSupplierTakesItsCodeFromTheNameUnlessTheAccountSetMakesCodes)
{
    struct Case {
        bool autoCode;
        const char *code;
    } cases[] = {{false, "HFZY"}, {true, ""}};
    for (const Case &c : cases) {
        // Set before the page opens, as autoCode is checked right after opening.
        sandbox().setOption("supplier_auto_create_code", c.autoCode);
        sandbox().clearRequests();
        SupplierDetailPageState page;
        // An empty id opens the page as a new supplier.
        runTask(page.open(recordArgs(QString(), nullptr)));
        EXPECT_EQ(page.autoCode(), c.autoCode);
        EXPECT_EQ(page.pageTitle(), "新增供应商");
        EXPECT_EQ(page.getFieldValue(QStringLiteral("discount")), "1");
        page.setFieldValue(QStringLiteral("name"), QStringLiteral("华纺制衣"));
        // The name is put into the form first and then reported as edited with the same text; the
        // code is checked after both steps.
        page.nameEdited(QStringLiteral("华纺制衣"));
        EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), c.code);
        EXPECT_TRUE(runTask(page.runAction("save")));
        const auto adds = bodies("supplier.add");
        ASSERT_EQ(adds.size(), 1u);
        EXPECT_TRUE(adds[0]["data"]["group_id"].is_null());
        // The default discount goes out as the text "1", in the same form as a typed one.
        EXPECT_EQ(adds[0]["data"]["discount"], "1");
        EXPECT_FALSE(adds[0].contains("id"));
    }
}

// The discount is read as typed, never filtered into another figure: two decimals, no minus, and
// the text the figure was read from is what the save sends.
TEST_F(SupplierRecordTest, TheDiscountTakesTwoDecimalsAndNoMinus)
{
    SupplierDetailPageState page;
    runTask(page.open(recordArgs(QString(), nullptr)));
    auto m = page.formFieldModelByField(QStringLiteral("discount"));
    // The model is dereferenced from here on, so a missing discount field must end the test.
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->inputFormatters.isEmpty());
    ASSERT_TRUE(bool(m->validatorFunc));
    // The refusals name what is wrong with the text: 0.855 has three decimals, -1 is below zero.
    // 1e1 is refused too, although a general number parser would read it as 10. An empty field is
    // accepted.
    struct Case {
        const char *typed;
        const char *refusal; // empty: taken
    } cases[] = {{"0.85", ""}, {"0.855", "采购折扣最多2位小数，“0.855”有3位"}, {"-1", "采购折扣不能小于0"},
                 {"1a", "“1a”不是采购折扣"}, {"1e1", "“1e1”不是采购折扣"}, {"", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The validator answers with an optional text. No refusal is turned into an empty string,
        // so accepted and refused inputs share one comparison.
        EXPECT_EQ(m->validatorFunc(QString::fromUtf8(c.typed)).value_or(QString()), QString::fromUtf8(c.refusal));
    }
    page.setFieldValue(QStringLiteral("discount"), QStringLiteral("0.85"));
    EXPECT_EQ(page.fieldSaveValue(QStringLiteral("discount")), Row("0.85"));
    page.setFieldValue(QStringLiteral("discount"), QString());
    // An empty discount is sent as an empty text, not as null and not as the default "1".
    EXPECT_EQ(page.fieldSaveValue(QStringLiteral("discount")), Row(""));
}

// Covers what the page offers around a stored supplier: the text of its QR code, and jumps that
// need rights from two separate replies.
TEST_F(SupplierRecordTest, TheQrTextAndTheJumpsByRightAndInterfaceKind)
{
    sandbox().setConfig("apps_user_perm_rule.get", sandbox::json::parse(R"({"__cases__":[
        {"when":{"rule_id":"add"},"data":{"app_purchase_inbound_detail":true,"app_purchase_outbound_return_detail":false,
                                          "app_payment_detail":true,"app_payable_check":false}},
        {"when":{"rule_id":"get"},"data":{"app_payable_check":true}}]})"));
    // The base is static and outlives the page, so the old value is kept here and put back at the
    // end.
    const QString before = PartyCommon::miniProgramBase();
    PartyCommon::setMiniProgramBase(QStringLiteral("https://mp.example.cn"));
    SupplierDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
    EXPECT_EQ(page.qrText(), "https://mp.example.cn/qrcodejump?type=bind&accountid=LY000001&supplierid=1");
    // The "add" reply says false for the payable check, so true means that the "get" reply is in
    // as well.
    ASSERT_TRUE(waitFor([&] { return rowValue(page.appAddPerms(), "app_payable_check") == Row(true); }));
    QStringList captions;
    // Each jump is a tuple of name, caption, route and arguments; the std::get<3> below reads the
    // arguments.
    for (const auto &[name, caption, route, args] : page.jumps())
        captions << caption;
    // The statement comes first, and the purchase return is left out because its right is false.
    EXPECT_EQ(captions, (QStringList{"对账", "采购收货", "付款"}));
    const auto jumps = page.jumps();
    EXPECT_EQ(std::get<3>(jumps[0]).dump(), R"({"supplier_id":"1","supplier_code":"G001","supplier_name":"广州华纺制衣厂"})");
    // The discount goes to the purchase as the stored number 0.9, not as the text the form shows.
    EXPECT_EQ(std::get<3>(jumps[1]).dump(), R"({"supplier_id":"1","supplier_name":"广州华纺制衣厂","supplier_discount":0.9})");
    PartyCommon::setMiniProgramBase(before);
}
