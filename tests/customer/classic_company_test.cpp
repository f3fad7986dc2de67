// The classic company list and record against the sandbox: the list request, titles and swipe
// actions; the record's checks, code from the name while adding, save bodies and notices.
#include "common/recording_ui.h"
#include "customer/customer_fixture.h"
#include "pages/client/company/company_pages.h"
#include "pages/client/fapp_basic/basic_list_pages.h"

using namespace simplelisttest;
using namespace customertest;
using testsupport::runTask;

namespace {


// Runs the classic company list and detail page states against the sandbox and checks the request
// bodies they send, their titles and the notices between them. The list is handed to the detail
// page when that page opens, and detailChangeData() on the list then shows whether it was told of
// a change. The second test is one long sequence: the record it adds is the one it later edits and
// saves, so its steps depend on their order.
class ClassicCompanyTest : public PartyPageTest
{
protected:
};

} // namespace

TEST_F(ClassicCompanyTest, ListRequestTitlesAndSwipes)
{
    classic::CompanyListPageState list;
    startAndWait(list, parse(R"({"openType":1})"));
    EXPECT_EQ(list.appTitle(), QStringLiteral("选择公司"));
    const Row body = lastBody("company.list");
    EXPECT_EQ(body["app_id"], "company");
    EXPECT_EQ(body["from"], "corvane");
    EXPECT_EQ(body["orderby"], Row::array());
    EXPECT_EQ(body["filter"], parse(R"({"keywords":"","_type_":"select"})"));
    EXPECT_TRUE(list.headerItems().empty());
    // The row has a tel value, and the phone action carries that number in params.
    const auto actions = list.slidableActions(parse(R"({"id":"1","tel":"0571-1"})"));
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].label, QStringLiteral("详情"));
    EXPECT_EQ(actions[1].type, QStringLiteral("tel"));
    EXPECT_EQ(actions[1].params, QStringLiteral("0571-1"));
    EXPECT_EQ(list.itemSubTitle(parse(R"({"code":"C001"})")), QStringLiteral("公司编号: C001"));
    list.dispose();
}

TEST_F(ClassicCompanyTest, RecordChecksCodeFromNameBodiesAndNotices)
{
    classic::CompanyListPageState list;
    startAndWait(list);
    classic::CompanyDetailPageState page;
    // An empty id opens the page for adding; &list is the opener that should hear of the save.
    runTask(page.open(args(QString(), &list)));
    ASSERT_TRUE(page.editable);
    EXPECT_EQ(page.pageTitle(), QStringLiteral("新增公司"));
    EXPECT_FALSE(page.showStateWidget());
    // Both required; the messages name the field.
    const struct {
        const char *field;
        QString text;
        std::optional<QString> message;
    } checks[] = {
        {"name", "  ", QStringLiteral("公司名称长度不能为空且不能大于50")},
        {"name", QString(51, QLatin1Char('x')), QStringLiteral("公司名称长度不能为空且不能大于50")},
        {"name", "杭州", std::nullopt},
        {"code", "", QStringLiteral("公司编号长度不能为空且不能大于50")},
        {"code", "C9", std::nullopt},
    };
    // Two blanks fail, so blank text counts as empty; 51 characters are one past the limit.
    // nullopt means the text passes.
    for (const auto &c : checks)
        EXPECT_EQ(page.formFieldModelByField(QString::fromLatin1(c.field))->validatorFunc(c.text), c.message) << c.field;
    // The code takes the pinyin initials of the characters and upper-cases the latin letters: 宁波a1
    // gives N, B, A1.
    page.formFieldModelByField(QStringLiteral("name"))->onChanged(Row("宁波a1"));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), QStringLiteral("NBA1"));
    // The outer blanks must be gone from the posted name. The code is set after the name, so NBX
    // is what the save has to carry.
    page.setFieldValue(QStringLiteral("name"), QStringLiteral(" 宁波新公司 "));
    page.setFieldValue(QStringLiteral("code"), QStringLiteral("NBX"));
    page.setFieldValue(QStringLiteral("tel"), QStringLiteral("0574-8"));
    runTask(page.runAction(QStringLiteral("save")));
    // Stops here if nothing was posted, since lastBody needs a request; the toasts show which
    // check refused the save.
    ASSERT_EQ(sandbox().requests("company.add").size(), 1u) << ui.overlay.toasts().join('|').toStdString();
    EXPECT_EQ(lastBody("company.add"),
              parse(R"({"appkey":"corvane","fields":["code","name","tel","address"],"data":{"code":"NBX","name":"宁波新公司","tel":"0574-8","address":""}})"));
    // The later steps need the new id, and edit has to start from view mode.
    ASSERT_TRUE(waitFor([&] { return !page.editable && !page.id.isEmpty(); }));
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 0);
    EXPECT_EQ(page.pageTitle(), QStringLiteral("公司详情"));
    // Saved: the code is read-only and unchecked, and travels unchanged.
    runTask(page.runAction(QStringLiteral("edit")));
    const auto code = page.formFieldModelByField(QStringLiteral("code"));
    EXPECT_TRUE(code->readOnly.value_or(false));
    EXPECT_FALSE(code->validatorFunc);
    // With no onChanged on the name, renaming a saved company cannot rewrite its code.
    EXPECT_FALSE(page.formFieldModelByField(QStringLiteral("name"))->onChanged);
    runTask(page.runAction(QStringLiteral("save")));
    ASSERT_EQ(sandbox().requests("company.set").size(), 1u);
    EXPECT_EQ(lastBody("company.set")["data"]["code"], "NBX");
    EXPECT_EQ(lastBody("company.set")["id"], toStd(page.id));

    // A server-configured list that opened it is not told.
    basic::CompanyListPageState other;
    startAndWait(other);
    classic::CompanyDetailPageState viewed;
    runTask(viewed.open(args(QStringLiteral("1"), &other)));
    EXPECT_TRUE(other.detailChangeData().empty());
    // The answer is queued first because the dialog asks while the action runs.
    ui.dialogs.script(DialogAnswer::cancel());
    runTask(viewed.runAction(QStringLiteral("delete")));
    EXPECT_EQ(ui.dialogs.calls().back().text, QStringLiteral("确定要删除[杭州衣尚服饰有限公司]吗？"));
    other.dispose();
    list.dispose();
}
