// Saves and deletes of the record pages that meet a server in trouble, driven by keys and clicks
// on the real pages: the answer lost after the server stored the record, a silent server, a server
// paused before the checks answer, a delete whose answer was lost. The page says what it waits
// for and what became of the record, and the server ends up holding each record exactly once.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/scripted_sheets.h"
#include "common/widget_test.h"
#include "common/window_mask.h"
#include "mixins/detail_change_sink.h"
#include "mixins/save_outcome.h"
#include "pages/client/bill/receipt/finance_receipt_pages.h"
#include "pages/client/customer/customer_detail_page.h"
#include "pages/client/fapp_basic/basic_detail_pages.h"
#include "pages/client/fapp_purchase/purchase_detail_page.h"
#include "pages/client/fapp_retail/shop_fee_pages.h"
#include "utils/debounce.h"
#include "utils/http/http_util.h"
#include "utils/session/app_util.h"
#include "utils/session/store.h"
#include "widgets/detail/detail_page.h"
#include "widgets/form/form_util.h"
#include "widgets/messages/widget_overlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using json = sandbox::json;
using sandbox::Server;

namespace {

// Two fees of the day: an audited one and a draft.
const char *const kFees = R"({"extra": {"code_prefix": "DF"}, "rows": [
    {"id": "1", "code": "DF1001", "shop_id": "1", "shop_name": "解放路店", "fee_item_id": "2", "fee_item_name": "房租",
     "bill_date": "2026-12-17", "amount": 1200, "remark": "", "state": 1},
    {"id": "2", "code": "DF1002", "shop_id": "1", "shop_name": "解放路店", "fee_item_id": "3", "fee_item_name": "水电",
     "bill_date": "2026-12-17", "amount": 80.5, "remark": "", "state": 0}]})";

const char *const kReceipts = R"({"extra": {"code_prefix": "SK"}, "rows": [
    {"id": "1", "code": "SK1001", "customer_id": "1", "customer_name": "杭州衣尚服饰店", "bill_date": "2026-12-17",
     "amount": 800, "remark": "", "state": 0}]})";

const char *const kOrders = R"({"extra": {"code_prefix": "CG"}, "rows": [
    {"id": "1", "code": "CG1001", "name": "春款首单", "state": 0, "bill_date": "2026-12-16",
     "supplier_id": "1", "supplier_name": "广州华纺制衣厂", "manual_code": "HT-01", "remark": ""}]})";

// A customer whose code begins with the code of the one the tests add.
const char *const kCustomers = R"([{"id": "1", "code": "HZXK01", "name": "杭州新客老店", "abbrev": "老店", "state": 1}])";

} // namespace

class RecordSaveOutcomeTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;

    void SetUp() override
    {
        SandboxTest::SetUp();
        // Signed in and the account set selected as the program does it (the session, the user
        // and binding records the looks read).
        ASSERT_NO_FATAL_FAILURE(selectAsTheProgramDoes());
        clearCacheStoredData();
        Util::debounceReset();
        ASSERT_TRUE(sandbox().loadEntity("shop_fee", json::parse(kFees)));
        ASSERT_TRUE(sandbox().loadEntity("receipt", json::parse(kReceipts)));
        ASSERT_TRUE(sandbox().loadEntity("purchase", json::parse(kOrders)));
        sandbox().setRows("customer", json::parse(kCustomers));
        for (const char *app : {"app_shop_fee", "app_receipt", "app_purchase", "app_customer"})
            sandbox().setPerm(app, json::parse(R"({"isadmin": true})"));
        for (const char *option : {"customer_must_region", "customer_must_salesman", "customer_auto_create_code"})
            sandbox().setOption(option, "false");
        // The signed-in user is read when a look needs the maker, as in the program.
        AppUtil::clientUserInfo.reset();
        testsupport::setWriteSilence(300);
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        HttpUtil::resetTimeouts();
        HttpUtil::resetTimeouts();
        AppUtil::stopSessionWatch();
        AppUtil::clientUserInfo.reset();
        clearCacheStoredData();
        SandboxTest::TearDown();
    }

    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 20000)
    {
        return testsupport::waitUntil(pred, ms);
    }
    static std::unique_ptr<DetailPage> show(DetailPage *page, const char *route, Row args = Row::object())
    {
        std::unique_ptr<DetailPage> owned(page);
        owned->resize(1000, 720);
        owned->setRoute(QString::fromLatin1(route), args);
        owned->show();
        QApplication::setActiveWindow(owned.get());
        owned->onReady();
        return owned;
    }
    static FormTextField *field(DetailPage *page, const QString &label)
    {
        for (FormTextField *f : page->findChildren<FormTextField *>())
            if (f->label() && f->label()->text().contains(label) && f->isVisible())
                return f;
        return nullptr;
    }
    // Types into the field as a person does: a click into it, then the keys.
    static void type(DetailPage *page, const char *label, const char *text)
    {
        FormTextField *f = field(page, QString::fromUtf8(label));
        ASSERT_TRUE(f && f->lineEdit()) << label;
        QTest::mouseClick(f->lineEdit(), Qt::LeftButton);
        QTest::keyClick(f->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        uitest::typeText(f->lineEdit(), QString::fromUtf8(text));
    }
    // A click on a picker field, the picker answering with `row`.
    void pick(DetailPage *page, const char *label, const char *row)
    {
        FormTextField *f = field(page, QString::fromUtf8(label));
        ASSERT_TRUE(f && f->lineEdit()) << label;
        nav.scriptResult(Row::parse(row));
        QTest::mouseClick(f->lineEdit(), Qt::LeftButton);
        // (The form is built anew with the picked value.)
        ASSERT_TRUE(waitFor([&] {
            FormTextField *now = field(page, QString::fromUtf8(label));
            return now && !now->text().isEmpty() && !page->rebuildPending();
        })) << label;
    }
    // F9 in the focused field (or on the page).
    static void pressF9(DetailPage *page)
    {
        Util::debounceReset();
        QWidget *target = QApplication::focusWidget();
        if (!target || !page->isAncestorOf(target))
            target = page;
        QTest::keyClick(target, Qt::Key_F9);
    }
    static bool adding(DetailPage *page) { return page->state()->editable && page->actionButton(QStringLiteral("save")); }
    static bool shownAsSaved(DetailPage *page)
    {
        return !page->state()->editable && !page->state()->isBusy() && !page->state()->id.isEmpty() && !page->rebuildPending();
    }
    // The next call of `method` is done by the server (when `stored`), then its connection drops
    // before the answer.
    void loseAnswer(const std::string &method, bool stored)
    {
        sandbox::Fault lost;
        lost.afterHandling = stored;
        lost.dropConnection = true;
        lost.times = 1;
        sandbox().setFault(Server::Client, method, lost);
    }
    // The server takes the next call of `method` at once but its answer does not come.
    void silentAfterStoring(const std::string &method)
    {
        sandbox::Fault silent;
        silent.afterHandling = true;
        silent.delayMs = 60000;
        silent.times = 1;
        sandbox().setFault(Server::Client, method, silent);
    }
    size_t stored(const std::string &entity) { return sandbox().rows(entity).size(); }
    json storedRow(const std::string &entity, const std::string &id)
    {
        for (const auto &row : sandbox().rows(entity))
            if (row.value("id", json()) == id)
                return row;
        return json();
    }
    size_t calls(const std::string &method) { return sandbox().requests(method).size(); }
    QStringList dialogTexts() const
    {
        QStringList out;
        for (const auto &c : dialogs.calls())
            out << c.text;
        return out;
    }
    std::string trail()
    {
        QStringList methods;
        for (const auto &r : sandbox().requests())
            methods << QString::fromStdString(r.method);
        return ("dialogs: " + dialogTexts().join(QLatin1Char('|')) + " toasts: " + overlay.toasts().join(QLatin1Char('|'))
                + " calls: " + methods.join(QLatin1Char(' ')))
            .toStdString();
    }
    // A new fee as the clerk fills it in: 湖滨银泰店's rent of `amount`.
    void openFilledFee(std::unique_ptr<DetailPage> &page, const char *amount)
    {
        page = show(new DetailPage(new ShopFeeDetailPageState()), "/shop_fee_detail");
        ASSERT_TRUE(waitFor([&] { return adding(page.get()); })) << trail();
        ASSERT_NO_FATAL_FAILURE(pick(page.get(), "店铺", R"({"id": "2", "name": "湖滨银泰店"})"));
        ASSERT_NO_FATAL_FAILURE(pick(page.get(), "费用项目", R"({"id": "2", "name": "房租"})"));
        ASSERT_NO_FATAL_FAILURE(type(page.get(), "金额", amount));
    }
    // A new customer as the clerk types it: 杭州新客, its 客户编号 HZXK filled from the name.
    void openNewCustomer(std::unique_ptr<DetailPage> &page)
    {
        page = show(new classic::CustomerDetailPage(), "/client_customer_detail", Row::parse(R"({"id": ""})"));
        ASSERT_TRUE(waitFor([&] { return adding(page.get()) && field(page.get(), QStringLiteral("客户名称")); })) << trail();
        ASSERT_NO_FATAL_FAILURE(type(page.get(), "客户名称", "杭州新客"));
    }
    // 保存 whose answer is lost; the dialog said that the record may have been saved.
    void saveLosingTheAnswer(DetailPage *page, const std::string &method, bool stored, const char *noun)
    {
        loseAnswer(method, stored);
        dialogs.clear();
        pressF9(page);
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QString::fromUtf8(noun) + QStringLiteral("可能已保存：")))
            << dialogs.calls()[0].text.toStdString();
        EXPECT_TRUE(page->state()->editable);
        EXPECT_TRUE(page->state()->id.isEmpty());
        sandbox().clearRequests();
        dialogs.clear();
    }
};

// ---- bills saved through their record pages

TEST_F(RecordSaveOutcomeTest, ABillWhoseAnswerWasLostIsFoundByTheNextSaveAndStoredOnce)
{
    struct Case {
        const char *name;
        std::function<DetailPage *()> create;
        const char *route;
        std::string entity;
        const char *codePrefix;
        // Pickers answered (label, row) and texts typed (label, text), in this order.
        std::vector<std::pair<const char *, const char *>> picks;
        std::vector<std::pair<const char *, const char *>> typed;
    };
    const std::vector<Case> cases = {
        {"店铺费用", [] { return new DetailPage(new ShopFeeDetailPageState()); }, "/shop_fee_detail", "shop_fee", "DF",
         {{"店铺", R"({"id": "2", "name": "湖滨银泰店"})"}, {"费用项目", R"({"id": "2", "name": "房租"})"}},
         {{"金额", "300"}}},
        {"收款", [] { return new DetailPage(new finance::ReceiptDetailPageState()); }, "/receipt_detail", "receipt", "SK",
         {{"客户", R"({"id": "1", "name": "杭州衣尚服饰店"})"}, {"付款方式", R"({"id": "1", "name": "现金"})"}},
         {{"业务日期", "2026-12-17"}, {"金额", "500"}}},
        {"采购订单", [] { return static_cast<DetailPage *>(createFappPurchaseDetailPage()); }, "/purchase_detail", "purchase", "CG",
         {{"供应商", R"({"id": "1", "name": "广州华纺制衣厂"})"}}, {{"名称", "秋款首单"}, {"业务日期", "2026-12-17"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().clearFaults();
        auto page = show(c.create(), c.route);
        ASSERT_TRUE(waitFor([&] { return adding(page.get()); })) << trail();
        for (const auto &[label, row] : c.picks)
            ASSERT_NO_FATAL_FAILURE(pick(page.get(), label, row));
        for (const auto &[label, text] : c.typed)
            ASSERT_NO_FATAL_FAILURE(type(page.get(), label, text));
        const size_t before = stored(c.entity);

        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get(), c.entity + ".add", true, "单据"));
        ASSERT_EQ(stored(c.entity), before + 1); // it did arrive
        const json arrived = sandbox().rows(c.entity).back();
        const std::string code = arrived.value("code", std::string());
        ASSERT_EQ(code.rfind(c.codePrefix, 0), 0u) << code;

        // F9 again: the server is asked first, the page becomes the bill that arrived, and
        // nothing is posted a second time.
        pressF9(page.get());
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
        EXPECT_EQ(calls(c.entity + ".add"), 0u);
        EXPECT_EQ(calls(c.entity + ".set"), 0u);
        EXPECT_GE(calls(c.entity + ".list"), 1u);
        EXPECT_EQ(stored(c.entity), before + 1);
        EXPECT_EQ(page->state()->id.toStdString(), arrived.value("id", std::string()));
        ASSERT_EQ(dialogs.calls().size(), 1u) << trail();
        EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("单据已经保存在服务器上：\n") + QString::fromStdString(code)))
            << trail();
        // The page shows the bill as the server holds it, its number included.
        FormTextField *number = field(page.get(), QStringLiteral("单据编号"));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text().toStdString(), code);
        EXPECT_FALSE(page->actionKeys().contains(QStringLiteral("save"))) << page->actionKeys().join(',').toStdString();
    }
}

TEST_F(RecordSaveOutcomeTest, AShopFeeWaitsWithItsTextAndWayOutAndEscStopsItThenF9FindsTheFee)
{
    auto page = show(new DetailPage(new ShopFeeDetailPageState()), "/shop_fee_detail");
    WidgetOverlay shown(page.get());
    const RecordingOverlay::ShowingOn showing(overlay, shown);
    ASSERT_TRUE(waitFor([&] { return adding(page.get()); })) << trail();
    ASSERT_NO_FATAL_FAILURE(pick(page.get(), "店铺", R"({"id": "2", "name": "湖滨银泰店"})"));
    ASSERT_NO_FATAL_FAILURE(pick(page.get(), "费用项目", R"({"id": "2", "name": "房租"})"));
    ASSERT_NO_FATAL_FAILURE(type(page.get(), "金额", "300"));
    silentAfterStoring("shop_fee.add");

    pressF9(page.get());
    // The post on its way, then the wait's words: on a busy computer the checks before it may have
    // lasted a write's delay, and the way out then stands from the checks on, under their words.
    ASSERT_TRUE(waitFor([&] { return calls("shop_fee.add") == 1u; })) << trail();
    ASSERT_TRUE(waitFor([&] {
        return shown.loadingCancelButton() != nullptr && shown.loadingText() == QStringLiteral("正在保存单据…\n服务器还没有回应，仍在等待");
    })) << overlay.loadingsText().toStdString() << " " << trail();
    // The checks' text came first, alone (as recorded: a look at the screen may come too late).
    EXPECT_TRUE(overlay.showedInOrder({{QStringLiteral("正在检查单据…"), QString()},
                                       {QStringLiteral("正在保存单据…\n服务器还没有回应，仍在等待"), QStringLiteral("停止等待")}}))
        << overlay.loadingsText().toStdString();
    // After the checks the wait went on as the save's own, in its words, before the server had been
    // silent: the post was said to be saving before it was said to be silent (with the way out
    // already, where the checks lasted a write's delay on a busy computer).
    EXPECT_TRUE(overlay.showedTextsInOrder({QStringLiteral("正在检查单据…"), QStringLiteral("正在保存单据…"),
                                            QStringLiteral("正在保存单据…\n服务器还没有回应，仍在等待")}))
        << overlay.loadingsText().toStdString();
    QAbstractButton *stop = shown.loadingCancelButton();
    EXPECT_EQ(stop->text(), "停止等待");
    EXPECT_TRUE(stop->isVisible());
    EXPECT_TRUE(shown.loadingWidget()->rect().contains(stop->geometry()));
    EXPECT_GE(stop->width(), stop->sizeHint().width());
    ASSERT_TRUE(waitFor([&] { return stored("shop_fee") == 3u; })); // the server holds it
    testsupport::saveScreenshot(page.get(), QStringLiteral("record_save_waiting"));

    // Esc stops the wait: the dialog says the fee may have been saved, and stays until read.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !shown.isLoadingVisible() && !dialogs.calls().empty(); })) << trail();
    ASSERT_EQ(dialogs.calls().size(), 1u) << trail();
    EXPECT_EQ(dialogs.calls()[0].kind, "text");
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存：保存请求已发给服务器，但没有收到它的回应。")))
        << trail();
    EXPECT_TRUE(dialogs.calls()[0].text.endsWith(QStringLiteral("原因：已停止等待服务器的回应"))) << trail();
    EXPECT_FALSE(overlay.toasts().join(QLatin1Char('|')).contains(QStringLiteral("timeout"))) << trail();
    EXPECT_TRUE(page->state()->editable);

    // F9: one fee on the server, the page is that fee.
    sandbox().clearRequests();
    dialogs.clear();
    pressF9(page.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_EQ(calls("shop_fee.add"), 0u);
    EXPECT_EQ(stored("shop_fee"), 3u);
    EXPECT_EQ(page->state()->id, "3");
    ASSERT_EQ(dialogs.calls().size(), 1u) << trail();
    EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("DF1003"))) << trail();
}

// ---- records found by their code

TEST_F(RecordSaveOutcomeTest, ANewCustomerSavedAgainstAPausedServerShowsTheWaitAtOnceAndIsStoredOnce)
{
    std::unique_ptr<DetailPage> page;
    ASSERT_NO_FATAL_FAILURE(openNewCustomer(page));
    const testsupport::WindowMask mask(overlay, page.get());
    ASSERT_EQ(field(page.get(), QStringLiteral("客户编号"))->text(), "HZXK");
    // The server is paused: it holds the check before the save (an option) until the test lets it
    // answer, and the answer to the save never comes although the customer is stored.
    sandbox::Fault paused;
    paused.hold = true;
    paused.times = 1;
    sandbox().setFault(Server::Client, "option_setting.get", paused);
    silentAfterStoring("customer.add");
    const size_t before = stored("customer");
    overlay.clear();

    pressF9(page.get());
    // At once: the wait with its text, while the checks still wait for their answer (the first
    // shown, as recorded: the silence may already have followed it on a busy computer). The
    // check's read is the one held: the opening's own option reads reached the server before.
    ASSERT_TRUE(waitFor([&] { return overlay.isLoadingVisible() && sandbox().held(Server::Client, "option_setting.get") == 1; }))
        << trail();
    ASSERT_FALSE(overlay.calls().empty());
    EXPECT_EQ(overlay.calls().front().kind, "showLoading");
    EXPECT_EQ(overlay.calls().front().text, "正在检查数据…");
    EXPECT_EQ(calls("customer.add"), 0u);
    sandbox().release(Server::Client, "option_setting.get");
    ASSERT_TRUE(waitFor([&] { return stored("customer") == before + 1; })) << trail();
    ASSERT_TRUE(waitFor([&] { return overlay.loadingCancelText() == "停止等待"; })) << trail();
    ASSERT_NO_FATAL_FAILURE(mask.pressEsc());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    ASSERT_EQ(dialogs.calls().size(), 1u) << trail();
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith(
        QStringLiteral("数据可能已保存：保存请求已发给服务器，但没有收到它的回应。\n再次保存时会先向服务器查询这条数据")))
        << trail();
    EXPECT_TRUE(overlay.toasts().isEmpty()) << trail();
    sandbox().clearFaults();

    // F9 again: the customer of that code is found (not the one whose code merely begins the
    // same), and the page is that customer.
    sandbox().clearRequests();
    dialogs.clear();
    pressF9(page.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_EQ(calls("customer.add"), 0u);
    EXPECT_EQ(stored("customer"), before + 1);
    const json arrived = sandbox().rows("customer").back();
    EXPECT_EQ(arrived.value("code", std::string()), "HZXK");
    EXPECT_EQ(page->state()->id.toStdString(), arrived.value("id", std::string()));
    EXPECT_EQ(page->state()->pageTitle(), "客户详情");
    ASSERT_EQ(dialogs.calls().size(), 1u) << trail();
    EXPECT_EQ(dialogs.calls()[0].text,
              QStringLiteral("上次保存时服务器没有回应，但数据已经保存在服务器上：\n编码 HZXK，名称 杭州新客\n"
                             "本页改为显示这条已保存的数据，没有再保存一次。"));
}

TEST_F(RecordSaveOutcomeTest, AfterALostAnswerTheNextSavePostsOnlyWhatTheServerDoesNotHold)
{
    struct Case {
        const char *name;
        bool stored;          // the server stored the customer before the answer was lost
        const char *mobile;   // typed after the lost answer (none: nothing)
        std::optional<bool> carry; // the answer to the question whether to save it onto the one found
        size_t adds;          // posted by the second save
        size_t sets;
        bool saved;           // the page shows the saved customer afterwards (else it keeps its content)
    };
    const Case cases[] = {
        {"stored, nothing typed since: taken without a question", true, nullptr, std::nullopt, 0, 0, true},
        {"stored, a mobile number typed since, 保存到这条数据", true, "13900000009", true, 0, 1, true},
        {"stored, a mobile number typed since, Enter: both kept", true, "13900000009", false, 0, 0, false},
        {"not stored: posted once the server's receive time-out has passed", false, nullptr, std::nullopt, 1, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setRows("customer", json::parse(kCustomers));
        // The server's receive time-out, after which a record not found did not arrive: short here.
        HttpTimeouts t = HttpUtil::timeouts();
        t.receiveMs = 1500;
        HttpUtil::setTimeouts(t);
        std::unique_ptr<DetailPage> page;
        ASSERT_NO_FATAL_FAILURE(openNewCustomer(page));
        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get(), "customer.add", c.stored, "数据"));
        ASSERT_EQ(stored("customer"), c.stored ? 2u : 1u);
        if (c.mobile) {
            ASSERT_NO_FATAL_FAILURE(type(page.get(), "手机号码", c.mobile));
        }
        if (c.carry)
            dialogs.script(*c.carry ? DialogAnswer::okay() : DialogAnswer::cancel());

        pressF9(page.get());
        if (c.saved) {
            ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
        } else {
            ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        }
        EXPECT_EQ(calls("customer.add"), c.adds);
        EXPECT_EQ(calls("customer.set"), c.sets);
        ASSERT_EQ(stored("customer"), 2u); // exactly one customer came of the lost save
        const json arrived = sandbox().rows("customer").back();
        if (c.carry) {
            // Asked, with Enter keeping both: the customer found untouched, the page's content.
            ASSERT_FALSE(dialogs.calls().empty());
            const auto &asked = dialogs.calls()[0];
            EXPECT_TRUE(asked.text.contains(QStringLiteral("要把本页现在的内容保存到这条数据上吗？"))) << trail();
            EXPECT_EQ(asked.okText, "保存到这条数据");
            EXPECT_EQ(asked.cancelText, "留在本页");
            EXPECT_TRUE(asked.cancelIsDefault);
        }
        if (c.saved) {
            EXPECT_EQ(page->state()->id.toStdString(), arrived.value("id", std::string()));
            EXPECT_EQ(arrived.value("mobile", std::string()), c.mobile ? c.mobile : "");
        } else {
            EXPECT_TRUE(page->state()->editable);
            EXPECT_TRUE(page->state()->id.isEmpty());
            EXPECT_EQ(arrived.value("mobile", std::string()), "");
            EXPECT_EQ(field(page.get(), QStringLiteral("手机号码"))->text().toStdString(), c.mobile);
            // The page names the customer on the server, beside which its content is unsaved.
            ASSERT_TRUE(waitFor([&] { return !page->rebuildPending(); }));
            auto *note = page->findChild<QLabel *>(QStringLiteral("keptBesideNote"));
            ASSERT_NE(note, nullptr);
            EXPECT_TRUE(note->isVisible());
            EXPECT_TRUE(note->text().startsWith(QStringLiteral("服务器上已有 编码 HZXK，名称 杭州新客"))) << note->text().toStdString();
        }
        if (c.sets) {
            EXPECT_EQ(sandbox().requests("customer.set")[0].jsonBody().value("id", std::string()), arrived.value("id", std::string()));
        }
        HttpUtil::resetTimeouts();
    }
}

// After 留在本页 over the customer a lost add made, the page remembers it: the next 保存 offers to
// save onto it again (the act, beside 取消, which Enter takes). While the page's 客户编号 is the
// stored customer's, which the server would refuse a second time, it offers no 另存为新数据 and says
// that the code must change first; once the code was changed, 另存为新数据 stands apart from them,
// its sentence beginning with its name. Saved onto it, the server holds that one customer with the
// page's content, and no second of its code.
TEST_F(RecordSaveOutcomeTest, AfterStayingBesideAFoundCustomerTheNextSaveOffersToSaveOntoIt)
{
    struct Case {
        const char *name;
        const char *code; // typed into 客户编号 before the 保存; none: the page keeps HZXK
        DialogAnswer answer;
        size_t adds;
        size_t sets;
        std::optional<size_t> customers; // of the code HZXK on the server afterwards
    };
    const Case cases[] = {
        {"保存到这条数据", nullptr, DialogAnswer::okay(), 0, 1, 1},
        {"Enter: 取消", nullptr, DialogAnswer::cancel(), 0, 0, 1},
        {"另存为新数据, once the page's code differs", "HZXK02", DialogAnswer::pressExtra(), 1, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setRows("customer", json::parse(kCustomers));
        std::unique_ptr<DetailPage> page;
        ASSERT_NO_FATAL_FAILURE(openNewCustomer(page));
        ASSERT_EQ(field(page.get(), QStringLiteral("客户编号"))->text(), "HZXK");
        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get(), "customer.add", true, "数据"));
        const json arrived = sandbox().rows("customer").back();
        ASSERT_EQ(arrived.value("code", std::string()), "HZXK");
        ASSERT_NO_FATAL_FAILURE(type(page.get(), "手机号码", "13900000009"));
        dialogs.script(DialogAnswer::cancel()); // Enter on the question over the one found: 留在本页
        pressF9(page.get());
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy() && !page->rebuildPending(); })) << trail();
        ASSERT_EQ(dialogs.calls()[0].cancelText, "留在本页");
        ASSERT_TRUE(page->state()->id.isEmpty());

        if (c.code) {
            ASSERT_NO_FATAL_FAILURE(type(page.get(), "客户编号", c.code));
        }
        sandbox().clearRequests();
        dialogs.clear();
        dialogs.script(c.answer);
        pressF9(page.get());
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        const auto &asked = dialogs.calls()[0];
        EXPECT_TRUE(asked.text.startsWith(QStringLiteral("服务器上已有 编码 HZXK，名称 杭州新客（上次保存的这条数据），本页的内容没有保存到它上面。")))
            << trail();
        EXPECT_EQ(asked.okText, "保存到这条数据");
        EXPECT_EQ(asked.cancelText, "取消");
        EXPECT_TRUE(asked.cancelIsDefault);
        const QString onto = QStringLiteral("。\n选“保存到这条数据”，本页现在的内容保存到它上面，服务器上仍只有这一条数据。\n");
        if (c.code) {
            EXPECT_EQ(asked.extraText, "另存为新数据");
            EXPECT_TRUE(asked.text.endsWith(onto + QStringLiteral("选“另存为新数据”，本页的内容另存为一条新数据，服务器上会有两条数据。")))
                << asked.text.toStdString();
        } else {
            // The server keeps one customer of a code: a second of HZXK is not offered.
            EXPECT_EQ(asked.extraText, "");
            EXPECT_TRUE(asked.text.endsWith(onto + QStringLiteral("本页的编码 HZXK 就是服务器上这条数据的编码，服务器不接受编码相同的两条数据："
                                                                  "要另存为新数据，请先改本页的编码。")))
                << asked.text.toStdString();
        }
        if (c.sets) {
            ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
        } else if (c.adds) {
            ASSERT_TRUE(waitFor([&] { return calls("customer.add") == c.adds && !page->state()->isBusy(); })) << trail();
        }
        EXPECT_EQ(calls("customer.add"), c.adds) << trail();
        EXPECT_EQ(calls("customer.set"), c.sets) << trail();
        size_t ofTheCode = 0;
        for (const auto &row : sandbox().rows("customer"))
            ofTheCode += row.value("code", std::string()) == "HZXK" ? 1 : 0;
        if (c.customers) {
            EXPECT_EQ(ofTheCode, *c.customers);
        }
        if (c.code && c.adds) {
            size_t ofTheNewCode = 0;
            for (const auto &row : sandbox().rows("customer"))
                ofTheNewCode += row.value("code", std::string()) == c.code ? 1 : 0;
            EXPECT_EQ(ofTheNewCode, 1u) << "the second customer is not stored under the code typed";
        }
        const json stored = storedRow("customer", arrived.value("id", std::string()));
        if (c.sets) {
            EXPECT_EQ(sandbox().requests("customer.set")[0].jsonBody().value("id", std::string()), arrived.value("id", std::string()));
            EXPECT_EQ(stored.value("mobile", std::string()), "13900000009");
            EXPECT_EQ(page->state()->id.toStdString(), arrived.value("id", std::string()));
        } else {
            EXPECT_EQ(stored.value("mobile", std::string()), "");
        }
        if (!c.sets && !c.adds) {
            // Nothing posted: the page still names the customer on the server, its content unsaved.
            EXPECT_TRUE(page->state()->id.isEmpty());
            EXPECT_FALSE(page->state()->keptBesideText().isEmpty());
        }
    }
}

// A look for a lost add that finds nothing once the server can no longer store it (it restarted
// without it): 取消 says so, not only that the data is not saved, with Enter on 留在本页; the
// next 保存 stores the customer once, without asking.
TEST_F(RecordSaveOutcomeTest, ALeaveWhoseLookFindsNothingSaysTheServerDoesNotHoldItAndTheNextSaveStoresItOnce)
{
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 1500;
    HttpUtil::setTimeouts(t);
    std::unique_ptr<DetailPage> page;
    ASSERT_NO_FATAL_FAILURE(openNewCustomer(page));
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get(), "customer.add", false, "数据"));
    const size_t before = stored("customer");
    nav.clear();
    dialogs.script(DialogAnswer::cancel()); // Enter
    QTest::mouseClick(page->actionButton(QStringLiteral("cancel")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    ASSERT_EQ(dialogs.calls().size(), 1u) << trail();
    const auto &asked = dialogs.calls()[0];
    EXPECT_EQ(asked.text, QStringLiteral("上次保存的这条数据，服务器上没有：已向服务器查询过，它不会再到达了。\n"
                                         "本页的内容还没有保存。留在本页再保存，会保存一次；离开后本页的内容不再保留。"));
    EXPECT_EQ(asked.okText, "离开本页");
    EXPECT_EQ(asked.cancelText, "留在本页");
    EXPECT_TRUE(asked.cancelIsDefault);
    EXPECT_TRUE(nav.calls().empty()) << "the page went";
    EXPECT_GE(calls("customer.list"), 1u) << "nothing was looked for";

    sandbox().clearRequests();
    dialogs.clear();
    pressF9(page.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_TRUE(dialogs.calls().empty()) << trail();
    EXPECT_EQ(calls("customer.add"), 1u);
    EXPECT_EQ(stored("customer"), before + 1);
    HttpUtil::resetTimeouts();
}

// 放弃本页的内容 after a lost add, for a user who may not change customers: the page shows the
// customer as the server holds it when the user chose, read again (a colleague's mobile number
// of while the question was open), not the number typed since, which the question said would go.
TEST_F(RecordSaveOutcomeTest, ShowingTheCustomerALostSaveMadeShowsItAsTheServerHoldsItReadAgain)
{
    sandbox().setPerm("app_customer", json::parse(R"({"add": true, "del": true})"));
    std::unique_ptr<DetailPage> page;
    ASSERT_NO_FATAL_FAILURE(openNewCustomer(page));
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get(), "customer.add", true, "数据"));
    ASSERT_EQ(stored("customer"), 2u);
    const std::string arrived = sandbox().rows("customer").back().value("id", std::string());
    ASSERT_NO_FATAL_FAILURE(type(page.get(), "手机号码", "13900000009"));
    QString typedWhileAsked;
    dialogs.onOpen = [&](const RecordingDialogs::Call &call) {
        if (call.okText != QStringLiteral("显示这条数据"))
            return;
        if (FormTextField *mobile = field(page.get(), QStringLiteral("手机号码")))
            typedWhileAsked = mobile->text();
        json rows = sandbox().rows("customer");
        for (auto &row : rows)
            if (row.value("id", json()) == arrived)
                row["mobile"] = "13700000007";
        sandbox().setRows("customer", rows);
    };
    dialogs.script(DialogAnswer::pressExtra());
    pressF9(page.get());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && shownAsSaved(page.get()); })) << trail();
    dialogs.onOpen = nullptr;
    const auto &asked = dialogs.calls()[0];
    EXPECT_EQ(asked.okText, "显示这条数据") << trail();
    EXPECT_EQ(asked.extraText, "放弃本页的内容") << trail();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("没有修改这条数据的权限"))) << trail();
    EXPECT_EQ(typedWhileAsked, "13900000009");
    EXPECT_EQ(page->state()->id.toStdString(), arrived);
    ASSERT_TRUE(waitFor([&] {
        FormTextField *mobile = field(page.get(), QStringLiteral("手机号码"));
        return mobile && mobile->text() == QStringLiteral("13700000007");
    })) << trail();
    EXPECT_EQ(field(page.get(), QStringLiteral("客户名称"))->text(), "杭州新客");
    EXPECT_EQ(calls("customer.add"), 0u);
    EXPECT_EQ(calls("customer.set"), 0u);
    EXPECT_EQ(stored("customer"), 2u);
}

// A customer sent by its name alone (the account set makes the codes) whose add never arrived: a
// colleague's older customer of the same name is what the server held before the post, and is
// never taken for it nor written onto; the new one is posted once the server's time is past.
TEST_F(RecordSaveOutcomeTest, ARecordSentByItsNameAloneNeverTakesOneThatHeldTheNameBefore)
{
    sandbox().setOption("customer_auto_create_code", "true");
    const json colleagues = json::parse(R"([{"id": "5", "code": "ZS01", "name": "张三", "abbrev": "张三", "mobile": "13800000001", "state": 1}])");
    sandbox().setRows("customer", colleagues);
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 1500;
    HttpUtil::setTimeouts(t);
    auto page = show(new classic::CustomerDetailPage(), "/client_customer_detail", Row::parse(R"({"id": ""})"));
    ASSERT_TRUE(waitFor([&] { return adding(page.get()) && field(page.get(), QStringLiteral("客户名称")); })) << trail();
    ASSERT_NO_FATAL_FAILURE(type(page.get(), "客户名称", "张三"));
    ASSERT_EQ(field(page.get(), QStringLiteral("客户编号"))->text(), "");
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get(), "customer.add", false, "数据"));
    ASSERT_EQ(stored("customer"), 1u);

    pressF9(page.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_EQ(calls("customer.add"), 1u);
    EXPECT_EQ(calls("customer.set"), 0u);
    ASSERT_EQ(stored("customer"), 2u);
    EXPECT_EQ(storedRow("customer", "5"), colleagues[0]);
    EXPECT_NE(page->state()->id, "5");
    EXPECT_EQ(storedRow("customer", page->state()->id.toStdString()).value("name", std::string()), "张三");
}

// A server that keeps money as text with its two decimals ("88.00" for the "88" sent): the look
// compares the two as numbers, finds the fee and posts nothing again.
TEST_F(RecordSaveOutcomeTest, AFeeTheServerKeepsAsMoneyTextIsFoundByItsValue)
{
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 1500;
    HttpUtil::setTimeouts(t);
    auto page = show(new DetailPage(new ShopFeeDetailPageState()), "/shop_fee_detail");
    ASSERT_TRUE(waitFor([&] { return adding(page.get()); })) << trail();
    ASSERT_NO_FATAL_FAILURE(pick(page.get(), "店铺", R"({"id": "2", "name": "湖滨银泰店"})"));
    ASSERT_NO_FATAL_FAILURE(pick(page.get(), "费用项目", R"({"id": "2", "name": "房租"})"));
    ASSERT_NO_FATAL_FAILURE(type(page.get(), "金额", "88"));
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get(), "shop_fee.add", true, "单据"));
    ASSERT_EQ(stored("shop_fee"), 3u);
    json rows = sandbox().rows("shop_fee");
    rows.back()["amount"] = "88.00";
    sandbox().setRows("shop_fee", rows);

    pressF9(page.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_EQ(calls("shop_fee.add"), 0u);
    EXPECT_EQ(stored("shop_fee"), 3u);
    EXPECT_EQ(page->state()->id, "3");
}

// A check of the save that reads the server (customer_must_region) and whose wait the user
// stopped: its late answer asks and tells nothing.
TEST_F(RecordSaveOutcomeTest, ACheckWhoseWaitWasStoppedTellsNothingWhenItsAnswerComesLate)
{
    sandbox().setOption("customer_must_region", "true");
    std::unique_ptr<DetailPage> page;
    ASSERT_NO_FATAL_FAILURE(openNewCustomer(page));
    const testsupport::WindowMask mask(overlay, page.get());
    sandbox::Fault paused;
    paused.hold = true;
    paused.times = 1;
    sandbox().setFault(Server::Client, "option_setting.get", paused);
    overlay.clear();
    pressF9(page.get());
    ASSERT_TRUE(waitFor([&] { return overlay.loadingCancelText() == "停止等待"; })) << trail();
    ASSERT_TRUE(waitForOptionRead("customer_must_region")) << trail();
    ASSERT_NO_FATAL_FAILURE(mask.clickStop());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    EXPECT_EQ(dialogs.calls()[0].text, "数据未保存：已停止等待保存前的检查。");
    // The server answers now: the check's read comes back to the program, which says nothing.
    const size_t mark = callsEnded();
    sandbox().release(Server::Client, "option_setting.get");
    ASSERT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark)) << trail();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(overlay.toasts().contains(QStringLiteral("区域不能为空"))) << trail();
    EXPECT_EQ(dialogs.calls().size(), 1u) << trail();
    EXPECT_EQ(calls("customer.add"), 0u);
}

// ---- what the sign-in page names

// A record page names itself unsaved once what it holds differs from what editing began with, as
// the bill editors do: not while it merely is in edit mode.
TEST_F(RecordSaveOutcomeTest, ARecordPageNamesItselfUnsavedOnlyOnceItsEditsDiffer)
{
    auto page = show(new DetailPage(new ShopFeeDetailPageState()), "/shop_fee_detail", Row::parse(R"({"id": "2"})"));
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()) && page->actionButton(QStringLiteral("edit")); })) << trail();
    EXPECT_TRUE(page->unsavedWork().isEmpty());
    QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && field(page.get(), QStringLiteral("金额")) && !page->rebuildPending(); }));
    EXPECT_TRUE(page->unsavedWork().isEmpty()) << page->unsavedWork().toStdString();
    ASSERT_NO_FATAL_FAILURE(type(page.get(), "金额", "99"));
    EXPECT_TRUE(page->unsavedWork().endsWith(QStringLiteral("：修改没有保存"))) << page->unsavedWork().toStdString();

    // A new one counts from what its set-up filled in.
    auto fresh = show(new DetailPage(new ShopFeeDetailPageState()), "/shop_fee_detail");
    ASSERT_TRUE(waitFor([&] { return adding(fresh.get()) && !fresh->rebuildPending(); })) << trail();
    EXPECT_TRUE(fresh->unsavedWork().isEmpty()) << fresh->unsavedWork().toStdString();
    ASSERT_NO_FATAL_FAILURE(type(fresh.get(), "金额", "300"));
    // Named by what it can be found by: no number yet, no shop picked, the amount typed.
    EXPECT_EQ(fresh->unsavedWork().toStdString(), "店铺费用（新单据，金额 300.00）：修改没有保存");
}

// ---- deletes

TEST_F(RecordSaveOutcomeTest, ADeleteWhoseAnswerWasLostReadsTheFeeBackAndShowsWhatTheServerHolds)
{
    // How the server answers the read that follows the lost delete.
    enum class Read { AsStored, Lost, Refused, EmptyAnswer };
    struct Case {
        const char *name;
        bool deleted;       // the server deleted the fee before the answer was lost
        Read read;
        bool closed;        // the page closed as after a delete
        bool stillStored;
        const char *said;   // the dialog begins so
        const char *cause;  // and holds this ("": nothing asked of it); a refused read's refusal
        bool offersRecord;  // 编辑 and 删除 still offered
        size_t reads;       // of the fee after the lost delete
    };
    const Case cases[] = {
        // The server answers a read of what it no longer holds with a refusal that says so: gone.
        {"the server deleted it", true, Read::AsStored, true, false, "删除时服务器没有回应。这张单据（DF1002）已经不在服务器上，删除已完成。", "", false, 1},
        {"the server answers that it holds none", true, Read::EmptyAnswer, true, false,
         "删除时服务器没有回应。这张单据（DF1002）已经不在服务器上，删除已完成。", "", false, 1},
        // Still there while the delete may still reach it: read again once that time is past.
        {"the server did not get it", false, Read::AsStored, false, true, "删除时服务器没有回应。服务器上这张单据（DF1002）现在还在，没有删除", "", true, 2},
        {"deleted, and the read back is lost too", true, Read::Lost, false, false, "单据（DF1002）可能已删除：删除请求已发给服务器", "", false, 1},
        {"not deleted, and the server is busy for the read", false, Read::Refused, false, true, "单据（DF1002）可能已删除：删除请求已发给服务器",
         "系统繁忙", false, 1},
        // A refusal that names something else missing says nothing of the fee: it is still there.
        {"not deleted, and the read is refused: 用户不存在", false, Read::Refused, false, true, "单据（DF1002）可能已删除：删除请求已发给服务器",
         "用户不存在", false, 1},
        {"not deleted, and the read is refused: 单据类型不存在", false, Read::Refused, false, true,
         "单据（DF1002）可能已删除：删除请求已发给服务器", "单据类型不存在", false, 1},
    };
    // The time a delete whose connection dropped may still reach the server: short here.
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 1500;
    HttpUtil::setTimeouts(t);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sandbox().loadEntity("shop_fee", json::parse(kFees)));
        sandbox().clearFaults();
        auto page = show(new DetailPage(new ShopFeeDetailPageState()), "/shop_fee_detail", Row::parse(R"({"id": "2"})"));
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()) && page->actionButton(QStringLiteral("delete")); })) << trail();
        loseAnswer("shop_fee.del", c.deleted);
        if (c.read == Read::Lost)
            loseAnswer("shop_fee.get", false);
        if (c.read == Read::Refused || c.read == Read::EmptyAnswer) {
            sandbox::Fault answer;
            answer.errcode = c.read == Read::Refused ? 1 : 0;
            if (c.read == Read::Refused)
                answer.errmsg = c.cause;
            else
                answer.data = json();
            answer.times = 1;
            sandbox().setFault(Server::Client, "shop_fee.get", answer);
        }
        nav.clear();
        dialogs.clear();
        dialogs.script(DialogAnswer::okay()); // 确定 on the delete question
        sandbox().clearRequests();
        QTest::mouseClick(page->actionButton(QStringLiteral("delete")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return dialogs.calls().size() >= 2u && !page->state()->isBusy() && !page->rebuildPending(); }))
            << trail();
        EXPECT_EQ(dialogs.calls()[0].kind, "confirm");
        EXPECT_EQ(dialogs.calls()[1].kind, "text");
        EXPECT_TRUE(dialogs.calls()[1].text.startsWith(QString::fromUtf8(c.said))) << trail();
        EXPECT_TRUE(dialogs.calls()[1].text.contains(QString::fromUtf8(c.cause))) << trail();
        EXPECT_FALSE(dialogs.calls()[1].text.contains(QStringLiteral("删除已完成")) && !c.closed) << trail();
        EXPECT_EQ(calls("shop_fee.del"), 1u);
        EXPECT_EQ(calls("shop_fee.get"), c.reads);
        EXPECT_EQ(storedRow("shop_fee", "2").is_null(), !c.stillStored);
        const bool popped = !nav.calls().empty() && nav.calls().back().kind == QLatin1String("pop");
        EXPECT_EQ(popped, c.closed);
        if (c.closed)
            continue;
        const QStringList keys = page->actionKeys();
        EXPECT_EQ(keys.contains(QStringLiteral("edit")), c.offersRecord) << keys.join(',').toStdString();
        EXPECT_EQ(keys.contains(QStringLiteral("delete")), c.offersRecord) << keys.join(',').toStdString();
        EXPECT_EQ(page->loadFailureView() != nullptr, !c.offersRecord);
        if (!c.offersRecord) {
            // F5 reads it again and the page shows what the server says now.
            sandbox().clearRequests();
            page->setFocus();
            QTest::keyClick(page.get(), Qt::Key_F5);
            if (c.stillStored) {
                ASSERT_TRUE(waitFor([&] { return calls("shop_fee.get") == 1u && shownAsSaved(page.get())
                                                  && page->actionKeys().contains(QStringLiteral("delete")); }))
                    << trail();
            } else {
                ASSERT_TRUE(waitFor([&] { return calls("shop_fee.get") == 1u && !page->rebuildPending() && page->loadFailureView()
                                                  && page->state()->loadFailure() == QStringLiteral("数据不存在或已被删除"); }))
                    << trail() << page->state()->loadFailure().toStdString();
                EXPECT_FALSE(page->actionKeys().contains(QStringLiteral("delete")));
            }
        }
    }
}

// The connection of a delete drops before the server has done it, and the server does it a moment
// later: the read that still finds the fee proves nothing until the delete can no longer arrive.
// The page says what it waits for (with 停止等待), reads again once that time is past, and says
// what the server did; without a countdown it would say "没有删除" and the server then delete it.
TEST_F(RecordSaveOutcomeTest, ADeleteTheServerDoesAfterItsConnectionDroppedIsWaitedForBeforeItIsSaidNotDone)
{
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 4000;
    HttpUtil::setTimeouts(t);
    auto page = show(new DetailPage(new ShopFeeDetailPageState()), "/shop_fee_detail", Row::parse(R"({"id": "2"})"));
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()) && page->actionButton(QStringLiteral("delete")); })) << trail();
    sandbox::Fault late;
    late.workAfterDrop = true;
    late.hold = true;
    late.times = 1;
    sandbox().setFault(Server::Client, "shop_fee.del", late);
    nav.clear();
    dialogs.clear();
    dialogs.script(DialogAnswer::okay()); // 确定 on the delete question
    sandbox().clearRequests();
    QTest::mouseClick(page->actionButton(QStringLiteral("delete")), Qt::LeftButton);
    // Read once, still there: the page counts down instead of saying anything of it.
    ASSERT_TRUE(waitFor([&] { return overlay.loadingText().contains(QStringLiteral("秒后再向服务器确认一次")); })) << trail();
    EXPECT_TRUE(overlay.loadingText().startsWith(QStringLiteral("服务器上这张单据（DF1002）现在还在，但删除请求可能仍在处理。")))
        << overlay.loadingText().toStdString();
    EXPECT_EQ(overlay.loadingCancelText(), "停止等待");
    EXPECT_EQ(calls("shop_fee.get"), 1u);
    EXPECT_EQ(dialogs.calls().size(), 1u) << trail(); // the question alone
    EXPECT_FALSE(storedRow("shop_fee", "2").is_null());

    // The server gets to it; the read after the countdown finds it gone.
    sandbox().release(Server::Client, "shop_fee.del");
    ASSERT_TRUE(waitFor([&] { return dialogs.calls().size() >= 2u && !page->state()->isBusy(); })) << trail();
    EXPECT_EQ(dialogs.calls()[1].text, "删除时服务器没有回应。这张单据（DF1002）已经不在服务器上，删除已完成。") << trail();
    EXPECT_TRUE(storedRow("shop_fee", "2").is_null());
    EXPECT_EQ(calls("shop_fee.get"), 2u);
    EXPECT_EQ(calls("shop_fee.del"), 1u);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty() && nav.calls().back().kind == QLatin1String("pop"); })) << trail();
}

// The server is paused while it holds the delete, and the user stops waiting: what the server
// shows then proves nothing, as the delete may still reach it. The page says that the outcome is
// unknown, reads nothing while the delete is on its way, and once it ended shows what became of it.
// A delete done closes the page, and its word comes over the page left for: it names the fee.
TEST_F(RecordSaveOutcomeTest, ADeleteWhoseWaitWasStoppedIsSettledOnceItsRequestEnded)
{
    struct Case {
        const char *name;
        const char *refusal; // the server refuses the delete once resumed ("": it deletes the fee)
        const char *said;    // what the page says once the delete ended
        bool closed;
        bool answerLost = false; // the server deletes it once resumed, and its answer is lost
    };
    const Case cases[] = {
        {"the server deletes it once resumed", "", "服务器已回应：这张单据（DF1002）已删除。", true},
        {"the server refuses it once resumed", "单据已审核，不能删除", "服务器没有删除：单据已审核，不能删除。服务器上这张单据（DF1002）现在还在，没有删除", false},
        {"the server deletes it once resumed, and its answer is lost", "",
         "删除时服务器没有回应。这张单据（DF1002）已经不在服务器上，删除已完成。", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sandbox().loadEntity("shop_fee", json::parse(kFees)));
        sandbox().clearFaults();
        auto page = show(new DetailPage(new ShopFeeDetailPageState()), "/shop_fee_detail", Row::parse(R"({"id": "2"})"));
        WidgetOverlay shown(page.get());
        const RecordingOverlay::ShowingOn showing(overlay, shown);
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()) && page->actionButton(QStringLiteral("delete")); })) << trail();
        sandbox::Fault paused;
        paused.hold = true;
        paused.times = 1;
        if (*c.refusal) {
            paused.errcode = 1;
            paused.errmsg = c.refusal;
        }
        paused.afterHandling = c.answerLost;
        paused.dropConnection = c.answerLost;
        sandbox().setFault(Server::Client, "shop_fee.del", paused);
        nav.clear();
        dialogs.clear();
        dialogs.script(DialogAnswer::okay()); // 确定 on the delete question
        sandbox().clearRequests();
        QTest::mouseClick(page->actionButton(QStringLiteral("delete")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return shown.loadingCancelButton() != nullptr; })) << trail();
        EXPECT_EQ(shown.loadingText(), "正在删除单据…\n服务器还没有回应，仍在等待");
        QTest::mouseClick(shown.loadingCancelButton(), Qt::LeftButton);

        // Unknown, said in place; nothing of the fee is offered, and nothing is read yet.
        ASSERT_TRUE(waitFor([&] { return !shown.isLoadingVisible() && !page->rebuildPending() && page->loadFailureView(); }))
            << trail();
        EXPECT_TRUE(page->state()->loadFailure().startsWith(QStringLiteral("单据（DF1002）可能已删除：已停止等待，但删除请求已发给服务器，还没有收到它的回应。")))
            << page->state()->loadFailure().toStdString();
        EXPECT_FALSE(page->actionKeys().contains(QStringLiteral("delete")));
        EXPECT_FALSE(page->actionKeys().contains(QStringLiteral("edit")));
        EXPECT_EQ(dialogs.calls().size(), 1u) << trail(); // the question alone
        EXPECT_EQ(calls("shop_fee.get"), 0u) << trail();
        EXPECT_TRUE(nav.calls().empty() || nav.calls().back().kind != QLatin1String("pop"));
        EXPECT_FALSE(storedRow("shop_fee", "2").is_null()); // the server has not acted yet
        // F5 meanwhile reads nothing either, and says why: the delete on its way has no answer yet.
        overlay.clear();
        page->setFocus();
        QTest::keyClick(page.get(), Qt::Key_F5);
        ASSERT_TRUE(waitFor([&] {
            return overlay.toasts().contains(QStringLiteral("上一次删除单据（DF1002）还没有收到回应，可能已完成。\n收到回应之前不能重新读取。"));
        })) << trail();
        EXPECT_EQ(calls("shop_fee.get"), 0u) << trail();

        // The server goes on: the page learns what became of the fee.
        sandbox().release(Server::Client, "shop_fee.del");
        ASSERT_TRUE(waitFor([&] { return dialogs.calls().size() >= 2u && !page->state()->isBusy() && !page->rebuildPending(); }))
            << trail();
        EXPECT_TRUE(dialogs.calls()[1].text.startsWith(QString::fromUtf8(c.said))) << trail();
        EXPECT_EQ(calls("shop_fee.del"), 1u);
        EXPECT_EQ(storedRow("shop_fee", "2").is_null(), c.closed);
        const bool popped = !nav.calls().empty() && nav.calls().back().kind == QLatin1String("pop");
        EXPECT_EQ(popped, c.closed);
        // A lost answer is settled by one read of what the server holds.
        if (c.answerLost) {
            EXPECT_EQ(calls("shop_fee.get"), 1u);
        }
        if (!c.closed) {
            // The fee as the server holds it, offered again.
            EXPECT_EQ(calls("shop_fee.get"), 1u);
            EXPECT_TRUE(page->actionKeys().contains(QStringLiteral("delete"))) << page->actionKeys().join(',').toStdString();
            EXPECT_EQ(page->loadFailureView(), nullptr);
        }
    }
}

// What a lost save sent and what the server holds of the one that arrived are compared by what
// they name, as the next 保存 looks: a figure by its value whatever its text (店铺费用's 金额 "88"
// sent, "88.00" kept), a date by its day, a text trimmed, null and "" alike; a code of digits as
// the text it is (a company's 邮政编码 "010020" is no "10020": that company is offered to choose,
// not taken for this save). The server's copy is changed to what it holds before the look.
TEST_F(RecordSaveOutcomeTest, ALookComparesWhatArrivedWithWhatWasSentByWhatEachFieldHolds)
{
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 1500;
    HttpUtil::setTimeouts(t);
    sandbox().setConfig("company_detail_ui_v2.get", json::parse(R"({"formFieldsGrouped": true,
        "fromGroupFieldsList": [["code", "name"], ["zip_code", "rate"]],
        "fieldsConfig": {
            "code": {"labelText": "编号", "readOnlyBySet": true},
            "name": {"labelText": "公司名称"},
            "zip_code": {"labelText": "邮政编码", "keyboardType": "number"},
            "rate": {"labelText": "费率", "keyboardType": "number", "inputFormatters": [{"type": "NumberInputLimit", "digit": 2}]}},
        "saveFieldMaps": [{"field": "code", "type": 1}, {"field": "name", "type": 1}, {"field": "zip_code", "type": 1},
                          {"field": "rate", "type": 1}, {"field": "state", "type": 1}]})"));
    sandbox().setPerm("app_company", json::parse(R"({"isadmin": true})"));
    struct Case {
        const char *name;
        bool fee;          // 店铺费用 (a bill, looked for among the day's), else a company (by its code)
        const char *field; // the field the server holds otherwise than it was sent
        json held;         // what it holds there (a text "<today>" is today's date)
        bool taken;        // the page becomes it; else it is not this save's
    };
    const Case cases[] = {
        {"金额 kept as money text", true, "amount", "88.00", true},
        {"金额 kept as a number", true, "amount", 88, true},
        {"金额 of another cent", true, "amount", "88.01", false},
        {"金额 empty", true, "amount", "", false},
        {"业务日期 with its time", true, "bill_date", "<today> 00:00:00", true},
        {"业务日期 of another day", true, "bill_date", "2026-11-30", false},
        {"备注 with blanks around", true, "remark", " 解放路 ", true},
        {"备注 of another text", true, "remark", "解放路店", false},
        {"邮政编码 as sent", false, "zip_code", "010020", true},
        {"邮政编码 without its leading 0", false, "zip_code", "10020", false},
        {"费率 kept with its last 0", false, "rate", "0.5", true},
        {"费率 of another figure", false, "rate", "0.55", false},
    };
    int companies = 0; // each company its own code: the server refuses one a company holds
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().clearFaults();
        const std::string entity = c.fee ? "shop_fee" : "company";
        std::unique_ptr<DetailPage> page;
        if (c.fee) {
            ASSERT_NO_FATAL_FAILURE(openFilledFee(page, "88"));
            ASSERT_NO_FATAL_FAILURE(type(page.get(), "备注", "解放路"));
        } else {
            page = show(new DetailPage(new basic::CompanyDetailPageState()), "/company_detail");
            ASSERT_TRUE(waitFor([&] { return adding(page.get()) && field(page.get(), QStringLiteral("邮政编码")); })) << trail();
            ASSERT_NO_FATAL_FAILURE(type(page.get(), "编号", ("GS9" + std::to_string(++companies)).c_str()));
            ASSERT_NO_FATAL_FAILURE(type(page.get(), "公司名称", "岚曜北方服饰"));
            ASSERT_NO_FATAL_FAILURE(type(page.get(), "邮政编码", "010020"));
            ASSERT_NO_FATAL_FAILURE(type(page.get(), "费率", "0.50"));
        }
        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get(), entity + ".add", true, c.fee ? "单据" : "数据"));
        json rows = sandbox().rows(entity);
        const std::string arrivedId = rows.back().value("id", std::string());
        json held = c.held;
        if (held.is_string() && held.get<std::string>().rfind("<today>", 0) == 0)
            held = rows.back().value("bill_date", std::string()).substr(0, 10) + held.get<std::string>().substr(7);
        rows.back()[c.field] = held;
        sandbox().setRows(entity, rows);
        const size_t before = stored(entity);

        ScriptedSheets sheets; // nothing chosen where one is offered
        pressF9(page.get());
        if (c.taken) {
            ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
            EXPECT_EQ(calls(entity + ".add"), 0u) << trail();
            EXPECT_EQ(page->state()->id.toStdString(), arrivedId);
            EXPECT_TRUE(sheets.calls.empty());
        } else if (c.fee) {
            // None of the day's fees is this one: once the server's time for the lost answer has
            // passed, the fee is posted.
            ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
            EXPECT_EQ(calls(entity + ".add"), 1u) << trail();
            EXPECT_NE(page->state()->id.toStdString(), arrivedId);
            EXPECT_EQ(stored(entity), before + 1);
        } else {
            // The company of that code is offered to choose, not taken; nothing chosen, nothing
            // is posted.
            ASSERT_TRUE(waitFor([&] { return !sheets.calls.empty() && !page->state()->isBusy(); })) << trail();
            EXPECT_EQ(calls(entity + ".add"), 0u) << trail();
            EXPECT_TRUE(page->state()->id.isEmpty());
            EXPECT_TRUE(page->state()->editable);
            EXPECT_EQ(stored(entity), before);
        }
        page.reset();
        sandbox().clearRequests();
        dialogs.clear();
    }
}

// ---- what the server holds before the post, on servers that list otherwise

namespace {

// The fees of the day with ids `first` to `last`, each of the other shop and its own amount.
json feesWithIds(int first, int last)
{
    json rows = json::array();
    for (int id = first; id <= last; ++id) {
        json fee = json::object();
        fee["id"] = std::to_string(id);
        fee["code"] = "DF" + std::to_string(5000 + id);
        fee["shop_id"] = "1";
        fee["shop_name"] = "解放路店";
        fee["fee_item_id"] = "3";
        fee["fee_item_name"] = "水电";
        fee["bill_date"] = "2026-12-17";
        fee["amount"] = 1000 + id;
        fee["remark"] = "";
        fee["state"] = 1;
        rows.push_back(std::move(fee));
    }
    json fixture = json::object();
    fixture["extra"] = json::parse(R"({"code_prefix": "DF"})");
    fixture["rows"] = std::move(rows);
    return fixture;
}

} // namespace

// A server whose list order is not the order its fees were made in, and a fee of the day deleted
// between the read before the post and the look: the fee whose answer was lost is found all the
// same. Where the read before the post saw the whole day the fee is surely the new one and taken;
// where it saw only the first page, the fee cannot be placed and the user is asked. Either way the
// next 保存 posts nothing without a question.
TEST_F(RecordSaveOutcomeTest, AFeeWhoseAnswerWasLostIsFoundOnAServerThatListsOtherwise)
{
    struct Case {
        const char *name;
        sandbox::ListOrder order;
        int first, last;     // the ids of the day's fees before the post
        const char *deleted; // the fee deleted meanwhile
        bool taken;          // taken without a question (else offered, and taken when chosen)
    };
    const Case cases[] = {
        {"ids listed as texts, 98 and 99 before 100, a day of two", sandbox::ListOrder::IdsAsText, 98, 99, "98", true},
        {"ids listed as texts, a day past the first page", sandbox::ListOrder::IdsAsText, 70, 99, "75", false},
        {"the list ignores the order asked for, a day of two", sandbox::ListOrder::IgnoresOrderBy, 1, 2, "2", true},
        {"the list ignores the order asked for, a day past the first page", sandbox::ListOrder::IgnoresOrderBy, 1, 30, "5", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().clearFaults();
        sandbox().setListOrder(c.order);
        ASSERT_TRUE(sandbox().loadEntity("shop_fee", feesWithIds(c.first, c.last)));
        std::unique_ptr<DetailPage> page;
        ASSERT_NO_FATAL_FAILURE(openFilledFee(page, "300"));
        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get(), "shop_fee.add", true, "单据"));
        json rows = sandbox().rows("shop_fee");
        const std::string arrivedId = std::to_string(c.last + 1);
        ASSERT_EQ(rows.back().value("id", std::string()), arrivedId);
        const std::string arrivedCode = rows.back().value("code", std::string());
        // Another user deletes a fee of the day.
        json kept = json::array();
        for (const auto &row : rows)
            if (row.value("id", std::string()) != c.deleted)
                kept.push_back(row);
        sandbox().setRows("shop_fee", kept);
        const size_t before = stored("shop_fee");

        ScriptedSheets sheets;
        if (!c.taken) {
            sheets.answers.push_back(Row(0)); // the fee offered first
            dialogs.script(DialogAnswer::okay()); // and, asked once more, it is this page's
        }
        pressF9(page.get());
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
        EXPECT_EQ(calls("shop_fee.add"), 0u) << trail();
        EXPECT_EQ(calls("shop_fee.set"), 0u);
        EXPECT_EQ(stored("shop_fee"), before);
        EXPECT_EQ(page->state()->id.toStdString(), arrivedId);
        if (c.taken) {
            EXPECT_TRUE(sheets.calls.empty());
            EXPECT_EQ(dialogs.calls().size(), 1u) << trail();
            EXPECT_TRUE(!dialogs.calls().empty()
                        && dialogs.calls()[0].text.contains(QStringLiteral("单据已经保存在服务器上：\n") + QString::fromStdString(arrivedCode)))
                << trail();
        } else {
            EXPECT_EQ(sheets.calls.size(), 1u) << trail();
            const QStringList offered = sheets.calls.empty() ? QStringList() : sheets.calls[0].first;
            EXPECT_TRUE(offered.size() == 2
                        && offered[0].startsWith(QStringLiteral("这张单据可能是之前的单据：") + QString::fromStdString(arrivedCode))
                        && offered[1] == QStringLiteral("都不是，另存为新单据"))
                << offered.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(!dialogs.calls().empty() && dialogs.calls()[0].kind == QLatin1String("confirm")) << trail();
        }
    }
    sandbox().setListOrder(sandbox::ListOrder::AsAsked);
}

// Before a new record's or bill's post the page reads what the server holds in one short request,
// whatever the list holds (a typed name with thousands of matches), and the result sets that read
// and a later look open on the server are released.
TEST_F(RecordSaveOutcomeTest, TheReadBeforeThePostIsOneShortRequestAndLeavesNoResultSetOpen)
{
    struct Case {
        const char *name;
        int matches;     // customers whose code holds the typed one besides the house's HZXK01
        bool lost;       // the answer is lost and the next 保存 looks
    };
    const Case cases[] = {
        {"a customer among 5 matches", 5, false},
        {"a customer among 250 matches", 250, false},
        {"a customer among 250 matches, its answer lost", 250, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().clearFaults();
        json customers = json::parse(kCustomers);
        for (int i = 0; i < c.matches; ++i) {
            json other = customers[0];
            other["id"] = std::to_string(10 + i);
            other["code"] = "HZXK" + std::to_string(100 + i);
            other["name"] = "杭州新客分店" + std::to_string(i);
            customers.push_back(std::move(other));
        }
        sandbox().setRows("customer", customers);
        std::unique_ptr<DetailPage> page;
        ASSERT_NO_FATAL_FAILURE(openNewCustomer(page));
        ASSERT_EQ(field(page.get(), QStringLiteral("客户编号"))->text(), "HZXK");
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox().clearRequests();
        if (c.lost) {
            loseAnswer("customer.add", true);
            dialogs.clear();
            pressF9(page.get());
            ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
            ASSERT_EQ(calls("customer.add"), 1u);
            dialogs.clear();
        }
        pressF9(page.get());
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
        EXPECT_EQ(calls("customer.add"), 1u) << trail();
        EXPECT_EQ(stored("customer"), customers.size() + 1);
        std::vector<json> beforeThePost;
        for (const auto &r : sandbox().requests()) {
            if (r.method == "customer.add")
                break;
            if (r.method == "customer.list")
                beforeThePost.push_back(r.jsonBody());
        }
        ASSERT_EQ(beforeThePost.size(), 1u) << trail();
        EXPECT_EQ(beforeThePost[0].value("limit", 0), 20) << "one short page";
        EXPECT_EQ(beforeThePost[0]["offset"], 0);
        EXPECT_EQ(beforeThePost[0]["filter"]["keywords"], "HZXK");
        if (c.lost) {
            // The look read every match, newest first, and took the customer that arrived.
            EXPECT_GE(calls("customer.list"), 3u);
            ASSERT_FALSE(dialogs.calls().empty());
            EXPECT_TRUE(dialogs.calls().back().text.contains(QStringLiteral("编码 HZXK，名称 杭州新客"))) << trail();
        }
        EXPECT_TRUE(waitFor([&] { return sandbox().openResultTags("customer").empty(); }, 5000))
            << sandbox().openResultTags("customer").size() << " result sets left open";
    }

    // A new fee: the day's first page, released.
    std::unique_ptr<DetailPage> page;
    ASSERT_NO_FATAL_FAILURE(openFilledFee(page, "300"));
    sandbox().clearRequests();
    pressF9(page.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_EQ(calls("shop_fee.list"), 1u);
    EXPECT_TRUE(waitFor([&] { return sandbox().openResultTags("shop_fee").empty(); }, 5000))
        << sandbox().openResultTags("shop_fee").size() << " result sets left open";
}

// ---- leaving a new one by 取消

// 取消 of a new record throws away what was typed, as Esc and × would: it asks their question over
// typed work (Enter keeps the page), also on a page whose content the user kept beside the one a
// lost save made (留在本页); a page with nothing typed closes at once.
TEST_F(RecordSaveOutcomeTest, CancelOfANewRecordAsksAsEscDoesOverTypedWork)
{
    struct Case {
        const char *name;
        const char *amount; // typed into the fee (none: nothing typed)
        bool keptBeside;    // the fee's save was lost, an amount typed since, and 留在本页 chosen
    };
    const Case cases[] = {
        {"a fresh fee of 77", "77", false},
        {"a fee kept beside the one a lost save made", "77", true},
        {"a fresh fee with nothing typed", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().clearFaults();
        std::unique_ptr<DetailPage> page;
        if (c.amount) {
            ASSERT_NO_FATAL_FAILURE(openFilledFee(page, c.amount));
        } else {
            page = show(new DetailPage(new ShopFeeDetailPageState()), "/shop_fee_detail");
            ASSERT_TRUE(waitFor([&] { return adding(page.get()) && !page->rebuildPending(); })) << trail();
        }
        if (c.keptBeside) {
            ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get(), "shop_fee.add", true, "单据"));
            ASSERT_NO_FATAL_FAILURE(type(page.get(), "金额", "88"));
            dialogs.script(DialogAnswer::cancel()); // Enter: 留在本页
            pressF9(page.get());
            ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy() && !page->rebuildPending(); })) << trail();
            ASSERT_EQ(dialogs.calls()[0].okText, "保存到这张单据") << trail();
            auto *note = page->findChild<QLabel *>(QStringLiteral("keptBesideNote"));
            ASSERT_TRUE(note && note->isVisible()) << trail();
            dialogs.clear();
        }
        nav.clear();
        dialogs.clear();
        sandbox().clearRequests();
        QAbstractButton *cancel = page->actionButton(QStringLiteral("cancel"));
        ASSERT_NE(cancel, nullptr);
        if (!c.amount) {
            EXPECT_TRUE(page->unsavedWork().isEmpty()) << page->unsavedWork().toStdString();
            QTest::mouseClick(cancel, Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); })) << trail();
            EXPECT_EQ(nav.calls().back().kind, "pop");
            EXPECT_TRUE(dialogs.calls().empty()) << trail();
            continue;
        }
        // Enter on the question keeps the page and what was typed.
        dialogs.script(DialogAnswer::cancel());
        QTest::mouseClick(cancel, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        ASSERT_EQ(dialogs.calls().size(), 1u) << trail();
        EXPECT_EQ(dialogs.calls()[0].text, "数据还没有保存，确定要退出吗？");
        EXPECT_TRUE(dialogs.calls()[0].cancelIsDefault);
        EXPECT_TRUE(nav.calls().empty()) << "the page went";
        EXPECT_TRUE(page->state()->editable);
        FormTextField *amount = field(page.get(), QStringLiteral("金额"));
        ASSERT_NE(amount, nullptr);
        EXPECT_EQ(amount->text(), c.keptBeside ? "88" : c.amount);
        // 确定 lets it go, posting nothing.
        dialogs.clear();
        dialogs.script(DialogAnswer::okay());
        QTest::mouseClick(page->actionButton(QStringLiteral("cancel")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); })) << trail();
        EXPECT_EQ(nav.calls().back().kind, "pop");
        EXPECT_EQ(dialogs.calls().size(), 1u) << trail();
        EXPECT_EQ(calls("shop_fee.add"), 0u);
    }
}

// The list that opened a new fee learns of the fee a lost save made as of one the page saved, also
// when the clerk keeps it beside the page's content (留在本页): back on the list, the fee the server
// holds is shown, not only after a 刷新.
TEST_F(RecordSaveOutcomeTest, TheListThatOpenedTheFeeLearnsOfTheOneALostSaveMadeAlsoWhenItIsKeptBeside)
{
    struct ListSink : DetailChangeSink {
        std::vector<Row> told;
        void setDetailChangeData(const Row &change) override { told.push_back(change); }
    };
    struct Case {
        const char *name;
        bool lost; // the add's answer lost, 金额 typed anew, and Enter on the question: 留在本页
    };
    for (const Case c : {Case{"saved", false}, Case{"lost and kept beside", true}}) {
        SCOPED_TRACE(c.name);
        sandbox().clearFaults();
        ListSink list;
        Row args = Row::object();
        args[DetailChangeSink::routeArgKey] = toStd(list.detailChangeToken());
        auto page = show(new DetailPage(new ShopFeeDetailPageState()), "/shop_fee_detail", args);
        ASSERT_TRUE(waitFor([&] { return adding(page.get()); })) << trail();
        ASSERT_NO_FATAL_FAILURE(pick(page.get(), "店铺", R"({"id": "2", "name": "湖滨银泰店"})"));
        ASSERT_NO_FATAL_FAILURE(pick(page.get(), "费用项目", R"({"id": "2", "name": "房租"})"));
        ASSERT_NO_FATAL_FAILURE(type(page.get(), "金额", "77"));
        dialogs.clear();
        if (!c.lost) {
            pressF9(page.get());
            ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
        } else {
            ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get(), "shop_fee.add", true, "单据"));
            EXPECT_TRUE(list.told.empty()) << "told before anything was known";
            ASSERT_NO_FATAL_FAILURE(type(page.get(), "金额", "88"));
            dialogs.script(DialogAnswer::cancel()); // Enter: 留在本页
            pressF9(page.get());
            ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy() && !page->rebuildPending(); })) << trail();
            ASSERT_EQ(dialogs.calls()[0].cancelText, "留在本页") << trail();
            EXPECT_TRUE(page->state()->id.isEmpty());
        }
        const std::string held = sandbox().rows("shop_fee").back().value("id", std::string());
        // Told that the server holds a fee new to it (type 0: the list asks for its rows anew).
        std::vector<std::string> told;
        for (const Row &change : list.told)
            told.push_back(std::to_string(rowInt(change, "type")) + ":" + toStd(rowText(change, "id")));
        EXPECT_EQ(told.empty() ? std::string() : told.front(), "0:" + held) << testing::PrintToString(told);
    }
}

// A record's state is its 启用 switch: the question over the customer a lost save made names a
// change of it as the switch the user turned, not as a bill's 保存并审核 or 草稿.
TEST_F(RecordSaveOutcomeTest, TheQuestionOverAFoundRecordNamesAChangeOfItsSwitch)
{
    std::unique_ptr<DetailPage> page;
    ASSERT_NO_FATAL_FAILURE(openNewCustomer(page));
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get(), "customer.add", true, "数据"));
    ASSERT_EQ(page->state()->state, 1);
    auto *enabled = page->findChild<QAbstractButton *>(QStringLiteral("stateSwitch"));
    ASSERT_TRUE(enabled && enabled->isVisible() && enabled->isEnabled());
    QTest::mouseClick(enabled, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->state()->state == 0 && !page->rebuildPending(); }));

    dialogs.script(DialogAnswer::cancel()); // Enter: 留在本页
    pressF9(page.get());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    const QString asked = dialogs.calls()[0].text;
    EXPECT_TRUE(asked.contains(QStringLiteral("上次发出时“启用”打开，这次关闭。"))) << asked.toStdString();
    EXPECT_FALSE(asked.contains(QStringLiteral("审核"))) << asked.toStdString();
    EXPECT_FALSE(asked.contains(QStringLiteral("草稿"))) << asked.toStdString();
    EXPECT_EQ(calls("customer.set"), 0u);
}
