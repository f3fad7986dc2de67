// The staff record against the sandbox: what a load makes of the allowed interfaces, roles, shops
// and post; the exact save bodies; the interface choices of a binding, with a stored kind that
// the binding no longer offers kept as itself; the allowed-interface list; the post sheet.
#include "party_staff_fixture.h"

#include "common/recording_pick_sheets.h"
#include "pages/client/staff/staff_detail_page.h"
#include "pages/client/staff/staff_pages.h"

using namespace partytest;
using testsupport::runTask;

namespace {

// Installed by SetUp as the process-wide account binding. The entries are uneven on purpose of the
// checks below: "pos" is offered but "pos_old" is not, and the custom interface "blank" has no
// name, so it can be toggled as an allowed interface yet is not a drop-down choice.
Row binding()
{
    return Row::parse(R"({"account_id":"LY000001",
        "mobile_ui_list":[{"id":"corvane","name":"标准界面"},{"id":"pos","name":"收银界面"}],
        "custom_mobile_ui":{"default":{"name":"标准界面","nav_items":[]},"sales":{"name":"销售界面","nav_items":[]},
                            "blank":{"nav_items":[]}}})");
}

} // namespace

// Two contrasting records. User 1 has roles and allowed interfaces as JSON texts but shops as a
// real list. User 2 has none of these three and stores two interface ids, "pos_old" and "gone",
// that the binding does not hold.
class StaffRecordTest : public PartyTest
{
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        AppUtil::accountBindInfo = binding();
        sandbox().setRows("user", sandbox::json::parse(R"([
            {"id":"1","code":"0001","name":"林晓岚","state":1,"isadmin":true,"mobile_ui_id":"pos","custom_ui_id":"sales",
             "mobile_ui_list":"[{\"id\":\"sales\",\"name\":\"销售界面\"},\"default\"]",
             "roles":"[{\"id\":\"1\",\"name\":\"店长\"},{\"id\":\"2\",\"name\":\"收银\"}]",
             "shops":[{"id":"1","name":"解放路店"}],"position":2,"created_at":"2024-05-01T08:30:00+08:00"},
            {"id":"2","code":"0002","name":"方可","state":1,"mobile_ui_id":"pos_old","custom_ui_id":"gone","position":1}])"));
        // Comes last, so that counts such as "exactly one user.set" start from an empty request
        // log.
        sandbox().clearRequests();
    }
};

// A plain TEST, as the parser is static and needs neither the sandbox nor a binding.
TEST(StaffRecord, TheAllowedInterfacesOfALoad)
{
    struct Case {
        // This is JSON source and goes through Row::parse first. The outer quotes therefore make a
        // text whose content is the list: the entry with default and sales reaches the parser as
        // one string, while the last entry reaches it as a real array and yields no ids.
        const char *value;
        QStringList ids;
    } cases[] = {
        {"null", {}},
        {R"("")", {}},
        {R"("   ")", {}},
        {R"("null")", {}},
        {R"("{\"id\":\"a\"}")", {}},
        {R"("[broken")", {}},
        {R"("[\"default\",\"sales\"]")", {"default", "sales"}},
        {R"(" [{\"id\":\"a\",\"name\":\"A\"},{\"id\":\"b\",\"name\":\"B\"}]")", {"a", "b"}},
        {R"(["a"])", {}}, // a list that is no text is not what the server sends
    };
    for (const Case &c : cases)
        EXPECT_EQ(StaffDetailPageState::parseAllowedUi(Row::parse(c.value)), c.ids) << c.value;
}

TEST_F(StaffRecordTest, ALoadFillsTheGroupsAndTheSaveSendsItBack)
{
    // The list is handed to the record page through recordArgs. Its detailChangeData already has
    // type 1 after the load, before anything is edited or saved.
    StaffListPageState list;
    startAndWait(list);
    StaffDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), &list)));
    EXPECT_EQ(page.pageTitle(), "员工详情");
    EXPECT_EQ(page.formGroupFieldModels().size(), 5);
    EXPECT_EQ(page.getFieldValue(QStringLiteral("role_names")), "店长, 收银");
    EXPECT_EQ(page.getFieldValue(QStringLiteral("shop_names")), "解放路店");
    EXPECT_EQ(page.getFieldValue(QStringLiteral("position_name")), "店长");
    EXPECT_EQ(page.getFieldValue(QStringLiteral("created_at")), "2024-05-01 08:30:00");
    // The stored list mixes an object and a bare id, and both give an id in stored order. The bare
    // "default" carries no name in the row; 标准界面 is what the binding has under that key.
    EXPECT_EQ(page.allowedUi(), (QStringList{"sales", "default"}));
    EXPECT_EQ(page.allowedUiNames(), "销售界面,标准界面");
    EXPECT_EQ(page.multiSelectedIds.value("roles"), (QStringList{"1", "2"}));
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 1);

    // Viewing: the allowed list does not change.
    page.toggleAllowedUi(QStringLiteral("blank"));
    // Still two, so the toggle of "blank" above was ignored; the same call takes effect once the
    // page is in edit mode.
    EXPECT_EQ(page.allowedUi().size(), 2);
    EXPECT_TRUE(runTask(page.runAction("edit")));
    // A toggle removes an id that is present and appends one that is not: [sales, default] becomes
    // [sales], then [sales, blank], which is the list in the body below.
    page.toggleAllowedUi(QStringLiteral("default"));
    page.toggleAllowedUi(QStringLiteral("blank"));
    page.setSwitch(QStringLiteral("bill_goods_manual_load"), true);
    EXPECT_TRUE(runTask(page.runAction("save")));
    const auto sets = bodies("user.set");
    ASSERT_EQ(sets.size(), 1u);
    // Comparing the dumped text makes key order count as well as values. Unset references go out
    // as null, while empty texts go out as "". mobile_ui_list is again a JSON text inside the
    // JSON, now with bare ids only. The shops are shown on the page but are not among the saved
    // fields.
    EXPECT_EQ(sets[0].dump(),
              R"({"appkey":"corvane","fields":["code","name","state","email","mobile","role_ids","isadmin",)"
              R"("bill_goods_manual_load","mobile_ui_id","custom_ui_id","mobile_ui_list","add_bill_page_id",)"
              R"("bind_pf_salesman_id","default_customer_id","default_warehouse_id","default_supplier_id","remark",)"
              R"("position","superior_id"],"data":{"code":"0001","name":"林晓岚","state":1,"email":"","mobile":"",)"
              R"("role_ids":["1","2"],"isadmin":true,"bill_goods_manual_load":true,"mobile_ui_id":"pos",)"
              R"("custom_ui_id":"sales","mobile_ui_list":"[\"sales\",\"blank\"]","add_bill_page_id":null,)"
              R"("bind_pf_salesman_id":null,"default_customer_id":null,"default_warehouse_id":null,)"
              R"("default_supplier_id":null,"remark":"","position":2,"superior_id":null},"id":"1"})");
}

TEST_F(StaffRecordTest, AKindTheBindingNoLongerOffersIsShownAndSavedAsItself)
{
    StaffDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("2"), nullptr)));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("position_name")), "店员");
    EXPECT_TRUE(page.allowedUi().isEmpty());
    auto models = page.formGroupFieldModels();
    // An ASSERT, because the lines below index into this group and would read past its end if it
    // were shorter.
    ASSERT_EQ(models[2].size(), 5);
    const FormFieldModel &kind = models[2][2];
    EXPECT_EQ(kind.fieldType, "DropdownButtonFormField");
    // The binding's two kinds come first. The stored "pos_old" is appended with its id as its
    // name, so the drop-down has an entry that matches its value.
    EXPECT_EQ(kind.items.dump(), R"([{"id":"corvane","name":"标准界面"},{"id":"pos","name":"收银界面"},)"
                                 R"({"id":"pos_old","name":"pos_old"}])");
    EXPECT_EQ(kind.value, "pos_old");
    // An unknown custom interface shows the first named one; the nameless entry is no choice.
    const FormFieldModel &custom = models[2][3];
    EXPECT_EQ(custom.items.dump(), R"([{"id":"default","name":"标准界面"},{"id":"sales","name":"销售界面"}])");
    EXPECT_EQ(custom.value, "default");

    EXPECT_TRUE(runTask(page.runAction("edit")));
    EXPECT_TRUE(runTask(page.runAction("save")));
    // Saving without touching the drop-down must return the stored kind, not replace it with one
    // the binding offers.
    EXPECT_EQ(bodies("user.set").at(0)["data"]["mobile_ui_id"], "pos_old");

    // Picking a kind replaces it; the stored one is then no longer offered.
    EXPECT_TRUE(runTask(page.runAction("edit")));
    // The models are fetched again after the switch to edit mode, so the callback used next
    // belongs to the current form.
    models = page.formGroupFieldModels();
    models[2][2].onChanged(Row("pos"));
    // Down from three: "pos_old" was listed only while it was the current value.
    EXPECT_EQ(page.formGroupFieldModels()[2][2].items.size(), 2u);
    EXPECT_TRUE(runTask(page.runAction("save")));
    EXPECT_EQ(bodies("user.set").at(1)["data"]["mobile_ui_id"], "pos");
}

// Starting from a filled record shows that 新增 does not carry the old values over: user 1 has
// roles, isadmin true and kind "pos", yet the new body has null, false and null.
TEST_F(StaffRecordTest, ANewMemberSendsNoRolesAnEmptyAllowedListAndAnUpperCasedCode)
{
    StaffDetailPageState shown;
    runTask(shown.open(recordArgs(QStringLiteral("1"), nullptr)));
    // Without two entries here, the check for an empty list after "add" would prove nothing.
    ASSERT_EQ(shown.allowedUi().size(), 2);
    // "新增" on a shown record starts without its allowed interfaces.
    EXPECT_TRUE(runTask(shown.runAction("add")));
    EXPECT_TRUE(shown.allowedUi().isEmpty());
    shown.setFieldValue(QStringLiteral("code"), QStringLiteral("x07"));
    shown.setFieldValue(QStringLiteral("name"), QStringLiteral(" 新员工 "));
    EXPECT_TRUE(runTask(shown.runAction("save")));
    const auto adds = bodies("user.add");
    ASSERT_EQ(adds.size(), 1u);
    const Row &data = adds[0]["data"];
    // Typed as "x07" and sent in upper case; the name below loses its surrounding blanks.
    EXPECT_EQ(data["code"], "X07");
    EXPECT_EQ(data["name"], "新员工");
    EXPECT_TRUE(data["role_ids"].is_null());
    // An empty allowed list is still sent as a JSON text, unlike role_ids, which becomes null when
    // there are none.
    EXPECT_EQ(data["mobile_ui_list"], "[]");
    EXPECT_EQ(data["isadmin"], false);
    EXPECT_TRUE(data["mobile_ui_id"].is_null());
    EXPECT_FALSE(adds[0].contains("id"));
}

TEST_F(StaffRecordTest, ThePostSheetAndTheOwnRecordsRefresh)
{
    testsupport::RecordingPickSheets sheets;
    // Only the id is set. The name can therefore come only from the extra read, and its arrival
    // below proves that the copy was refreshed.
    Row me = Row::object();
    me["id"] = "1";
    AppUtil::clientUserInfo = me;
    Row saas = Row::object();
    saas["bind_user_id"] = "1";
    AppUtil::saasUserInfo = saas;
    StaffDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
    // The signed-in user's own record: one more "user.get" for the process-wide copy.
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("user.get").size() == 2u; }));
    EXPECT_EQ(bodies("user.get")[1].dump(), R"({"id":"1"})");
    ASSERT_TRUE(waitFor([&] { return AppUtil::clientUserInfo && rowText(*AppUtil::clientUserInfo, "name") == "林晓岚"; }));
    AppUtil::clientUserInfo.reset();
    AppUtil::saasUserInfo.reset();
    // Someone else's record asks once.
    sandbox().clearRequests();
    StaffDetailPageState other;
    runTask(other.open(recordArgs(QStringLiteral("2"), nullptr)));
    // The absence of a request cannot be waited for by a condition, so a stray second read gets
    // 100 ms to turn up before the count.
    testsupport::spin(100);
    EXPECT_EQ(sandbox().requests("user.get").size(), 1u);

    EXPECT_TRUE(runTask(page.runAction("edit")));
    // An index into the sheet's rows, not a post value. The sheet opens with the stored post 2 as
    // current, and the row at index 1 gives post 1, 店员.
    sheets.scriptIndex(1);
    runTask(page.selectPosition());
    ASSERT_EQ(sheets.calls().size(), 1u);
    EXPECT_EQ(sheets.calls()[0].currentId, Row(2));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("position_name")), "店员");
    EXPECT_EQ(page.data["position"], 1);
}
