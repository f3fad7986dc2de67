// The role record and the role editor against the sandbox: the record's JSON form, the rules map
// (and that a restricted interface keeps the grants it hides), viewing, adding, copying, editing,
// cancelling and deleting a role with their exact bodies, the name rule, the back guard, what the
// editor reports to the roles list and how the list takes it.
#include "centre_fixture.h"
#include "page_navigator.h"

#include "mixins/detail_change_sink.h"
#include "mixins/list_page_state_mixin.h"
#include "models/client_perm_role.h"
#include "pages/account_bind/tenant_record_view.h"
#include "pages/client/system/perm_role_detail_page.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/text/text_editing_controller.h"
#include "widgets/form/form_util.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"
#include "widgets/views/field_rows.h"
#include "widgets/views/kept_beside_note.h"

#include <QApplication>
#include <QCoroTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using accounttest::click;
using accounttest::typeText;
using accounttest::waitUntil;
using centretest::PageNavigator;
using centretest::RecordingSink;

namespace {

Row rule(const char *id, bool value, bool withValue = true)
{
    Row r = Row::object();
    r["rule_id"] = id;
    r["name"] = id;
    if (withValue)
        r["value"] = value;
    return r;
}

Row entry(const char *id, const char *path, const char *perm, std::optional<Row> rules = std::nullopt)
{
    Row e = Row::object();
    e["id"] = id;
    e["name"] = id;
    e["parent_path"] = path;
    e["perm_id"] = perm;
    if (rules)
        e["rules"] = *rules;
    return e;
}

} // namespace

// ---------------------------------------------------------------- the record

TEST(ClientPermRoleRecord, ReadsWithDefaultsWritesNineKeysAndRefusesWrongTypes)
{
    const ClientPermRole empty = ClientPermRole::fromJson(Row::object());
    EXPECT_EQ(empty.toJson().dump(),
              R"({"id":"","code":"","name":"","remark":"","state":0,"is_admin":false,"created_at":"","perms":[],"detail":[]})");
    const ClientPermRole role = ClientPermRole::fromJson(Row::parse(
        R"({"id":"7","code":"R7","name":"店长","remark":"r","state":1,"is_admin":true,"created_at":"2024-03-01T09:05:06+08:00",)"
        R"("perms":["a","b"],"detail":[{"id":"m"}],"extra":1})"));
    EXPECT_EQ(role.toJson().dump(), R"({"id":"7","code":"R7","name":"店长","remark":"r","state":1,"is_admin":true,)"
                                    R"("created_at":"2024-03-01 09:05:06","perms":["a","b"],"detail":[{"id":"m"}]})");
    EXPECT_EQ(role.toString(), "{id: 7, code: R7, name: 店长, remark: r, state: 1, is_admin: true, created_at: 2024-03-01 09:05:06, "
                               "perms: [a, b], detail: [{id: m}]}");
    for (const char *bad : {R"({"state":"1"})", R"({"name":3})", R"({"perms":"a"})", R"({"detail":{}})", R"({"is_admin":1})",
                            R"({"created_at":"yesterday"})"})
        EXPECT_THROW(ClientPermRole::fromJson(Row::parse(bad)), AppError) << bad;
}

TEST(ClientPermRoleRecord, RulesMapCoversEveryEntryWithRules)
{
    struct Case {
        const char *name;
        Row detail;
        const char *rules;
    } cases[] = {
        {"granted in order", Row::array({entry("g", "root.t", "p1", Row::array({rule("a", true), rule("b", false), rule("c", true)}))}),
         R"({"p1":["a","c"]})"},
        {"an all-false entry", Row::array({entry("g", "root.t", "p1", Row::array({rule("a", false), rule("b", false, false)}))}),
         R"({"p1":[]})"},
        {"an entry without rules", Row::array({entry("t", "root", "p0"), entry("g", "root.t", "p1", Row::array())}), R"({"p1":[]})"},
        {"a deeper entry and a hidden tab", Row::array({entry("g", "root.t.x.y", "p9", Row::array({rule("z", true)})),
                                                        entry("card", "root.other", "p8", Row::array({rule("w", true)}))}),
         R"({"p9":["z"],"p8":["w"]})"},
        {"a later entry of the same node wins",
         Row::array({entry("g", "root.t", "p1", Row::array({rule("a", true)})), entry("h", "root.t", "p1", Row::array({rule("b", true)}))}),
         R"({"p1":["b"]})"},
        {"nothing", Row::array(), "{}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClientPermRole::rulesObject(c.detail).dump(), c.rules) << c.name;

    const Row tree = Row::array({entry("A", "root", "pa"), entry("B", "root.A", "pb"), entry("C", "root.A", "pc"), entry("D", "root.A", "pd")});
    auto ids = [](const Row &entries) {
        QStringList out;
        for (const Row &e : entries)
            out << rowText(e, "id");
        return out;
    };
    EXPECT_EQ(ids(ClientPermRole::visibleEntries(tree, {}, {})), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(ids(ClientPermRole::visibleEntries(tree, {"A", "B"}, {"C"})), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(ids(ClientPermRole::visibleEntries(tree, {"B"}, {})), (QStringList{"B"}));
}

// ---------------------------------------------------------------- the editor

class PermRoleEditorTest : public CentreTest
{
protected:
    void SetUp() override
    {
        CentreTest::SetUp();
        selectAccount();
        AppUtil::appIds.clear();
        AppUtil::cardIds.clear();
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        AppUtil::appIds.clear();
        AppUtil::cardIds.clear();
        CentreTest::TearDown();
    }
    PermRoleDetailPage *openEditor(const Row &args)
    {
        auto *p = open<PermRoleDetailPage>("/client_perm_role_detail", args);
        settle(p);
        return p;
    }
    void settle(PermRoleDetailPage *p)
    {
        Q_UNUSED(p);
        EXPECT_TRUE(waitUntil([&] { return !ui->overlay.isLoadingVisible() && !sandbox().requests("perm_role.get").empty(); }));
        testsupport::spin(40);
        EXPECT_TRUE(waitUntil([&] { return !ui->overlay.isLoadingVisible(); }));
        testsupport::spin(20);
    }
    static QStringList actionNames(PermRoleDetailPage *p)
    {
        QStringList names;
        for (const QString &n : p->actions()->objectNames())
            names << n;
        return names;
    }
    static void press(PermRoleDetailPage *p, const char *action)
    {
        QToolButton *b = p->actions()->button(QString::fromLatin1(action));
        ASSERT_TRUE(b) << action;
        click(b);
    }
    static FormTextField *field(PermRoleDetailPage *p, int i) { return p->form()->textFields().value(i); }
    static QWidget *input(PermRoleDetailPage *p, int i) { return field(p, i)->input(); }
    static void replaceText(PermRoleDetailPage *p, int i, const QString &text)
    {
        QWidget *w = input(p, i);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        typeText(w, text);
    }
    static QStringList tabTexts(PermRoleDetailPage *p)
    {
        QStringList t;
        for (int i = 0; i < p->tabs()->count(); ++i)
            t << p->tabs()->tabText(i);
        return t;
    }
    // The index in the role's detail of the entry with `id`.
    static int entryIndex(PermRoleDetailPage *p, const char *id)
    {
        const Row &detail = p->controller()->role().detail;
        for (int i = 0; i < int(detail.size()); ++i)
            if (rowText(detail[size_t(i)], "id") == id)
                return i;
        return -1;
    }
};

TEST_F(PermRoleEditorTest, ViewingShowsTheRoleReadOnlyWithItsTabs)
{
    RecordingSink sink;
    auto *p = openEditor(sink.args("2"));
    EXPECT_EQ(bodies("perm_role.get")[0].dump(), R"({"id":"2"})");
    EXPECT_EQ(rowText(bodies("app_user_perm.get")[0], "app_id"), "app_perm_role");
    EXPECT_EQ(p->title(), "角色详情");
    EXPECT_EQ(field(p, 0)->text(), "门店店员");
    EXPECT_EQ(field(p, 1)->text(), "开单与查看客户");
    EXPECT_EQ(field(p, 0)->label()->text(), "角色名称");
    EXPECT_TRUE(field(p, 0)->isMultiLine()) << "the input grows with its text";
    EXPECT_TRUE(field(p, 0)->plainTextEdit()->isReadOnly());
    EXPECT_TRUE(p->stateSwitch()->isChecked());
    EXPECT_FALSE(p->stateSwitch()->isEnabled());
    // The switch floats at the content's corner: above the name's box, whose frame (shown while it
    // has the keyboard, as after a save) would cut it.
    QWidget *switchBox = p->stateSwitch()->parentWidget();
    const QRect switchRect(switchBox->mapTo(p, QPoint(0, 0)), switchBox->size());
    const QRect nameRect(input(p, 0)->mapTo(p, QPoint(0, 0)), input(p, 0)->size());
    EXPECT_TRUE(switchBox->isVisible());
    EXPECT_FALSE(switchRect.intersects(nameRect)) << "switch " << switchRect.y() << ".." << switchRect.bottom()
                                                  << ", name box from " << nameRect.y();
    EXPECT_GE(switchRect.y(), 0) << "inside the page";
    EXPECT_EQ(actionNames(p), (QStringList{"copyAction", "addAction", "editAction", "deleteAction"}));
    // Tabs are the top entries with groups: "未开通" has none.
    EXPECT_EQ(tabTexts(p), (QStringList{"基础资料", "批发", "报表"}));
    const int goods = entryIndex(p, "app_goods");
    EXPECT_EQ(p->groupCheckbox(goods), nullptr) << "a group's name is text while viewing";
    const QList<LabelCheckbox *> rules = p->ruleCheckboxes(goods);
    ASSERT_EQ(rules.size(), 4);
    QStringList ticked;
    for (LabelCheckbox *r : rules) {
        EXPECT_TRUE(r->isReadOnly());
        if (r->value())
            ticked << r->labelText();
    }
    EXPECT_EQ(ticked, QStringList{"查看"});
    click(rules[1]);
    EXPECT_FALSE(rules[1]->value()) << "read-only";
    // The deeper entry never shows.
    EXPECT_EQ(p->ruleCheckboxes(entryIndex(p, "app_goods_price")).size(), 0);
    // The list below hears of the role as loaded.
    ASSERT_EQ(sink.changes.size(), 1u);
    EXPECT_EQ(sink.changes[0]["type"], 1);
    EXPECT_EQ(sink.changes[0]["id"], "2");
    EXPECT_EQ(sink.changes[0]["data"]["name"], "门店店员");
    shoot(QStringLiteral("perm_role_detail_view"));
}

TEST_F(PermRoleEditorTest, EditingSendsTheSetBodyAndShowsTheSavedRole)
{
    RecordingSink sink;
    auto *p = openEditor(sink.args("3"));
    press(p, "editAction");
    EXPECT_EQ(p->title(), "编辑角色");
    EXPECT_EQ(actionNames(p), (QStringList{"cancelAction", "saveAction"}));
    EXPECT_TRUE(p->stateSwitch()->isEnabled());
    EXPECT_FALSE(p->stateSwitch()->isChecked()) << "仓库管理 is not enabled";
    click(p->stateSwitch());
    EXPECT_TRUE(p->stateSwitch()->isChecked());
    replaceText(p, 0, QStringLiteral("仓库主管"));
    // The 批发 tab: tick the whole 批发订单 group, and one rule of 批发出货.
    p->tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    const int order = entryIndex(p, "app_order");
    const int outbound = entryIndex(p, "app_sale_outbound");
    ASSERT_TRUE(p->groupCheckbox(order));
    EXPECT_FALSE(p->groupCheckbox(order)->value());
    click(p->groupCheckbox(order));
    for (LabelCheckbox *r : p->ruleCheckboxes(order))
        EXPECT_TRUE(r->value()) << r->labelText().toStdString();
    click(p->ruleCheckboxes(outbound).at(2));
    EXPECT_FALSE(p->groupCheckbox(outbound)->value()) << "a single rule leaves the group's own tick";
    shoot(QStringLiteral("perm_role_detail_edit"));
    press(p, "saveAction");
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("perm_role.set").empty(); }));
    settle(p);
    EXPECT_EQ(bodies("perm_role.set")[0].dump(),
              R"({"appkey":"corvane","fields":["name","state","remark","rules_object"],"data":{"name":"仓库主管","state":1,)"
              R"("remark":"货品维护，暂停使用","rules_object":{"p_goods":["goods_view","goods_set"],"p_customer":[],)"
              R"("p_goods_price":["goods_price_in"],"p_sale_outbound":["outbound_audit"],"p_order":["order_view","order_add"],)"
              R"("p_card_sales":[]}},"id":"3"})");
    ASSERT_TRUE(waitUntil([&] { return p->title() == "角色详情"; }));
    EXPECT_EQ(bodies("perm_role.get").size(), 2u) << "the saved role is shown";
    EXPECT_EQ(field(p, 0)->text(), "仓库主管");
    EXPECT_EQ(sink.changes.back()["type"], 1);
    EXPECT_EQ(sink.changes.back()["data"]["name"], "仓库主管");
}

TEST_F(PermRoleEditorTest, ARestrictedInterfaceHidesEntriesButKeepsTheirGrants)
{
    AppUtil::appIds = QStringList{"m_basic", "app_goods", "app_customer"};
    AppUtil::cardIds = QStringList{"card_sales_total"};
    auto *p = openEditor(Row::object({{"id", "1"}}));
    EXPECT_EQ(tabTexts(p), QStringList{"基础资料"}) << "报表 has its card but not its own id; 批发 is not offered";
    press(p, "editAction");
    press(p, "saveAction");
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("perm_role.set").empty(); }));
    settle(p);
    const Row rules = bodies("perm_role.set")[0]["data"]["rules_object"];
    EXPECT_EQ(rules["p_sale_outbound"].dump(), R"(["outbound_view","outbound_add","outbound_audit","outbound_price"])")
        << "the grants of entries this interface hides go back as received";
    EXPECT_EQ(rules["p_order"].dump(), R"(["order_view","order_add"])");
    EXPECT_EQ(rules.size(), 6u) << "every entry with rules";
}

TEST_F(PermRoleEditorTest, AddingAndCopyingPostAddWithoutAnId)
{
    struct Case {
        const char *name;
        Row args;
        const char *action; // pressed once the role is shown (none: opened for adding)
        const char *typed;
        const char *body;
        int reportedType; // 0: the list requeries, the role is new to it
    } cases[] = {
        {"opened for adding", Row::object(), nullptr, "新角色",
         R"({"appkey":"corvane","fields":["name","state","remark","rules_object"],"data":{"name":"新角色","state":1,"remark":"",)"
         R"("rules_object":{"p_goods":[],"p_customer":[],"p_goods_price":[],"p_sale_outbound":[],"p_order":[],"p_card_sales":[]}}})",
         0},
        {"add from a role", Row::object({{"id", "2"}}), "addAction", "另一个角色",
         R"({"appkey":"corvane","fields":["name","state","remark","rules_object"],"data":{"name":"另一个角色","state":1,"remark":"",)"
         R"("rules_object":{"p_goods":[],"p_customer":[],"p_goods_price":[],"p_sale_outbound":[],"p_order":[],"p_card_sales":[]}}})",
         0},
        {"copy of a role", Row::object({{"id", "2"}}), "copyAction", "店员副本",
         R"({"appkey":"corvane","fields":["name","state","remark","rules_object"],"data":{"name":"店员副本","state":1,)"
         R"("remark":"开单与查看客户","rules_object":{"p_goods":["goods_view"],"p_customer":["customer_view","customer_add"],)"
         R"("p_goods_price":[],"p_sale_outbound":["outbound_view","outbound_add"],"p_order":[],"p_card_sales":["card_sales_view"]}}})",
         0},
    };
    for (const Case &c : cases) {
        sandbox().clearRequests();
        RecordingSink sink;
        Row args = c.args;
        args[DetailChangeSink::routeArgKey] = toStd(sink.detailChangeToken());
        auto *p = openEditor(args);
        if (c.action) {
            press(p, c.action);
            settle(p);
        }
        EXPECT_EQ(p->title(), "新增角色") << c.name;
        EXPECT_TRUE(field(p, 0)->text().isEmpty()) << c.name;
        EXPECT_TRUE(p->stateSwitch()->isChecked()) << c.name;
        if (!c.action || QLatin1String(c.action) == QLatin1String("addAction")) {
            EXPECT_EQ(bodies("perm_role.get").back().dump(), R"({"id":""})") << c.name;
        }
        if (!c.action)
            shoot(QStringLiteral("perm_role_detail_add"));
        replaceText(p, 0, QString::fromUtf8(c.typed));
        press(p, "saveAction");
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("perm_role.add").empty(); })) << c.name;
        settle(p);
        EXPECT_TRUE(sandbox().requests("perm_role.set").empty()) << c.name;
        EXPECT_EQ(bodies("perm_role.add")[0].dump(), c.body) << c.name;
        ASSERT_TRUE(waitUntil([&] { return p->title() == "角色详情"; })) << c.name;
        const QString id = p->controller()->roleId();
        EXPECT_FALSE(id.isEmpty());
        EXPECT_EQ(bodies("perm_role.get").back().dump(), R"({"id":")" + id.toStdString() + R"("})") << c.name;
        EXPECT_EQ(field(p, 0)->text(), QString::fromUtf8(c.typed)) << c.name;
        EXPECT_EQ(sink.changes.back()["type"], c.reportedType) << c.name;
    }
}

TEST_F(PermRoleEditorTest, NameRuleCancelDeleteAndBackGuard)
{
    RecordingSink sink;
    auto *p = openEditor(sink.args("2"));
    press(p, "editAction");
    // A name of blanks is refused under the field and nothing is sent; a 21st character is refused.
    replaceText(p, 0, QStringLiteral("   "));
    press(p, "saveAction");
    testsupport::spin(50);
    EXPECT_EQ(field(p, 0)->errorText(), "角色名称长度不能为空且不能大于20");
    EXPECT_TRUE(sandbox().requests("perm_role.set").empty());
    replaceText(p, 0, QStringLiteral("abcdefghijklmnopqrstu"));
    EXPECT_EQ(field(p, 0)->text(), "abcdefghijklmnopqrst");

    // Back while editing asks; 取消 keeps the page.
    ui->dialogs.script(DialogAnswer::cancel());
    EXPECT_FALSE(testsupport::runTask(p->onWillPop()));
    EXPECT_EQ(ui->dialogs.calls().back().text, "数据还没有保存，确定要退出吗？");

    // Cancelling the edit restores the stored role.
    press(p, "cancelAction");
    settle(p);
    ASSERT_TRUE(waitUntil([&] { return p->title() == "角色详情"; }));
    EXPECT_EQ(field(p, 0)->text(), "门店店员");
    const size_t asked = ui->dialogs.calls().size();
    EXPECT_TRUE(testsupport::runTask(p->onWillPop())) << "viewing leaves at once";
    EXPECT_EQ(ui->dialogs.calls().size(), asked);

    // Delete asks with the name; declining sends nothing; confirming deletes, reports and closes.
    ui->dialogs.script(DialogAnswer::cancel());
    press(p, "deleteAction");
    ASSERT_TRUE(waitUntil([&] { return ui->dialogs.calls().size() == asked + 1; }));
    EXPECT_EQ(ui->dialogs.calls().back().text, "确定要删除[门店店员]吗？");
    testsupport::spin(30);
    EXPECT_TRUE(sandbox().requests("perm_role.del").empty());
    ui->dialogs.script(DialogAnswer::okay());
    press(p, "deleteAction");
    ASSERT_TRUE(waitUntil([&] { return !navCalls("pop").empty(); }));
    EXPECT_EQ(bodies("perm_role.del")[0].dump(), R"({"id":"2"})");
    EXPECT_EQ(sink.changes.back().dump(), R"({"type":0,"id":"2"})");

    // Cancelling a copy closes the page at once, without asking.
    nav->clear();
    p = openEditor(Row::object({{"id", "1"}}));
    press(p, "copyAction");
    const size_t before = ui->dialogs.calls().size();
    press(p, "cancelAction");
    EXPECT_EQ(navCalls("pop").size(), 1u);
    EXPECT_EQ(ui->dialogs.calls().size(), before);
}

TEST_F(PermRoleEditorTest, ActionsFollowThePermissionMap)
{
    struct Case {
        sandbox::json perms;
        QStringList actions;
    } cases[] = {
        {{{"isadmin", true}, {"add", false}, {"set", false}, {"del", false}}, {"copyAction", "addAction", "editAction", "deleteAction"}},
        {{{"isadmin", false}, {"add", false}, {"set", true}, {"del", false}}, {"editAction"}},
        {{{"isadmin", false}, {"add", true}, {"set", false}, {"del", true}}, {"copyAction", "addAction", "deleteAction"}},
        {{{"isadmin", false}}, {}},
    };
    for (const Case &c : cases) {
        sandbox().setPerm("app_perm_role", c.perms);
        sandbox().clearRequests();
        auto *p = openEditor(Row::object({{"id", "1"}}));
        EXPECT_EQ(actionNames(p), c.actions) << c.perms.dump();
    }
}

// A test that fails while an editor is open ends with the navigator gone and its push waiting: the
// loop turning on afterwards ends that push without touching the navigator (AddressSanitizer
// reported a use after free in the tear-down), and the list stays as it was.
TEST_F(PermRoleEditorTest, ANavigatorGoneWhileItsPageIsOpenEndsThePushQuietly)
{
    auto pages = std::make_unique<PageNavigator>();
    auto *list = open<ListPage>("/client_perm_role_list");
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() == 5; }));
    click(list->card(1));
    ASSERT_TRUE(waitUntil([&] { return pages->top != nullptr; }));
    pages.reset();
    testsupport::spin(100);
    EXPECT_EQ(list->state()->rowCount(), 5);
}

TEST_F(PermRoleEditorTest, TheRolesListTakesWhatTheEditorDid)
{
    auto pages = std::make_unique<PageNavigator>();
    auto *list = open<ListPage>("/client_perm_role_list");
    // The demo's five roles.
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() == 5; }));
    auto editor = [&] { return qobject_cast<PermRoleDetailPage *>(pages->top); };

    // Edit and save a role: only its row changes.
    click(list->card(1));
    ASSERT_TRUE(waitUntil([&] { return editor() && !editor()->controller()->role().id.isEmpty(); }));
    settle(editor());
    press(editor(), "editAction");
    replaceText(editor(), 0, QStringLiteral("门店店长"));
    press(editor(), "saveAction");
    ASSERT_TRUE(waitUntil([&] { return editor()->title() == "角色详情"; }));
    settle(editor());
    const size_t lists = sandbox().requests("perm_role.list").size();
    pages->pop(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !pages->top; }));
    testsupport::spin(50);
    EXPECT_EQ(rowText(list->state()->datas()[1], "name"), "门店店长");
    EXPECT_EQ(sandbox().requests("perm_role.list").size(), lists) << "put in place, not reloaded";

    // Delete a role: the list loads again without it.
    click(list->card(2));
    ASSERT_TRUE(waitUntil([&] { return editor() && !editor()->controller()->role().id.isEmpty(); }));
    settle(editor());
    ui->dialogs.script(DialogAnswer::okay());
    press(editor(), "deleteAction");
    ASSERT_TRUE(waitUntil([&] { return !pages->top && sandbox().requests("perm_role.list").size() > lists; }));
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() == 4; }));

    // The add action opens an editor for adding; leaving it unsaved still reloads the list.
    const size_t before = sandbox().requests("perm_role.list").size();
    ASSERT_TRUE(list->addButton()->isVisible());
    click(list->addButton());
    // The editor tells the list it was opened for adding once its empty role tree has loaded.
    ASSERT_TRUE(waitUntil([&] { return editor() && editor()->title() == "新增角色" && !editor()->controller()->tabEntries().isEmpty(); }));
    settle(editor());
    EXPECT_EQ(rowText(pages->calls().back().args, "id"), "") << "opened without a role";
    pages->pop(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !pages->top && sandbox().requests("perm_role.list").size() > before; }));
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading(); }));
}

// A role is saved on the save road: a new one whose answer was lost is looked for by its name
// before anything is posted again, and the server ends up holding it once.
class PermRoleSaveOutcomeTest : public PermRoleEditorTest
{
protected:
    // A new role named `name` saved with 保存, which the server stores before the connection drops
    // ahead of its answer; the dialog says that it may have been saved. The editor (null after a
    // failed expectation).
    PermRoleDetailPage *addLosingTheAnswer(const QString &name)
    {
        testsupport::setWriteSilence(300);
        auto *p = openEditor(Row::object());
        QApplication::setActiveWindow(p);
        EXPECT_EQ(p->title(), "新增角色");
        replaceText(p, 0, name);
        sandbox::Fault lost;
        lost.afterHandling = true;
        lost.dropConnection = true;
        lost.times = 1;
        sandbox().setFault(sandbox::Server::Client, "perm_role.add", lost);
        ui->dialogs.clear();
        press(p, "saveAction");
        if (!waitUntil([&] { return !ui->dialogs.calls().empty() && !ui->overlay.isLoadingVisible(); })) {
            ADD_FAILURE() << "the save said nothing";
            return nullptr;
        }
        EXPECT_TRUE(ui->dialogs.calls()[0].text.startsWith(QStringLiteral("数据可能已保存："))) << ui->dialogs.calls()[0].text.toStdString();
        EXPECT_EQ(rolesNamed(name.toUtf8().constData()), 1u);
        return p;
    }
    size_t rolesNamed(const char *name)
    {
        size_t n = 0;
        for (const auto &row : sandbox().rows("perm_role"))
            if (row.value("name", sandbox::json()) == name)
                ++n;
        return n;
    }
};

TEST_F(PermRoleSaveOutcomeTest, ARoleSavedAgainAfterALostAnswerIsStoredOnce)
{
    // The server stores the role, then the connection drops before its answer.
    auto *p = addLosingTheAnswer(QStringLiteral("夜班店员"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->title(), "新增角色");
    // The page names what closing it now could lose, as the sign-in page shows it.
    EXPECT_TRUE(p->unsavedWork().startsWith(QStringLiteral("角色（新数据，名称 夜班店员）：上次保存没有收到服务器的回应"))) << p->unsavedWork().toStdString();

    // 保存 again: the role the server holds is the page's, nothing is posted a second time.
    sandbox().clearRequests();
    ui->dialogs.clear();
    press(p, "saveAction");
    ASSERT_TRUE(waitUntil([&] { return p->title() == "角色详情" && !ui->overlay.isLoadingVisible(); }));
    settle(p);
    EXPECT_TRUE(sandbox().requests("perm_role.add").empty());
    EXPECT_TRUE(sandbox().requests("perm_role.set").empty());
    EXPECT_EQ(rolesNamed("夜班店员"), 1u);
    EXPECT_FALSE(p->controller()->roleId().isEmpty());
    EXPECT_EQ(field(p, 0)->text(), "夜班店员");
    ASSERT_FALSE(ui->dialogs.calls().empty());
    EXPECT_TRUE(ui->dialogs.calls().back().text.contains(QStringLiteral("夜班店员"))) << ui->dialogs.calls().back().text.toStdString();
    EXPECT_TRUE(p->unsavedWork().isEmpty()) << p->unsavedWork().toStdString();
    HttpUtil::resetTimeouts();
}

TEST_F(PermRoleSaveOutcomeTest, TheSignInPageHearsOfARoleOnlyWhenItsEditsDiffer)
{
    auto *p = openEditor(Row::object({{"id", "2"}}));
    press(p, "editAction");
    ASSERT_TRUE(waitUntil([&] { return p->title() == "编辑角色"; }));
    EXPECT_TRUE(p->unsavedWork().isEmpty()) << p->unsavedWork().toStdString();
    replaceText(p, 0, QStringLiteral("店员改"));
    EXPECT_EQ(p->unsavedWork(), QStringLiteral("角色 门店店员：修改没有保存"));
}

// A new role whose answer was lost, then changed (its 启用 turned off) and saved with F9, kept
// beside the role the server holds (留在本页): the question names the switch that was turned, the
// page names the role on the server above its form, F9 asks before a second role, and 取消 asks
// before the typed role is dropped, as Esc does.
TEST_F(PermRoleSaveOutcomeTest, ARoleKeptBesideTheOneALostSaveMadeIsNamedOnThePageAndTakesF9)
{
    auto *p = addLosingTheAnswer(QStringLiteral("夜班店员"));
    ASSERT_TRUE(p);
    ASSERT_FALSE(HasFailure());
    EXPECT_FALSE(p->keptBesideNote()->isVisible());

    // 启用 turned off, then F9 in the name's box: the role found is asked about.
    ASSERT_TRUE(p->stateSwitch()->isChecked());
    click(p->stateSwitch());
    ASSERT_FALSE(p->stateSwitch()->isChecked());
    sandbox().clearRequests();
    ui->dialogs.clear();
    ui->dialogs.script(DialogAnswer::cancel()); // Enter: 留在本页
    input(p, 0)->setFocus();
    QTest::keyClick(input(p, 0), Qt::Key_F9);
    ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !ui->overlay.isLoadingVisible(); }));
    const auto asked = ui->dialogs.calls()[0];
    EXPECT_TRUE(asked.text.contains(QStringLiteral("上次发出时“启用”打开，这次关闭。"))) << asked.text.toStdString();
    EXPECT_FALSE(asked.text.contains(QStringLiteral("审核"))) << asked.text.toStdString();
    EXPECT_FALSE(asked.text.contains(QStringLiteral("草稿"))) << asked.text.toStdString();
    EXPECT_EQ(asked.okText, "保存到这条数据");
    EXPECT_TRUE(asked.cancelIsDefault);

    // Both kept: the page names the role on the server, in full, above the form.
    testsupport::spin(20);
    QLabel *note = p->keptBesideNote();
    ASSERT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("服务器上已有 "))) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains(QStringLiteral("夜班店员"))) << note->text().toStdString();
    const QRect noteRect(note->mapTo(p, QPoint(0, 0)), note->size());
    const QRect formRect(p->form()->mapTo(p, QPoint(0, 0)), p->form()->size());
    EXPECT_TRUE(p->rect().contains(noteRect)) << noteRect.x() << "," << noteRect.y() << " " << noteRect.width() << "x" << noteRect.height();
    EXPECT_LE(noteRect.bottom(), formRect.top());
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    EXPECT_EQ(p->title(), "新增角色");
    EXPECT_TRUE(sandbox().requests("perm_role.add").empty());
    EXPECT_TRUE(sandbox().requests("perm_role.set").empty());
    shoot(QStringLiteral("perm_role_kept_beside"));

    // F9 again saves as the button does: it asks before a second role, and Enter posts nothing.
    ui->dialogs.clear();
    ui->dialogs.script(DialogAnswer::cancel());
    input(p, 0)->setFocus();
    QTest::keyClick(input(p, 0), Qt::Key_F9);
    ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty(); }));
    EXPECT_TRUE(ui->dialogs.calls()[0].text.endsWith(QStringLiteral("选“另存为新数据”，本页的内容另存为一条新数据，服务器上会有两条数据。")))
        << ui->dialogs.calls()[0].text.toStdString();
    EXPECT_EQ(ui->dialogs.calls()[0].extraText, "另存为新数据");
    testsupport::spin(30);
    EXPECT_TRUE(sandbox().requests("perm_role.add").empty());

    // 取消 asks over the typed role as Esc does; Enter keeps it, 确定 lets it go.
    ui->dialogs.clear();
    ui->dialogs.script(DialogAnswer::cancel());
    press(p, "cancelAction");
    ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty(); }));
    EXPECT_EQ(ui->dialogs.calls()[0].text, "数据还没有保存，确定要退出吗？");
    EXPECT_TRUE(ui->dialogs.calls()[0].cancelIsDefault);
    testsupport::spin(30);
    EXPECT_TRUE(navCalls("pop").empty());
    EXPECT_EQ(field(p, 0)->text(), "夜班店员");
    ui->dialogs.clear();
    ui->dialogs.script(DialogAnswer::okay());
    press(p, "cancelAction");
    ASSERT_TRUE(waitUntil([&] { return !navCalls("pop").empty(); }));
    EXPECT_TRUE(sandbox().requests("perm_role.add").empty());
    EXPECT_EQ(rolesNamed("夜班店员"), 1u);
    HttpUtil::resetTimeouts();
}

// F9 saves a role being edited, as it saves on the other record pages; while viewing it does nothing.
TEST_F(PermRoleSaveOutcomeTest, F9SavesTheRoleBeingEdited)
{
    auto *p = openEditor(Row::object({{"id", "2"}}));
    QApplication::setActiveWindow(p);
    p->setFocus();
    QTest::keyClick(p, Qt::Key_F9);
    testsupport::spin(50);
    EXPECT_TRUE(sandbox().requests("perm_role.set").empty()) << "viewing";
    press(p, "editAction");
    replaceText(p, 0, QStringLiteral("门店店员甲"));
    QTest::keyClick(input(p, 0), Qt::Key_F9);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("perm_role.set").empty(); }));
    settle(p);
    ASSERT_TRUE(waitUntil([&] { return p->title() == "角色详情"; }));
    EXPECT_EQ(bodies("perm_role.set").size(), 1u);
    EXPECT_EQ(bodies("perm_role.set")[0]["data"]["name"], "门店店员甲");
}
