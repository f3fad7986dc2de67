// The purchase module's order page ("/purchase_detail") against the sandbox with the demo's form
// configuration, driven as a person would: loading an order into the server-described form, the
// app bar by right and by the order's state (an audited order offers no edit, delete or audit),
// a new order starting as a draft whose switch audits only with the audit right, the exact save
// body, audit and delete with their questions; and pictures at three widths.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/client/fapp_purchase/purchase_detail_page.h"
#include "pages/client/fapp_purchase/purchase_list_page.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "widgets/detail/detail_page.h"
#include "widgets/form/form_util.h"

#include <QAbstractButton>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using json = sandbox::json;

namespace {

// A draft and an audited order, each with a name the questions show.
const char *const kModuleOrders = R"({"extra": {"code_prefix": "CG"}, "rows": [
    {"id": "1", "code": "CG0001", "name": "春款首单", "state": 0, "bill_date": "2026-12-16 00:00:00+08:00",
     "supplier_id": "1", "supplier_name": "广州华纺制衣厂", "manual_code": "HT-01", "remark": "先付三成"},
    {"id": "2", "code": "CG0002", "name": "春款补单", "state": 1, "bill_date": "2026-12-12",
     "supplier_id": "2", "supplier_name": "杭州锦程服饰", "manual_code": "HT-02", "remark": ""}]})";

} // namespace

// The recorders are members, so they exist before SetUp runs and last for the whole test. A test
// that loops over cases clears them itself where it reads the first call or expects none.
class PurchaseModulePageTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        AppUtil::accountBindInfo = Row::parse(R"({"saas_user_id": "7", "account_id": "LY1"})");
        // The debounce state is shared by the whole process; without the reset a click of an
        // earlier test could swallow the first one here.
        Util::debounceReset();
        ASSERT_TRUE(sandbox().loadEntity("purchase", json::parse(kModuleOrders)));
        sandbox().setPerm("app_purchase", json::parse(R"({"isadmin": true})"));
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        AppUtil::accountBindInfo.reset();
        SandboxTest::TearDown();
    }
    // Polls until the condition holds or the time is up and returns which of the two it was, so
    // callers wrap it in an ASSERT. The condition may be evaluated many times and has to bear
    // that.
    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 20000)
    {
        return testsupport::waitUntil(pred, ms);
    }
    // Builds the page as the router would: route first, then show, then onReady. A null id leaves
    // the arguments an empty object, which opens the page on a new order. The caller owns the
    // page.
    static std::unique_ptr<DetailPage> openPage(const char *id, int width = 1000)
    {
        auto page = std::unique_ptr<DetailPage>(static_cast<DetailPage *>(createFappPurchaseDetailPage()));
        page->resize(width, 720);
        Row args = Row::object();
        if (id)
            args["id"] = id;
        page->setRoute(QStringLiteral("/purchase_detail"), args);
        page->show();
        page->onReady();
        return page;
    }
    // The supplier picked as a person picks it: a click on the field, the picker answering.
    void pickSupplier(DetailPage *page)
    {
        FormTextField *f = field(page, QStringLiteral("供应商"));
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->lineEdit()->isReadOnly()) << "chosen, never typed";
        // The picker's answer is scripted before the click that opens it, so it is there when the
        // page asks for the result.
        nav.scriptResult(Row::parse(R"({"id": "1", "name": "广州华纺制衣厂"})"));
        QTest::mouseClick(f->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls().back().route, "/client_supplier_list");
        ASSERT_TRUE(waitFor([&] {
            // The field is looked up again on every poll and not taken from f, because choosing a
            // supplier can rebuild the form and replace its widgets. The pending rebuild is
            // awaited for the same reason: the caller may then look fields up and type into them.
            FormTextField *now = field(page, QStringLiteral("供应商"));
            return now && now->text() == QStringLiteral("广州华纺制衣厂") && !page->rebuildPending();
        }));
    }
    static FormTextField *field(DetailPage *page, const QString &label)
    {
        // Matches by part of the label, so extra characters around the text do no harm, and the
        // first match wins. Gives null when the form has no such field, which one test uses to
        // show that 单据编号 is hidden.
        for (FormTextField *f : page->findChildren<FormTextField *>())
            if (f->label() && f->label()->text().contains(label))
                return f;
        return nullptr;
    }
    static QString fieldText(DetailPage *page, const char *label)
    {
        FormTextField *f = field(page, QString::fromUtf8(label));
        // The marker keeps a missing field apart from one that is there but empty.
        return f ? f->text() : QStringLiteral("<none>");
    }
    // Presses the action once the page offers it (its rights may arrive after the record).
    static void click(DetailPage *page, const char *key)
    {
        QAbstractButton *b = nullptr;
        // The predicate also stores the button it finds, so b is set once the wait succeeds. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(waitFor([&] { return (b = page->actionButton(QString::fromLatin1(key))) != nullptr; })) << key;
        // Without the reset, a click soon after another, such as confirm after decline, could be
        // dropped as a repeat.
        Util::debounceReset();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Viewing the order: loaded, not editing, the form filled.
    bool viewing(DetailPage *page, const char *code)
    {
        // The code is compared as well as the flags, since a page that has not begun to load could
        // also be neither editing nor busy.
        return !page->state()->editable && !page->state()->isBusy() && fieldText(page, "单据编号") == QLatin1String(code);
    }
    std::vector<json> bodies(const std::string &method)
    {
        std::vector<json> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }
};

TEST_F(PurchaseModulePageTest, AnOrderLoadsIntoTheServersFormAndOffersActionsByRightAndState)
{
    // The actions are compared with their order. An admin has them all on a draft, the third case
    // lacks "del" and "state1" and so loses delete and audit, and on an audited order even every
    // right leaves nothing but add.
    struct Case {
        const char *name;
        const char *id;
        const char *code;
        const char *perms;
        QStringList actions;
        bool switchOn;
    } cases[] = {
        // 删除 first, away from where 保存 stood while editing.
        {"draft, admin", "1", "CG0001", R"({"isadmin": true})", {"delete", "add", "edit", "audit"}, false},
        {"audited, admin", "2", "CG0002", R"({"isadmin": true})", {"add"}, true},
        {"draft, only add and set", "1", "CG0001", R"({"add": true, "set": true})", {"add", "edit"}, false},
        {"audited, every right", "2", "CG0002", R"({"add": true, "set": true, "del": true, "state1": true})", {"add"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setPerm("app_purchase", json::parse(c.perms));
        sandbox().clearRequests();
        auto page = openPage(c.id);
        ASSERT_TRUE(waitFor([&] { return viewing(page.get(), c.code); }));
        // Carries out a rebuild that may still be pending, so that title, actions and switch are
        // read as they belong to the loaded record.
        page->rebuildNow();
        EXPECT_EQ(page->title(), "采购订单");
        EXPECT_EQ(page->actionKeys(), c.actions);
        EXPECT_EQ(page->stateSwitch()->isChecked(), c.switchOn);
        // While an order is viewed the switch only shows its state; it can be changed when a new
        // order is entered, as the next test checks.
        EXPECT_FALSE(page->stateSwitch()->isEnabled());
        // Comparing the whole vector checks two things at once: the record is fetched exactly
        // once, and the request carries nothing but the id.
        EXPECT_EQ(bodies("purchase.get"), std::vector<json>{json::parse(std::string(R"({"id": ")") + c.id + "\"}")});
        EXPECT_EQ(bodies("app_user_perm.get").at(0)["app_id"], "app_purchase");
        EXPECT_EQ(sandbox().requests("purchase_detail_ui_v2.get").size(), 1u);
    }
    // The loaded values as the form shows them: the date without its time.
    auto page = openPage("1");
    ASSERT_TRUE(waitFor([&] { return viewing(page.get(), "CG0001"); }));
    // The record holds "2026-12-16 00:00:00+08:00"; the form keeps the first ten characters'
    // worth, the date alone.
    EXPECT_EQ(fieldText(page.get(), "业务日期"), "2026-12-16");
    EXPECT_EQ(fieldText(page.get(), "供应商"), "广州华纺制衣厂");
    EXPECT_EQ(fieldText(page.get(), "手工单号"), "HT-01");
    EXPECT_EQ(fieldText(page.get(), "备注"), "先付三成");
}

TEST_F(PurchaseModulePageTest, ANewOrderStartsAsADraftAndItsSwitchAuditsOnlyWithTheRight)
{
    struct Case {
        const char *name;
        const char *perms;
        bool switchTurnsOn; // a tap on the switch
    } cases[] = {
        {"with the audit right", R"({"add": true, "state1": true})", true},
        {"without it", R"({"add": true, "set": true})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setPerm("app_purchase", json::parse(c.perms));
        sandbox().clearRequests();
        auto page = openPage(nullptr);
        // The form is described by the server, so being editable is not enough: the wait also asks
        // for a field, which shows that the form has been built.
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && field(page.get(), "订单名称"); }));
        page->rebuildNow();
        EXPECT_EQ(page->title(), "新增采购订单");
        EXPECT_EQ(page->actionKeys(), QStringList({"cancel", "save"}));
        EXPECT_EQ(field(page.get(), "单据编号"), nullptr) << "hidden while a new order is entered";
        EXPECT_FALSE(page->stateSwitch()->isChecked()) << "a new order is a draft";
        EXPECT_TRUE(page->stateSwitch()->isEnabled());

        QTest::mouseClick(page->stateSwitch(), Qt::LeftButton);
        // Without the right the switch is expected to stay off, and this wait then succeeds at
        // once. The short spin and the second check give a wrong change time to show.
        ASSERT_TRUE(waitFor([&] { return page->stateSwitch()->isChecked() == c.switchTurnsOn; }));
        testsupport::spin(30);
        EXPECT_EQ(page->stateSwitch()->isChecked(), c.switchTurnsOn);
        EXPECT_EQ(page->state()->state, c.switchTurnsOn ? 1 : 0);

        // Typed with blanks at both ends; the body expected further down has "秋款首单", so the name
        // is trimmed on saving.
        uitest::typeText(field(page.get(), "订单名称")->lineEdit(), QStringLiteral("  秋款首单 "));
        QTest::keyClicks(field(page.get(), "业务日期")->lineEdit(), QStringLiteral("2026-12-18"));
        QTest::keyClicks(field(page.get(), "手工单号")->lineEdit(), QStringLiteral("HT-09"));
        // Without a supplier the order is refused before anything is sent.
        overlay.clear();
        click(page.get(), "save");
        ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty(); }));
        // The supplier is the one thing still missing, so the message stands at its field, and no
        // purchase.add may have been sent.
        EXPECT_EQ(field(page.get(), "供应商")->errorText(), "请选择供应商");
        EXPECT_TRUE(sandbox().requests("purchase.add").empty());
        // An ASSERT inside pickSupplier ends just that helper; this wrapper ends the test too, so
        // it does not go on to save without a supplier.
        ASSERT_NO_FATAL_FAILURE(pickSupplier(page.get()));
        click(page.get(), "save");
        // The request alone does not mean that the save is over. The page must also have left
        // editing, be idle and hold the id the server gave, which is read next.
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("purchase.add").empty() && !page->state()->editable
                                         && !page->state()->isBusy() && !page->state()->id.isEmpty(); }));
        json expected = json::parse(R"({"appkey": "corvane",
            "fields": ["name", "supplier_id", "bill_date", "manual_code", "remark", "state"],
            "data": {"name": "秋款首单", "supplier_id": "1", "bill_date": "2026-12-18", "manual_code": "HT-09", "remark": ""}})");
        // The state is sent as the number the switch stands for, 1 with the audit right and 0
        // without. The untouched remark is still part of the body, as an empty string.
        expected["data"]["state"] = c.switchTurnsOn ? 1 : 0;
        EXPECT_EQ(bodies("purchase.add").at(0), expected);
        // The saved order is shown under its new id.
        const std::string newId = page->state()->id.toStdString();
        ASSERT_TRUE(waitFor([&] { return !bodies("purchase.get").empty(); }));
        // After the add the page fetches the order under its new id, so the values checked next
        // have come back from the server.
        EXPECT_EQ(bodies("purchase.get").back()["id"], newId);
        ASSERT_TRUE(waitFor([&] { return fieldText(page.get(), "订单名称") == QStringLiteral("秋款首单"); }));
        page->rebuildNow();
        EXPECT_EQ(page->title(), "采购订单");
        EXPECT_EQ(page->stateSwitch()->isChecked(), c.switchTurnsOn);
    }
}

TEST_F(PurchaseModulePageTest, AuditAndDeleteAskWithTheOrdersNameThenPost)
{
    // Both questions name the order by its name, not by its code, unlike the delete question of
    // the order list.
    struct Case {
        const char *action;
        const char *question;
        const char *method;
        const char *body;
    } cases[] = {
        {"audit", "确定要审核[春款首单]吗？", "purchase.state", R"({"id": "1", "state": 1})"},
        {"delete", "确定要删除[春款首单]吗？", "purchase.del", R"({"id": "1"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        // Loaded again for each case: the audit changes order 1, and the delete case needs it as a
        // draft, since an audited order offers no delete.
        ASSERT_TRUE(sandbox().loadEntity("purchase", json::parse(kModuleOrders)));
        auto page = openPage("1");
        ASSERT_TRUE(waitFor([&] { return viewing(page.get(), "CG0001"); }));
        // Declined: nothing is sent.
        dialogs.clear();
        sandbox().clearRequests();
        dialogs.script(DialogAnswer::cancel());
        click(page.get(), c.action);
        // Waiting for the page to be idle again makes sure the refusal has been dealt with before
        // the missing request is checked.
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); }));
        EXPECT_EQ(dialogs.calls()[0].text, QString::fromUtf8(c.question));
        EXPECT_TRUE(sandbox().requests(c.method).empty());
        // Confirmed.
        dialogs.script(DialogAnswer::okay());
        click(page.get(), c.action);
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests(c.method).empty() && !page->state()->isBusy(); }));
        EXPECT_EQ(bodies(c.method).at(0), json::parse(c.body));
        if (std::string(c.action) == "audit") {
            // Loaded again, now audited: only 新增 is left.
            ASSERT_TRUE(waitFor([&] { return page->stateSwitch()->isChecked(); }));
            page->rebuildNow();
            EXPECT_EQ(page->actionKeys(), QStringList({"add"}));
        } else {
            // The deleted order has no page to go back to viewing, so the page closes itself, seen
            // here as a "pop" of the navigator.
            ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
            EXPECT_EQ(nav.calls().back().kind, "pop");
        }
    }
}

TEST_F(PurchaseModulePageTest, PicturesOfTheOrderPageAtThreeWidths)
{
    // Each width gets three pages of its own, a new order, an audited one and a draft being
    // edited; they live until the end of the round.
    for (const int width : {400, 800, 1280}) {
        const QString tag = QString::number(width);
        auto fresh = openPage(nullptr, width);
        ASSERT_TRUE(waitFor([&] { return fresh->state()->editable && field(fresh.get(), "订单名称"); }));
        uitest::gallery::grab(fresh.get(), width, 720, QStringLiteral("purchase_module_page_new_") + tag);
        auto viewed = openPage("2", width);
        ASSERT_TRUE(waitFor([&] { return viewing(viewed.get(), "CG0002"); }));
        uitest::gallery::grab(viewed.get(), width, 720, QStringLiteral("purchase_module_page_viewed_") + tag);
        auto edited = openPage("1", width);
        ASSERT_TRUE(waitFor([&] { return viewing(edited.get(), "CG0001"); }));
        click(edited.get(), "edit");
        ASSERT_TRUE(waitFor([&] { return edited->state()->editable; }));
        const QString shot = uitest::gallery::grab(edited.get(), width, 720, QStringLiteral("purchase_module_page_edited_") + tag);
        EXPECT_FALSE(shot.isEmpty());
    }
}

// A save that cannot go or does not come through: a form failing its checks posts nothing; a
// double click posts once; a refused save keeps the order in editing; an add answered without an
// id closes the page rather than letting a second save add the order again.
TEST_F(PurchaseModulePageTest, SavesThatDoNotComeThrough)
{
    // The cases differ in where the save stops. "12-18" is no full date and fails the form's
    // checks, so 0 posts; the same input with "2026-12-18" is posted once. The refused change of
    // order 1 is posted once and stays in editing with the user's input.
    struct Case {
        const char *name;
        const char *id;        // null: a new order
        const char *date;      // typed into 业务日期 (new orders)
        const char *method;    // where the save goes
        const char *fault;     // the server refuses with this text
        const char *reply;     // or answers this
        size_t posts;          // saves posted
        const char *toast;
        bool editing;          // still editing afterwards
        bool closed;
    } cases[] = {
        {"checks fail", nullptr, "12-18", "purchase.add", nullptr, nullptr, 0, "有未填写或不符合规则的数据，请检查!", true, false},
        {"refused", "1", nullptr, "purchase.set", "单据已被他人修改", nullptr, 1, "单据已被他人修改\n本页的修改没有保存，仍在本页上。按“取消”显示服务器上现在的这张单据，本页的修改不再保留。", true, false},
        {"added without an id", nullptr, "2026-12-18", "purchase.add", nullptr, R"({"ok": true})", 1, nullptr, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops a refusal set by the case before, which would otherwise answer this case's
        // requests too.
        sandbox().clearFaults();
        if (c.fault) {
            sandbox::Fault f;
            f.errcode = 1;
            f.errmsg = c.fault;
            sandbox().setFault(sandbox::Server::Client, c.method, f);
        }
        if (c.reply)
            sandbox().setConfig(c.method, json::parse(c.reply));
        auto page = openPage(c.id);
        if (c.id) {
            ASSERT_TRUE(waitFor([&] { return viewing(page.get(), "CG0001"); }));
            click(page.get(), "edit");
        }
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->actionButton(QStringLiteral("save")); }));
        if (c.date) {
            ASSERT_NO_FATAL_FAILURE(pickSupplier(page.get()));
            QTest::keyClicks(field(page.get(), "业务日期")->lineEdit(), QString::fromLatin1(c.date));
        }
        overlay.clear();
        // Picking the supplier has already been recorded as a navigation, so the recorder is
        // emptied here; a "pop" found later then belongs to the save.
        nav.clear();
        sandbox().clearRequests();
        QAbstractButton *save = page->actionButton(QStringLiteral("save"));
        // One reset before two clicks in a row. The click() helper is not used, as it resets the
        // debounce each time and the second click would no longer count as a repeat.
        Util::debounceReset();
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::mouseClick(save, Qt::LeftButton);
        // Where no post is expected there is no request to wait for, so being idle is enough;
        // otherwise the request must have arrived too.
        ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy() && (c.posts == 0 || !sandbox().requests(c.method).empty()); }));
        // Leaves time for a second post to turn up, so that the count really tells whether the
        // double click was sent once.
        testsupport::spin(100);
        EXPECT_EQ(sandbox().requests(c.method).size(), c.posts);
        // Where no text is given, some message must still appear: an order added without an id
        // must not close the page silently.
        if (c.toast)
            EXPECT_TRUE(overlay.toasts().contains(QString::fromUtf8(c.toast))) << overlay.toasts().join('|').toStdString();
        else
            EXPECT_FALSE(overlay.toasts().isEmpty());
        EXPECT_EQ(page->state()->editable, c.editing);
        const bool popped = !nav.calls().empty() && nav.calls().back().kind == QLatin1String("pop");
        EXPECT_EQ(popped, c.closed);
        sandbox().clearFaults();
    }
}
