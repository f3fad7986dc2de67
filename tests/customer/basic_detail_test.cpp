// The basic-data module's server-configured record pages against the sandbox's demo field
// configurations: the address and company fields with their pickers and clear buttons, the code
// made from the name while adding, the save bodies, the delete texts and the change notices.
#include "common/recording_ui.h"
#include "customer/customer_fixture.h"
#include "pages/client/fapp_basic/basic_detail_pages.h"
#include "pages/client/fapp_basic/basic_list_pages.h"

using namespace simplelisttest;
using namespace customertest;
using testsupport::runTask;

namespace {


// The tests drive the detail pages' state objects directly: open() loads a record or starts a new
// one, runAction() presses a toolbar action, and the results are read from field texts, recorded
// request bodies, dialogs and the list page that was handed in. ScriptedRegion stands in for the
// address picker while it lives. Its constructor installs a chooser that notes the start code and
// returns the scripted answer, and its destructor takes the chooser out again. The chooser holds a
// pointer to the object, so the object must not be copied or moved.
struct ScriptedRegion {
    // Left empty, it acts as a picker dismissed without a choice. It is read when the picker runs,
    // so a test may change it between taps.
    std::optional<RegionChoice> answer;
    // The area codes the picker was opened with, in order; the count also tells how often it was
    // opened.
    QStringList starts;
    ScriptedRegion()
    {
        AddressBlock::setChooser([this](QString code) -> QCoro::Task<std::optional<RegionChoice>> {
            starts << code;
            co_return answer;
        });
    }
    ~ScriptedRegion() { AddressBlock::setChooser({}); }
};

class BasicDetailTest : public PartyPageTest
{
protected:
    // Fetched anew for each check, because entering edit mode or changing a value alters the
    // field's onTap and suffixWidget. Dereferencing the result requires that the configuration has
    // the field.
    static std::optional<FormFieldModel> model(SimpleDetailPageStateMixin &page, const char *field)
    {
        return page.formFieldModelByField(QString::fromLatin1(field));
    }
    static QString text(SimpleDetailPageStateMixin &page, const char *field)
    {
        auto *c = page.fieldController(QString::fromLatin1(field));
        return c ? c->text() : QStringLiteral("<none>");
    }
};

} // namespace

TEST_F(BasicDetailTest, AddressAndCompanyOfALoadedRecordAndTheirSaveValues)
{
    // The entity names the requests as well: "customer" leads to app_customer,
    // customer_detail_ui_v2.get and customer.set.
    struct Case {
        std::function<std::unique_ptr<basic::PartyDetailPageState>()> make;
        std::string entity;
    };
    const Case cases[] = {
        {[] { return std::make_unique<basic::CustomerDetailPageState>(); }, "customer"},
        {[] { return std::make_unique<basic::WarehouseDetailPageState>(); }, "warehouse"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entity);
        // Declared before the page, so it is destroyed after it and the chooser stays in place for
        // the page's whole life.
        ScriptedRegion region;
        auto page = c.make();
        runTask(page->open(args(QStringLiteral("1"))));
        EXPECT_EQ(lastBody("app_user_perm.get"), Row({{"app_id", "app_" + c.entity}}));
        EXPECT_EQ(sandbox().requests(c.entity + "_detail_ui_v2.get").size(), 1u);
        const QString shown = text(*page, "provinceCityDistrict");
        // Only province and city are fixed here; the district may be whatever the demo record
        // holds.
        EXPECT_TRUE(shown.startsWith(QStringLiteral("浙江省 杭州市 "))) << shown.toStdString();
        EXPECT_EQ(text(*page, "company_name"), QStringLiteral("杭州衣尚服饰有限公司"));
        // Viewing: no taps, no clear buttons.
        EXPECT_FALSE(model(*page, "provinceCityDistrict")->onTap);
        EXPECT_TRUE(model(*page, "company_name")->suffixWidget.isEmpty());

        runTask(page->runAction(QStringLiteral("edit")));
        ASSERT_TRUE(page->editable);
        // The picker opens at the record's area code; a dismissed picker changes nothing.
        model(*page, "provinceCityDistrict")->onTap();
        // The tap does not hand back a task to run to its end, so the test waits until the chooser
        // has been called.
        ASSERT_TRUE(waitFor([&] { return region.starts.size() == 1; }));
        // 110000 is the start code for a record without an area code; seeing it here would mean
        // the record's own code was ignored.
        EXPECT_NE(region.starts[0], QStringLiteral("110000"));
        EXPECT_EQ(text(*page, "provinceCityDistrict"), shown);
        region.answer = RegionChoice{QStringLiteral("广东省"), QStringLiteral("深圳市"), QStringLiteral("南山区"), QStringLiteral("440305")};
        runTask(page->tapProvinceCityDistrict());
        EXPECT_EQ(text(*page, "provinceCityDistrict"), QStringLiteral("广东省 深圳市 南山区"));

        // The company's clear button drops id and name.
        const FormSuffix clearCompany = model(*page, "company_name")->suffixWidget;
        ASSERT_EQ(clearCompany.icon, QStringLiteral("clear"));
        // Called on the copy taken above, since the tap itself empties the field's suffixWidget.
        clearCompany.onTap();
        EXPECT_EQ(text(*page, "company_name"), QString());
        EXPECT_TRUE(model(*page, "company_name")->suffixWidget.isEmpty());

        runTask(page->runAction(QStringLiteral("save")));
        ASSERT_EQ(sandbox().requests(c.entity + ".set").size(), 1u) << ui.overlay.toasts().join('|').toStdString();
        const Row body = lastBody(c.entity + ".set");
        EXPECT_EQ(body["id"], "1");
        const Row &data = body["data"];
        EXPECT_EQ(data["province"], "广东省");
        EXPECT_EQ(data["city"], "深圳市");
        EXPECT_EQ(data["district"], "南山区");
        // The code must change together with the three names, as it decides where the picker opens
        // next time.
        EXPECT_EQ(data["location_code"], "440305");
        // A cleared company is sent as empty strings, so the server is told to drop it; leaving
        // the keys out would not say so.
        EXPECT_EQ(data["company_id"], "");
        EXPECT_EQ(data["company_name"], "");
        EXPECT_EQ(data["state"], 1);
        // Reading the address before the page has left edit mode could still show the edited text
        // instead of the stored record.
        ASSERT_TRUE(waitFor([&] { return !page->editable; }));
        // The saved record comes back with the new address.
        EXPECT_EQ(text(*page, "provinceCityDistrict"), QStringLiteral("广东省 深圳市 南山区"));
        page->dispose();
    }
}

TEST_F(BasicDetailTest, ANewRecordTakesItsCodeFromTheNameAndCanPickACompany)
{
    ScriptedRegion region;
    basic::CustomerListPageState list;
    startAndWait(list);
    basic::CustomerDetailPageState page;
    // An empty id opens the page as a new record, already editable. The list is passed along so
    // that it can be told of the change.
    runTask(page.open(args(QString(), &list)));
    ASSERT_TRUE(page.editable);
    EXPECT_EQ(page.pageTitle(), QStringLiteral("新增客户"));
    EXPECT_TRUE(model(page, "provinceCityDistrict")->suffixWidget.isEmpty());

    model(page, "name")->onChanged(Row("杭州新客"));
    // The code is made of the first letters of the pinyin: 杭州新客 is Hang Zhou Xin Ke, hence HZXK.
    EXPECT_EQ(text(page, "code"), QStringLiteral("HZXK"));

    // No area code yet: the picker opens at Beijing.
    runTask(page.tapProvinceCityDistrict());
    EXPECT_EQ(region.starts, QStringList{QStringLiteral("110000")});

    // The result that the company list will return; it must be scripted before the tap that opens
    // that list.
    nav.scriptResult(parse(R"({"id":"2","name":"宁波潮流前线贸易公司"})"));
    nav.clear();
    model(page, "company_name")->onTap();
    ASSERT_TRUE(waitFor([&] { return text(page, "company_name") == QStringLiteral("宁波潮流前线贸易公司"); }));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/company_list");
    // The company list opens as a picker limited to state 1, and appTitle is sent as null rather
    // than left out.
    EXPECT_EQ(nav.calls()[0].args, parse(R"({"openType":1,"selectType":0,"selectedItems":[],"filter":{"state":1},"appTitle":null})"));

    // The handler was called above without typing into the field, so the name itself still has to
    // be set before saving.
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("杭州新客"));
    runTask(page.runAction(QStringLiteral("save")));
    ASSERT_EQ(sandbox().requests("customer.add").size(), 1u) << ui.overlay.toasts().join('|').toStdString();
    const Row body = lastBody("customer.add");
    // A new record has no id to send, unlike the set request, which carries it beside the data.
    EXPECT_FALSE(body.contains("id"));
    EXPECT_EQ(body["data"]["code"], "HZXK");
    EXPECT_EQ(body["data"]["company_id"], "2");
    // The picker was dismissed above, so the address goes out as empty strings.
    EXPECT_EQ(body["data"]["province"], "");
    EXPECT_EQ(body["data"]["location_code"], "");
    // The id comes from the server's answer, so both conditions are needed before page.id can be
    // compared.
    ASSERT_TRUE(waitFor([&] { return !page.editable && !page.id.isEmpty(); }));
    // Opened without an id: the list hears of the new customer.
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 0);
    EXPECT_EQ(rowText(list.detailChangeData(), "id"), page.id);

    // An existing record's code stays when the name changes.
    runTask(page.runAction(QStringLiteral("edit")));
    // With no handler left, editing the name can no longer overwrite the code.
    EXPECT_FALSE(model(page, "name")->onChanged);
    EXPECT_TRUE(model(page, "code")->readOnly.value_or(false));

    // Delete with and without a name.
    runTask(page.runAction(QStringLiteral("cancel")));
    ASSERT_TRUE(waitFor([&] { return !page.editable; }));
    // The answer has to be queued first, because the delete action asks its question while it
    // runs.
    ui.dialogs.script(DialogAnswer::okay());
    runTask(page.runAction(QStringLiteral("delete")));
    EXPECT_EQ(ui.dialogs.calls().back().text, QStringLiteral("确定要删除[杭州新客]吗？"));
    EXPECT_EQ(lastBody("customer.del"), Row({{"id", toStd(page.id)}}));
    EXPECT_EQ(list.detailChangeData(), Row({{"type", 0}, {"id", toStd(page.id)}}));
    list.dispose();
}

TEST_F(BasicDetailTest, NewAfterViewingDropsAddressCompanyAndId)
{
    basic::WarehouseDetailPageState page;
    runTask(page.open(args(QStringLiteral("1"))));
    ASSERT_FALSE(page.editable);
    runTask(page.runAction(QStringLiteral("add")));
    ASSERT_TRUE(page.editable);
    EXPECT_EQ(page.pageTitle(), QStringLiteral("新增仓库"));
    EXPECT_EQ(text(page, "provinceCityDistrict"), QString());
    // Record 1 had an address and a company; neither may leak into the new record.
    EXPECT_EQ(text(page, "company_name"), QString());
    EXPECT_TRUE(model(page, "company_name")->suffixWidget.isEmpty());
    EXPECT_EQ(page.state, 1);
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("退货仓"));
    page.setFieldValue(QStringLiteral("code"), QStringLiteral("CK09"));
    runTask(page.runAction(QStringLiteral("save")));
    ASSERT_EQ(sandbox().requests("warehouse.add").size(), 1u) << ui.overlay.toasts().join('|').toStdString();
    const Row body = lastBody("warehouse.add");
    EXPECT_FALSE(body.contains("id"));
    EXPECT_EQ(body["data"]["province"], "");
    // A company that was never chosen for the new record goes out as null, whereas one removed
    // with the clear button goes out as "".
    EXPECT_EQ(body["data"]["company_id"], nullptr);
}

TEST_F(BasicDetailTest, CompanyRecordIsSettingsOnly)
{
    basic::CompanyListPageState list;
    startAndWait(list);
    basic::CompanyDetailPageState page;
    runTask(page.open(args(QStringLiteral("1"), &list)));
    EXPECT_EQ(lastBody("app_user_perm.get"), Row({{"app_id", "app_company"}}));
    EXPECT_EQ(sandbox().requests("company_detail_ui_v2.get").size(), 1u);
    EXPECT_EQ(page.pageTitle(), QStringLiteral("公司"));
    EXPECT_EQ(text(page, "name"), QStringLiteral("杭州衣尚服饰有限公司"));
    // Opening an existing record is enough to leave type 1 with the list; adding or deleting a
    // record leaves type 0.
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 1);
    runTask(page.runAction(QStringLiteral("edit")));
    EXPECT_EQ(page.pageTitle(), QStringLiteral("编辑公司"));
    // No code from the name on companies.
    EXPECT_FALSE(model(page, "name")->onChanged);
    runTask(page.runAction(QStringLiteral("save")));
    ASSERT_EQ(sandbox().requests("company.set").size(), 1u);
    // The complete list in its order, since arrays compare element by element. No province, city,
    // district or company_id is among the fields.
    EXPECT_EQ(lastBody("company.set")["fields"], parse(R"(["code","name","contact","mobile","address","zip_code","bank_account_no","remark","state"])"));
    list.dispose();
}
