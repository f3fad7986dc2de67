// The record pages over the demo data, driven as a person does: a record that did not load offers
// nothing to edit and retries in place, a record added from a viewed one reaches its list, a
// picker's empty choice empties its field, and the mini-program requests are decided by right.
#include "centre/app_centre_demo.h"
#include "centre/record_form_checks.h"

#include "app/routes/register_pages.h"
#include "widgets/detail/detail_page.h"
#include "widgets/form/form_util.h"
#include "widgets/list/list_page.h"
#include "widgets/views/small_views.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>

using accounttest::click;
using accounttest::waitUntil;
using recordtest::fieldLabelled;

namespace {

// The texts (or, for icon buttons, the tooltips) of the buttons the page shows.
QStringList shownButtons(QWidget *page)
{
    QStringList out;
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
        if (b->isVisible())
            out << (b->text().isEmpty() ? b->toolTip() : b->text());
    return out;
}

// The buttons that act on a loaded record.
const QStringList kRecordActions = {QStringLiteral("编辑"),     QStringLiteral("删除"),     QStringLiteral("审核"),
                                    QStringLiteral("保存"),     QStringLiteral("复制"),     QStringLiteral("授权通过"),
                                    QStringLiteral("删除申请"), QStringLiteral("取消授权"), QStringLiteral("开启消息提醒"),
                                    QStringLiteral("取消消息提醒")};

QStringList recordActionsIn(QWidget *page)
{
    QStringList found;
    for (const QString &t : shownButtons(page))
        if (kRecordActions.contains(t))
            found << t;
    return found;
}

QPushButton *retryButton(QWidget *page)
{
    auto *b = page->findChild<QPushButton *>(QStringLiteral("loadRetry"));
    return b && b->isVisible() ? b : nullptr;
}

} // namespace

// ---------------------------------------------------------------- a record that did not load

class RecordLoadTest : public CentreTest
{
protected:
    void SetUp() override
    {
        CentreTest::SetUp();
        registerAllPages();
        selectAccountWithUser();
    }
};

// One record of each family: the page whose record failed to load shows why with a retry and
// offers nothing that acts on the record; the retry (a tap, or F5) loads it, and then its actions
// are there.
TEST_F(RecordLoadTest, ARecordThatDidNotLoadOffersNothingOfItAndRetriesInPlace)
{
    struct Case {
        const char *family;
        const char *route;
        const char *args;
        sandbox::Server server;
        const char *method;
        const char *loadedAction; // what the loaded record offers
        bool byKey;               // retried with F5 rather than a tap
    } cases[] = {
        {"page-defined (货品)", "/client_goods_detail", R"({"id": "1"})", sandbox::Server::Client, "goods.get", "编辑", false},
        {"page-defined (供应商)", "/client_supplier_detail", R"({"id": "1"})", sandbox::Server::Client, "supplier.get", "编辑", true},
        {"server-configured (门店费用)", "/shop_fee_detail", R"({"id": "2"})", sandbox::Server::Client, "shop_fee.get", "审核", false},
        {"server-configured (客户)", "/customer_detail", R"({"id": "1"})", sandbox::Server::Client, "customer.get", "编辑", true},
        {"tenant (企业信息)", "/saas_customer", "{}", sandbox::Server::Tenant, "saas_customer.get", "编辑", false},
        {"role (角色)", "/client_perm_role_detail", R"({"id": "2"})", sandbox::Server::Client, "perm_role.get", "编辑", true},
        {"request (绑定授权)", "/client_mptessary_bind_detail", R"({"id": "1"})", sandbox::Server::Tenant, "mptessary_bind.get",
         "授权通过", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        sandbox::Fault down;
        down.errcode = 1;
        down.errmsg = "服务器开小差了";
        sandbox().setFault(c.server, c.method, down);
        Page *p = open<Page>(QString::fromLatin1(c.route), Row::parse(c.args), 900);
        ASSERT_TRUE(waitUntil([&] { return retryButton(p) != nullptr; })) << shownButtons(p).join(',').toStdString();
        EXPECT_TRUE(retryButton(p)->text().contains(QStringLiteral("服务器开小差了"))) << retryButton(p)->text().toStdString();
        testsupport::spin(50);
        EXPECT_EQ(recordActionsIn(p), QStringList()) << "a record that did not load offers its actions";
        const size_t posts = sandbox().requests(c.method).size();

        sandbox().clearFaults();
        if (c.byKey) {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && p->isAncestorOf(focus) ? focus : p, Qt::Key_F5);
        } else {
            click(retryButton(p));
        }
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(p, QString::fromUtf8(c.loadedAction)) != nullptr; }))
            << shownButtons(p).join(',').toStdString();
        EXPECT_GT(sandbox().requests(c.method).size(), posts);
        EXPECT_EQ(retryButton(p), nullptr);
        page.reset();
    }
}

// A read the page needs before its record (the goods' code rule, an option) that fails is the same
// in-place failure as a failed load of the record: why, a retry, no action of the record and no
// way to its figures; the retry reads it and then the record. The account set's detail page shows
// its failed read the same way.
TEST_F(RecordLoadTest, AReadBeforeTheRecordFailsInPlaceAndRetries)
{
    struct Case {
        const char *what;
        const char *route;
        const char *args;
        sandbox::Server server;
        const char *failing;      // the read that fails
        const char *loadedButton; // what the page offers once it loaded
        bool byKey;
    } cases[] = {
        {"a goods (its code rule)", "/client_goods_detail", R"({"id": "1"})", sandbox::Server::Client, "option_setting.get", "编辑", false},
        {"a new goods (its code rule)", "/client_goods_detail", "{}", sandbox::Server::Client, "option_setting.get", "保存", true},
        {"the account set (账套详情)", "/account_bind_detail", R"({"accountBindId": "1"})", sandbox::Server::Tenant, "account_bind.get",
         "编辑", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sandbox::Fault down;
        down.errcode = 1;
        down.errmsg = "服务器开小差了";
        sandbox().setFault(c.server, c.failing, down);
        ui->overlay.clear();
        Page *p = open<Page>(QString::fromLatin1(c.route), Row::parse(c.args), 900);
        ASSERT_TRUE(waitUntil([&] { return retryButton(p) != nullptr; })) << shownButtons(p).join(',').toStdString();
        EXPECT_TRUE(retryButton(p)->text().contains(QStringLiteral("服务器开小差了")));
        EXPECT_TRUE(ui->overlay.toasts().contains(QStringLiteral("服务器开小差了"))) << ui->overlay.toasts().join('|').toStdString();
        testsupport::spin(50);
        EXPECT_EQ(recordActionsIn(p), QStringList());
        for (const char *way : {"概况", "库存", "二维码"})
            EXPECT_EQ(uitest::shownButton(p, QString::fromUtf8(way)), nullptr) << way;
        for (FormTextField *f : p->findChildren<FormTextField *>())
            EXPECT_FALSE(f->isVisible()) << "an empty form is shown: " << (f->label() ? f->label()->text().toStdString() : "");

        sandbox().clearFaults();
        const size_t reads = sandbox().requests(c.failing).size();
        if (c.byKey) {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && p->isAncestorOf(focus) ? focus : p, Qt::Key_F5);
        } else {
            click(retryButton(p));
        }
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(p, QString::fromUtf8(c.loadedButton)) != nullptr; }))
            << shownButtons(p).join(',').toStdString();
        EXPECT_GT(sandbox().requests(c.failing).size(), reads);
        EXPECT_EQ(retryButton(p), nullptr);
        page.reset();
    }
    // The goods that loaded offers its figures again.
    Page *goods = open<Page>(QStringLiteral("/client_goods_detail"), Row::parse(R"({"id": "1"})"), 900);
    EXPECT_TRUE(waitUntil([&] { return uitest::shownButton(goods, QStringLiteral("概况")) != nullptr; }));
}

// A record just added whose read-back fails is a saved record: the form stays as it was typed, the
// user is told that it was saved and could not be read back, and may retry; nothing invites typing
// it again (no "load failed" in place of the form, 编辑 rather than only 新增).
TEST_F(RecordLoadTest, ARecordAddedWhoseReadBackFailsKeepsItsFormAndRetries)
{
    struct Case {
        const char *entity;
        const char *route;
        std::vector<std::pair<const char *, const char *>> fields;
        bool retryInDialog; // 重试 in the dialog, else 关闭 and F5 later
    } cases[] = {
        {"customer", "/client_customer_detail", {{"客户名称", "Binjiang Store"}, {"客户编号", "K900"}}, true},
        {"supplier", "/client_supplier_detail", {{"供应商名称", "Lanhai Fabric"}, {"供应商编号", "G900"}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entity);
        auto *p = open<DetailPage>(QString::fromLatin1(c.route), Row::object(), 900);
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(p, QStringLiteral("保存")) != nullptr; }));
        testsupport::spin(50);
        for (const auto &[label, text] : c.fields) {
            FormTextField *f = fieldLabelled(p, QString::fromUtf8(label));
            ASSERT_NE(f, nullptr) << label;
            f->lineEdit()->setFocus();
            QTest::keyClick(f->lineEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f->lineEdit(), QString::fromUtf8(text));
        }
        const std::string get = std::string(c.entity) + ".get";
        const std::string add = std::string(c.entity) + ".add";
        sandbox::Fault down;
        down.errcode = 1;
        down.errmsg = "读取超时";
        sandbox().setFault(sandbox::Server::Client, get, down);
        ui->dialogs.clear();
        if (c.retryInDialog) {
            // The server answers again by the time the user presses 重试.
            ui->dialogs.onOpen = [this](const RecordingDialogs::Call &) { sandbox().clearFaults(); };
            ui->dialogs.script(DialogAnswer::okay());
        } else {
            ui->dialogs.script(DialogAnswer::cancel());
        }
        click(uitest::shownButton(p, QStringLiteral("保存")));
        ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty(); })) << ui->overlay.toasts().join('|').toStdString();
        ui->dialogs.onOpen = nullptr;
        const RecordingDialogs::Call said = ui->dialogs.calls().front();
        EXPECT_TRUE(said.text.startsWith(QStringLiteral("已保存，但重新读取它时失败"))) << said.text.toStdString();
        EXPECT_TRUE(said.text.contains(QStringLiteral("读取超时"))) << said.text.toStdString();
        EXPECT_EQ(said.okText, QStringLiteral("重试"));
        EXPECT_EQ(said.cancelText, QStringLiteral("关闭"));
        EXPECT_EQ(sandbox().requests(add).size(), 1u);

        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(p, QStringLiteral("编辑")) != nullptr; }))
            << shownButtons(p).join(',').toStdString();
        EXPECT_EQ(retryButton(p), nullptr) << "the saved record shows as one that did not load";
        for (const auto &[label, text] : c.fields) {
            FormTextField *f = fieldLabelled(p, QString::fromUtf8(label));
            ASSERT_NE(f, nullptr) << label;
            EXPECT_EQ(f->text(), QString::fromUtf8(text));
        }
        if (c.retryInDialog) {
            EXPECT_TRUE(waitUntil([&] { return sandbox().requests(get).size() == 2u; })) << "the retry reads the record";
        } else {
            sandbox().clearFaults();
            const size_t reads = sandbox().requests(get).size();
            QTest::keyClick(p, Qt::Key_F5);
            ASSERT_TRUE(waitUntil([&] { return sandbox().requests(get).size() == reads + 1; }));
        }
        EXPECT_EQ(ui->dialogs.calls().size(), 1u);
        EXPECT_EQ(sandbox().requests(add).size(), 1u);
        page.reset();
    }
}

// ---------------------------------------------------------------- a record added from a viewed one

class RecordAddedTest : public AppCentreDemoTest
{
};

// On a record opened from its list, 新增 starts another record; saved and left, the list shows it
// without the option that requeries every list on the way back.
TEST_F(RecordAddedTest, ARecordAddedOnAViewedOneIsNewToItsList)
{
    struct Case {
        const char *entity;
        const char *list;
        const char *record;
        std::vector<std::pair<const char *, const char *>> fields; // typed, label then text
        const char *shownName;                                     // what the list shows of it
    } cases[] = {
        {"supplier", "/client_supplier_list", "/client_supplier_detail", {{"供应商名称", "Lanhai Fabric"}, {"供应商编号", "G900"}}, "Lanhai Fabric"},
        {"supplier_group", "/client_supplier_group_list", "/client_supplier_group_detail", {{"供应商组名称", "Lining"}}, "Lining"},
        {"brand", "/client_brand_list", "/client_brand_detail", {{"品牌名称", "Lanyao New"}}, "Lanyao New"},
        {"customer", "/client_customer_list", "/client_customer_detail", {{"客户名称", "Binjiang Store"}, {"客户编号", "K900"}},
         "Binjiang Store"},
        {"shop", "/client_shop_list", "/client_shop_detail", {{"店铺编号", "MD09"}, {"店铺简称", "Binjiang"}, {"店铺名称", "Binjiang Shop"}},
         "Binjiang Shop"},
        {"user", "/client_staff_list", "/client_staff_detail", {{"员工编号", "0909"}, {"员工姓名", "Zhou Lan"}}, "Zhou Lan"},
        {"goods", "/client_goods_list", "/client_goods_detail", {{"货号", "LY25900"}, {"品名", "Linen Shirt"}}, "Linen Shirt"},
    };
    sandbox().setOption("list_requery_when_detailback", "false");
    // Narrow: every list shows its rows as cards.
    openDemoWindow(420, 760);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entity);
        app->replaceAll(QString::fromLatin1(c.list));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.list); }));
        auto *list = qobject_cast<ListPage *>(app->currentPage());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(openFirstCard(QString::fromLatin1(c.record)));
        Page *record = app->currentPage();
        ASSERT_TRUE(waitUntil([&] {
            return uitest::shownButton(record, QStringLiteral("编辑")) != nullptr && uitest::shownButton(record, QStringLiteral("新增")) != nullptr;
        })) << "the viewed record";
        click(uitest::shownButton(record, QStringLiteral("新增")));
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(record, QStringLiteral("保存")) != nullptr; }));
        const QString name = QString::fromUtf8(c.shownName);
        for (const auto &[label, text] : c.fields) {
            FormTextField *f = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (f = fieldLabelled(record, QString::fromUtf8(label))) != nullptr; }, 5000))
                << label << " among " << [&] {
                       QStringList labels;
                       for (FormTextField *t : record->findChildren<FormTextField *>())
                           if (t->isVisible() && t->label())
                               labels << t->label()->text();
                       return labels.join(',').toStdString();
                   }();
            QWidget *e = f->lineEdit() ? static_cast<QWidget *>(f->lineEdit()) : static_cast<QWidget *>(f->plainTextEdit());
            ASSERT_NE(e, nullptr) << label;
            e->setFocus();
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(e, QString::fromUtf8(text));
        }
        const std::string addMethod = std::string(c.entity) + ".add";
        const size_t adds = sandbox().requests(addMethod).size();
        click(uitest::shownButton(record, QStringLiteral("保存")));
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests(addMethod).size() == adds + 1; }))
            << ui->overlay.toasts().join('|').toStdString();
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(record, QStringLiteral("编辑")) != nullptr; }))
            << ui->overlay.toasts().join('|').toStdString();
        QTest::keyClick(app.get(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.list); }));
        auto shown = [&] {
            for (const Row &r : list->state()->datas())
                if (rowText(r, "name") == name || rowText(r, "abbrev") == name)
                    return true;
            return false;
        };
        const bool found = waitUntil(shown, 8000);
        QStringList names;
        for (const Row &r : list->state()->datas())
            names << rowText(r, "name");
        EXPECT_TRUE(found) << "the new record is missing from its list: " << names.join(',').toStdString() << " lists "
                           << sandbox().requests(std::string(c.entity) + ".list").size() << " "
                           << sandbox().rows(c.entity).dump();
    }
}

// ---------------------------------------------------------------- pickers

class RecordPickerTest : public RecordLoadTest
{
};

// The classic customer's pickers can be emptied again: a confirmed empty choice empties the field
// and the id the save sends; the shop's region opens its picker as the region list expects.
TEST_F(RecordPickerTest, AConfirmedEmptyChoiceEmptiesThePickedFieldAndItsId)
{
    sandbox().setRows("customer", sandbox::json::parse(R"([{"id": "1", "code": "K0001", "name": "杭州衣尚服饰店", "state": 1,
        "category_id": "3", "category_name": "批发客户", "group_id": "2", "group_name": "华东"}])"));
    auto *p = open<DetailPage>(QStringLiteral("/client_customer_detail"), Row::parse(R"({"id": "1"})"), 900);
    ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(p, QStringLiteral("编辑")) != nullptr; }));
    click(uitest::shownButton(p, QStringLiteral("编辑")));
    ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(p, QStringLiteral("保存")) != nullptr; }));
    testsupport::spin(50);
    FormTextField *category = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (category = fieldLabelled(p, QStringLiteral("客户分类"))) != nullptr; }));
    ASSERT_EQ(category->text(), "批发客户");
    nav->scriptResult(Row::object());
    click(category->lineEdit());
    ASSERT_TRUE(waitUntil([&] { return !navCalls("push").empty(); }));
    EXPECT_EQ(navCalls("push").back().route, "/client_customer_base_category_list");
    ASSERT_TRUE(waitUntil([&] { return fieldLabelled(p, QStringLiteral("客户分类")) && fieldLabelled(p, QStringLiteral("客户分类"))->text().isEmpty(); }));
    // Going back from the picker changes nothing.
    nav->scriptResult(std::nullopt);
    click(fieldLabelled(p, QStringLiteral("客户组"))->lineEdit());
    testsupport::spin(50);
    EXPECT_EQ(fieldLabelled(p, QStringLiteral("客户组"))->text(), "华东");
    click(uitest::shownButton(p, QStringLiteral("保存")));
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("customer.set").empty(); })) << ui->overlay.toasts().join('|').toStdString();
    const Row sent = bodies("customer.set")[0]["data"];
    EXPECT_EQ(rowText(sent, "category_id"), "");
    EXPECT_EQ(rowText(sent, "group_id"), "2");
    page.reset();

    auto *shop = open<DetailPage>(QStringLiteral("/client_shop_detail"), Row::parse(R"({"id": "7"})"), 900);
    ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(shop, QStringLiteral("编辑")) != nullptr; }));
    click(uitest::shownButton(shop, QStringLiteral("编辑")));
    ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(shop, QStringLiteral("保存")) != nullptr; }));
    testsupport::spin(50);
    FormTextField *region = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (region = fieldLabelled(shop, QStringLiteral("所属区域"))) != nullptr; }));
    nav->scriptResult(std::nullopt);
    const size_t pushes = navCalls("push").size();
    click(region->lineEdit());
    ASSERT_TRUE(waitUntil([&] { return navCalls("push").size() == pushes + 1; }));
    EXPECT_EQ(navCalls("push").back().route, "/client_region_list");
    EXPECT_EQ(rowInt(navCalls("push").back().args, "selectType"), 1);
}

// ---------------------------------------------------------------- mini-program requests by right

class MpRequestRightsTest : public RecordLoadTest
{
};

// Each decision on a request follows its right of "app_mptessary_bind": with only the right to
// delete, a waiting request offers 删除申请 and not 授权通过; with only the right to change, an
// authorised one offers its reminders and not 取消授权.
TEST_F(MpRequestRightsTest, TheDecisionsFollowTheRightsOfTheRequests)
{
    struct Case {
        const char *id;
        const char *rights;
        QStringList offered;
    } cases[] = {
        {"1", R"({"isadmin": false, "del": true})", {QStringLiteral("删除申请")}},
        {"1", R"({"isadmin": false, "state1": true})", {QStringLiteral("授权通过")}},
        {"2", R"({"isadmin": false, "set": true})", {QStringLiteral("取消消息提醒")}},
        {"2", R"({"isadmin": false, "state0": true})", {QStringLiteral("取消授权")}},
        {"2", R"({"isadmin": true})", {QStringLiteral("取消消息提醒"), QStringLiteral("取消授权")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rights);
        sandbox().setPerm("app_mptessary_bind", sandbox::json::parse(c.rights));
        Row args = Row::object();
        args["id"] = c.id;
        Page *p = open<Page>(QStringLiteral("/client_mptessary_bind_detail"), args, 900);
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("mptessary_bind.get").empty(); }));
        testsupport::spin(100);
        QStringList offered = recordActionsIn(p);
        if (offered != c.offered) {
            ASSERT_TRUE(waitUntil([&] { return recordActionsIn(p) == c.offered; })) << recordActionsIn(p).join(',').toStdString();
        }
        sandbox().clearRequests();
        page.reset();
    }
}

// ---------------------------------------------------------------- required codes and names

class RequiredFieldsTest : public RecordLoadTest
{
};

// A new goods or customer is not sent without its code or name: the field says why, as its
// message always did. Where the account set makes customer codes, the code may stay empty.
TEST_F(RequiredFieldsTest, ANewGoodsOrCustomerNeedsItsCodeAndName)
{
    struct Case {
        const char *route;
        const char *entity;
        const char *typedLabel;
        const char *typed;
        const char *emptyLabel;
        const char *message;
    } cases[] = {
        {"/client_goods_detail", "goods", "品名", "Linen", "货号", "货号长度不能为空且不能大于20"},
        {"/client_goods_detail", "goods", "货号", "LY9", "品名", "品名长度不能为空且不能大于50"},
        {"/client_customer_detail", "customer", "客户编号", "K9", "客户名称", "客户名称长度不能为空且不能大于30"},
    };
    sandbox().setOption("goods_code_rule", "");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.emptyLabel);
        auto *p = open<DetailPage>(QString::fromLatin1(c.route), Row::object(), 900);
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(p, QStringLiteral("保存")) != nullptr; }));
        testsupport::spin(50);
        FormTextField *typed = fieldLabelled(p, QString::fromUtf8(c.typedLabel));
        ASSERT_NE(typed, nullptr);
        typed->lineEdit()->setFocus();
        QTest::keyClicks(typed->lineEdit(), QString::fromUtf8(c.typed));
        FormTextField *empty = fieldLabelled(p, QString::fromUtf8(c.emptyLabel));
        ASSERT_NE(empty, nullptr);
        empty->lineEdit()->setFocus();
        QTest::keyClick(empty->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(empty->lineEdit(), Qt::Key_Delete);
        click(uitest::shownButton(p, QStringLiteral("保存")));
        testsupport::spin(200);
        EXPECT_TRUE(sandbox().requests(std::string(c.entity) + ".add").empty());
        EXPECT_EQ(fieldLabelled(p, QString::fromUtf8(c.emptyLabel))->errorText(), QString::fromUtf8(c.message));
    }
    // Codes made by the account set: a customer without a code is sent.
    sandbox().setOption("customer_auto_create_code", "true");
    auto *p = open<DetailPage>(QStringLiteral("/client_customer_detail"), Row::object(), 900);
    ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(p, QStringLiteral("保存")) != nullptr; }));
    testsupport::spin(50);
    FormTextField *name = fieldLabelled(p, QStringLiteral("客户名称"));
    ASSERT_NE(name, nullptr);
    name->lineEdit()->setFocus();
    QTest::keyClicks(name->lineEdit(), QStringLiteral("Binjiang"));
    ASSERT_TRUE(fieldLabelled(p, QStringLiteral("客户编号"))->text().isEmpty());
    click(uitest::shownButton(p, QStringLiteral("保存")));
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("customer.add").empty(); })) << ui->overlay.toasts().join('|').toStdString();
    EXPECT_EQ(rowText(bodies("customer.add")[0]["data"], "code"), "");
}

// ---------------------------------------------------------------- the one-goods overview

class GoodsOverviewRetryTest : public RecordLoadTest
{
};

// The overview whose first load failed shows why with a retry; F5 (the desktop's pull-to-refresh)
// loads it again, and on a loaded overview reloads its figures.
TEST_F(GoodsOverviewRetryTest, AFailedOverviewRetriesAndF5Refreshes)
{
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "概况暂不可用";
    sandbox().setFault(sandbox::Server::Client, "goods.overview", down);
    Page *p = open<Page>(QStringLiteral("/client_goods_overview_page"), Row::parse(R"({"id": "1"})"), 900);
    ASSERT_TRUE(waitUntil([&] { return retryButton(p) != nullptr; }));
    EXPECT_TRUE(retryButton(p)->text().contains(QStringLiteral("概况暂不可用")));
    // A retry that fails again keeps the failure in place.
    click(retryButton(p));
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods.overview").size() == 2; }));
    testsupport::spin(100);
    ASSERT_NE(retryButton(p), nullptr);

    sandbox().clearFaults();
    click(retryButton(p));
    ASSERT_TRUE(waitUntil([&] { return p->findChild<QWidget *>(QStringLiteral("goodsOverviewHead")) != nullptr; }));
    EXPECT_EQ(retryButton(p), nullptr);
    EXPECT_EQ(sandbox().requests("goods.overview").size(), 3u);

    QTest::keyClick(p, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods.overview").size() == 4; }));
}

// ---------------------------------------------------------------- codes filled from the name

class CodeFromNameTest : public RecordLoadTest
{
};

// While a new record is entered the name fills the code (and the customer's short name), but a code
// or short name the user typed is the user's: later changes of the name leave it alone. Emptied
// again, the field follows the name once more.
TEST_F(CodeFromNameTest, ATypedCodeIsNeverReplacedByTheNamesPinyin)
{
    struct Case {
        const char *route;
        const char *nameLabel;
        std::vector<const char *> filled; // the fields the name fills
    } cases[] = {
        {"/client_goods_detail", "品名", {"货号"}},
        {"/client_customer_detail", "客户名称", {"客户编号", "客户简称"}},
    };
    sandbox().setOption("goods_code_rule", "pinyin");
    sandbox().setOption("customer_auto_create_code", "false");
    auto typeInto = [](FormTextField *f, const QString &text) {
        f->lineEdit()->setFocus();
        QTest::keyClick(f->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(f->lineEdit(), Qt::Key_Delete);
        else
            accounttest::typeText(f->lineEdit(), text);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        auto *p = open<DetailPage>(QString::fromLatin1(c.route), Row::object(), 900);
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(p, QStringLiteral("保存")) != nullptr; }));
        testsupport::spin(50);
        auto field = [&](const char *label) { return fieldLabelled(p, QString::fromUtf8(label)); };
        ASSERT_TRUE(field(c.nameLabel));
        for (const char *label : c.filled)
            ASSERT_TRUE(field(label)) << label;
        // Untouched, the code follows every change of the name.
        typeInto(field(c.nameLabel), QStringLiteral("男装A1"));
        EXPECT_EQ(field(c.filled[0])->text(), QStringLiteral("NZA1"));
        typeInto(field(c.nameLabel), QStringLiteral("女装B2"));
        EXPECT_EQ(field(c.filled[0])->text(), QStringLiteral("NZB2"));
        // Typed by the user, it stays whatever the name becomes.
        for (const char *label : c.filled)
            typeInto(field(label), QStringLiteral("LY25099"));
        typeInto(field(c.nameLabel), QStringLiteral("长袖T恤"));
        for (const char *label : c.filled)
            EXPECT_EQ(field(label)->text(), QStringLiteral("LY25099")) << label;
        // Emptied, the code follows the name again.
        typeInto(field(c.filled[0]), QString());
        typeInto(field(c.nameLabel), QStringLiteral("男装A1"));
        EXPECT_EQ(field(c.filled[0])->text(), QStringLiteral("NZA1"));
        page.reset();
    }
}

// F5 while the overview's first load still waits for the server posts nothing more: one load at a
// time, so no older reply lands after a newer one.
TEST_F(GoodsOverviewRetryTest, F5DuringTheFirstLoadPostsOnce)
{
    sandbox::Fault slow;
    slow.delayMs = 1200;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "goods.overview", slow);
    Page *p = open<Page>(QStringLiteral("/client_goods_overview_page"), Row::parse(R"({"id": "1"})"), 900);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods.overview").size() == 1; }));
    QTest::keyClick(p, Qt::Key_F5);
    QTest::keyClick(p, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return p->findChild<QWidget *>(QStringLiteral("goodsOverviewHead")) != nullptr; }));
    testsupport::spin(300);
    EXPECT_EQ(sandbox().requests("goods.overview").size(), 1u);
    // Loaded, F5 reloads the figures.
    QTest::keyClick(p, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods.overview").size() == 2; }));
}

// A field's message goes once the field is right, whoever filled it: the code the name's pinyin
// writes into an empty 客户编号 takes its "不能为空" away. And the form keeps its place while
// messages come and go: every field below 客户编号 stands where it stood when 保存 shows the
// message, when the message goes, and when the focus moves into the code. The fields below used to
// move down by the message's line (and by a pixel of the focused underline), so a click aimed at a
// field landed on the label above it.
TEST_F(CodeFromNameTest, AMessageGoesWhenTheNameFillsItsFieldAndTheFormKeepsItsPlace)
{
    sandbox().setOption("customer_auto_create_code", "false");
    auto *p = open<DetailPage>(QStringLiteral("/client_customer_detail"), Row::object(), 900);
    ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(p, QStringLiteral("保存")) != nullptr; }));
    testsupport::spin(50);
    FormTextField *code = fieldLabelled(p, QStringLiteral("客户编号"));
    ASSERT_TRUE(code);
    const int codeY = code->mapTo(p, QPoint(0, 0)).y();
    // The text fields under the code, by their labels, with their places in the page.
    auto placesBelow = [&] {
        std::map<QString, int> out;
        for (FormTextField *f : p->findChildren<FormTextField *>()) {
            const int y = f->mapTo(p, QPoint(0, 0)).y();
            if (f->isVisible() && f->label() && y > codeY)
                out[f->label()->text().trimmed()] = y;
        }
        return out;
    };
    const std::map<QString, int> before = placesBelow();
    ASSERT_GE(before.size(), 2u) << "no fields below the code to measure";
    auto expectKept = [&](const char *when) {
        QApplication::processEvents();
        const std::map<QString, int> now = placesBelow();
        for (const auto &[label, y] : before) {
            ASSERT_TRUE(now.count(label)) << when << ": " << label.toStdString();
            EXPECT_EQ(now.at(label), y) << when << ": " << label.toStdString();
        }
    };
    click(uitest::shownButton(p, QStringLiteral("保存")));
    ASSERT_TRUE(waitUntil([&] { return (code = fieldLabelled(p, QStringLiteral("客户编号"))) && !code->errorText().isEmpty(); }));
    EXPECT_TRUE(sandbox().requests("customer.add").empty());
    expectKept("the message shown");
    testsupport::saveScreenshot(p->window(), QStringLiteral("customer_new_messages_900"));
    FormTextField *name = fieldLabelled(p, QStringLiteral("客户名称"));
    ASSERT_TRUE(name);
    name->lineEdit()->setFocus();
    accounttest::typeText(name->lineEdit(), QStringLiteral("男装A1"));
    code = fieldLabelled(p, QStringLiteral("客户编号"));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->text(), QStringLiteral("NZA1"));
    EXPECT_EQ(code->errorText(), QString()) << "the message stays under a filled code";
    EXPECT_TRUE(fieldLabelled(p, QStringLiteral("客户名称"))->errorText().isEmpty());
    expectKept("the message gone");
    code->lineEdit()->setFocus();
    expectKept("the code focused");
}
