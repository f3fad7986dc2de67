// A bill whose save is on its way, or whose answer was lost, meets the user leaving its page (Esc),
// a logout the server forced (the countdown after a login elsewhere) and a switch of account set,
// in the root window over the demo data. The bill is saved once, no write is cut by the page's
// going, and what the user sees is right about the bill: the page waits for the answer and shows
// it, a bill that did arrive is found instead of typed again, and the sign-in page names what the
// logout closed unsaved.
#include "centre/app_centre_demo.h"
#include "common/bill_state_of.h"
#include "common/widget_test.h"

#include "mixins/bill_common_mixin.h"
#include "mixins/bill_common_mixin_ex.h"
#include "mixins/save_outcome.h"
#include "mixins/detail_page_state_mixin.h"
#include "mixins/leave_question.h"
#include "mixins/list_page_state_mixin.h"
#include "pages/account_bind_list/account_bind_list_page.h"
#include "pages/login/login_page.h"
#include "pages/main/my/my_page.h"
#include "pages/setting/setting_page.h"
#include "pages/client/system/option_setting_page.h"
#include "pages/client/system/print_setting/print_setting_page.h"
#include "pages/client/fapp_retail/shop_bill_detail_pages.h"
#include "utils/debounce.h"
#include "utils/http/pending_writes.h"
#include "utils/image/image_util.h"
#include "utils/printer/printer_util.h"
#include "utils/session/local_store.h"
#include "utils/session/page_util.h"
#include "utils/session/session_util.h"
#include "utils/tasks.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/bill/retail_pay_widget.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/detail/detail_page.h"
#include "widgets/form/form_util.h"
#include "widgets/list/list_page.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/messages/widget_overlay.h"
#include "widgets/views/picture_views.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QCoroTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <map>
#include <optional>
#include <string_view>
#include <tuple>

using accounttest::waitUntil;
using sandbox::Server;

namespace {

// The bill kinds the tests drive: a shop's retail sale (goods, paid in its payment step), a
// receipt (money only) and a sale outbound (goods, its stock checked before the save).
struct Kind {
    const char *name;
    const char *route;
    const char *entity; // its rows and methods on the server
    bool goods;
    const char *args = nullptr; // the route's arguments (none: the shop's, or the customer's)
};
const Kind kSale = {"店铺零售", "/client_shop_retailsale_detail", "shop_retailsale", true};
const Kind kReceipt = {"收款单", "/client_receipt_detail", "receipt", false};
const Kind kOutbound = {"销售出库", "/client_sale_outbound_detail", "sale_outbound", true};
const Kind kInbound = {"采购收货", "/client_purchase_inbound_detail", "purchase_inbound", true,
                       R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂"})"};

// The clerk's payment of the sale, answered once `ready` says so, or once the window went (a test
// that failed ended meanwhile: `ready` may read what went with it). A coroutine of its own, not of
// the dialog's closure: the page, and the closure with it, may go while it waits.
QCoro::Task<std::optional<Row>> paidOnce(QPointer<QWidget> window, std::function<bool()> ready)
{
    while (window && !ready())
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    co_return Row::parse(R"([{"id": "1", "amount": 94, "balance": 0}])");
}

// Real sheets over the window, as the clerk sees them, while it lives; then the recording ones again.
struct RealDialogs {
    RealDialogs(QWidget *window, Dialogs *recording) : recording(recording), sheets(new WidgetDialogs(window)), window(window)
    {
        Dialogs::install(sheets);
    }
    ~RealDialogs()
    {
        Dialogs::install(recording);
        delete sheets.data();
    }
    RealDialogs(const RealDialogs &) = delete;
    RealDialogs &operator=(const RealDialogs &) = delete;
    Dialogs *recording;
    QPointer<WidgetDialogs> sheets;
    QPointer<QWidget> window;
    // The texts of every sheet shown, for a failure's message.
    std::string shownTexts() const
    {
        QStringList texts;
        for (DialogSheet *sheet : window ? window->findChildren<DialogSheet *>() : QList<DialogSheet *>())
            if (sheet->isVisible())
                for (QLabel *label : sheet->findChildren<QLabel *>())
                    texts << label->text();
        return texts.join(QLatin1Char('|')).toStdString();
    }
    // The sheet on top, shown, when one of its texts begins so; else null.
    DialogSheet *saying(const QString &beginning) const
    {
        DialogSheet *sheet = sheets ? sheets->topSheet() : nullptr;
        if (!sheet || !sheet->isVisible())
            return nullptr;
        for (QLabel *label : sheet->findChildren<QLabel *>())
            if (label->text().startsWith(beginning))
                return sheet;
        return nullptr;
    }
};

// The server holds the next request of a method until the test releases it; `lost`: it then does
// the work and drops the connection before the answer.
sandbox::Fault heldOnce(bool lost = false)
{
    sandbox::Fault held = sandbox::Fault::heldOnce();
    held.afterHandling = lost;
    held.dropConnection = lost;
    return held;
}

} // namespace

class SaveLeaveLogoutTest : public AppCentreDemoTest
{
protected:
    void SetUp() override
    {
        AppCentreDemoTest::SetUp();
        testsupport::setWriteSilence(300);
        Util::debounceReset();
    }
    void TearDown() override
    {
        onTheWindowsMask.reset();
        // A check of the last session still on its way would hold the next test's watch.
        AppUtil::stopSessionWatch();
        AppUtil::stopExitCountdown();
        HttpUtil::resetTimeouts();
        AppUtil::sessionCheckPeriodMs = 5000;
        AppUtil::exitCountdownPeriodMs = 1000;
        sandbox().setExitTimeout(std::nullopt);
        HttpUtil::resetTimeouts();
        AppCentreDemoTest::TearDown();
    }

    // The window on the main page with a new bill of the kind over it, filled in as a clerk
    // fills it: the sale with one scanned goods (its payment answered by the clerk), the receipt
    // with its account and 30 yuan.
    // `overTop`: pushed over the pages open now, else over the main page alone. `fill`: filled in
    // as above, else left as it opened.
    Page *openBill(const Kind &k, bool overTop = false, bool fill = true)
    {
        if (!overTop) {
            app->replaceAll(QStringLiteral("/main"));
            if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }))
                return nullptr;
        }
        const bool shop = std::string(k.entity) == "shop_retailsale";
        const Row args = k.args ? Row::parse(k.args)
                         : shop ? Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})")
                                : Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})");
        const size_t mark = callsEnded();
        pushes.push_back(app->push(QString::fromLatin1(k.route), args));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String(k.route); }))
            return nullptr;
        Page *page = app->currentPage();
        BillCommonCore *s = billStateOf(page);
        if (!s || !waitUntil([&] { return s->editable && !s->loading; })) {
            ADD_FAILURE() << "the bill did not open for editing";
            return nullptr;
        }
        if (!fill) {
            EXPECT_TRUE(waitUntilAnswered(QStringLiteral("app_user_perm.get"), mark));
            return page;
        }
        if (auto *goods = qobject_cast<BillGoodsEditorPage *>(page)) {
            if (!shop) {
                // The outbound's warehouse, as the clerk picks it before the goods.
                s->dataItem["warehouse_id"] = "1";
                s->dataItem["warehouse_name"] = "总仓";
            }
            if (auto *sale = qobject_cast<ShopRetailSaleDetailPageState *>(goods->state()))
                sale->payDialog = [](Decimal, bool, Row) -> QCoro::Task<std::optional<Row>> {
                    co_return Row::parse(R"([{"id": "1", "amount": 94, "balance": 0}])");
                };
            goods->goodsGrid()->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            QTest::keyClicks(goods->barcodeInput(), QStringLiteral("6900000000011"));
            QTest::keyClick(goods->barcodeInput(), Qt::Key_Return);
            if (!waitUntil([&] { return goods->state()->goods.lines().size() == 1 && !goods->state()->goods.barcodeBusy(); })) {
                ADD_FAILURE() << "the scanned goods did not come: " << trail();
                return nullptr;
            }
        } else if (auto *money = qobject_cast<BillMoneyEditorPage *>(page)) {
            s->dataItem["balance_account_id"] = "1";
            s->dataItem["company_id"] = "1";
            auto *amount = qobject_cast<QLineEdit *>(money->headerControl(QStringLiteral("amount")));
            if (!amount) {
                ADD_FAILURE() << "no amount field";
                return nullptr;
            }
            // The field takes typing once the page shows the bill editable (the state says so a
            // turn of the event loop before the header is drawn again).
            if (!waitUntil([&] { return !amount->isReadOnly(); })) {
                ADD_FAILURE() << "the amount field stayed read-only";
                return nullptr;
            }
            amount->setFocus();
            amount->selectAll();
            QTest::keyClicks(amount, QStringLiteral("30"));
            QTest::keyClick(amount, Qt::Key_Return);
        }
        // The bill's opening reads have come back: the user's rights, and a sale's pay ways.
        EXPECT_TRUE(waitUntilAnswered(QStringLiteral("app_user_perm.get"), mark));
        if (shop) {
            EXPECT_TRUE(waitUntilAnswered(QStringLiteral("retailpayment.list"), mark));
        }
        return page;
    }
    // 保存 as the clerk presses it: F9 on the goods bills, the footer's button on the receipt.
    void pressSave(Page *page)
    {
        Util::debounceReset();
        if (auto *money = qobject_cast<BillMoneyEditorPage *>(page)) {
            // The footer's buttons come with the page's next paint, as the clerk sees them come.
            ASSERT_TRUE(waitUntil([&] { return money->actionButton(QStringLiteral("save")) != nullptr; })) << trail();
            QAbstractButton *save = money->actionButton(QStringLiteral("save"));
            QTest::mouseClick(save, Qt::LeftButton);
            return;
        }
        page->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page, Qt::Key_F9);
    }
    void pressEsc()
    {
        // (Without a window manager an X display may never report the window active.)
        QApplication::setActiveWindow(app.get());
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : app.get();
        QTest::keyClick(target, Qt::Key_Escape);
    }
    size_t stored(const Kind &k) { return sandbox().rows(k.entity).size(); }
    // A new receipt's 保存 whose post the server holds until the test releases it: the clerk
    // stops waiting, then presses 保存 again, and the look counts down to its next query.
    void saveIntoTheLooksCountdown(Page *page, BillCommonCore *s)
    {
        sandbox::Fault held;
        held.hold = true;
        held.times = 1;
        sandbox().setFault(Server::Client, "receipt.add", held);
        ui->dialogs.clear();
        ui->overlay.clear();
        {
            // The wait on the window's own mask, stopped by its 停止等待.
            const RecordingOverlay::ShowingOn showing(ui->overlay, *app->overlay());
            pressSave(page);
            ASSERT_NO_FATAL_FAILURE(clickStopOn(*app->overlay(), "receipt.add"));
        }
        ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !s->isBusy(); })) << trail();
        ASSERT_TRUE(testsupport::namesALostSave(s->unsavedWorkText()));

        // 保存 again: nothing there yet, the look waits for the server's time.
        ui->dialogs.clear();
        ui->overlay.clear();
        pressSave(page);
        ASSERT_TRUE(waitUntil([&] { return ui->overlay.loadingText().contains(QStringLiteral("秒后再查询一次，之前不会再保存")); }))
            << trail();
    }
    std::string lastStoredId(const Kind &k) { return sandbox().rows(k.entity).back().value("id", std::string()); }
    // The receipt's amount typed anew, as the clerk types it.
    void typeAmount(Page *page, const char *amount)
    {
        auto *money = qobject_cast<BillMoneyEditorPage *>(page);
        ASSERT_NE(money, nullptr);
        auto *field = qobject_cast<QLineEdit *>(money->headerControl(QStringLiteral("amount")));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !field->isReadOnly(); }));
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(amount));
        QTest::keyClick(field, Qt::Key_Return);
    }
    // 草稿 of the receipt (or the press `action`, 保存 "save": audited), whose answer is lost after
    // the server stored it.
    void draftWithTheAnswerLost(Page *page, const char *action = "draft")
    {
        auto *money = qobject_cast<BillMoneyEditorPage *>(page);
        ASSERT_NE(money, nullptr);
        loseTheNextAnswer(kReceipt);
        ui->dialogs.clear();
        Util::debounceReset();
        const QString key = QString::fromLatin1(action);
        ASSERT_TRUE(waitUntil([&] { return money->actionButton(key) != nullptr; })) << trail();
        QTest::mouseClick(money->actionButton(key), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !money->state()->isBusy(); })) << trail();
        ASSERT_TRUE(ui->dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存："))) << trail();
    }
    // A new receipt whose 草稿 of 30 (or `action`: 保存, audited) was stored with its answer lost,
    // its amount typed to 40 since, and Esc: the leave's look finds the stored one and the clerk
    // stays beside it (Enter: 留在本页);
    // the page names it; over a window of its own. `money`: the receipt's page; `before`: how many
    // receipts the server held before (it holds one more after).
    void openReceiptKeptBeside(BillMoneyEditorPage *&money, size_t &before, const char *action = "draft")
    {
        openDemoWindow(1280, 820);
        before = stored(kReceipt);
        money = qobject_cast<BillMoneyEditorPage *>(openBill(kReceipt));
        ASSERT_NE(money, nullptr);
        Page *page = money;
        ASSERT_NO_FATAL_FAILURE(draftWithTheAnswerLost(page, action));
        ASSERT_NO_FATAL_FAILURE(typeAmount(page, "40"));
        EXPECT_TRUE(keptNote(page).isEmpty());
        sandbox().clearRequests();
        ui->dialogs.clear();
        ui->dialogs.script(DialogAnswer::cancel()); // Enter: 留在本页
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return !keptNote(page).isEmpty() && !billStateOf(page)->isBusy(); })) << trail();
        ASSERT_EQ(stored(kReceipt), before + 1);
    }
    // 草稿 on the receipt kept beside the one of `code` on the server: the program's own question
    // over it, and its text.
    void askBesideTheKeptOne(const RealDialogs &real, BillMoneyEditorPage *money, const QString &code, DialogSheet *&asked, QLabel *&question)
    {
        sandbox().clearRequests();
        Util::debounceReset();
        QTest::mouseClick(money->actionButton(QStringLiteral("draft")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return (asked = real.saying(QStringLiteral("服务器上已有 ") + code)) != nullptr; }))
            << real.shownTexts() << " " << trail();
        question = nullptr;
        for (QLabel *label : asked->findChildren<QLabel *>())
            if (label->text().startsWith(QStringLiteral("服务器上已有 ")))
                question = label;
        ASSERT_NE(question, nullptr);
    }
    // The note the page shows of a found one kept beside its content (empty: none shown).
    static QString keptNote(QWidget *page)
    {
        auto *note = page->findChild<QLabel *>(QStringLiteral("keptBesideNote"));
        return note && note->isVisible() ? note->text() : QString();
    }
    size_t adds(const Kind &k) { return sandbox().requests(std::string(k.entity) + ".add").size(); }
    // The server stores the next new bill of the kind, then the connection drops before its answer.
    void loseTheNextAnswer(const Kind &k)
    {
        sandbox::Fault lost;
        lost.afterHandling = true;
        lost.dropConnection = true;
        lost.times = 1;
        sandbox().setFault(Server::Client, std::string(k.entity) + ".add", lost);
    }
    // 保存 on the page, whose answer is lost after the server stored the bill: the page is left
    // unsure of it, as the clerk finds it after the message.
    void saveWithTheAnswerLost(Page *page, const Kind &k)
    {
        BillCommonCore *s = billStateOf(page);
        loseTheNextAnswer(k);
        ui->dialogs.clear();
        pressSave(page);
        ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !s->isBusy(); })) << trail();
        ASSERT_TRUE(testsupport::namesALostSave(s->unsavedWorkText())) << trail();
    }
    QStringList dialogTexts() const
    {
        QStringList out;
        for (const auto &c : ui->dialogs.calls())
            out << c.text;
        return out;
    }
    std::string trail()
    {
        QStringList methods;
        for (const auto &r : sandbox().requests())
            methods << QString::fromStdString(r.method);
        return ("dialogs: " + dialogTexts().join(QLatin1Char('|')) + " toasts: " + ui->overlay.toasts().join(QLatin1Char('|'))
                + " route: " + app->currentRoute() + " calls: " + methods.join(QLatin1Char(' ')))
            .toStdString();
    }
    // A server slow for as long as the test holds a call, on a computer that may be slow too: no
    // call ends by the program's own time-outs meanwhile, where what a test looks at does not hang
    // on them.
    // Signed in again for the next case, the server's faults cleared and its start-up reads
    // answered (after a case that ended the session, or may have).
    void signedInAgain()
    {
        sandbox().clearFaults();
        const size_t mark = callsEnded();
        selectAccount();
        ASSERT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark));
    }
    static constexpr int kSlowMs = 60000; // a step that takes several round trips on a busy computer
    static void noTimeOutsMeanwhile()
    {
        HttpTimeouts t = HttpUtil::timeouts();
        t.connectMs = t.sendMs = 120000;
        t.receiveMs = t.overallMs = 600000;
        HttpUtil::setTimeouts(t);
    }
    // The sign-in page's note of why the user was signed out.
    QString signInReason() const
    {
        Page *page = app->currentPage();
        auto *reason = page ? page->findChild<QLabel *>(QStringLiteral("loginReason")) : nullptr;
        return reason && reason->isVisible() ? reason->text() : QString();
    }
    // The session watch of the selected account set, ticking fast, so that the server's forced
    // logout (exit_timeout) reaches the program within the test.
    void watchTheSession()
    {
        AppUtil::sessionCheckPeriodMs = 50;
        AppUtil::exitCountdownPeriodMs = 100;
        testsupport::runTask(AppUtil::selectAccount(QStringLiteral("1")));
        ASSERT_TRUE(AppUtil::isSessionWatchRunning());
    }

    // The saved 店铺费用 of `id` over the main page, at rest with its buttons; null (after a failed
    // expectation) when it did not open.
    DetailPage *openFee(const char *id)
    {
        app->replaceAll(QStringLiteral("/main"));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }))
            return nullptr;
        pushes.push_back(app->push(QStringLiteral("/shop_fee_detail"), Row::parse(std::string(R"({"id": ")") + id + "\"}")));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/shop_fee_detail"); }))
            return nullptr;
        auto *fee = qobject_cast<DetailPage *>(app->currentPage());
        if (!fee || !waitUntil([&] { return fee->actionButton(QStringLiteral("edit")) && !fee->state()->isBusy(); }) || !waitUntilNoRequestRuns()) {
            ADD_FAILURE() << "the fee did not open: " << trail();
            return nullptr;
        }
        return fee;
    }
    // The held `method`'s mask on `shown`, once it offers 停止等待: a click on it, and (`maskGoes`)
    // the mask gone.
    void clickStopOn(WidgetOverlay &shown, const char *method, bool maskGoes = true)
    {
        ASSERT_TRUE(waitUntil([&] {
            return !sandbox().requests(method).empty() && shown.loadingCancelButton() && shown.loadingCancelButton()->isVisible();
        }, kSlowMs)) << trail();
        EXPECT_EQ(shown.loadingCancelButton()->text(), QStringLiteral("停止等待"));
        QTest::mouseClick(shown.loadingCancelButton(), Qt::LeftButton);
        if (maskGoes) {
            ASSERT_TRUE(waitUntil([&] { return !shown.isLoadingVisible(); })) << trail();
        }
    }
    // A wait of its own on `shown` saying `waiting` (the close's, a logout's): it says so at once
    // and, once the server has been silent a write's delay, says that too and offers 停止等待.
    void waitForTheStopOffered(WidgetOverlay &shown, const QString &waiting)
    {
        ASSERT_TRUE(waitUntil([&] { return shown.isLoadingVisible() && shown.loadingText().startsWith(waiting); })) << trail();
        ASSERT_TRUE(waitUntil([&] {
            return shown.loadingText() == waiting + QStringLiteral("\n服务器还没有回应，仍在等待") && shown.loadingCancelButton()
                && shown.loadingCancelButton()->isVisible();
        }, kSlowMs)) << shown.loadingText().toStdString() << " " << trail();
        EXPECT_EQ(shown.loadingCancelButton()->text(), QStringLiteral("停止等待"));
    }
    // 审核 of the fee DF0002 shown on `fee`, which the server holds (its fault set by the caller):
    // the clerk stops waiting, and the page says in place that it may have been done; the audit
    // runs on to its end.
    void auditStoppingTheWait(DetailPage *fee) { changeStoppingTheWait(fee, "审核", "shop_fee.state"); }
    // The same of the write `verb` (审核, 删除), whose request is `method`.
    void changeStoppingTheWait(DetailPage *fee, const char *verb, const char *method)
    {
        sandbox().clearRequests();
        ui->dialogs.clear();
        ui->overlay.clear();
        // (A page that just came may not show its buttons yet.)
        QAbstractButton *button = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (button = uitest::shownButton(fee, QString::fromUtf8(verb))) != nullptr; })) << trail();
        ui->dialogs.script(DialogAnswer::okay()); // its question (确定要审核[DF0002]吗？ …)
        {
            // The wait on the window's own mask while it stands, stopped by its 停止等待.
            WidgetOverlay *shown = app->overlay();
            ASSERT_NE(shown, nullptr);
            const RecordingOverlay::ShowingOn showing(ui->overlay, *shown);
            uitest::click(button);
            ASSERT_NO_FATAL_FAILURE(clickStopOn(*shown, method));
        }
        const QString unknown = QStringLiteral("单据（DF0002）可能已%1：已停止等待").arg(QString::fromUtf8(verb));
        ASSERT_TRUE(waitUntil([&] { return fee->state()->loadFailure().startsWith(unknown); }))
            << fee->state()->loadFailure().toStdString() << " " << trail();
        ASSERT_TRUE(PendingWrites::instance().any()) << "the write did not run on";
    }
    // 删除 of the draft DF0002 on a slow server (its answer lost after the server deleted it when
    // `lost`): the clerk stops waiting and leaves its page for the main page; the delete runs on.
    void deleteTheDraftStoppingTheWaitAndLeave(bool lost)
    {
        DetailPage *fee = openFee("2");
        ASSERT_NE(fee, nullptr);
        sandbox().setFault(Server::Client, "shop_fee.del", heldOnce(lost));
        ASSERT_NO_FATAL_FAILURE(changeStoppingTheWait(fee, "删除", "shop_fee.del"));
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
    }
    bool feeStored(const char *id)
    {
        for (const sandbox::json &row : sandbox().rows("shop_fee"))
            if (row.value("id", sandbox::json()) == id)
                return true;
        return false;
    }
    // 我的 → 系统设置 over the pages open, and its 退出登录, confirmed on the program's own sheet.
    void logOutFromTheSettings(const RealDialogs &real)
    {
        pushes.push_back(app->push(QStringLiteral("/setting"), Row::object()));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/setting"); })) << trail();
        QPointer<SettingPage> setting = qobject_cast<SettingPage *>(app->currentPage());
        ASSERT_TRUE(setting && waitUntil([&] { return setting->logoutButton()->isVisible(); }));
        QTest::mouseClick(setting->logoutButton(), Qt::LeftButton);
        DialogSheet *asked = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (asked = real.saying(QStringLiteral("您确定要退出登录吗？"))) != nullptr; })) << trail();
        QTest::mouseClick(asked->okButton(), Qt::LeftButton);
    }

    // A draft of the day's fees as the fee list shows it; null when it shows none.
    static Row draftShown(const ListPageStateMixin &list)
    {
        for (const Row &row : list.datas())
            if (rowInt(row, "state") == 0)
                return row;
        return Row();
    }
    static bool feeHeld(const std::string &id, const sandbox::json &rows)
    {
        for (const sandbox::json &row : rows)
            if (row.value("id", sandbox::json()) == id)
                return true;
        return false;
    }
    struct RowDeleteKnown {
        QString code;
        std::string id;
        QString said;        // what the list will say of it
        sandbox::json fees;  // the demo's fees before, for the next test
    };
    // The demo window with the fee list over the main page; a draft's 删除 on its row, confirmed, which the server holds
    // until the clerk stopped waiting; the list says that nobody knows yet and reads its rows
    // anew, which the server holds too ("shop_fee.list", released by the caller), and the delete
    // is answered meanwhile: what became of it is known, not said yet. None (after a failed
    // expectation) when it could not be brought there.
    // `readBefore`: the server reads the rows at once, before the delete, and holds their answer.
    std::optional<RowDeleteKnown> deleteARowAnsweredWhileTheListRereads(bool readBefore = false)
    {
        // A phone's width, where the list shows its rows as cards whose actions the pointer shows.
        // A window of an earlier round goes with its recorder: what showed on its mask goes first.
        onTheWindowsMask.reset();
        openDemoWindow(420, 820);
        noTimeOutsMeanwhile();
        RowDeleteKnown known;
        known.fees = sandbox().rows("shop_fee");
        app->replaceAll(QStringLiteral("/main"));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }))
            return std::nullopt;
        pushes.push_back(app->push(QStringLiteral("/shop_fee_list"), Row::object()));
        auto *list = qobject_cast<ListPage *>(
            waitUntil([&] { return app->currentRoute() == QLatin1String("/shop_fee_list"); }) ? app->currentPage() : nullptr);
        if (!list || !waitUntil([&] { return !list->state()->isLoading() && draftShown(*list->state()).is_object(); }, kSlowMs)
            || !waitUntilNoRequestRuns()) {
            ADD_FAILURE() << "the fee list did not show a draft: " << trail();
            return std::nullopt;
        }
        int at = -1;
        if (!waitUntil([&] {
                for (int i = 0; at < 0 && i < list->state()->rowCount() && i < list->builtCardCount(); ++i)
                    if (rowInt(list->state()->datas()[size_t(i)], "state") == 0 && list->cardRow(i))
                        at = i;
                return at >= 0;
            })) {
            ADD_FAILURE() << "no card of a draft: " << trail();
            return std::nullopt;
        }
        const Row fee = list->state()->datas()[size_t(at)];
        known.id = rowText(fee, "id").toStdString();
        known.code = rowText(fee, "code");
        known.said = QStringLiteral("服务器已回应：这张单据（%1）已删除。").arg(known.code);
        sandbox().setFault(Server::Client, "shop_fee.del", heldOnce());
        sandbox::Fault reread = heldOnce();
        if (readBefore) {
            reread.hold = false;
            reread.answerHeld = true;
        }
        sandbox().setFault(Server::Client, "shop_fee.list", reread);
        sandbox().clearRequests();
        ui->dialogs.clear();
        ui->overlay.clear();
        // The pointer on the draft's card shows its 删除; clicked, and its question confirmed.
        QWidget *card = list->cardRow(at);
        QTest::mouseMove(card, card->rect().center());
        QTest::mouseMove(card, card->rect().center() + QPoint(6, 0));
        SlidableActionButton *del = nullptr;
        if (!waitUntil([&] {
                if (auto *row = qobject_cast<SlidableRow *>(list->cardRow(at)))
                    for (SlidableActionButton *b : row->actions())
                        if (b->action().label == QStringLiteral("删除") && b->isVisible())
                            del = b;
                return del != nullptr;
            })) {
            ADD_FAILURE() << "the pointer on the draft's card shows no 删除: " << trail();
            return std::nullopt;
        }
        ui->dialogs.script(DialogAnswer::okay()); // 确定要删除[…]吗？
        // The delete's wait on the window's own mask, stopped by its 停止等待; the list's read of
        // its rows that follows stands on that mask too, until the test lets it go.
        onTheWindowsMask.emplace(ui->overlay, *app->overlay());
        QTest::mouseClick(del, Qt::LeftButton);
        clickStopOn(*app->overlay(), "shop_fee.del", false);
        if (::testing::Test::HasFatalFailure())
            return std::nullopt;
        const QString unknown = QStringLiteral("单据（%1）可能已删除：已停止等待").arg(known.code);
        if (!waitUntil([&] { return !sandbox().requests("shop_fee.list").empty() && !dialogTexts().filter(unknown).isEmpty(); }, kSlowMs)) {
            ADD_FAILURE() << "the list did not say the stop's word and read its rows anew: " << trail();
            return std::nullopt;
        }
        if (readBefore && !waitUntil([&] { return sandbox().held(Server::Client, "shop_fee.list") == 1; })) {
            ADD_FAILURE() << "the server did not read the rows: " << trail();
            return std::nullopt;
        }
        sandbox().release(Server::Client, "shop_fee.del");
        if (!waitUntil([&] { return !PendingWrites::instance().any(); }, kSlowMs)) {
            ADD_FAILURE() << "the delete was not answered: " << trail();
            return std::nullopt;
        }
        EXPECT_FALSE(feeHeld(known.id, sandbox().rows("shop_fee")));
        EXPECT_EQ(dialogTexts().count(known.said), 0) << "said before the list read its rows";
        return known;
    }

    // A write that ends the session, as the clerk starts it over the pages open: 注销账号 on 系统设置
    // (`logoff`), else the unbinding of the account set in use (`bindId`) on the list of sets,
    // confirmed. `stopped`: the server holds it, and the clerk stops waiting on the window's own
    // mask; it runs on to its answer.
    void endTheAccountOrItsSet(bool logoff, const QString &bindId, bool stopped)
    {
        if (stopped)
            sandbox().setFault(Server::Tenant, "account.unbind", heldOnce());
        ui->dialogs.script(DialogAnswer::okay()); // 注销会删除账号信息… / 确定要解绑账套[…]？
        if (logoff) {
            pushes.push_back(app->push(QStringLiteral("/setting"), Row::object()));
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/setting"); })) << trail();
            QPointer<SettingPage> setting = qobject_cast<SettingPage *>(app->currentPage());
            ASSERT_TRUE(setting && waitUntil([&] { return setting->logoffButton()->isVisible(); }));
            QTest::mouseClick(setting->logoffButton(), Qt::LeftButton);
        } else {
            pushes.push_back(app->push(QStringLiteral("/account_bind_list"), Row::object()));
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/account_bind_list"); })) << trail();
            auto *binds = qobject_cast<AccountBindListPage *>(app->currentPage());
            ASSERT_NE(binds, nullptr);
            int inUse = -1;
            ASSERT_TRUE(waitUntil([&] {
                const Rows rows = binds->controller()->rows();
                for (size_t i = 0; i < rows.size(); ++i)
                    if (rowText(rows[i], "account_bind_id") == bindId)
                        inUse = int(i);
                return inUse >= 0 && binds->rowWidgets().size() == qsizetype(rows.size());
            })) << trail();
            const Row row = binds->controller()->rows().at(size_t(inUse));
            ASSERT_TRUE(binds->controller()->isCurrentAccount(row));
            // No user reaches this unbinding: the list is the one place that offers 解绑, and its row
            // of the set in use offers 详情 alone (every switch of set replaces the pages, so no list
            // stays open with the marks of another set). The list's own action is run as a 解绑 on
            // that row would run it: what the program does should the server unbind the set anyway.
            QStringList offered;
            for (SlidableActionButton *b : binds->rowWidgets().at(inUse)->actions())
                offered << b->action().label;
            ASSERT_EQ(offered, QStringList{QStringLiteral("详情")}) << trail();
            Tasks::detach(binds->controller()->unbindAccount(row));
        }
        if (stopped) {
            const RecordingOverlay::ShowingOn showing(ui->overlay, *app->overlay());
            ASSERT_NO_FATAL_FAILURE(clickStopOn(*app->overlay(), "account.unbind"));
        }
    }

    // 选项设置 pushed over the pages open, at rest, its switch 货品列表手动加载 shown; null (after a
    // failed expectation) when it did not come.
    OptionRow *openTheManualLoadOption()
    {
        pushes.push_back(app->push(QStringLiteral("/client_option_setting"), Row::object()));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/client_option_setting"); })) {
            ADD_FAILURE() << trail();
            return nullptr;
        }
        auto *options = qobject_cast<OptionSettingPage *>(app->currentPage());
        OptionRow *row = nullptr;
        if (!options || !waitUntil([&] { return (row = options->row(QStringLiteral("goods_list_manual_load"))) && row->switchButton(); })
            || !waitUntilNoRequestRuns()) {
            ADD_FAILURE() << "the option did not show: " << trail();
            return nullptr;
        }
        return row;
    }

    std::vector<QCoro::Task<std::optional<Row>>> pushes;
    // What the program shows on the overlay, shown on the window's own mask too while it lives.
    std::optional<RecordingOverlay::ShowingOn> onTheWindowsMask;
};

// ---- leaving a page whose new bill may have arrived

// The answer of 保存 was lost after the server stored the bill. Esc does not ask the plain leave
// question (whose yes would let the clerk type the bill again): it looks on the server as 保存
// would, the page becomes the bill found there, says so and stays; a second Esc leaves without a
// question. One bill on the server.
TEST_F(SaveLeaveLogoutTest, LeavingANewBillWhoseAnswerWasLostFindsTheBillInsteadOfAskingToLeave)
{
    openDemoWindow(1280, 820);
    for (const Kind &k : {kSale, kReceipt}) {
        SCOPED_TRACE(k.name);
        Page *page = openBill(k);
        ASSERT_NE(page, nullptr);
        BillCommonCore *s = billStateOf(page);
        const size_t before = stored(k);
        ASSERT_NO_FATAL_FAILURE(saveWithTheAnswerLost(page, k));
        ASSERT_TRUE(ui->dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存："))) << trail();
        ASSERT_EQ(stored(k), before + 1);

        // Esc: the look, and the page shows the bill that did arrive.
        sandbox().clearRequests();
        ui->dialogs.clear();
        Util::debounceReset();
        pressEsc();
        // The word first, then the page reads the bill it became.
        ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !s->id.isEmpty(); })) << trail();
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests(std::string(k.entity) + ".get").empty(); })) << trail();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_TRUE(ui->dialogs.calls()[0].text.contains(QStringLiteral("单据已经保存在服务器上"))) << trail();
        EXPECT_EQ(ui->dialogs.calls()[0].kind, "text");
        // Nothing was changed since the lost 保存: the page is what it sent, for the same press.
        EXPECT_TRUE(ui->dialogs.calls()[0].text.endsWith(QStringLiteral("本页改为显示这张已保存的单据，没有再保存一次。"))) << trail();
        EXPECT_FALSE(ui->dialogs.calls()[0].text.contains(QStringLiteral("这次是草稿"))) << trail();
        EXPECT_EQ(app->currentPage(), page) << "the page left before showing the bill that is on the server";
        EXPECT_FALSE(testsupport::namesALostSave(s->unsavedWorkText()));
        EXPECT_EQ(s->id.toStdString(), sandbox().rows(k.entity).back().value("id", std::string()));
        EXPECT_FALSE(s->dataChanged);
        EXPECT_EQ(adds(k), 0u);
        EXPECT_EQ(stored(k), before + 1);

        // Nothing is lost by leaving now: Esc leaves at once.
        ui->dialogs.clear();
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
        EXPECT_TRUE(ui->dialogs.calls().empty()) << trail();
        EXPECT_EQ(stored(k), before + 1);
    }
}

// Where the look cannot tell (the server's list fails), leaving says that the bill may already be
// on the server and where to find it, with Enter on 留在本页; the clerk leaves only by choosing to,
// and then no other question follows. Nothing is posted again.
TEST_F(SaveLeaveLogoutTest, WhenTheLookCannotTellLeavingSaysTheBillMayBeOnTheServerAndEnterStays)
{
    openDemoWindow(1280, 820);
    Page *page = openBill(kSale);
    ASSERT_NE(page, nullptr);
    BillCommonCore *s = billStateOf(page);
    const size_t before = stored(kSale);
    ASSERT_NO_FATAL_FAILURE(saveWithTheAnswerLost(page, kSale));
    sandbox::Fault busy;
    busy.errcode = 500;
    busy.errmsg = "查询繁忙";
    sandbox().setFault(Server::Client, "shop_retailsale.list", busy);
    sandbox().clearRequests();

    struct Case {
        const char *name;
        bool leave;
    };
    for (const Case c : {Case{"留在本页", false}, Case{"离开本页", true}}) {
        SCOPED_TRACE(c.name);
        ui->dialogs.clear();
        ui->dialogs.script(DialogAnswer::cancel()); // 不再查询
        ui->dialogs.script(c.leave ? DialogAnswer::okay() : DialogAnswer::cancel());
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return ui->dialogs.calls().size() == 2u; })) << trail();
        const auto &failed = ui->dialogs.calls()[0];
        EXPECT_TRUE(failed.text.startsWith(QStringLiteral("无法向服务器查询上次保存的单据是否已到达。"))) << trail();
        EXPECT_TRUE(failed.text.contains(QStringLiteral("查询繁忙")));
        EXPECT_EQ(failed.okText, "再查一次");
        EXPECT_EQ(failed.cancelText, "不再查询");
        const auto &asked = ui->dialogs.calls()[1];
        EXPECT_TRUE(asked.text.contains(QStringLiteral("可能已经保存在服务器上"))) << trail();
        EXPECT_TRUE(asked.text.contains(QStringLiteral("“店铺零售”页面上“历史记录”打开的单据列表"))) << trail();
        EXPECT_EQ(asked.okText, "离开本页");
        EXPECT_EQ(asked.cancelText, "留在本页");
        EXPECT_TRUE(asked.cancelIsDefault) << "Enter leaves";
        if (c.leave) {
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
        } else {
            testsupport::spin(100);
            EXPECT_EQ(app->currentPage(), page);
            EXPECT_TRUE(testsupport::namesALostSave(s->unsavedWorkText()));
            EXPECT_TRUE(s->editable);
        }
        EXPECT_EQ(ui->dialogs.calls().size(), 2u) << "another question after the choice: " << trail();
    }
    EXPECT_TRUE(sandbox().requests("shop_retailsale.add").empty());
    EXPECT_EQ(stored(kSale), before + 1);
}

// ---- a logout the server forced, and a switch of account set, while a save is on its way

// The countdown ends while the save waits for its answer: the logout waits too (the window's own
// wait, saying so), the save is not cut, its outcome is shown on its page, and only then do the
// pages go. Stopped by the clerk (停止等待), the save says that the bill may have been saved, and
// the sign-in page names it. The sign-in page ends with what became of the save's request: done,
// or gone out without an answer. One bill on the server either way.
TEST_F(SaveLeaveLogoutTest, AForcedLogoutDuringASaveWaitsForItAndTheSignInPageSaysWhatBecameOfIt)
{
    struct Case {
        const char *name;
        bool stop;          // the clerk stops waiting; else the answer comes late
        const char *reason; // the sign-in page's note, word for word
    };
    // The new receipt is named by its customer and amount, with nothing else to find it by; the
    // header over a save that may have arrived says no more than its line.
    const Case cases[] = {
        {"the answer comes late", false,
         "账号在其他设备登录，已退出登录。\n"
         "退出登录前正在进行的操作：\n"
         "保存收款单（新单据，客户 杭州衣尚服饰店，金额 30.00）：服务器已完成"},
        {"the clerk stops waiting", true,
         "账号在其他设备登录，已退出登录。\n"
         "以下内容没有保存，或不能确定是否已保存：\n"
         "收款单（新单据，客户 杭州衣尚服饰店，金额 30.00）：上次保存没有收到服务器的回应，可能已经保存，"
         "请到“收款单”页面上“历史记录”打开的单据列表里查看，不要重新录入\n"
         "退出登录前正在进行的操作：\n"
         "保存收款单（新单据，客户 杭州衣尚服饰店，金额 30.00）：已发给服务器，但没有收到它的回应，可能已完成，也可能没有："
         "请重新登录后查看，不要直接重做"},
    };
    openDemoWindow(1280, 820);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setExitTimeout(std::nullopt);
        ASSERT_NO_FATAL_FAILURE(watchTheSession());
        Page *page = openBill(kReceipt);
        ASSERT_NE(page, nullptr);
        QPointer<BillCommonCore> s = billStateOf(page);
        const size_t before = stored(kReceipt);
        sandbox::Fault late;
        late.afterHandling = true;
        late.hold = !c.stop; // the late answer: held until the logout waits for it
        late.delayMs = c.stop ? 60000 : 0;
        late.times = 1;
        sandbox().setFault(Server::Client, "receipt.add", late);
        sandbox().clearRequests();
        ui->dialogs.clear();
        ui->overlay.clear();
        // The waits on the window's own mask too, where the clerk stops them.
        const RecordingOverlay::ShowingOn showing(ui->overlay, *app->overlay());
        pressSave(page);
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("receipt.add").empty(); })) << trail();
        // Logged in elsewhere: the countdown runs out while the save waits.
        sandbox().setExitTimeout(1);
        ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(QStringLiteral("正在保存单据，请稍候")); })) << trail();
        EXPECT_EQ(app->currentPage(), page) << "the pages went while the save was on its way";
        if (!c.stop)
            sandbox().release(Server::Client, "receipt.add");
        if (c.stop) {
            ASSERT_TRUE(waitUntil([&] { return ui->overlay.loadingCancelText() == "停止等待"; })) << trail();
            ASSERT_NO_FATAL_FAILURE(clickStopOn(*app->overlay(), "receipt.add", false));
        }
        // What became of the bill is shown on its page before the pages go.
        bool shownOnItsPage = false;
        const auto lookAtThePage = [&] {
            if (s && app->currentPage() == page)
                shownOnItsPage = shownOnItsPage || (c.stop ? !ui->dialogs.calls().empty() : !s->id.isEmpty());
        };
        // The pages may go in the same turn as the answer comes: the bill is looked at as it
        // changes, not only between the waits.
        QObject::connect(s.data(), &BillCommonCore::changed, page, lookAtThePage);
        ASSERT_TRUE(waitUntil([&] {
            lookAtThePage();
            return app->currentRoute() == QLatin1String("/login");
        })) << trail();
        EXPECT_TRUE(shownOnItsPage) << trail();
        if (c.stop) {
            EXPECT_TRUE(ui->dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存："))) << trail();
        }
        EXPECT_EQ(signInReason().toStdString(), c.reason);
        EXPECT_EQ(sandbox().requests("receipt.add").size(), 1u);
        EXPECT_EQ(stored(kReceipt), before + 1);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox().clearFaults();
        // Signed in again for the next case, its start-up reads answered.
        const size_t mark = callsEnded();
        selectAccount();
        ASSERT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark));
    }
}

// The countdown ends over a bill being typed: the pages go (the server ended the session), and the
// sign-in page says why and that this bill was not saved, naming it by what it can be told by
// (its shop, customer or supplier, and its amount: a new one has no number): the retail sale of one
// T-shirt at its retail price 99, the purchase of one at its purchase price 32, the receipt of 30.
TEST_F(SaveLeaveLogoutTest, AForcedLogoutOverABillBeingTypedSaysOnTheSignInPageThatItWasNotSaved)
{
    const struct {
        const Kind &kind;
        const char *line; // under the header
    } cases[] = {
        {kSale, "店铺零售（新单据，店铺 解放路店，金额 99.00）：修改没有保存"},
        {kInbound, "采购收货（新单据，供应商 广州华纺制衣厂，金额 32.00）：修改没有保存"},
        {kReceipt, "收款单（新单据，客户 杭州衣尚服饰店，金额 30.00）：修改没有保存"},
    };
    openDemoWindow(1280, 820);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.name);
        sandbox().setExitTimeout(std::nullopt);
        ASSERT_NO_FATAL_FAILURE(watchTheSession());
        Page *page = openBill(c.kind);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(billStateOf(page)->dataChanged);
        const size_t before = stored(c.kind);
        sandbox().setExitTimeout(1);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << trail();
        EXPECT_EQ(signInReason().toStdString(),
                  std::string("账号在其他设备登录，已退出登录。\n以下内容没有保存，或不能确定是否已保存：\n") + c.line);
        EXPECT_EQ(stored(c.kind), before);
        if (&c.kind == &kSale) {
            testsupport::spin(100);
            testsupport::saveScreenshot(app.get(), QStringLiteral("sign_in_after_forced_logout"));
        }
        const size_t mark = callsEnded();
        selectAccount();
        ASSERT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark));
    }
}

// The server ends the session while a sale is rung up, and the program is busy for a while (a
// long job, or a busy computer): the countdown shows what the clock says, never the ticks it got,
// and ends no sooner than its seconds. F9 pressed before its end opens the payment, which the
// clerk leaves open: a question is no write, so the logout does not wait for its answer (nobody
// may be at the till). The pages go as the countdown ends, nothing is posted, the payment given
// afterwards saves nothing, and the sign-in page names the sale not saved.
TEST_F(SaveLeaveLogoutTest, TheCountdownCountsRealTimeAndAPaymentLeftOpenDoesNotHoldTheLogout)
{
    openDemoWindow(1280, 820);
    ASSERT_NO_FATAL_FAILURE(watchTheSession());
    constexpr int kSeconds = 25;
    constexpr int kPeriod = 200; // a countdown "second"
    AppUtil::exitCountdownPeriodMs = kPeriod;
    Page *page = openBill(kSale);
    ASSERT_NE(page, nullptr);
    QPointer<BillCommonCore> s = billStateOf(page);
    auto *sale = qobject_cast<ShopRetailSaleDetailPageState *>(s.data());
    ASSERT_NE(sale, nullptr);
    // What a logout that waited for the sale would say.
    const QString waiting = QStringLiteral("正在保存单据，请稍候");
    // The clerk answers the payment only once the pages went.
    bool paymentAsked = false;
    sale->payDialog = [this, &paymentAsked](Decimal, bool, Row) {
        paymentAsked = true;
        return paidOnce(app.get(), [this] { return app->currentRoute() == QLatin1String("/login"); });
    };
    const size_t before = stored(kSale);
    ui->overlay.clear();
    sandbox().clearRequests();
    const qint64 asked = QDateTime::currentMSecsSinceEpoch();
    sandbox().setExitTimeout(kSeconds);
    const auto countdown = [this] {
        std::vector<std::pair<int, qint64>> shown; // (seconds shown, when)
        static const QRegularExpression text(QStringLiteral("^账号在其他设备登录，(\\d+)秒后退出$"));
        for (const auto &c : ui->overlay.calls())
            if (const auto m = text.match(c.text); c.kind == QLatin1String("showToast") && m.hasMatch())
                shown.push_back({m.captured(1).toInt(), c.atMs});
        return shown;
    };
    ASSERT_TRUE(waitUntil([&] { return !countdown().empty(); })) << trail();
    // The program is busy for five countdown seconds: no tick comes meanwhile.
    QThread::msleep(5 * kPeriod);
    pressSave(page);
    ASSERT_TRUE(waitUntil([&] { return paymentAsked; })) << trail();
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); }, 30000)) << trail();

    // Each toast said what the clock said: never more seconds than were left since the first
    // toast, never fewer than since the server was asked; the last one came no sooner than the
    // countdown's seconds after the server was asked.
    const auto shown = countdown();
    ASSERT_FALSE(shown.empty());
    const qint64 first = shown.front().second;
    for (const auto &[seconds, at] : shown) {
        SCOPED_TRACE(seconds);
        EXPECT_LE(seconds + double(at - first) / kPeriod, kSeconds + 1.5) << "the countdown fell behind the clock";
        EXPECT_GE(seconds + double(at - asked) / kPeriod, kSeconds + 0.5) << "the countdown ran ahead of the clock";
    }
    EXPECT_EQ(shown.back().first, 1);
    EXPECT_GE(double(shown.back().second - asked), (kSeconds - 0.5) * kPeriod) << "the countdown ended early";

    // The logout went ahead of the open payment, and the payment given after it posts nothing.
    EXPECT_FALSE(ui->overlay.toasts().contains(waiting)) << trail();
    EXPECT_EQ(sandbox().requests("logout").size(), 1u);
    EXPECT_EQ(signInReason(), QStringLiteral("账号在其他设备登录，已退出登录。\n以下内容没有保存，或不能确定是否已保存：\n店铺零售（新单据，店铺 解放路店，金额 99.00）：修改没有保存"));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(300);
    EXPECT_EQ(adds(kSale), 0u) << trail();
    EXPECT_EQ(stored(kSale), before);
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/login"));
    for (const QString &toast : ui->overlay.toasts())
        EXPECT_FALSE(toast.startsWith(QStringLiteral("单据已保存"))) << toast.toStdString();
}

// The server ends the session while the clerk has the payment of a sale open, and its "logout"
// is slow: the clerk pays while the logout waits for the server. The save goes no further, as one
// pressed then would not begin, and says why; nothing is posted, and the sign-in page names the
// sale not saved.
TEST_F(SaveLeaveLogoutTest, APaymentGivenWhileTheLogoutRunsSavesNothingAndSaysWhy)
{
    openDemoWindow(1280, 820);
    ASSERT_NO_FATAL_FAILURE(watchTheSession());
    Page *page = openBill(kSale);
    ASSERT_NE(page, nullptr);
    auto *sale = qobject_cast<ShopRetailSaleDetailPageState *>(billStateOf(page));
    ASSERT_NE(sale, nullptr);
    sandbox::Fault held;
    held.hold = true;
    held.times = 1;
    sandbox().setFault(Server::Tenant, "logout", held);
    // The clerk pays once the logout's request is on its way.
    bool paymentAsked = false;
    sale->payDialog = [this, &paymentAsked](Decimal, bool, Row) {
        paymentAsked = true;
        return paidOnce(app.get(), [this] { return !sandbox().requests("logout").empty(); });
    };
    const size_t before = stored(kSale);
    sandbox().clearRequests();
    ui->dialogs.clear();
    ui->overlay.clear();
    pressSave(page);
    ASSERT_TRUE(waitUntil([&] { return paymentAsked; })) << trail();
    sandbox().setExitTimeout(1);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("logout").empty(); })) << trail();
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(QStringLiteral("正在退出登录，这次没有发给服务器。")); }))
        << trail();
    EXPECT_EQ(app->currentPage(), page);
    EXPECT_TRUE(waitUntil([&] { return !sale->isBusy(); })) << "the save did not end";
    EXPECT_EQ(adds(kSale), 0u) << trail();

    sandbox().release(Server::Tenant, "logout");
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << trail();
    EXPECT_EQ(signInReason(), QStringLiteral("账号在其他设备登录，已退出登录。\n以下内容没有保存，或不能确定是否已保存：\n店铺零售（新单据，店铺 解放路店，金额 99.00）：修改没有保存"));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    EXPECT_EQ(adds(kSale), 0u) << trail();
    EXPECT_EQ(stored(kSale), before);
    EXPECT_EQ(sandbox().requests("logout").size(), 1u);
}

// The clerk audits a 店铺费用 (DF0002), the server is slow with it and she stops waiting: the audit
// runs on to its end. She goes back to the sale she was ringing up and presses 保存: the payment
// sheet opens, and she leaves it open. The server ends the session now (a login elsewhere). The
// logout waits for the audit on its way alone, no longer than the audit's own bound (its receive
// time-out, then the read back of a lost answer), never for the sheet nobody may answer: the sheet goes with its page, and the sign-in
// page names the sale not saved and what became of the audit of DF0002.
TEST_F(SaveLeaveLogoutTest, APaymentSheetLeftOpenWhileAWriteIsOnItsWayHoldsTheLogoutOnlyForTheWrite)
{
    struct Case {
        const char *name;
        bool answered;         // the server answers the audit once the logout waits; else never
        const char *refusal;   // the server's answer says no, in these words (nullptr: it audits)
        const char *auditLine; // the sign-in page's word for the audit (nullptr: as it agrees below)
        int stateAfter;        // the fee's state the server holds once the audit was let go
    };
    const Case cases[] = {
        {"the server audits it", true, nullptr, "审核单据（DF0002）：服务器已完成", 1},
        {"the server refuses it", true, "单据已被其他用户修改", "审核单据（DF0002）：服务器没有执行，原因：单据已被其他用户修改", 0},
        // No answer within its time-out: the logout waits for the read back too, which finds it not
        // audited while the server still holds the audit. The server gets to it before the logout
        // ends the session, and audits it: the word says no more than the read found.
        {"no answer comes within the audit's time-out", false, nullptr,
         "审核单据（DF0002）：已发给服务器，但没有收到它的回应；之后向服务器查询时还没有执行，但请求也可能稍后才到达服务器："
         "请重新登录后查看，不要直接重做", 1},
    };
    // The audit's bound: the server may answer it until then, and the program waits no longer.
    constexpr int kReceiveMs = 8000;
    openDemoWindow(1280, 820);
    const sandbox::json demoFees = sandbox().rows("shop_fee");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setRows("shop_fee", demoFees);
        sandbox().setExitTimeout(std::nullopt);
        ASSERT_NO_FATAL_FAILURE(watchTheSession());
        Page *salePage = openBill(kSale);
        ASSERT_NE(salePage, nullptr);
        auto *sale = qobject_cast<ShopRetailSaleDetailPageState *>(billStateOf(salePage));
        ASSERT_NE(sale, nullptr);
        // The payment on its own sheet, as the program asks it.
        sale->payDialog = [](Decimal amount, bool editable, Row payDatas) -> QCoro::Task<std::optional<Row>> {
            QCoro::Task<std::optional<Row>> shown = showRetailPayDialog(std::move(amount), editable, std::move(payDatas));
            std::optional<Row> paid = co_await std::move(shown);
            co_return paid;
        };

        // The fee over the sale, audited; the server holds the audit.
        pushes.push_back(app->push(QStringLiteral("/shop_fee_detail"), Row::parse(R"({"id": "2"})")));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/shop_fee_detail"); })) << trail();
        QPointer<DetailPage> fee = qobject_cast<DetailPage *>(app->currentPage());
        ASSERT_NE(fee, nullptr);
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(fee, QStringLiteral("审核")) != nullptr; })) << trail();
        const HttpTimeouts before = HttpUtil::timeouts();
        HttpTimeouts timeouts = before;
        timeouts.receiveMs = kReceiveMs;
        HttpUtil::setTimeouts(timeouts);
        sandbox::Fault held;
        held.hold = true;
        held.times = 1;
        if (c.refusal) {
            held.errcode = 1;
            held.errmsg = c.refusal;
        }
        sandbox().setFault(Server::Client, "shop_fee.state", held);
        QElapsedTimer sinceAudit;
        sinceAudit.start();
        ASSERT_NO_FATAL_FAILURE(auditStoppingTheWait(fee));
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == salePage; })) << trail();

        // 保存 of the sale: its payment sheet opens, and stays open.
        const RealDialogs real(app.get(), &ui->dialogs);
        pressSave(salePage);
        const auto paymentOpen = [&] {
            DialogSheet *sheet = real.sheets ? real.sheets->topSheet() : nullptr;
            return sheet && sheet->isVisible() && sheet->findChild<RetailPayWidget *>() != nullptr;
        };
        ASSERT_TRUE(waitUntil(paymentOpen)) << trail();

        // Logged in elsewhere: the countdown ends while the audit is on its way.
        if (!c.answered)
            sandbox().setFault(Server::Tenant, "logout", sandbox::Fault::heldOnce());
        sandbox().setExitTimeout(1);
        ASSERT_TRUE(waitUntil([&] { return !PendingWrites::instance().saveRefusal().isEmpty(); })) << trail();
        ASSERT_TRUE(PendingWrites::instance().any()) << "the audit ended before the logout began: " << sinceAudit.elapsed() << " ms";
        if (c.answered) {
            EXPECT_TRUE(sandbox().release(Server::Client, "shop_fee.state"));
        } else {
            // The read back done, the logout goes to the server, which gets to the audit first.
            ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Tenant, "logout") == 1; }, kReceiveMs + 12000)) << trail();
            EXPECT_TRUE(sandbox().release(Server::Client, "shop_fee.state"));
            ASSERT_TRUE(waitUntil([&] { return sandbox().pending("shop_fee.state") == 0; }));
            EXPECT_TRUE(sandbox().release(Server::Tenant, "logout"));
        }
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); }, kReceiveMs + 12000))
            << "the logout waited for the payment sheet: " << trail();
        // (Qt's coarse timers, the time-out's among them, may fire up to a twentieth early.)
        if (!c.answered) {
            EXPECT_GE(sinceAudit.elapsed(), kReceiveMs - kReceiveMs / 20) << "the logout cut the audit";
        }
        EXPECT_FALSE(paymentOpen()) << "the payment sheet stayed over the sign-in page";
        const QString note = signInReason();
        const QString head = QStringLiteral("账号在其他设备登录，已退出登录。\n以下内容没有保存，或不能确定是否已保存：\n店铺零售（新单据，店铺 解放路店，金额 99.00）：修改没有保存\n"
                                            "退出登录前正在进行的操作：\n");
        EXPECT_TRUE(note.startsWith(head)) << note.toStdString();
        const QString auditLine = note.mid(head.size());
        if (c.auditLine) {
            EXPECT_EQ(auditLine.toStdString(), c.auditLine);
        }
        EXPECT_TRUE(auditLine.startsWith(QStringLiteral("审核单据（DF0002）："))) << auditLine.toStdString();
        EXPECT_EQ(sandbox().requests("shop_fee.state").size(), 1u);
        EXPECT_EQ(sandbox().requests("logout").size(), 1u);
        EXPECT_EQ(adds(kSale), 0u);
        if (!c.answered)
            testsupport::saveScreenshot(app.get(), QStringLiteral("sign_in_after_forced_logout_over_a_write"));

        // The server is read once it is done with the audit: the note agrees with what it holds
        // (done only where it audited, not done only where it did not; that it may be done where
        // the program could not learn it).
        ASSERT_TRUE(waitUntil([&] { return sandbox().pending("shop_fee.state") == 0; }));
        int stateHeld = -1;
        for (const sandbox::json &row : sandbox().rows("shop_fee"))
            if (row.value("id", std::string()) == "2")
                stateHeld = row.value("state", -1);
        EXPECT_EQ(stateHeld, c.stateAfter);
        const bool saysDone = auditLine.contains(QStringLiteral("服务器已完成"));
        const bool saysMaybe = !saysDone && auditLine.contains(QStringLiteral("可能"));
        const bool saysNotDone = !saysDone && !saysMaybe && auditLine.contains(QStringLiteral("没有执行"));
        EXPECT_TRUE(saysDone || saysMaybe || saysNotDone) << "the note says nothing of the audit: " << auditLine.toStdString();
        if (saysDone || saysNotDone) {
            EXPECT_EQ(saysDone, stateHeld == 1) << "the note says otherwise than the server holds (state " << stateHeld
                                                  << "): " << auditLine.toStdString();
        }
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox().clearFaults();
        HttpUtil::setTimeouts(before);
        const size_t mark = callsEnded();
        selectAccount();
        ASSERT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark));
    }
}

// The clerk deletes the draft 店铺费用 DF0002 on a slow server, stops waiting and leaves its page;
// then she signs out herself (系统设置 › 退出登录). Nobody is left to say what became of the delete
// but the logout: it waits for the delete (and, its answer lost, for the read back of the server),
// and the sign-in page names it, once, with what the server answered or what the read found. No
// dialog over the sign-in page says it again.
TEST_F(SaveLeaveLogoutTest, TheUsersOwnLogoutNamesWhatBecameOfAWriteWhosePageWent)
{
    struct Case {
        const char *name;
        bool lost;    // the answer lost after the server deleted it
        size_t reads; // the read backs of the fee
    };
    const Case cases[] = {
        {"answered", false, 0},
        {"its answer lost after the server deleted it", true, 1},
    };
    openDemoWindow(1280, 820);
    noTimeOutsMeanwhile();
    const sandbox::json demoFees = sandbox().rows("shop_fee");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setRows("shop_fee", demoFees);
        ASSERT_NO_FATAL_FAILURE(deleteTheDraftStoppingTheWaitAndLeave(c.lost));

        {
            const RealDialogs real(app.get(), &ui->dialogs);
            ASSERT_NO_FATAL_FAILURE(logOutFromTheSettings(real));
            ASSERT_TRUE(waitUntil([&] { return !PendingWrites::instance().saveRefusal().isEmpty(); })) << trail();
            testsupport::spin(100);
            EXPECT_EQ(app->currentRoute(), QStringLiteral("/setting")) << "the logout did not wait for the delete";
            sandbox().release(Server::Client, "shop_fee.del");
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); }, 15000)) << trail();
            ASSERT_TRUE(waitUntilNoRequestRuns());
            testsupport::spin(200);
            EXPECT_EQ(signInReason(), QStringLiteral("退出登录前正在进行的操作：\n删除单据（DF0002）：服务器已完成")) << trail();
            for (QObject *child : app->children())
                if (auto *sheet = qobject_cast<DialogSheet *>(child); sheet && sheet->isVisible()) {
                    QStringList said;
                    for (const QLabel *l : sheet->findChildren<QLabel *>())
                        said << l->text();
                    // (The sign-in page's own agreement may stand over it.)
                    EXPECT_FALSE(said.join(QLatin1Char('|')).contains(QStringLiteral("DF0002")))
                        << "a dialog over the sign-in page says it again: " << said.join(QLatin1Char('|')).toStdString();
                }
        }
        EXPECT_EQ(dialogTexts(), QStringList{QStringLiteral("确定要删除[DF0002]吗？")}) << trail();
        EXPECT_FALSE(feeStored("2"));
        EXPECT_EQ(sandbox().requests("shop_fee.del").size(), 1u);
        EXPECT_EQ(sandbox().requests("shop_fee.get").size(), c.reads);
        ASSERT_NO_FATAL_FAILURE(signedInAgain());
    }
    sandbox().setRows("shop_fee", demoFees);
}

// The clerk deletes the draft 店铺费用 DF0002 on a slow server, stops waiting and leaves its page;
// then she signs out herself (系统设置 › 退出登录), and the logout takes over the word on the delete.
// The tenant server refuses the logout ("服务器繁忙，请稍后再试"), or she stops waiting for it (停止等待
// at "正在退出登录…"): she stays signed in, on the pages, and what became of the delete is said over
// the window instead of on the sign-in page, once, as the server holds it (the server answered,
// or its answer was lost and the read back found the draft gone).
TEST_F(SaveLeaveLogoutTest, ALogoutThatLeavesTheUserSignedInSaysOverTheWindowWhatItTookOver)
{
    struct Case {
        const char *name;
        bool refused; // the tenant server refuses the logout; else the clerk stops waiting for it
        bool lost;    // the delete's answer is lost after the server deleted the draft
        const char *said;
    };
    const char *answered = "服务器已回应：这张单据（DF0002）已删除。";
    const char *readBack = "删除时服务器没有回应。这张单据（DF0002）已经不在服务器上，删除已完成。";
    const Case cases[] = {
        {"refused, the delete answered", true, false, answered},
        {"refused, the delete's answer lost", true, true, readBack},
        {"stopped, the delete answered", false, false, answered},
        {"stopped, the delete's answer lost", false, true, readBack},
    };
    openDemoWindow(1280, 820);
    WidgetOverlay *shown = app->overlay();
    ASSERT_NE(shown, nullptr);
    const sandbox::json demoFees = sandbox().rows("shop_fee");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setRows("shop_fee", demoFees);
        ASSERT_NO_FATAL_FAILURE(deleteTheDraftStoppingTheWaitAndLeave(c.lost));
        // The logout's wait on the window's own mask.
        std::optional<RecordingOverlay::ShowingOn> showing;
        showing.emplace(ui->overlay, *shown);
        sandbox::Fault logout = sandbox::Fault::heldOnce();
        if (c.refused) {
            logout.hold = false;
            logout.errcode = 1;
            logout.errmsg = "服务器繁忙，请稍后再试";
        }
        sandbox().setFault(Server::Tenant, "logout", logout);

        // 我的 › 系统设置 › 退出登录, confirmed: the logout waits for the delete.
        pushes.push_back(app->push(QStringLiteral("/setting"), Row::object()));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/setting"); })) << trail();
        QPointer<SettingPage> setting = qobject_cast<SettingPage *>(app->currentPage());
        ASSERT_TRUE(setting && waitUntil([&] { return setting->logoutButton()->isVisible(); }));
        ui->dialogs.clear();
        ui->overlay.clear();
        ui->dialogs.script(DialogAnswer::okay()); // 您确定要退出登录吗？
        QTest::mouseClick(setting->logoutButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !PendingWrites::instance().saveRefusal().isEmpty(); })) << trail();
        sandbox().release(Server::Client, "shop_fee.del");
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("logout").empty(); }, kSlowMs)) << trail();
        if (!c.refused) {
            ASSERT_TRUE(waitUntil([&] {
                return shown->loadingText().startsWith(QStringLiteral("正在退出登录…")) && shown->loadingCancelButton()
                    && shown->loadingCancelButton()->text() == QStringLiteral("停止等待");
            })) << trail();
            // Esc on the logout's own mask, once.
            pressEsc();
        }
        // The logout ended, and left the clerk where she was.
        ASSERT_TRUE(waitUntil([&] { return PendingWrites::instance().saveRefusal().isEmpty() && !shown->isLoadingVisible(); })) << trail();
        showing.reset();
        testsupport::spin(200);
        EXPECT_EQ(app->currentRoute(), QStringLiteral("/setting")) << trail();
        if (c.refused) {
            EXPECT_TRUE(ui->overlay.toasts().contains(QStringLiteral("服务器繁忙，请稍后再试"))) << trail();
        }
        EXPECT_EQ(dialogTexts().count(QString::fromUtf8(c.said)), 1) << trail();
        EXPECT_FALSE(feeStored("2")) << "the word says the draft was deleted";
        EXPECT_EQ(sandbox().requests("shop_fee.del").size(), 1u);
        EXPECT_EQ(sandbox().requests("logout").size(), 1u);

        // The logout the server still holds ends the session there: signed in again.
        if (!c.refused)
            sandbox().release(Server::Tenant, "logout");
        ASSERT_TRUE(waitUntilNoRequestRuns());
        ASSERT_NO_FATAL_FAILURE(signedInAgain());
    }
    sandbox().setRows("shop_fee", demoFees);
}

// The user's own 退出登录 waits for a delete whose wait the clerk stopped: the whole time it waits,
// the window says what it waits for, on the logout's own wait, not by one toast that goes after two
// seconds and leaves a window that looks idle while its back keys and saves are refused.
TEST_F(SaveLeaveLogoutTest, ALogoutWaitingForAWriteSaysWhatItWaitsForTheWholeTime)
{
    openDemoWindow(1280, 820);
    WidgetOverlay *shown = app->overlay();
    ASSERT_NE(shown, nullptr);
    noTimeOutsMeanwhile();
    const sandbox::json demoFees = sandbox().rows("shop_fee");
    ASSERT_NO_FATAL_FAILURE(deleteTheDraftStoppingTheWaitAndLeave(false));
    const RecordingOverlay::ShowingOn showing(ui->overlay, *shown);
    pushes.push_back(app->push(QStringLiteral("/setting"), Row::object()));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/setting"); })) << trail();
    QPointer<SettingPage> setting = qobject_cast<SettingPage *>(app->currentPage());
    ASSERT_TRUE(setting && waitUntil([&] { return setting->logoutButton()->isVisible(); }));
    ui->dialogs.script(DialogAnswer::okay()); // 您确定要退出登录吗？
    QTest::mouseClick(setting->logoutButton(), Qt::LeftButton);
    const QString words = QStringLiteral("退出登录前，正在等待删除单据（DF0002）的结果…");
    const auto saying = [&] { return shown->isLoadingVisible() && shown->loadingText().startsWith(words); };
    ASSERT_TRUE(waitUntil(saying)) << trail();

    // Twice a toast's time, looked at on every turn of the event loop.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2 * WidgetOverlay::toastDurationMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(saying()) << "after " << waited.elapsed() << " ms the window says "
                              << (shown->isLoadingVisible() ? shown->loadingText() : QString()).toStdString();
    }
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/setting"));

    sandbox().release(Server::Client, "shop_fee.del");
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); }, kSlowMs)) << trail();
    EXPECT_EQ(signInReason().toStdString(), "退出登录前正在进行的操作：\n删除单据（DF0002）：服务器已完成");
    ASSERT_TRUE(waitUntilNoRequestRuns());
    sandbox().setRows("shop_fee", demoFees);
}

// The clerk deletes the draft 店铺费用 DF0002 on a server that holds it, stops waiting and leaves its
// page; then she signs out herself (系统设置 › 退出登录). The logout waits for the delete on a wait of
// its own, which says so and, once the server has been silent a write's delay, offers 停止等待; she
// takes it (the button, or Esc): the session ends then, and the sign-in page says that the delete
// is not known and where to look once she is signed in again. The server's answer, when it comes
// (it no longer takes the delete of a session that ended), is said once, over the sign-in page.
TEST_F(SaveLeaveLogoutTest, TheLogoutWaitingForAStoppedDeleteOffersAWayOutAndTheSignInPageSaysWhereToLook)
{
    struct Case {
        const char *name;
        bool esc; // Esc on the logout's wait; else its 停止等待
    };
    const Case cases[] = {{"停止等待", false}, {"Esc", true}};
    openDemoWindow(1280, 820);
    noTimeOutsMeanwhile();
    WidgetOverlay *shown = app->overlay();
    const sandbox::json demoFees = sandbox().rows("shop_fee");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setRows("shop_fee", demoFees);
        ASSERT_NO_FATAL_FAILURE(deleteTheDraftStoppingTheWaitAndLeave(false));
        {
            const RealDialogs real(app.get(), &ui->dialogs);
            const RecordingOverlay::ShowingOn showing(ui->overlay, *shown);
            ASSERT_NO_FATAL_FAILURE(logOutFromTheSettings(real));
            ASSERT_NO_FATAL_FAILURE(waitForTheStopOffered(*shown, QStringLiteral("退出登录前，正在等待删除单据（DF0002）的结果…")));
            EXPECT_EQ(app->currentRoute(), QStringLiteral("/setting"));
            if (c.esc)
                pressEsc();
            else
                QTest::mouseClick(shown->loadingCancelButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); }, kSlowMs)) << trail();
            EXPECT_EQ(signInReason(), QStringLiteral("退出登录前正在进行的操作：\n删除单据（DF0002）：已发给服务器，还没有收到它的回应，"
                                                     "可能已删除，也可能没有：请重新登录后到“店铺费用”的单据列表里查看，不要直接重做"))
                << trail();
            EXPECT_EQ(sandbox().held(Server::Client, "shop_fee.del"), 1) << "the session ended once the delete was settled";

            // The delete's answer comes: said once, over the sign-in page.
            sandbox().release(Server::Client, "shop_fee.del");
            const QString done = QStringLiteral("单据（DF0002）没有删除：会话已失效，请重新选择账套");
            DialogSheet *sheet = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (sheet = real.saying(done)) != nullptr; }, kSlowMs)) << real.shownTexts() << " " << trail();
            EXPECT_EQ(app->currentRoute(), QStringLiteral("/login"));
            QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntilNoRequestRuns());
            testsupport::spin(200);
            EXPECT_EQ(real.saying(done), nullptr) << "said twice";
        }
        EXPECT_TRUE(feeStored("2")) << "the word says the draft was not deleted";
        EXPECT_EQ(sandbox().requests("shop_fee.del").size(), 1u);
        ASSERT_NO_FATAL_FAILURE(signedInAgain());
    }
    sandbox().setRows("shop_fee", demoFees);
}

// The clerk audits the draft 店铺费用 DF0002; the connection drops before the server takes the audit
// up (it does so later, held by the test). The page reads the draft back: not audited yet, while
// the audit may still reach the server, so it counts down to a second read, and the server ends
// the session meanwhile (a login elsewhere). The logout waits for that read, which finds the draft
// still not audited; the server then audits it after all, before its "logout" is answered. The
// sign-in page says what the read found and no more: not done when it was read, and that the audit
// may still reach the server, which it did.
TEST_F(SaveLeaveLogoutTest, AReadBackThatFoundAWriteNotDoneSaysNoMoreThanWhatItRead)
{
    // How long the program counts the audit as still able to reach the server: the logout begins
    // within it.
    constexpr int kReceiveMs = 8000;
    openDemoWindow(1280, 820);
    const sandbox::json demoFees = sandbox().rows("shop_fee");
    DetailPage *fee = openFee("2");
    ASSERT_NE(fee, nullptr);
    HttpTimeouts timeouts = HttpUtil::timeouts();
    timeouts.connectMs = 120000;
    timeouts.receiveMs = kReceiveMs;
    HttpUtil::setTimeouts(timeouts);
    sandbox::Fault late = heldOnce();
    late.workAfterDrop = true;
    sandbox().setFault(Server::Client, "shop_fee.state", late);
    sandbox().setFault(Server::Tenant, "logout", heldOnce());
    sandbox().clearRequests();
    ui->dialogs.clear();
    QAbstractButton *audit = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (audit = uitest::shownButton(fee, QStringLiteral("审核"))) != nullptr; })) << trail();
    ui->dialogs.script(DialogAnswer::okay()); // 确定要审核[DF0002]吗？
    uitest::click(audit);
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.loadingText().contains(QStringLiteral("秒后再向服务器确认一次")); })) << trail();

    Tasks::detach(AppUtil::doLogout(true));
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("logout").empty(); }, kReceiveMs + 60000)) << trail();
    EXPECT_EQ(sandbox().requests("shop_fee.get").size(), 2u) << "the draft was not read again once the audit could no longer arrive";
    // The server carries the audit out while the session still stands, then logs out.
    sandbox().release(Server::Client, "shop_fee.state");
    ASSERT_TRUE(waitUntil([&] { return sandbox().answered("shop_fee.state") == 1; })) << trail();
    sandbox().release(Server::Tenant, "logout");
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << trail();
    EXPECT_EQ(signInReason().toStdString(), "账号在其他设备登录，已退出登录。\n退出登录前正在进行的操作：\n"
                                            "审核单据（DF0002）：已发给服务器，但没有收到它的回应；之后向服务器查询时还没有执行，"
                                            "但请求也可能稍后才到达服务器：请重新登录后查看，不要直接重做");
    int state = -1;
    for (const sandbox::json &row : sandbox().rows("shop_fee"))
        if (row.value("id", std::string()) == "2")
            state = row.value("state", -1);
    EXPECT_EQ(state, 1);
    ASSERT_TRUE(waitUntilNoRequestRuns());
    sandbox().setRows("shop_fee", demoFees);
}

// The window's ×, while the fee list still reads its rows after a row's delete whose wait was
// stopped and whose answer has come (deleteARowAnsweredWhileTheListRereads): the close waits for
// the word on the delete, which the list says once its rows came, and the window closes after it.
TEST_F(SaveLeaveLogoutTest, TheWindowsCloseWaitsForTheWordOfARowDeleteAnsweredWhileTheListRereads)
{
    const std::optional<RowDeleteKnown> known = deleteARowAnsweredWhileTheListRereads();
    ASSERT_TRUE(known);
    const QString said = known->said;
    std::optional<bool> windowOpenWhenSaid;
    ui->dialogs.onOpen = [&](const RecordingDialogs::Call &call) {
        if (call.text == said)
            windowOpenWhenSaid = app->isVisible();
    };
    // The list's read comes within a write's delay: the list says the word itself.
    testsupport::setWriteSilence(kSlowMs);
    app->close();
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(QStringLiteral("正在等待删除单据（%1）的结果，请稍候").arg(known->code)); }))
        << trail();
    testsupport::spin(300);
    EXPECT_TRUE(app->isVisible()) << "the window closed before the word on the delete: " << trail();
    sandbox().release(Server::Client, "shop_fee.list");
    ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); })) << trail();
    ui->dialogs.onOpen = nullptr;
    EXPECT_EQ(dialogTexts().count(said), 1) << trail();
    EXPECT_EQ(windowOpenWhenSaid, std::optional<bool>(true)) << trail();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    sandbox().setRows("shop_fee", known->fees);
}

// The same, while the server stays silent on the list's read: the window's ×, and the user's own
// 退出登录, say what they wait for (the delete's outcome) and, the list silent a write's delay on,
// say it over the window themselves, once, before the window closes or the sign-in page comes;
// the list says it no more once its rows come.
TEST_F(SaveLeaveLogoutTest, AWaitForAWordKnownAndNotSaidYetSaysWhatItWaitsForThenSaysItOverTheWindow)
{
    struct Case {
        const char *name;
        bool logout; // 退出登录 on the settings page, else the window's ×
    };
    const Case cases[] = {{"the window's ×", false}, {"退出登录", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RowDeleteKnown> known = deleteARowAnsweredWhileTheListRereads();
        ASSERT_TRUE(known);
        const QString waiting = QStringLiteral("正在等待删除单据（%1）的结果，请稍候").arg(known->code);
        const QString over = QStringLiteral("删除单据（%1）：服务器已完成").arg(known->code);
        std::optional<RealDialogs> real;
        std::optional<bool> windowOpenWhenSaid;
        ui->dialogs.onOpen = [&](const RecordingDialogs::Call &call) {
            if (call.text == over)
                windowOpenWhenSaid = app->isVisible();
        };
        if (c.logout) {
            real.emplace(app.get(), &ui->dialogs);
            ASSERT_NO_FATAL_FAILURE(logOutFromTheSettings(*real));
        } else {
            app->close();
        }
        ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(waiting); }, kSlowMs)) << trail();
        if (c.logout) {
            DialogSheet *sheet = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (sheet = real->saying(over)) != nullptr; }, kSlowMs)) << real->shownTexts() << " " << trail();
            EXPECT_NE(app->currentRoute(), QStringLiteral("/login")) << "said after the pages went";
            QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); }, kSlowMs)) << trail();
        } else {
            ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); }, kSlowMs)) << trail();
            EXPECT_EQ(dialogTexts().count(over), 1) << trail();
            EXPECT_EQ(windowOpenWhenSaid, std::optional<bool>(true)) << trail();
        }
        ui->dialogs.onOpen = nullptr;
        sandbox().release(Server::Client, "shop_fee.list");
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(300);
        EXPECT_EQ(dialogTexts().count(known->said), 0) << "said twice: " << trail();
        if (real) {
            EXPECT_EQ(real->saying(known->said), nullptr);
            EXPECT_EQ(real->saying(over), nullptr);
        }
        EXPECT_FALSE(feeHeld(known->id, sandbox().rows("shop_fee")));
        sandbox().setRows("shop_fee", known->fees);
        sandbox().clearFaults();
        real.reset();
        app.reset();
    }
}

// The server ends the session (a login elsewhere) while the fee list still reads its rows after a
// row's delete whose wait was stopped and whose answer has come (deleteARowAnsweredWhileTheList-
// Rereads): the sign-in page names the delete as it stands, done, and nothing says it again over
// the sign-in page.
TEST_F(SaveLeaveLogoutTest, AForcedLogoutNamesADeleteKnownAndNotSaidYetOnTheSignInPageOnce)
{
    const std::optional<RowDeleteKnown> known = deleteARowAnsweredWhileTheListRereads();
    ASSERT_TRUE(known);
    const QString said = known->said;
    const QString code = known->code;
    Tasks::detach(AppUtil::doLogout(true));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << trail();
    sandbox().release(Server::Client, "shop_fee.list");
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(300);
    EXPECT_EQ(signInReason().toStdString(),
              QStringLiteral("账号在其他设备登录，已退出登录。\n退出登录前正在进行的操作：\n删除单据（%1）：服务器已完成").arg(code).toStdString());
    EXPECT_EQ(dialogTexts().count(said), 0) << "said again over the sign-in page: " << trail();
    EXPECT_FALSE(feeHeld(known->id, sandbox().rows("shop_fee")));
    sandbox().setRows("shop_fee", known->fees);
}

// 选项设置: 货品列表手动加载 switched on with the server paused, then the window's ×: the close waits
// for the option's save, whose answer is lost after the server stored it. The page's toast of the
// failure goes with the window; the close says that the option may have been saved before the
// window closes, and the server holds it on.
TEST_F(SaveLeaveLogoutTest, TheWindowsCloseSaysThatAWriteWhoseAnswerItCouldNotWaitForMayHaveBeenDone)
{
    openDemoWindow(1280, 820);
    app->replaceAll(QStringLiteral("/main"));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
    pushes.push_back(app->push(QStringLiteral("/client_option_setting"), Row::object()));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_option_setting"); })) << trail();
    auto *options = qobject_cast<OptionSettingPage *>(app->currentPage());
    ASSERT_NE(options, nullptr);
    OptionRow *row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = options->row(QStringLiteral("goods_list_manual_load"))) && row->switchButton(); })) << trail();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    noTimeOutsMeanwhile();
    sandbox().setFault(Server::Client, "option_setting.set", heldOnce(true));
    sandbox().clearRequests();
    ui->dialogs.clear();
    ui->overlay.clear();
    QTest::mouseClick(row->switchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("option_setting.set").empty(); })) << trail();

    app->close();
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.loadingText().startsWith(QStringLiteral("窗口关闭前，正在等待保存选项（货品列表手动加载）的结果…")); }))
        << ui->overlay.loadingsText().toStdString();
    const QString said = QStringLiteral("保存选项（货品列表手动加载）：已发给服务器，但没有收到它的回应，可能已保存，也可能没有："
                                        "请重新打开程序后查看，不要直接重做");
    std::optional<bool> windowOpenWhenSaid;
    ui->dialogs.onOpen = [&](const RecordingDialogs::Call &call) {
        if (call.text == said)
            windowOpenWhenSaid = app->isVisible();
    };
    sandbox().release(Server::Client, "option_setting.set");
    ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); }, kSlowMs)) << trail();
    ui->dialogs.onOpen = nullptr;
    EXPECT_EQ(dialogTexts().count(said), 1) << trail();
    EXPECT_EQ(windowOpenWhenSaid, std::optional<bool>(true)) << trail();
    // What the server holds: the option on.
    Row asked = Row::object();
    asked["id"] = "goods_list_manual_load";
    ApiPostArgs args;
    args.data = asked;
    const Row stored = testsupport::runTask(HttpUtil::apiClientPost(QStringLiteral("option_setting.get"), std::move(args)));
    EXPECT_EQ(rowText(stored, "content"), QStringLiteral("1")); // a switch turned on sends "1"
    sandbox().setOption("goods_list_manual_load", "false");
}

// A receipt being typed (30 yuan, not saved), 选项设置 opened over it, 货品列表手动加载 switched on
// with the server paused, then the window's ×: the close waits for the option's save, whose answer
// is lost after the server stored it, then asks the pages, and the receipt's question is answered
// 取消. The program stays open: nothing tells the clerk to reopen it. The next × that the pages
// agree to says that the option may have been saved, before the window closes.
TEST_F(SaveLeaveLogoutTest, AWindowsCloseThatAPageKeepsOpenDoesNotTellTheClerkToReopenTheProgram)
{
    openDemoWindow(1280, 820);
    Page *receipt = openBill(kReceipt);
    ASSERT_NE(receipt, nullptr);
    pushes.push_back(app->push(QStringLiteral("/client_option_setting"), Row::object()));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_option_setting"); })) << trail();
    auto *options = qobject_cast<OptionSettingPage *>(app->currentPage());
    ASSERT_NE(options, nullptr);
    OptionRow *row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = options->row(QStringLiteral("goods_list_manual_load"))) && row->switchButton(); })) << trail();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    noTimeOutsMeanwhile();
    sandbox().setFault(Server::Client, "option_setting.set", heldOnce(true));
    sandbox().clearRequests();
    ui->dialogs.clear();
    ui->overlay.clear();
    QTest::mouseClick(row->switchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "option_setting.set") == 1; })) << trail();

    const QString editing = QStringLiteral("数据还没有保存，确定要退出吗？");
    const QString said = QStringLiteral("保存选项（货品列表手动加载）：已发给服务器，但没有收到它的回应，可能已保存，也可能没有："
                                        "请重新打开程序后查看，不要直接重做");
    ui->dialogs.script(DialogAnswer::cancel()); // the receipt's question: stay
    app->close();
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.loadingText().startsWith(QStringLiteral("窗口关闭前，正在等待保存选项（货品列表手动加载）的结果…")); }))
        << ui->overlay.loadingsText().toStdString();
    sandbox().release(Server::Client, "option_setting.set");
    ASSERT_TRUE(waitUntil([&] { return dialogTexts().contains(editing); }, kSlowMs)) << trail();
    testsupport::spin(300);
    EXPECT_TRUE(app->isVisible()) << trail();
    EXPECT_EQ(app->currentPage(), options) << trail();
    EXPECT_EQ(dialogTexts().count(said), 0) << "told to reopen the program that stays open: " << trail();
    EXPECT_EQ(dialogTexts().filter(QStringLiteral("重新打开程序")).size(), 0) << trail();
    EXPECT_TRUE(billStateOf(receipt)->editable) << "the receipt typed was not kept";

    // The × again, agreed to: the word comes before the window goes, once.
    std::optional<bool> windowOpenWhenSaid;
    ui->dialogs.onOpen = [&](const RecordingDialogs::Call &call) {
        if (call.text == said)
            windowOpenWhenSaid = app->isVisible();
    };
    ui->dialogs.script(DialogAnswer::okay());
    app->close();
    ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); }, kSlowMs)) << trail();
    ui->dialogs.onOpen = nullptr;
    EXPECT_EQ(dialogTexts().count(said), 1) << trail();
    EXPECT_EQ(dialogTexts().count(editing), 2) << trail();
    EXPECT_EQ(windowOpenWhenSaid, std::optional<bool>(true)) << trail();
    sandbox().setOption("goods_list_manual_load", "false");
}

// 注销账号 on 系统设置, or the unbinding of the account set in use, which the server carries out
// while a receipt is being typed on a page below: the account or the set is no more, and the
// session ends here whatever its logout does. The clerk stops waiting at "正在退出登录…", or the
// logout's answer is lost: either way she is on the sign-in page, which says why and names the
// receipt that went with the pages (nobody asked them), and no stored session is left to open what
// is no more at the next start.
TEST_F(SaveLeaveLogoutTest, AWriteThatEndedTheAccountOrItsSetSignsOutWhateverItsLogoutDoes)
{
    struct Case {
        const char *name;
        const char *bindId;
        const char *user;
        bool logoff;  // 注销账号; else 解绑 of the set in use
        bool stopped; // the clerk stops waiting for the logout; else its answer is lost
        const char *why;
    };
    // (Each ends a binding for good: the later cases are another user's, in two of her sets.)
    const Case cases[] = {
        {"注销账号, its logout stopped", "1", "demo01", true, true, "账号（demo01）已注销，已退出登录。"},
        {"解绑 of the set in use, its logout's answer lost", "4", "boss01", false, false, "账套（LY000003）已解除绑定，已退出登录。"},
        {"注销账号, its logout's answer lost", "5", "boss01", true, false, "账号（boss01）已注销，已退出登录。"},
    };
    openDemoWindow(1280, 820);
    WidgetOverlay *shown = app->overlay();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        selectAccount(QString::fromLatin1(c.bindId), QString::fromLatin1(c.user));
        ASSERT_NE(openBill(kReceipt), nullptr);
        sandbox::Fault logout = heldOnce();
        if (!c.stopped) {
            logout = sandbox::Fault();
            logout.dropConnection = true;
            logout.times = 1;
        }
        sandbox().setFault(Server::Tenant, "logout", logout);
        sandbox().clearRequests();
        ui->dialogs.clear();
        ASSERT_NO_FATAL_FAILURE(endTheAccountOrItsSet(c.logoff, QString::fromLatin1(c.bindId), false));
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("logout").empty(); }, kSlowMs)) << trail();
        if (c.stopped) {
            const RecordingOverlay::ShowingOn showing(ui->overlay, *shown);
            ASSERT_NO_FATAL_FAILURE(clickStopOn(*shown, "logout"));
        }
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); }, kSlowMs)) << trail();
        EXPECT_EQ(signInReason(), QString::fromUtf8(c.why) + QStringLiteral("\n以下内容没有保存，或不能确定是否已保存：\n"
                                                                          "收款单（新单据，客户 杭州衣尚服饰店，金额 30.00）：修改没有保存"))
            << trail();
        EXPECT_FALSE(SessionUtil::getStoredSession().has_value()) << "the session of what is no more is kept for the next start";
        EXPECT_TRUE(dialogTexts().filter(QStringLiteral("仍在登录状态")).isEmpty()) << trail();
        EXPECT_EQ(sandbox().requests("account.unbind").size(), 1u);
        EXPECT_EQ(sandbox().requests("logout").size(), 1u);
        sandbox().clearFaults();
        ASSERT_TRUE(waitUntilNoRequestRuns());
    }
}

// 注销账号 on 系统设置 while a receipt is typed on a page below, and the window's ×: while the
// deletion is on its way (the clerk stopped waiting for it, and the server carries it out while the
// close waits), or once it was done and its logout is still on its way. The account is no more: the
// session ends with the window or without it, so staying on the receipt would keep nothing, and
// the close asks nothing. The window closes, and its last words say why and name the receipt that
// went unsaved, as the sign-in page would; no stored session is left to open the deleted account
// at the next start.
TEST_F(SaveLeaveLogoutTest, AnAccountDeletedWhileTheWindowClosesClosesItWithoutAskingThePagesAndSaysWhatWent)
{
    struct Case {
        const char *name;
        const char *bindId;
        const char *user;
        bool whileTheCloseWaits; // the deletion held and stopped, done while the close waits; else done before, its logout held
    };
    // (Each deletes an account for good: the second case is another user's.)
    const Case cases[] = {
        {"deleted while the close waits", "1", "demo01", true},
        {"deleted before, its logout on its way", "4", "boss01", false},
    };
    const QString editing = QStringLiteral("数据还没有保存，确定要退出吗？");
    openDemoWindow(1280, 820);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        selectAccount(QString::fromLatin1(c.bindId), QString::fromLatin1(c.user));
        ASSERT_NE(openBill(kReceipt), nullptr);
        sandbox().clearRequests();
        ui->dialogs.clear();
        const QString deleting = QStringLiteral("注销账号（%1）").arg(QString::fromLatin1(c.user));
        if (c.whileTheCloseWaits) {
            ASSERT_NO_FATAL_FAILURE(endTheAccountOrItsSet(true, QString::fromLatin1(c.bindId), true));
            ASSERT_TRUE(SessionUtil::getStoredSession().has_value());
            // The close waits for the deletion on its way.
            app->close();
            testsupport::spin(300);
            ASSERT_TRUE(app->isVisible()) << trail();
            sandbox().release(Server::Tenant, "account.unbind");
        } else {
            sandbox().setFault(Server::Tenant, "logout", heldOnce());
            ASSERT_NO_FATAL_FAILURE(endTheAccountOrItsSet(true, QString::fromLatin1(c.bindId), false));
            ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Tenant, "logout") == 1; }, kSlowMs)) << trail();
            app->close();
        }
        ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); }, kSlowMs)) << trail();
        EXPECT_EQ(dialogTexts().count(editing), 0) << "a page was asked whether to stay: " << trail();
        EXPECT_TRUE(dialogTexts().filter(QStringLiteral("留在本页")).isEmpty()) << trail();
        EXPECT_EQ(dialogTexts().count(QStringLiteral("账号（%1）已注销，已退出登录。\n以下内容没有保存，或不能确定是否已保存：\n"
                                                     "收款单（新单据，客户 杭州衣尚服饰店，金额 30.00）：修改没有保存")
                                          .arg(QString::fromLatin1(c.user))),
                  1)
            << trail();
        if (c.whileTheCloseWaits) {
            EXPECT_EQ(dialogTexts().count(deleting + QStringLiteral("：服务器已完成")), 1) << trail();
        }
        EXPECT_FALSE(SessionUtil::getStoredSession().has_value()) << "the deleted account's session is kept for the next start";
        EXPECT_EQ(sandbox().requests("account.unbind").size(), 1u);
        if (!c.whileTheCloseWaits)
            sandbox().release(Server::Tenant, "logout");
        sandbox().clearFaults();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        // A new start of the program for the next case (the account it opened is no more): a new
        // process would hold nothing of the session that ended with the window.
        app.reset();
        AppUtil::clearData();
        AppUtil::forgetSessionEnd();
        app = std::make_unique<MyApp>();
        app->resize(1280, 820);
        app->show();
        ui = std::make_unique<RecordingUi>();
    }
}

// The same close that the receipt keeps open, which keeps the word on the option for the next
// close; the clerk then signs out herself (系统设置 › 退出登录, the receipt's question answered 确定).
// The word was about this session's write: the sign-in page's × closes the window without it, and
// whoever signs in next is never told it.
TEST_F(SaveLeaveLogoutTest, WhatAKeptOpenCloseHeldToSayEndsWithTheSession)
{
    openDemoWindow(1280, 820);
    ASSERT_NE(openBill(kReceipt), nullptr);
    OptionRow *row = openTheManualLoadOption();
    ASSERT_NE(row, nullptr);
    noTimeOutsMeanwhile();
    sandbox().setFault(Server::Client, "option_setting.set", heldOnce(true));
    sandbox().clearRequests();
    ui->dialogs.clear();
    QTest::mouseClick(row->switchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "option_setting.set") == 1; })) << trail();
    const QString editing = QStringLiteral("数据还没有保存，确定要退出吗？");
    ui->dialogs.script(DialogAnswer::cancel()); // the receipt's question: stay
    // The close waits for the option's save on its way, then asks the receipt.
    app->close();
    sandbox().release(Server::Client, "option_setting.set");
    ASSERT_TRUE(waitUntil([&] { return dialogTexts().contains(editing); }, kSlowMs)) << trail();
    testsupport::spin(300);
    ASSERT_TRUE(app->isVisible()) << trail();

    ui->dialogs.script(DialogAnswer::okay()); // 您确定要退出登录吗？
    ui->dialogs.script(DialogAnswer::okay()); // the receipt's question: leave
    pushes.push_back(app->push(QStringLiteral("/setting"), Row::object()));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/setting"); })) << trail();
    QPointer<SettingPage> setting = qobject_cast<SettingPage *>(app->currentPage());
    ASSERT_TRUE(setting && waitUntil([&] { return setting->logoutButton()->isVisible(); }));
    QTest::mouseClick(setting->logoutButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); }, kSlowMs)) << trail();
    EXPECT_EQ(dialogTexts().count(editing), 2) << trail();

    app->close();
    ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); }, kSlowMs)) << trail();
    EXPECT_TRUE(dialogTexts().filter(QStringLiteral("保存选项（货品列表手动加载）")).isEmpty()) << "told after the session: " << trail();
    EXPECT_TRUE(dialogTexts().filter(QStringLiteral("重新打开程序")).isEmpty()) << trail();
    sandbox().setOption("goods_list_manual_load", "false");
}

// The clerk audits the draft 店铺费用 DF0002 on a server that holds it and stops waiting; then she
// leaves the program: by the window's × over the fee, or by the main page's back pressed twice.
// Either way the close waits for the audit on a wait of its own, which says so and, once it has
// lasted a write's delay, offers 停止等待, and Esc takes it: the window closes then, not once the
// server's time-outs have run, and its last words say that the audit is not known yet and where to
// find it once the program is open again (no page to refresh is left), and the program waits for
// it no more.
TEST_F(SaveLeaveLogoutTest, TheCloseWaitingForAStoppedAuditOffersAWayOutAndSaysWhereToLookAfterwards)
{
    struct Case {
        const char *name;
        bool back; // the main page's back, twice; else the window's × over the fee
    };
    const Case cases[] = {{"the window's ×", false}, {"the main page's back", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openDemoWindow(1280, 820);
        noTimeOutsMeanwhile();
        const sandbox::json demoFees = sandbox().rows("shop_fee");
        DetailPage *fee = openFee("2");
        ASSERT_NE(fee, nullptr);
        sandbox().setFault(Server::Client, "shop_fee.state", heldOnce());
        ASSERT_NO_FATAL_FAILURE(auditStoppingTheWait(fee));
        if (c.back) {
            pressEsc();
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
        }
        WidgetOverlay *shown = app->overlay();
        ASSERT_NE(shown, nullptr);
        {
            const RecordingOverlay::ShowingOn showing(ui->overlay, *shown);
            ui->dialogs.clear();
            if (c.back) {
                pressEsc();
                pressEsc();
            } else {
                app->close();
            }
            ASSERT_NO_FATAL_FAILURE(waitForTheStopOffered(*shown, QStringLiteral("窗口关闭前，正在等待审核单据（DF0002）的结果…")));
            EXPECT_TRUE(app->isVisible());
            pressEsc();
            ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); }, kSlowMs)) << trail();
        }
        EXPECT_TRUE(app->closedWithoutWaiting());
        EXPECT_EQ(dialogTexts(), QStringList{QStringLiteral("审核单据（DF0002）：已发给服务器，还没有收到它的回应，可能已审核，也可能没有："
                                                            "请重新打开程序后到“店铺费用”的单据列表里查看，不要直接重做")})
            << trail();
        EXPECT_EQ(sandbox().requests("shop_fee.state").size(), 1u);
        // The audit's answer comes while the last words may still stand: the close named it, and
        // nobody names it again.
        const QStringList lastWords = dialogTexts();
        // (The server's count of answers runs on across the cases.)
        const size_t answeredBefore = sandbox().answered("shop_fee.state");
        sandbox().release(Server::Client, "shop_fee.state");
        ASSERT_TRUE(waitUntil([&] { return sandbox().answered("shop_fee.state") == answeredBefore + 1; }, kSlowMs)) << trail();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(300);
        EXPECT_EQ(dialogTexts(), lastWords) << "a second word on the audit: " << trail();
        sandbox().setRows("shop_fee", demoFees);
        app.reset();
    }
}

// The clerk deletes (or audits) the draft 店铺费用 DF0002 on a slow server and stops waiting; the
// page says in place that nobody knows yet. She opens a new receipt over it, types 30, and closes
// the window (×): the close waits for the write, the server answers (the delete done, the audit
// refused) and that is said once over the window. The receipt's question keeps the window
// (留在本页): the deleted draft's page is gone from under the receipt; the draft not audited shows
// as the server holds it, with its 审核 again.
TEST_F(SaveLeaveLogoutTest, AfterTheClosesWaitSaidAWriteAndAPageKeptTheWindowTheWritesPageShowsWhatTheServerHolds)
{
    struct Case {
        const char *name;
        const char *verb;
        const char *method;
        bool refused; // the server refuses it; else carries it out
        const char *said; // in the one word of it
    };
    const Case cases[] = {
        {"a delete done", "删除", "shop_fee.del", false, "已删除"},
        {"an audit refused", "审核", "shop_fee.state", true, "单据已被锁定"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openDemoWindow(1280, 820);
        noTimeOutsMeanwhile();
        const sandbox::json demoFees = sandbox().rows("shop_fee");
        QPointer<DetailPage> fee = openFee("2");
        ASSERT_NE(fee, nullptr);
        sandbox::Fault held = heldOnce();
        if (c.refused) {
            held.errcode = 1;
            held.errmsg = "单据已被锁定";
        }
        sandbox().setFault(Server::Client, c.method, held);
        ASSERT_NO_FATAL_FAILURE(changeStoppingTheWait(fee, c.verb, c.method));
        Page *receipt = openBill(kReceipt, true);
        ASSERT_NE(receipt, nullptr);
        ASSERT_EQ(app->depth(), 3);
        WidgetOverlay *shown = app->overlay();
        {
            const RealDialogs real(app.get(), &ui->dialogs);
            const RecordingOverlay::ShowingOn showing(ui->overlay, *shown);
            app->close();
            const QString waiting = QStringLiteral("窗口关闭前，正在等待%1单据（DF0002）的结果…").arg(QString::fromUtf8(c.verb));
            ASSERT_TRUE(waitUntil([&] { return shown->isLoadingVisible() && shown->loadingText().startsWith(waiting); }))
                << shown->loadingText().toStdString() << " " << trail();
            sandbox().release(Server::Client, c.method);
            QStringList words;
            DialogSheet *sheet = nullptr;
            const QString editing = QStringLiteral("数据还没有保存，确定要退出吗？");
            // Each word read as it comes, until the receipt asks.
            ASSERT_TRUE(waitUntil([&] {
                if ((sheet = real.saying(editing)) != nullptr)
                    return true;
                if ((sheet = real.saying(QString())) != nullptr) {
                    for (QLabel *label : sheet->findChildren<QLabel *>())
                        if (label->text().contains(QStringLiteral("DF0002")))
                            words << label->text();
                    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
                }
                return false;
            }, kSlowMs)) << real.shownTexts() << " " << trail();
            // What became of the write is said once, before the receipt asks.
            ASSERT_EQ(words.size(), 1) << words.join('|').toStdString();
            EXPECT_TRUE(words.front().contains(QString::fromUtf8(c.said))) << words.front().toStdString();
            QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton); // 留在本页
            ASSERT_TRUE(waitUntilNoRequestRuns());
            ASSERT_TRUE(waitUntil([&] { return !shown->isLoadingVisible() && real.saying(QString()) == nullptr; })) << trail();
            testsupport::spin(300);
            EXPECT_TRUE(app->isVisible());
            EXPECT_EQ(real.saying(QString()), nullptr) << real.shownTexts();
        }
        EXPECT_EQ(app->currentPage(), receipt) << trail();
        EXPECT_TRUE(billStateOf(receipt)->editable) << "the receipt typed was not kept";
        if (!c.refused) {
            EXPECT_FALSE(feeStored("2"));
            EXPECT_EQ(app->depth(), 2) << "the deleted draft's page stayed under the receipt";
            EXPECT_TRUE(fee.isNull() || !fee->isVisible());
        } else {
            ASSERT_TRUE(fee);
            EXPECT_EQ(app->depth(), 3);
            EXPECT_EQ(fee->state()->loadFailure(), QString()) << fee->state()->loadFailure().toStdString();
            // Under the receipt, as the draft shows once she goes back to it.
            const QList<QAbstractButton *> buttons = fee->findChildren<QAbstractButton *>();
            EXPECT_TRUE(std::any_of(buttons.cbegin(), buttons.cend(), [&](const QAbstractButton *b) {
                return b->text() == QStringLiteral("审核") && b->isVisibleTo(fee.data());
            })) << "the draft does not offer its 审核 again";
        }
        sandbox().setRows("shop_fee", demoFees);
        app.reset();
    }
}

// The same audit, and the clerk waits at the window's × to the end: the audit's answer never comes
// and the read of the fee after it fails, so nobody knows whether it was audited. The fee's page says
// so before the window closes, and where to look for the fee, not that refreshing the page (which
// goes with the window) shows it.
TEST_F(SaveLeaveLogoutTest, AWordSaidWhileTheWindowClosesNamesTheListToLookInNotAPageToRefresh)
{
    openDemoWindow(1280, 820);
    const sandbox::json demoFees = sandbox().rows("shop_fee");
    DetailPage *fee = openFee("2");
    ASSERT_NE(fee, nullptr);
    HttpTimeouts timeouts = HttpUtil::timeouts();
    timeouts.receiveMs = 1500;
    HttpUtil::setTimeouts(timeouts);
    sandbox().setFault(Server::Client, "shop_fee.state", heldOnce());
    ASSERT_NO_FATAL_FAILURE(auditStoppingTheWait(fee));
    sandbox::Fault readLost;
    readLost.dropConnection = true;
    readLost.times = 1;
    sandbox().setFault(Server::Client, "shop_fee.get", readLost);
    ui->dialogs.clear();
    app->close();
    ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); }, kSlowMs)) << trail();
    const QString unknown = QStringLiteral("单据（DF0002）可能已审核：审核请求已发给服务器，但没有收到它的回应，也无法确认。\n原因：");
    ASSERT_EQ(dialogTexts().size(), 1) << trail();
    EXPECT_TRUE(dialogTexts().at(0).startsWith(unknown)) << trail();
    EXPECT_TRUE(dialogTexts().at(0).endsWith(QStringLiteral("\n请稍后到“店铺费用”的单据列表里查看。"))) << trail();
    EXPECT_TRUE(dialogTexts().filter(QStringLiteral("刷新页面")).isEmpty()) << trail();
    EXPECT_EQ(sandbox().requests("shop_fee.get").size(), 1u);
    sandbox().release(Server::Client, "shop_fee.state");
    ASSERT_TRUE(waitUntilNoRequestRuns());
    sandbox().setRows("shop_fee", demoFees);
}

// The fee list deletes a draft's row on a slow server; the clerk stops waiting, the list reads its
// rows anew, which the server reads before it deletes the draft and then holds the answer, and the
// delete is answered meanwhile. She signs out (系统设置 › 退出登录): the logout's wait, the list being
// silent, says over the window what became of the delete; she then stops waiting at "正在退出登录…"
// and stays signed in. The list's rows come, the draft among them: the word was said, but the
// list still does its part and reads its rows again, so the deleted draft is not listed; nothing
// says the delete twice.
TEST_F(SaveLeaveLogoutTest, ADeleteSaidByTheLogoutsWaitStillLeavesItsListWhenTheLogoutStops)
{
    const std::optional<RowDeleteKnown> known = deleteARowAnsweredWhileTheListRereads(true);
    ASSERT_TRUE(known);
    QPointer<ListPage> list = qobject_cast<ListPage *>(app->currentPage());
    ASSERT_NE(list, nullptr);
    const auto listed = [&] {
        for (const Row &row : list->state()->datas())
            if (rowText(row, "id").toStdString() == known->id)
                return true;
        return false;
    };
    const QString over = QStringLiteral("删除单据（%1）：服务器已完成").arg(known->code);
    {
        const RealDialogs real(app.get(), &ui->dialogs);
        sandbox().setFault(Server::Tenant, "logout", heldOnce());
        ASSERT_NO_FATAL_FAILURE(logOutFromTheSettings(real));
        DialogSheet *sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = real.saying(over)) != nullptr; }, kSlowMs)) << real.shownTexts() << " " << trail();
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(clickStopOn(*app->overlay(), "logout"));
        ASSERT_TRUE(waitUntil([&] { return (sheet = real.saying(QStringLiteral("退出登录可能已完成"))) != nullptr; })) << real.shownTexts();
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return real.saying(QString()) == nullptr; })) << real.shownTexts();
        EXPECT_EQ(app->currentRoute(), QStringLiteral("/setting"));
        ASSERT_TRUE(list);
        const size_t reads = sandbox().requests("shop_fee.list").size();
        sandbox().release(Server::Client, "shop_fee.list");
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("shop_fee.list").size() > reads && !list->state()->isLoading(); }, kSlowMs))
            << "the list did not read its rows again: " << trail();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_FALSE(listed()) << "the deleted draft is still listed";
        testsupport::spin(300);
        EXPECT_EQ(real.saying(known->said), nullptr) << "said again by the list";
    }
    EXPECT_EQ(dialogTexts().count(known->said), 0) << "said twice: " << trail();
    sandbox().release(Server::Tenant, "logout");
    ASSERT_TRUE(waitUntilNoRequestRuns());
    sandbox().setRows("shop_fee", known->fees);
}

// 选项设置: 货品列表手动加载 switched on with the server holding its save, the clerk stops waiting,
// and the answer comes: its word waits in a dialog to be read. She closes the window (×) before she
// reads it: the close waits for the word's dialog without turning the event loop over and over
// meanwhile, and closes as soon as it is read.
TEST_F(SaveLeaveLogoutTest, TheCloseWaitingBehindAWordsDialogWaitsForItsAnswerNotInAMillisecondLoop)
{
    openDemoWindow(1280, 820);
    app->replaceAll(QStringLiteral("/main"));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
    OptionRow *row = openTheManualLoadOption();
    ASSERT_NE(row, nullptr);
    noTimeOutsMeanwhile();
    const RealDialogs real(app.get(), &ui->dialogs);
    sandbox().setFault(Server::Client, "option_setting.set", heldOnce());
    QTest::mouseClick(row->switchButton(), Qt::LeftButton);
    {
        const RecordingOverlay::ShowingOn showing(ui->overlay, *app->overlay());
        ASSERT_NO_FATAL_FAILURE(clickStopOn(*app->overlay(), "option_setting.set"));
    }
    DialogSheet *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = real.saying(QStringLiteral("保存选项（货品列表手动加载）可能已完成"))) != nullptr; })) << real.shownTexts();
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    sandbox().release(Server::Client, "option_setting.set");
    const QString done = QStringLiteral("保存选项（货品列表手动加载）：服务器已完成");
    ASSERT_TRUE(waitUntil([&] { return (sheet = real.saying(done)) != nullptr; }, kSlowMs)) << real.shownTexts();
    ASSERT_TRUE(waitUntilNoRequestRuns());

    app->close();
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(QStringLiteral("正在等待%1的结果，请稍候").arg(done.section(QStringLiteral("："), 0, 0))); }))
        << trail();
    // The close has waited a write's delay for the word, whose dialog stands: from here it waits
    // for that dialog.
    testsupport::spin(HttpUtil::timeouts().silentAfterMs + 200);
    int wakes = 0;
    const QMetaObject::Connection counting =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&wakes] { ++wakes; });
    QElapsedTimer waited;
    waited.start();
    testsupport::spin(1000);
    const qint64 spent = waited.elapsed();
    QObject::disconnect(counting);
    EXPECT_TRUE(app->isVisible());
    EXPECT_LT(wakes, 100) << wakes << " turns of the event loop in " << spent << " ms behind the dialog";
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); })) << trail();
    sandbox().setOption("goods_list_manual_load", "false");
}

// The audit of DF0002 loses its answer after the server audited it; the servers restart and forget
// both sessions while its read back is on its way, so the read meets the lost session before any
// logout began: the renewal finds the tenant login gone too and asks the clerk to sign in again
// ("登录已失效，请重新登录…"). Nobody answers it, and the server ends the session (a login elsewhere,
// its countdown's end). The logout closes that question rather than wait behind it: no sign-in is
// sent, the sign-in page comes, and it names the audit as not known, which the server's audited
// draft agrees with.
TEST_F(SaveLeaveLogoutTest, AForcedLogoutClosesTheSignInThatAReadBackAskedForBeforeIt)
{
    openDemoWindow(1280, 820);
    const sandbox::json demoFees = sandbox().rows("shop_fee");
    DetailPage *fee = openFee("2");
    ASSERT_NE(fee, nullptr);
    noTimeOutsMeanwhile();
    sandbox().setFault(Server::Client, "shop_fee.state", sandbox::Fault::answerLostOnce());
    sandbox().setFault(Server::Client, "shop_fee.get", sandbox::Fault::heldOnce());
    sandbox().clearRequests();
    ui->dialogs.clear();
    QAbstractButton *audit = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (audit = uitest::shownButton(fee, QStringLiteral("审核"))) != nullptr; })) << trail();
    ui->dialogs.script(DialogAnswer::okay()); // 确定要审核[DF0002]吗？
    uitest::click(audit);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("shop_fee.get").empty(); })) << trail();

    // The program's own sheets from here: the sign-in question stays open, unanswered.
    const RealDialogs real(app.get(), &ui->dialogs);
    sandbox().restartClosingLate(Server::Client);
    sandbox().restartClosingLate(Server::Tenant);
    sandbox().release(Server::Client, "shop_fee.get");
    const QString asked = QStringLiteral("登录已失效，请重新登录。");
    ASSERT_TRUE(waitUntil([&] { return real.saying(asked) != nullptr; }, kSlowMs)) << real.shownTexts() << " " << trail();
    ASSERT_TRUE(PendingWrites::instance().any()) << "the audit's read back ended before the logout";

    Tasks::detach(AppUtil::doLogout(true));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); }, kSlowMs))
        << "the logout waited behind the sign-in question: " << real.shownTexts() << " " << trail();
    EXPECT_EQ(real.saying(asked), nullptr) << "the question stayed over the sign-in page";
    EXPECT_TRUE(sandbox().requests("login").empty()) << "signed in again: " << trail();
    EXPECT_EQ(signInReason().toStdString(), "账号在其他设备登录，已退出登录。\n退出登录前正在进行的操作：\n"
                                            "审核单据（DF0002）：已发给服务器，但没有收到它的回应，可能已完成，也可能没有：请重新登录后查看，不要直接重做")
        << trail();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    int state = -1;
    for (const sandbox::json &row : sandbox().rows("shop_fee"))
        if (row.value("id", std::string()) == "2")
            state = row.value("state", -1);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(sandbox().requests("shop_fee.state").size(), 1u);
    sandbox().clearFaults();
    sandbox().setRows("shop_fee", demoFees);
}

// A new retail sale whose 保存 lost its answer after the server stored it; Esc looks for it on the
// server, finds it, and says so ("上次保存时服务器没有回应，但单据已经保存在服务器上…") before the page
// shows it. The server ends the session while that word is open: the sign-in page names the sale
// saved, by the number the server holds it under, never as work unsaved that invites typing it
// again.
TEST_F(SaveLeaveLogoutTest, AForcedLogoutOverTheLooksWordNamesTheBillItFoundSavedByItsNumber)
{
    openDemoWindow(1280, 820);
    const size_t before = stored(kSale);
    Page *page = openBill(kSale);
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(saveWithTheAnswerLost(page, kSale));
    ASSERT_EQ(stored(kSale), before + 1);
    const QString code = QString::fromStdString(sandbox().rows("shop_retailsale").back().value("code", std::string()));
    ASSERT_FALSE(code.isEmpty());

    const RealDialogs real(app.get(), &ui->dialogs);
    pressEsc();
    const QString found = QStringLiteral("上次保存时服务器没有回应，但单据已经保存在服务器上");
    ASSERT_TRUE(waitUntil([&] { return real.saying(found) != nullptr; })) << real.shownTexts() << " " << trail();
    Tasks::detach(AppUtil::doLogout(true));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << trail();
    EXPECT_EQ(signInReason().toStdString(), "账号在其他设备登录，已退出登录。\n以下内容已保存在服务器上，不要重新录入：\n店铺零售 "
                                                + code.toStdString() + "：上次保存时服务器没有回应，之后在服务器上找到了它")
        << real.shownTexts();
    EXPECT_EQ(stored(kSale), before + 1);
    EXPECT_EQ(adds(kSale), 1u);
}

// A new retail sale in doubt (its 保存 lost its answer after the server stored it) when the server
// ends the session: the sign-in page says where to look for it, and that place is one the clerk
// reaches. Signed in again she opens 店铺零售 as its tile does (a new sale) and its 历史记录: the list
// shows the sale the server holds.
TEST_F(SaveLeaveLogoutTest, TheSignInPageSendsTheClerkWhereSheFindsABillInDoubt)
{
    openDemoWindow(1280, 820);
    Page *page = openBill(kSale);
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(saveWithTheAnswerLost(page, kSale));
    const QString code = QString::fromStdString(sandbox().rows("shop_retailsale").back().value("code", std::string()));
    ASSERT_FALSE(code.isEmpty());
    Tasks::detach(AppUtil::doLogout(true));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << trail();
    EXPECT_EQ(signInReason().toStdString(), "账号在其他设备登录，已退出登录。\n以下内容没有保存，或不能确定是否已保存：\n"
                                            "店铺零售（新单据，店铺 解放路店，金额 99.00）：上次保存没有收到服务器的回应，可能已经保存，"
                                            "请到“店铺零售”页面上“历史记录”打开的单据列表里查看，不要重新录入");

    // Where the note says.
    const size_t mark = callsEnded();
    selectAccount();
    ASSERT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark));
    app->replaceAll(QStringLiteral("/main"));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
    pushes.push_back(app->push(QStringLiteral("/client_shop_retailsale_detail"), Row::object()));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_shop_retailsale_detail"); })) << trail();
    auto *sale = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->title(), QStringLiteral("店铺零售"));
    QAbstractButton *history = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (history = uitest::shownButton(sale->appBar(), QStringLiteral("历史记录"))) != nullptr; })) << trail();
    uitest::click(history);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_shop_retailsale_list"); })) << trail();
    auto *list = qobject_cast<ListPage *>(app->currentPage());
    ASSERT_NE(list, nullptr);
    const auto listed = [&] {
        for (const Row &row : list->state()->datas())
            if (rowText(row, "code") == code)
                return true;
        return false;
    };
    EXPECT_TRUE(waitUntil([&] { return !list->state()->isLoading() && listed(); })) << trail();
}

// The audit of DF0002 loses its answer after the server audited it, and its read back is on its
// way when the server ends the session (a login elsewhere, its countdown) and forgets it: the read
// meets a lost session. Nobody is asked to sign in again (nobody may be at the till, and the
// logout would wait behind that question): the read fails, the logout ends within its bound, and
// the sign-in page names the audit as not known.
TEST_F(SaveLeaveLogoutTest, AReadBackMeetingALostSessionDuringAForcedLogoutAsksNobodyToSignIn)
{
    openDemoWindow(1280, 820);
    // Whoever asks the user to sign in again is caught where it asks, whatever its words.
    QStringList signIns;
    ui->dialogs.onOpen = [&](const RecordingDialogs::Call &call) {
        if (call.kind == QLatin1String("signIn"))
            signIns << QStringLiteral("%1 (on %2)").arg(call.text, app->currentRoute());
    };
    const auto unwatched = qScopeGuard([this] { ui->dialogs.onOpen = nullptr; });
    const sandbox::json demoFees = sandbox().rows("shop_fee");
    ASSERT_NO_FATAL_FAILURE(watchTheSession());
    DetailPage *fee = openFee("2");
    ASSERT_NE(fee, nullptr);
    sandbox().setFault(Server::Client, "shop_fee.state", sandbox::Fault::answerLostOnce());
    sandbox().setFault(Server::Client, "shop_fee.get", sandbox::Fault::heldOnce());
    sandbox().clearRequests();
    ui->dialogs.clear();
    QAbstractButton *audit = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (audit = uitest::shownButton(fee, QStringLiteral("审核"))) != nullptr; })) << trail();
    ui->dialogs.script(DialogAnswer::okay()); // 确定要审核[DF0002]吗？
    uitest::click(audit);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("shop_fee.get").empty(); })) << trail();

    // Logged in elsewhere: the countdown ends while the read back is held.
    sandbox().setExitTimeout(1);
    ASSERT_TRUE(waitUntil([&] { return !PendingWrites::instance().saveRefusal().isEmpty(); })) << trail();
    // Both servers forget the sessions (as after a restart), the held read still on its way.
    sandbox().restartClosingLate(Server::Client);
    sandbox().restartClosingLate(Server::Tenant);
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    sandbox().release(Server::Client, "shop_fee.get");
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); }, 15000)) << trail();
    EXPECT_LT(sinceRelease.elapsed(), 8000) << "the logout waited past the read";
    EXPECT_TRUE(signIns.isEmpty()) << "asked to sign in again: " << signIns.join(QLatin1Char('|')).toStdString() << "; " << trail();
    EXPECT_EQ(signInReason(), QStringLiteral("账号在其他设备登录，已退出登录。\n退出登录前正在进行的操作：\n"
                                             "审核单据（DF0002）：已发给服务器，但没有收到它的回应，可能已完成，也可能没有：请重新登录后查看，不要直接重做"))
        << trail();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    EXPECT_EQ(sandbox().requests("shop_fee.state").size(), 1u);
    sandbox().clearFaults();
    sandbox().setExitTimeout(std::nullopt);
    sandbox().setRows("shop_fee", demoFees);
}

// The user's own 退出登录 waits for a slow server, and meanwhile the server ends the session (a login
// elsewhere, its countdown ends): one logout at a time. The countdown's waits for the user's, and
// once that one ended the session it has nothing left to do: one "logout" reaches the server, and
// the sign-in page the user's logout opened stays.
TEST_F(SaveLeaveLogoutTest, TheCountdownsLogoutWaitsForTheUsersOwnAndDoesNotLogOutAgain)
{
    openDemoWindow(1280, 820);
    ASSERT_NO_FATAL_FAILURE(watchTheSession());
    app->replaceAll(QStringLiteral("/main"));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
    QPointer<MainPage> main = qobject_cast<MainPage *>(app->currentPage());
    ASSERT_NE(main, nullptr);
    uitest::click(main->bottomBar()->button(4)); // 我的
    QPointer<MyPage> my = qobject_cast<MyPage *>(main->currentTabPage());
    ASSERT_TRUE(my && waitUntil([&] { return my->loaded(); })) << trail();
    uitest::click(my->tile(QStringLiteral("系统设置")));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/setting"); })) << trail();
    QPointer<SettingPage> setting = qobject_cast<SettingPage *>(app->currentPage());
    ASSERT_NE(setting, nullptr);
    ASSERT_TRUE(waitUntil([&] { return setting->logoutButton()->isVisible(); }));
    sandbox::Fault held;
    held.hold = true;
    held.times = 1;
    sandbox().setFault(Server::Tenant, "logout", held);
    sandbox().clearRequests();
    ui->dialogs.clear();
    ui->overlay.clear();
    ui->dialogs.script(DialogAnswer::okay()); // 确定 on "您确定要退出登录吗？"
    QTest::mouseClick(setting->logoutButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("logout").empty(); })) << trail();

    // Logged in elsewhere: the countdown runs out while the user's logout waits.
    sandbox().setExitTimeout(1);
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(QStringLiteral("账号在其他设备登录，1秒后退出")); })) << trail();
    testsupport::spin(500);
    EXPECT_EQ(sandbox().requests("logout").size(), 1u) << trail();
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/setting"));

    sandbox().release(Server::Tenant, "logout");
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << trail();
    const QPointer<Page> signIn = app->currentPage();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(500);
    EXPECT_EQ(sandbox().requests("logout").size(), 1u) << trail();
    EXPECT_EQ(app->currentPage(), signIn.data()) << "the sign-in page was replaced";
    EXPECT_EQ(signInReason(), QString());
}

// ---- the user's own logout that fails

// 我的 → 系统设置 → 退出登录 while the tenant server is stopped, or refuses the logout: every page
// was shown while it was asked, and the user stays signed in. The window shows the page that Back
// and the keys act on, the settings page, as before the question; Back then shows the main page
// on the tab it was on.
TEST_F(SaveLeaveLogoutTest, AFailedLogoutLeavesTheTopPageShownAndBackShowsThePageBelowIt)
{
    struct Case {
        const char *name;
        bool stopped; // else the server refuses
    };
    const Case cases[] = {{"the tenant server is stopped", true}, {"the tenant server refuses the logout", false}};
    openDemoWindow(1280, 820);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        QPointer<MainPage> main = qobject_cast<MainPage *>(app->currentPage());
        ASSERT_NE(main, nullptr);
        uitest::click(main->bottomBar()->button(4)); // 我的
        QPointer<MyPage> my = qobject_cast<MyPage *>(main->currentTabPage());
        ASSERT_TRUE(my && waitUntil([&] { return my->loaded(); })) << trail();
        uitest::click(my->tile(QStringLiteral("系统设置")));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/setting"); })) << trail();
        QPointer<SettingPage> setting = qobject_cast<SettingPage *>(app->currentPage());
        ASSERT_NE(setting, nullptr);
        ASSERT_TRUE(waitUntil([&] { return setting->logoutButton()->isVisible(); }));
        ASSERT_TRUE(waitUntilNoRequestRuns());
        if (c.stopped) {
            sandbox().setDown(Server::Tenant, true);
        } else {
            sandbox::Fault busy;
            busy.errcode = 500;
            busy.errmsg = "系统繁忙";
            sandbox().setFault(Server::Tenant, "logout", busy);
        }
        ui->dialogs.clear();
        ui->overlay.clear();
        ui->dialogs.script(DialogAnswer::okay()); // 确定 on the question
        QTest::mouseClick(setting->logoutButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); })) << trail();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        ASSERT_EQ(ui->dialogs.calls().size(), 1u) << trail();
        EXPECT_EQ(ui->dialogs.calls()[0].text, "您确定要退出登录吗？");
        if (!c.stopped) {
            EXPECT_TRUE(ui->overlay.toasts().contains(QStringLiteral("系统繁忙"))) << trail();
        }
        // Still signed in, on the settings page: it is the one shown, filling the window's page
        // area, and nothing of the main page shows.
        EXPECT_EQ(app->currentRoute(), "/setting");
        ASSERT_EQ(app->currentPage(), setting.data());
        EXPECT_TRUE(setting->isVisible()) << "the window shows another page than the one Back acts on";
        EXPECT_FALSE(main->isVisible());
        EXPECT_TRUE(setting->logoutButton()->isVisible());
        EXPECT_FALSE(setting->visibleRegion().isEmpty());
        EXPECT_EQ(setting->mapTo(app.get(), QPoint(0, 0)), main->mapTo(app.get(), QPoint(0, 0)));
        EXPECT_EQ(setting->size(), main->size());
        testsupport::saveScreenshot(app.get(), QStringLiteral("failed_logout_%1").arg(c.stopped ? "stopped" : "refused"));

        // Back: the main page, on the tab it was on.
        sandbox().setDown(Server::Tenant, false);
        sandbox().clearFaults();
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
        ASSERT_TRUE(main);
        EXPECT_TRUE(waitUntil([&] { return setting.isNull(); })) << "the settings page did not go";
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->bottomBar()->currentIndex(), 4);
        EXPECT_EQ(main->currentTabPage(), my.data());
        EXPECT_TRUE(my->isVisible()) << "the tab shown is not the one the bottom bar names";
        EXPECT_TRUE(my->tile(QStringLiteral("系统设置"))->isVisible());
    }
}

// The user switches to an account set while a save waits for its answer: the switch waits for it,
// saying so, and the page shows the saved bill before the pages of the account set go.
TEST_F(SaveLeaveLogoutTest, ASwitchOfAccountSetWaitsForTheSaveOnItsWay)
{
    openDemoWindow(1280, 820);
    Page *page = openBill(kReceipt);
    ASSERT_NE(page, nullptr);
    QPointer<BillCommonCore> s = billStateOf(page);
    const size_t before = stored(kReceipt);
    // The answer is held until the switch waits for it.
    sandbox::Fault late;
    late.hold = true;
    late.times = 1;
    sandbox().setFault(Server::Client, "receipt.add", late);
    sandbox().clearRequests();
    pressSave(page);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("receipt.add").empty(); })) << trail();
    Tasks::detach(PageUtil::changeAccount(QStringLiteral("1"), QStringLiteral("LY000001 岚曜服饰总部")));
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(QStringLiteral("正在保存单据，请稍候")); })) << trail();
    EXPECT_TRUE(sandbox().requests("account.select").empty()) << "the switch went ahead of the save";
    sandbox().release(Server::Client, "receipt.add");
    bool savedOnItsPage = false;
    ASSERT_TRUE(waitUntil([&] {
        if (s && app->currentPage() == page)
            savedOnItsPage = savedOnItsPage || !s->id.isEmpty();
        return !sandbox().requests("account.select").empty() && app->currentPage() != page;
    })) << trail();
    EXPECT_TRUE(savedOnItsPage) << trail();
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
    EXPECT_EQ(sandbox().requests("receipt.add").size(), 1u);
    EXPECT_EQ(stored(kReceipt), before + 1);
}

// ---- the record pages, the title's drop-down, and the window closed during a look

namespace {

// A picker of a record page: the field's label, the picker's route and the record picked there.
struct RecordPick {
    const char *label;
    const char *route;
    const char *name;
};
// A record page the tests fill in: its route, its server entity, the records picked, the texts
// typed (label, text).
struct RecordKind {
    const char *name;
    const char *route;
    const char *args;
    const char *entity;
    std::vector<RecordPick> picked;
    std::vector<std::pair<const char *, const char *>> typed;
    const char *noun; // "单据" of a bill record, "数据" of any other
    // The field whose text is numbered when a test types the record in again ("西溪新客2"): the
    // record's code is made from it, and the server keeps one record of a code.
    const char *numbered = nullptr;
};
const RecordKind kReceiptRecord = {"收款 record", "/receipt_detail", "{}", "receipt",
                                   {{"客户", "/customer_list", "杭州衣尚服饰店"}, {"付款方式", "/client_balance_account_list", "现金"}},
                                   {{"金额", "66"}}, "单据"};
const RecordKind kCustomer = {"客户", "/client_customer_detail", R"({"id": ""})", "customer", {}, {{"客户名称", "西溪新客"}}, "数据", "客户名称"};

// The shown text field whose label reads `label`.
FormTextField *labelled(QWidget *page, const QString &label)
{
    for (FormTextField *f : page->findChildren<FormTextField *>())
        if (f->isVisible() && f->label() && f->label()->text().contains(label) && f->lineEdit())
            return f;
    return nullptr;
}

} // namespace

class RecordLeaveTest : public SaveLeaveLogoutTest
{
protected:
    // The window on the main page with a new record of the kind over it, typed in as a person
    // types it.
    DetailPage *openRecord(const RecordKind &k)
    {
        app->replaceAll(QStringLiteral("/main"));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }))
            return nullptr;
        pushes.push_back(app->push(QString::fromLatin1(k.route), Row::parse(k.args)));
        auto *page = qobject_cast<DetailPage *>(app->currentPage());
        if (!page || !waitUntil([&] { return page->state()->editable && page->actionButton(QStringLiteral("save")) && !page->rebuildPending(); })) {
            ADD_FAILURE() << "the record did not open for adding";
            return nullptr;
        }
        for (const RecordPick &p : k.picked) {
            FormTextField *f = nullptr;
            if (!waitUntil([&] { return (f = labelled(page, QString::fromUtf8(p.label))) != nullptr && !page->rebuildPending(); })
                || !pickFrom(f->lineEdit(), QString::fromLatin1(p.route), QString::fromUtf8(p.name))
                || !waitUntil([&] { return (f = labelled(page, QString::fromUtf8(p.label))) && f->text() == QString::fromUtf8(p.name); })) {
                ADD_FAILURE() << "not picked: " << p.label;
                return nullptr;
            }
        }
        const int again = m_typedIn[k.route]++;
        for (const auto &[label, text] : k.typed) {
            QString typed = QString::fromUtf8(text);
            if (again > 0 && k.numbered && std::string_view(label) == k.numbered)
                typed += QString::number(again + 1);
            FormTextField *f = nullptr;
            if (!waitUntil([&] { return (f = labelled(page, QString::fromUtf8(label))) != nullptr && !f->lineEdit()->isReadOnly(); })) {
                ADD_FAILURE() << "no field " << label;
                return nullptr;
            }
            QTest::mouseClick(f->lineEdit(), Qt::LeftButton);
            QTest::keyClick(f->lineEdit(), Qt::Key_A, Qt::ControlModifier);
            uitest::typeText(f->lineEdit(), typed);
        }
        return page;
    }
    std::map<std::string, int> m_typedIn; // the records each route was typed into, this test
    void pressF9(DetailPage *page)
    {
        Util::debounceReset();
        QApplication::setActiveWindow(app.get());
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target && page->isAncestorOf(target) ? target : page, Qt::Key_F9);
    }
    size_t storedOf(const char *entity) { return sandbox().rows(entity).size(); }
    // 保存 whose answer is lost after the server stored the record.
    void saveLosingTheAnswer(DetailPage *page, const RecordKind &k)
    {
        sandbox::Fault lost;
        lost.afterHandling = true;
        lost.dropConnection = true;
        lost.times = 1;
        sandbox().setFault(Server::Client, std::string(k.entity) + ".add", lost);
        ui->dialogs.clear();
        pressF9(page);
        ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        ASSERT_TRUE(ui->dialogs.calls()[0].text.startsWith(QString::fromUtf8(k.noun) + QStringLiteral("可能已保存："))) << trail();
        ASSERT_TRUE(page->state()->id.isEmpty());
    }
    // `file` becomes the record's picture as a person picks it: a click on the picture.
    void pickPicture(DetailPage *page, DetailPageStateMixin *state, const QString &file)
    {
        state->avatarChooser = [file](QString) -> QCoro::Task<std::optional<QString>> { co_return file; };
        PictureBox *avatar = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (avatar = page->findChild<PictureBox *>(QStringLiteral("avatarPicture"))) != nullptr; }));
        QTest::mouseClick(avatar, Qt::LeftButton, Qt::NoModifier, QPoint(avatar->width() / 2, 6));
        ASSERT_TRUE(waitUntil([&] { return state->avatarUrl == file; }));
    }
};

// Every way off a record page whose answer was lost (Esc, 取消, the window's ×) looks for the
// record first: the page becomes the one the server holds and says so. Esc and 取消 stay to show
// it, and leaving it then loses nothing; the window's × the user asked for goes on once that was
// said, and the window closes. One record on the server, and nothing typed again.
TEST_F(RecordLeaveTest, EveryWayOffARecordPageWhoseAnswerWasLostLooksForItFirst)
{
    enum class Way { Esc, Cancel, Close };
    struct Case {
        const RecordKind &kind;
        Way way;
        const char *name;
    };
    const Case cases[] = {
        {kReceiptRecord, Way::Esc, "收款 record, Esc"},
        {kReceiptRecord, Way::Cancel, "收款 record, 取消"},
        {kCustomer, Way::Cancel, "客户, 取消"},
        // Last: the window closes.
        {kCustomer, Way::Close, "客户, the window's ×"},
    };
    openDemoWindow(1280, 820);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DetailPage *page = openRecord(c.kind);
        ASSERT_NE(page, nullptr);
        const size_t before = storedOf(c.kind.entity);
        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page, c.kind));
        ASSERT_EQ(storedOf(c.kind.entity), before + 1);

        sandbox().clearRequests();
        ui->dialogs.clear();
        Util::debounceReset();
        switch (c.way) {
        case Way::Esc:
            pressEsc();
            break;
        case Way::Cancel:
            QTest::mouseClick(page->actionButton(QStringLiteral("cancel")), Qt::LeftButton);
            break;
        case Way::Close:
            app->close();
            break;
        }
        ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !page->state()->id.isEmpty() && !page->state()->isBusy(); }))
            << trail();
        // The word first, then the page reads the record it became.
        if (c.way != Way::Close) {
            ASSERT_TRUE(waitUntil([&] { return !sandbox().requests(std::string(c.kind.entity) + ".get").empty(); })) << trail();
            ASSERT_TRUE(waitUntilNoRequestRuns());
        }
        EXPECT_TRUE(ui->dialogs.calls()[0].text.contains(QString::fromUtf8(c.kind.noun) + QStringLiteral("已经保存在服务器上"))) << trail();
        if (c.way == Way::Close) {
            ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); })) << "the window stayed open on the saved record; " << trail();
            EXPECT_EQ(ui->dialogs.calls().size(), 1u) << trail();
            EXPECT_TRUE(sandbox().requests(std::string(c.kind.entity) + ".add").empty());
            EXPECT_EQ(storedOf(c.kind.entity), before + 1);
            continue;
        }
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(app->isVisible());
        EXPECT_EQ(app->currentPage(), page) << "the page left before showing what the server holds";
        EXPECT_EQ(page->state()->id.toStdString(), sandbox().rows(c.kind.entity).back().value("id", std::string()));
        EXPECT_TRUE(sandbox().requests(std::string(c.kind.entity) + ".add").empty());
        EXPECT_EQ(storedOf(c.kind.entity), before + 1);

        // Nothing is lost by leaving now: Esc leaves without a question.
        ASSERT_TRUE(waitUntil([&] { return !page->state()->editable && !page->rebuildPending(); }));
        ui->dialogs.clear();
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
        EXPECT_TRUE(ui->dialogs.calls().empty()) << trail();
    }
}

// Where the look cannot tell, leaving a record page says that the record may be on the server and
// where to find it, Enter staying; the page is left only by the user's choice.
TEST_F(RecordLeaveTest, WhenTheLookCannotTellLeavingARecordPageSaysWhereToFindItAndEnterStays)
{
    openDemoWindow(1280, 820);
    DetailPage *page = openRecord(kCustomer);
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page, kCustomer));
    sandbox().clearRequests();
    sandbox::Fault busy;
    busy.errcode = 500;
    busy.errmsg = "查询繁忙";
    sandbox().setFault(Server::Client, "customer.list", busy);
    ui->dialogs.clear();
    ui->dialogs.script(DialogAnswer::cancel()); // 不再查询
    ui->dialogs.script(DialogAnswer::cancel()); // Enter: 留在本页
    QTest::mouseClick(page->actionButton(QStringLiteral("cancel")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return ui->dialogs.calls().size() == 2u && !page->state()->isBusy(); })) << trail();
    const auto &asked = ui->dialogs.calls()[1];
    EXPECT_TRUE(asked.text.contains(QStringLiteral("这条数据可能已经保存在服务器上"))) << trail();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("“客户”的列表"))) << trail();
    EXPECT_EQ(asked.okText, "离开本页");
    EXPECT_TRUE(asked.cancelIsDefault);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(app->currentPage(), page);
    EXPECT_TRUE(page->state()->editable);
    EXPECT_TRUE(sandbox().requests("customer.add").empty());
}

// A new record typed in (a customer, a 收款 record), 保存 on a server that holds the post, and
// the window's × while the page's own "正在保存…" waits: the close waits for the save on a wait of
// its own, which offers 停止等待 once the server has been silent a write's delay. The clerk takes
// it (the button, or Esc): the window closes then, not once the page's save is settled, and its last
// words say that the save is not known and where to look; nothing is said after them.
TEST_F(RecordLeaveTest, TheClosesStopClosesTheWindowWhileAPagesOwnSaveWaits)
{
    struct Case {
        const RecordKind &kind;
        bool esc; // Esc on the close's wait; else its 停止等待
        const char *said;
    };
    const Case cases[] = {
        {kCustomer, false,
         "保存客户（新数据，编码 XXXK，名称 西溪新客）：已发给服务器，还没有收到它的回应，可能已保存，也可能没有："
         "请重新打开程序后到“客户”的列表里查看，不要直接重做"},
        {kReceiptRecord, true,
         "保存收款（新单据，客户 杭州衣尚服饰店，金额 66.00）：已发给服务器，还没有收到它的回应，可能已保存，也可能没有："
         "请重新打开程序后到“收款”的单据列表里查看，不要直接重做"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.name);
        openDemoWindow(1280, 820);
        noTimeOutsMeanwhile();
        DetailPage *page = openRecord(c.kind);
        ASSERT_NE(page, nullptr);
        const std::string add = std::string(c.kind.entity) + ".add";
        sandbox().setFault(Server::Client, add, heldOnce());
        ui->dialogs.clear();
        pressF9(page);
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, add) == 1; })) << trail();
        WidgetOverlay *shown = app->overlay();
        {
            const RecordingOverlay::ShowingOn showing(ui->overlay, *shown);
            app->close();
            ASSERT_TRUE(waitUntil([&] {
                return shown->loadingText().startsWith(QStringLiteral("窗口关闭前，正在等待保存")) && shown->loadingCancelButton()
                    && shown->loadingCancelButton()->isVisible();
            }, kSlowMs)) << shown->loadingText().toStdString() << " " << trail();
            EXPECT_EQ(shown->loadingCancelButton()->text(), QStringLiteral("停止等待"));
            if (c.esc)
                pressEsc();
            else
                QTest::mouseClick(shown->loadingCancelButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); }, kSlowMs))
                << "the window stayed under " << shown->loadingText().toStdString() << " " << trail();
        }
        EXPECT_TRUE(app->closedWithoutWaiting());
        EXPECT_EQ(sandbox().held(Server::Client, add), 1) << "the window went once the save was settled";
        EXPECT_EQ(dialogTexts(), QStringList{QString::fromUtf8(c.said)}) << trail();
        sandbox().release(Server::Client, add);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(200);
        EXPECT_EQ(dialogTexts(), QStringList{QString::fromUtf8(c.said)}) << "said again after the window went: " << trail();
        app.reset();
    }
}

// The title's drop-down of a new bill is a way off it too: a receipt whose answer was lost is
// looked for before another kind of bill takes the page's place.
TEST_F(SaveLeaveLogoutTest, TheTitleDropDownLooksForAnUnsureBillBeforeAnotherKindTakesItsPlace)
{
    openDemoWindow(1280, 820);
    Page *page = openBill(kReceipt);
    ASSERT_NE(page, nullptr);
    BillCommonCore *s = billStateOf(page);
    const size_t before = stored(kReceipt);
    ASSERT_NO_FATAL_FAILURE(saveWithTheAnswerLost(page, kReceipt));
    auto *dropDown = page->findChild<QComboBox *>(QStringLiteral("kindDropDown"));
    ASSERT_NE(dropDown, nullptr);
    ASSERT_GT(dropDown->count(), 1);
    sandbox().clearRequests();
    ui->dialogs.clear();
    // The clerk picks the next kind with the keyboard.
    dropDown->setFocus();
    QTest::keyClick(dropDown, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !s->id.isEmpty(); })) << trail();
    EXPECT_TRUE(ui->dialogs.calls()[0].text.contains(QStringLiteral("单据已经保存在服务器上"))) << trail();
    testsupport::spin(50);
    EXPECT_EQ(app->currentPage(), page) << "another kind took the page before the receipt was found";
    EXPECT_EQ(app->currentRoute(), QString::fromLatin1(kReceipt.route));
    EXPECT_EQ(adds(kReceipt), 0u);
    EXPECT_EQ(stored(kReceipt), before + 1);
}

// The window closed while a save looks for its lost bill and waits out the server's time before
// looking again: the close waits for that look, which finds the bill the server stored late; no
// second look runs beside it, and the window closes over one bill.
TEST_F(SaveLeaveLogoutTest, TheWindowClosedDuringTheLooksWaitJoinsItAndTheBillIsStoredOnce)
{
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 3000; // the server's receive time-out, short here
    HttpUtil::setTimeouts(t);
    openDemoWindow(1280, 820);
    Page *page = openBill(kReceipt);
    ASSERT_NE(page, nullptr);
    QPointer<BillCommonCore> s = billStateOf(page);
    const size_t before = stored(kReceipt);
    ASSERT_NO_FATAL_FAILURE(saveIntoTheLooksCountdown(page, s));
    const size_t looks = sandbox().requests("receipt.list").size();
    // The window's ×: the close joins the running look.
    app->close();
    // The server stores the bill now, within its time.
    sandbox().release(Server::Client, "receipt.add");
    ASSERT_TRUE(waitUntil([&] { return stored(kReceipt) == before + 1; }));
    ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); }, 20000)) << trail();
    EXPECT_EQ(sandbox().requests("receipt.add").size(), 1u);
    EXPECT_EQ(stored(kReceipt), before + 1);
    // One look: the save's, which listed the day once more when its wait ended; none beside it.
    EXPECT_EQ(sandbox().requests("receipt.list").size(), looks + 1) << trail();
}

// A logout the server forced over record pages names what they held unsaved on the sign-in page,
// and a write begun while the logout waits for the server is never started: nothing is cut.
TEST_F(RecordLeaveTest, AForcedLogoutNamesTheRecordsUnsavedAndStartsNoWriteOnItsWay)
{
    openDemoWindow(1280, 820);
    ASSERT_NO_FATAL_FAILURE(watchTheSession());
    QPointer<DetailPage> page = openRecord(kCustomer);
    ASSERT_NE(page, nullptr);
    // The tenant server holds the logout's call until the test lets it answer.
    sandbox::Fault held;
    held.hold = true;
    held.times = 1;
    sandbox().setFault(Server::Tenant, "logout", held);
    sandbox().clearRequests();
    sandbox().setExitTimeout(1);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("logout").empty(); })) << trail();
    // 保存 while the logout waits for its answer: refused before anything goes out, and said.
    ui->dialogs.clear();
    ui->overlay.clear();
    pressF9(page);
    ASSERT_TRUE(waitUntil([&] { return page && !page->state()->isBusy() && (!ui->overlay.toasts().isEmpty() || !ui->dialogs.calls().empty()); }))
        << trail();
    EXPECT_TRUE(ui->overlay.toasts().contains(QStringLiteral("正在退出登录，这次没有发给服务器。"))) << trail();
    sandbox().release(Server::Tenant, "logout");
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << trail();
    EXPECT_TRUE(sandbox().requests("customer.add").empty());
    // Named by the code the name put there and the name typed: a new one has no number.
    EXPECT_EQ(signInReason().toStdString(), "账号在其他设备登录，已退出登录。\n以下内容没有保存，或不能确定是否已保存：\n"
                                            "客户（新数据，编码 XXXK，名称 西溪新客）：修改没有保存");
}

// A new 销售出库 saved with its answer lost after the server stored it; 保存 again: the look finds
// the bill. Its word is read before the page reads the bill to show it, which a slow server holds
// and Esc leaves (a read of the page): the clerk has heard that the bill is saved, once, and the
// bill stays stored once.
TEST_F(SaveLeaveLogoutTest, TheLooksWordIsReadBeforeThePageShowsTheBillItFoundSoEscThenLosesNothing)
{
    openDemoWindow(1280, 820);
    Page *page = openBill(kOutbound);
    ASSERT_NE(page, nullptr);
    const size_t before = stored(kOutbound);
    loseTheNextAnswer(kOutbound);
    ui->dialogs.clear();
    ui->dialogs.script(DialogAnswer::okay()); // 继续保存: not paid in full
    pressSave(page);
    ASSERT_TRUE(waitUntil([&] { return dialogTexts().join(QLatin1Char('|')).contains(QStringLiteral("单据可能已保存：")); })) << trail();
    ASSERT_TRUE(waitUntil([&] { return !billStateOf(page)->isBusy(); })) << trail();
    ASSERT_EQ(stored(kOutbound), before + 1);

    // The look reads the bill it finds; the page's read of it after is held.
    sandbox::Fault held;
    held.hold = true;
    held.letBy = 1;
    held.times = 1;
    sandbox().setFault(Server::Client, "sale_outbound.get", held);
    sandbox().clearRequests();
    const RealDialogs real(app.get(), &ui->dialogs);
    Util::debounceReset();
    pressSave(page);
    DialogSheet *found = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (found = real.saying(QStringLiteral("上次保存时服务器没有回应，但单据已经保存在服务器上"))) != nullptr; }))
        << trail();
    testsupport::spin(200);
    EXPECT_EQ(sandbox().requests("sale_outbound.get").size(), 1u) << "the page read the bill before its word was read";
    QTest::mouseClick(found->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("sale_outbound.get").size() == 2u; })) << trail();
    testsupport::spin(200);
    QElapsedTimer sinceEsc;
    sinceEsc.start();
    pressEsc();
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
    EXPECT_LT(sinceEsc.elapsed(), 10000) << "Esc waited for the read of the bill found";
    sandbox().release(Server::Client, "sale_outbound.get");
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(200);
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/main"));
    EXPECT_EQ(real.sheets ? real.sheets->topSheet() : nullptr, nullptr) << "a sheet stands over the page left for";
    EXPECT_TRUE(sandbox().requests("sale_outbound.add").empty());
    EXPECT_EQ(stored(kOutbound), before + 1);
}

// ---- a page that goes during a check, the choices of the leave's question, and whose answer it is

// The server ends the session (a login elsewhere) while a 销售出库's save waits on its stock check:
// the pages go at once (a read is no write the logout waits for), the check's request is cut, and
// the save that wakes after its page was destroyed touches nothing of it (under the sanitizers a
// touch of the freed page stops the program). Nothing is posted; the sign-in page names the bill.
TEST_F(SaveLeaveLogoutTest, AForcedLogoutDuringASavesStockCheckTakesThePageAndNothingIsPosted)
{
    openDemoWindow(1280, 820);
    ASSERT_NO_FATAL_FAILURE(watchTheSession());
    Page *page = openBill(kOutbound);
    ASSERT_NE(page, nullptr);
    const size_t before = stored(kOutbound);
    sandbox::Fault held;
    held.hold = true;
    held.times = 1;
    sandbox().setFault(Server::Client, "goods_warehouse_stock.get", held);
    sandbox().clearRequests();
    ui->dialogs.clear();
    // 继续保存: the bill is not paid in full (the checks before the stock's ask so).
    ui->dialogs.script(DialogAnswer::okay());
    pressSave(page);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("goods_warehouse_stock.get").empty(); })) << trail();
    sandbox().setExitTimeout(1);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << trail();
    // The server answers the cut read now; the program has long let it go.
    sandbox().release(Server::Client, "goods_warehouse_stock.get");
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(100);
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/login"));
    EXPECT_TRUE(sandbox().requests("sale_outbound.add").empty()) << trail();
    EXPECT_EQ(stored(kOutbound), before);
    EXPECT_EQ(signInReason().toStdString(), "账号在其他设备登录，已退出登录。\n以下内容没有保存，或不能确定是否已保存：\n"
                                            "销售出库（新单据，客户 杭州衣尚服饰店，金额 59.00）：修改没有保存");
}

// The look that leaving made finds the receipt a lost 草稿 stored, the page has changed since, and
// the clerk stays beside it (留在本页, Enter): the page names the receipt on the server from then
// on, and the next save offers to save onto it, Enter posting nothing; only the clerk's pick of
// 另存为新单据, the button apart at the card's left, posts a second one.
TEST_F(SaveLeaveLogoutTest, AfterStayingBesideTheFoundBillThePageNamesItAndTheNextSaveAsksBeforeASecond)
{
    BillMoneyEditorPage *money = nullptr;
    size_t before = 0;
    ASSERT_NO_FATAL_FAILURE(openReceiptKeptBeside(money, before));
    Page *page = money;
    BillCommonCore *s = billStateOf(page);
    const std::string code = sandbox().rows("receipt").back().value("code", std::string());
    ASSERT_FALSE(ui->dialogs.calls().empty());
    EXPECT_EQ(ui->dialogs.calls()[0].cancelText, "留在本页");
    EXPECT_TRUE(keptNote(page).startsWith(QStringLiteral("服务器上已有 ") + QString::fromStdString(code))) << keptNote(page).toStdString();
    EXPECT_EQ(app->currentPage(), page);
    EXPECT_TRUE(s->id.isEmpty());

    struct Press {
        const char *name;
        bool second; // 另存为新单据, else Enter
        size_t adds;
    };
    for (const Press p : {Press{"Enter", false, 0}, Press{"另存为新单据", true, 1}}) {
        SCOPED_TRACE(p.name);
        sandbox().clearRequests();
        ui->dialogs.clear();
        ui->dialogs.script(p.second ? DialogAnswer::pressExtra() : DialogAnswer::cancel());
        Util::debounceReset();
        QTest::mouseClick(money->actionButton(QStringLiteral("draft")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !s->isBusy(); })) << trail();
        const auto &asked = ui->dialogs.calls()[0];
        EXPECT_TRUE(asked.text.startsWith(QStringLiteral("服务器上已有 ") + QString::fromStdString(code))) << trail();
        EXPECT_TRUE(asked.text.endsWith(QStringLiteral("选“另存为新单据”，本页的内容另存为一张新单据，服务器上会有两张单据。"))) << trail();
        EXPECT_EQ(asked.okText, "保存到这张单据");
        EXPECT_EQ(asked.extraText, "另存为新单据");
        EXPECT_TRUE(asked.cancelIsDefault);
        if (p.second) {
            ASSERT_TRUE(waitUntil([&] { return !s->id.isEmpty() && !s->isBusy(); })) << trail();
        }
        EXPECT_EQ(adds(kReceipt), p.adds) << trail();
        EXPECT_EQ(stored(kReceipt), before + 1 + p.adds);
        EXPECT_EQ(keptNote(page).isEmpty(), p.second);
    }
}

// Beside the receipt kept on the server (a lost 草稿 of 30 found, the page changed to 40 since,
// 留在本页), 草稿 asks on the program's own sheet: 取消 is the default (the first focus, Enter and
// Esc post nothing), 保存到这张单据 is the button one Tab away, and 另存为新单据 stands apart at the
// card's left, its sentence beginning with its name and naming the second receipt it makes. Its
// place in the keys is last, after the act, and the question's text stands before the buttons:
// from 取消 neither Tab nor Shift+Tab reaches it in one key. Tab, Enter saves the page onto the
// kept receipt: still one receipt on the server, holding 40; Shift+Tab, Enter posts nothing.
TEST_F(SaveLeaveLogoutTest, BesideAKeptBillTheQuestionsKeysLeadToTheKeptOneNeverToASecond)
{
    BillMoneyEditorPage *money = nullptr;
    size_t before = 0;
    ASSERT_NO_FATAL_FAILURE(openReceiptKeptBeside(money, before));
    Page *page = money;
    BillCommonCore *s = billStateOf(page);
    const sandbox::json kept = sandbox().rows("receipt").back();
    const QString code = QString::fromStdString(kept.value("code", std::string()));

    const RealDialogs real(app.get(), &ui->dialogs);
    const QString tail = QStringLiteral("，金额 30.00（上次保存的这张单据），本页的内容没有保存到它上面。\n"
                                        "选“保存到这张单据”，本页现在的内容保存到它上面，服务器上仍只有这一张单据。\n"
                                        "选“另存为新单据”，本页的内容另存为一张新单据，服务器上会有两张单据。");
    // Where Enter lands after the keys before it.
    enum class Lands { Nowhere, Default, Act, Text };
    struct Keys {
        const char *name;
        std::vector<Qt::Key> keys;
        Lands lands;
        bool onto; // the page saved onto the kept receipt
    };
    const Keys presses[] = {
        {"Enter", {Qt::Key_Return}, Lands::Default, false},
        {"Esc", {Qt::Key_Escape}, Lands::Nowhere, false},
        {"Shift+Tab, Enter", {Qt::Key_Backtab, Qt::Key_Return}, Lands::Text, false},
        {"Tab, Enter", {Qt::Key_Tab, Qt::Key_Return}, Lands::Act, true},
    };
    const auto press = [](QWidget *focus, Qt::Key key) {
        QTest::keyClick(focus, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    };
    for (const Keys &p : presses) {
        SCOPED_TRACE(p.name);
        DialogSheet *asked = nullptr;
        QLabel *question = nullptr;
        ASSERT_NO_FATAL_FAILURE(askBesideTheKeptOne(real, money, code, asked, question));
        EXPECT_TRUE(question->text().startsWith(QStringLiteral("服务器上已有 ") + code + QStringLiteral("，草稿，"))) << question->text().toStdString();
        EXPECT_TRUE(question->text().endsWith(tail)) << question->text().toStdString();
        ASSERT_TRUE(asked->okButton() && asked->cancelButton() && asked->extraButton());
        EXPECT_EQ(asked->okButton()->text(), QStringLiteral("保存到这张单据"));
        EXPECT_EQ(asked->cancelButton()->text(), QStringLiteral("取消"));
        EXPECT_EQ(asked->extraButton()->text(), QStringLiteral("另存为新单据"));
        // Left to right: the second one apart, then 取消 and the act.
        const auto left = [&](QWidget *w) { return w->mapTo(asked, QPoint(0, 0)).x(); };
        EXPECT_LT(left(asked->extraButton()), left(asked->cancelButton()));
        EXPECT_LT(left(asked->cancelButton()), left(asked->okButton()));
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == asked->cancelButton(); }))
            << "first focus: " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        if (&p == &presses[0]) {
            testsupport::saveScreenshot(app.get(), QStringLiteral("kept_beside_question"));
            // The keys' round from the default: Tab to the act, then the second one; Shift+Tab to
            // the question's text, then the second one. Back to the default.
            const std::vector<std::pair<Qt::Key, QWidget *>> round = {
                {Qt::Key_Tab, asked->okButton()},      {Qt::Key_Tab, asked->extraButton()},     {Qt::Key_Tab, question},
                {Qt::Key_Tab, asked->cancelButton()},  {Qt::Key_Backtab, question},             {Qt::Key_Backtab, asked->extraButton()},
                {Qt::Key_Backtab, asked->okButton()},  {Qt::Key_Backtab, asked->cancelButton()},
            };
            for (const auto &[key, reached] : round) {
                press(QApplication::focusWidget(), key);
                EXPECT_EQ(QApplication::focusWidget(), reached) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab") << " to "
                                                                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
                if (reached == question && key == Qt::Key_Backtab)
                    testsupport::saveScreenshot(app.get(), QStringLiteral("kept_beside_question_text"));
            }
            ASSERT_EQ(QApplication::focusWidget(), asked->cancelButton());
        }
        const QPointer<DialogSheet> sheet = asked;
        for (const Qt::Key key : p.keys) {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            if (key == Qt::Key_Return) {
                QWidget *expected = p.lands == Lands::Act ? static_cast<QWidget *>(asked->okButton())
                                  : p.lands == Lands::Text ? static_cast<QWidget *>(question)
                                                           : static_cast<QWidget *>(asked->cancelButton());
                EXPECT_EQ(focus, expected);
            }
            press(focus, key);
        }
        ASSERT_TRUE(waitUntil([&] { return (!sheet || !sheet->isVisible()) && !s->isBusy(); })) << trail();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_TRUE(sandbox().requests("receipt.add").empty()) << trail();
        EXPECT_EQ(sandbox().requests("receipt.set").size(), p.onto ? 1u : 0u) << trail();
        EXPECT_EQ(stored(kReceipt), before + 1);
        EXPECT_EQ(keptNote(page).isEmpty(), p.onto);
    }
    EXPECT_EQ(s->id.toStdString(), kept.value("id", std::string()));
    EXPECT_EQ(sandbox::json(sandbox().rows("receipt").back().value("amount", sandbox::json())).dump(), "40");
}

// A new receipt's 保存 of 30 (audited) loses its answer, the clerk types 40, then Esc: the look
// finds the audited receipt, which takes no edit, and asks. From 留在本页, where the keyboard is,
// Tab reaches 显示这张单据, which opens the audited receipt on a page of its own over the page and
// drops nothing; no single Tab or Shift+Tab reaches 放弃本页的内容, the one choice that makes the
// page that receipt and drops the 40, which a click still picks.
TEST_F(SaveLeaveLogoutTest, TheLooksFirstQuestionOverABillThatTakesNoEditKeepsTypedWorkTwoKeysFromTheSafeChoice)
{
    struct Case {
        const char *name;
        bool dropByClick; // a click on 放弃本页的内容, else Tab, Enter
    };
    const Case cases[] = {{"Tab, Enter", false}, {"a click on 放弃本页的内容", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openDemoWindow(1280, 820);
        const size_t before = stored(kReceipt);
        auto *money = qobject_cast<BillMoneyEditorPage *>(openBill(kReceipt));
        ASSERT_NE(money, nullptr);
        Page *page = money;
        BillCommonCore *s = billStateOf(page);
        ASSERT_NO_FATAL_FAILURE(draftWithTheAnswerLost(page, "save"));
        ASSERT_NO_FATAL_FAILURE(typeAmount(page, "40"));
        const sandbox::json found = sandbox().rows("receipt").back();
        ASSERT_EQ(found.value("state", sandbox::json()), 1) << found.dump();
        const QString code = QString::fromStdString(found.value("code", std::string()));
        const int depth = app->depth();
        auto *amount = qobject_cast<QLineEdit *>(money->headerControl(QStringLiteral("amount")));
        ASSERT_NE(amount, nullptr);
        sandbox().clearRequests();

        std::optional<RealDialogs> real(std::in_place, app.get(), &ui->dialogs);
        pressEsc();
        DialogSheet *asked = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (asked = real->saying(QStringLiteral("上次保存时服务器没有回应，但单据已经保存在服务器上"))) != nullptr; }))
            << real->shownTexts() << " " << trail();
        QLabel *question = nullptr;
        for (QLabel *label : asked->findChildren<QLabel *>())
            if (label->text().startsWith(QStringLiteral("上次保存时服务器没有回应")))
                question = label;
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(question->text().endsWith(QStringLiteral("选“显示这张单据”，在另一页打开它查看，本页的内容仍留在本页。\n"
                                                              "选“放弃本页的内容”，本页改为显示服务器上的这张单据，本页没有保存的内容不再保留。")))
            << question->text().toStdString();
        ASSERT_TRUE(asked->okButton() && asked->cancelButton() && asked->extraButton());
        EXPECT_EQ(asked->okButton()->text(), QStringLiteral("显示这张单据"));
        EXPECT_EQ(asked->cancelButton()->text(), QStringLiteral("留在本页"));
        EXPECT_EQ(asked->extraButton()->text(), QStringLiteral("放弃本页的内容"));
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == asked->cancelButton(); }));
        const QPointer<DialogSheet> sheet = asked;
        if (c.dropByClick) {
            QTest::mouseClick(asked->extraButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return (!sheet || !sheet->isVisible()) && !s->isBusy() && rowText(s->dataItem, "code") == code; }))
                << trail();
            ASSERT_TRUE(waitUntilNoRequestRuns());
            EXPECT_EQ(app->currentPage(), page);
            EXPECT_EQ(s->id.toStdString(), found.value("id", std::string()));
            EXPECT_FALSE(s->editable);
        } else {
            // One key each way from the default: the act, or the question's text; never the drop.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), question);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), asked->cancelButton());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), asked->okButton());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            BillMoneyEditorPage *shown = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                shown = qobject_cast<BillMoneyEditorPage *>(app->currentPage());
                return app->depth() == depth + 1 && shown && shown != money && !shown->state()->loading
                    && rowText(shown->state()->dataItem, "code") == code;
            })) << app->currentRoute().toStdString() << " " << trail();
            EXPECT_FALSE(shown->state()->editable);
            ASSERT_TRUE(waitUntilNoRequestRuns());
            pressEsc();
            ASSERT_TRUE(waitUntil([&] { return app->currentPage() == page && app->depth() == depth; })) << app->currentRoute().toStdString();
            // The page as it was: new, its 40, the audited receipt named beside it.
            EXPECT_TRUE(s->id.isEmpty());
            EXPECT_EQ(amount->text(), QStringLiteral("40"));
            EXPECT_FALSE(keptNote(page).isEmpty());
        }
        EXPECT_TRUE(sandbox().requests("receipt.add").empty()) << trail();
        EXPECT_TRUE(sandbox().requests("receipt.set").empty()) << trail();
        EXPECT_EQ(stored(kReceipt), before + 1);
        real.reset();
        app.reset();
    }
}

// From the 收款单 list (its account set's "list_requery_when_detailback" off: the list asks again on
// return only when its editor says a bill went), 新增: a receipt's 保存 of 30 (audited) loses its
// answer, the clerk types 40, then Esc; while the look's question is open a colleague takes the
// receipt back to a draft. 显示这张单据 opens it on a page of its own, as the server now holds it,
// with its 删除: deleted there, the list it came from is told, and on the way back it reads its
// rows again.
TEST_F(SaveLeaveLogoutTest, ABillTheLookShowsOnAPageOfItsOwnIsOneItsListHearsFrom)
{
    sandbox().setOption("list_requery_when_detailback", "false");
    auto *list = qobject_cast<ListPage *>(openOnDemoRoad(QStringLiteral("/client_receipt_list"), 1280, 820));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() > 0; }, 15000));
    const int listDepth = app->depth();
    const size_t before = stored(kReceipt);

    // The list's own 新增, the customer and the account picked, 30 typed.
    QAbstractButton *add = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QAbstractButton *b : list->findChildren<QAbstractButton *>(QStringLiteral("listAdd")))
            if (b->isVisible())
                add = b;
        return add != nullptr;
    }));
    accounttest::click(add);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_receipt_detail"); }));
    auto *money = qobject_cast<BillMoneyEditorPage *>(app->currentPage());
    ASSERT_NE(money, nullptr);
    Page *page = money;
    BillCommonCore *s = billStateOf(page);
    ASSERT_TRUE(waitUntil([&] { return s->editable && !s->loading && money->actionButton(QStringLiteral("save")); }));
    for (const auto &[key, route, name] : {std::tuple{"customer_id", "/customer_list", "宁波潮流前线"},
                                           std::tuple{"balance_account_id", "/client_balance_account_list", "现金"}}) {
        QWidget *control = nullptr;
        ASSERT_TRUE(waitUntil([&, key = key] { return (control = money->headerControl(QString::fromLatin1(key))) && control->isVisible(); })) << key;
        ASSERT_TRUE(pickFrom(control, QString::fromLatin1(route), QString::fromUtf8(name)));
        ASSERT_TRUE(waitUntil([&, key = key, name = name] {
            auto *shown = qobject_cast<QAbstractButton *>(money->headerControl(QString::fromLatin1(key)));
            return shown && shown->text() == QString::fromUtf8(name);
        })) << key;
    }
    ASSERT_NO_FATAL_FAILURE(typeAmount(page, "30"));
    ASSERT_NO_FATAL_FAILURE(draftWithTheAnswerLost(page, "save"));
    ASSERT_NO_FATAL_FAILURE(typeAmount(page, "40"));
    ASSERT_EQ(stored(kReceipt), before + 1);
    const sandbox::json found = sandbox().rows("receipt").back();
    ASSERT_EQ(found.value("state", sandbox::json()), 1) << found.dump();
    const std::string id = found.value("id", std::string());
    const QString code = QString::fromStdString(found.value("code", std::string()));
    const int depth = app->depth();

    // Esc: the look's question; meanwhile the colleague's 反审核.
    std::optional<RealDialogs> real(std::in_place, app.get(), &ui->dialogs);
    pressEsc();
    DialogSheet *asked = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (asked = real->saying(QStringLiteral("上次保存时服务器没有回应，但单据已经保存在服务器上"))) != nullptr; }))
        << real->shownTexts() << " " << trail();
    sandbox::json rows = sandbox().rows("receipt");
    for (sandbox::json &row : rows)
        if (row.value("id", std::string()) == id)
            row["state"] = 0;
    sandbox().setRows("receipt", std::move(rows));
    ASSERT_TRUE(asked->okButton() && asked->cancelButton());
    EXPECT_EQ(asked->okButton()->text(), QStringLiteral("显示这张单据"));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == asked->cancelButton(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), asked->okButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // The receipt on a page of its own, a draft now, with its 删除.
    BillMoneyEditorPage *shown = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        shown = qobject_cast<BillMoneyEditorPage *>(app->currentPage());
        return app->depth() == depth + 1 && shown && shown != money && !shown->state()->loading
            && rowText(shown->state()->dataItem, "code") == code && shown->actionButton(QStringLiteral("delete"));
    })) << app->currentRoute().toStdString() << " " << trail();
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/client_receipt_detail"));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    Util::debounceReset();
    QTest::mouseClick(shown->actionButton(QStringLiteral("delete")), Qt::LeftButton);
    DialogSheet *sure = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sure = real->saying(QStringLiteral("确定要删除[") + code + QStringLiteral("]吗？"))) != nullptr; }))
        << real->shownTexts() << " " << trail();
    ASSERT_NE(sure->okButton(), nullptr);
    QTest::mouseClick(sure->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return app->currentPage() == page && app->depth() == depth && !s->isBusy(); }))
        << app->currentRoute().toStdString() << " " << real->shownTexts() << " " << trail();
    EXPECT_EQ(stored(kReceipt), before);

    // Back to the list (Esc, the 40 left unsaved: 确定): it reads its rows again, and the receipt is
    // not among them.
    const size_t reads = sandbox().requests("receipt.list").size();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    pressEsc();
    DialogSheet *leave = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (leave = real->saying(QStringLiteral("数据还没有保存，确定要退出吗？"))) != nullptr; }))
        << real->shownTexts() << " " << trail();
    ASSERT_NE(leave->okButton(), nullptr);
    QTest::mouseClick(leave->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return app->currentPage() == list && app->depth() == listDepth; }))
        << app->currentRoute().toStdString() << " " << real->shownTexts() << " " << trail();
    ASSERT_TRUE(waitUntil([&] {
        return sandbox().requests("receipt.list").size() > reads && !list->state()->actionGate().isRunning(QStringLiteral("detail"))
            && !list->state()->isLoading();
    })) << trail();
    QStringList codes;
    for (const Row &row : list->state()->datas())
        codes << rowText(row, "code");
    EXPECT_FALSE(codes.contains(code)) << codes.join(',').toStdString();
    real.reset();
}

// Beside a receipt kept on the server that takes no edit (a lost 保存 of 30 found audited, the page
// changed to 40 since, 留在本页), 草稿 asks with 显示这张单据 as the act one Tab from 取消: it opens
// the audited receipt on a page of its own, over the page, which keeps its 40 beside it. Tab,
// Enter discards nothing and posts nothing; back from the audited receipt the page is as it was.
TEST_F(SaveLeaveLogoutTest, BesideAKeptBillThatTakesNoEditTheActShowsItOverThePageKeepingItsContent)
{
    BillMoneyEditorPage *money = nullptr;
    size_t before = 0;
    ASSERT_NO_FATAL_FAILURE(openReceiptKeptBeside(money, before, "save"));
    Page *page = money;
    BillCommonCore *s = billStateOf(page);
    const sandbox::json kept = sandbox().rows("receipt").back();
    ASSERT_EQ(kept.value("state", sandbox::json()), 1) << kept.dump();
    const QString code = QString::fromStdString(kept.value("code", std::string()));
    const int depth = app->depth();
    auto *amount = qobject_cast<QLineEdit *>(money->headerControl(QStringLiteral("amount")));
    ASSERT_NE(amount, nullptr);
    ASSERT_EQ(amount->text(), QStringLiteral("40"));

    const RealDialogs real(app.get(), &ui->dialogs);
    DialogSheet *asked = nullptr;
    QLabel *question = nullptr;
    ASSERT_NO_FATAL_FAILURE(askBesideTheKeptOne(real, money, code, asked, question));
    const QString text = question->text();
    EXPECT_TRUE(text.contains(QStringLiteral("这张单据已审核，不能再修改，本页的内容不能保存到它上面；"
                                             "选“显示这张单据”，在另一页打开它查看，本页的内容仍留在本页。\n")))
        << text.toStdString();
    ASSERT_TRUE(asked->okButton() && asked->cancelButton() && asked->extraButton());
    EXPECT_EQ(asked->okButton()->text(), QStringLiteral("显示这张单据"));
    EXPECT_EQ(asked->cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(asked->extraButton()->text(), QStringLiteral("另存为新单据"));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == asked->cancelButton(); }));
    testsupport::saveScreenshot(app.get(), QStringLiteral("kept_beside_audited_question"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), asked->okButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // The audited receipt, on a page of its own over the page.
    BillMoneyEditorPage *shown = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        shown = qobject_cast<BillMoneyEditorPage *>(app->currentPage());
        return app->depth() == depth + 1 && shown && shown != money && !shown->state()->loading
            && rowText(shown->state()->dataItem, "code") == code;
    })) << app->currentRoute().toStdString() << " " << trail();
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/client_receipt_detail"));
    EXPECT_EQ(shown->state()->id.toStdString(), kept.value("id", std::string()));
    EXPECT_FALSE(shown->state()->editable);
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::saveScreenshot(app.get(), QStringLiteral("kept_beside_audited_shown"));
    pressEsc();
    ASSERT_TRUE(waitUntil([&] { return app->currentPage() == page && app->depth() == depth; })) << app->currentRoute().toStdString();
    // The page as it was: new, its 40, the kept receipt named beside it. Nothing was posted.
    EXPECT_TRUE(s->id.isEmpty());
    EXPECT_EQ(amount->text(), QStringLiteral("40"));
    EXPECT_FALSE(keptNote(page).isEmpty());
    EXPECT_TRUE(sandbox().requests("receipt.add").empty()) << trail();
    EXPECT_TRUE(sandbox().requests("receipt.set").empty()) << trail();
    EXPECT_EQ(stored(kReceipt), before + 1);
}

// 取消 on a new goods bill (销售出库, 采购收货): over a line scanned in, or over the page's content
// kept beside the bill a lost save made (留在本页), it asks as Esc asks, and Enter keeps the page
// with its lines; 确定 leaves, posting nothing. A new bill nothing was typed into closes at once.
TEST_F(SaveLeaveLogoutTest, CancelOfANewGoodsBillAsksOverWhatWasTypedAndClosesAtOnceOverNothing)
{
    enum class Typed { Nothing, ALine, KeptBeside };
    struct Case {
        const char *name;
        Typed typed;
        qint64 pieces; // on the page while the question is open
    };
    const Case cases[] = {
        {"nothing typed", Typed::Nothing, 0},
        {"a line scanned in", Typed::ALine, 1},
        {"kept beside the bill a lost save made, a piece scanned since", Typed::KeptBeside, 2},
    };
    openDemoWindow(1280, 820);
    // The save's own question (a bill not paid in full) is answered 确定: it goes on.
    ui->dialogs.onOpen = [this](const RecordingDialogs::Call &call) {
        if (call.text.endsWith(QStringLiteral("是否继续保存？")))
            ui->dialogs.script(DialogAnswer::okay());
    };
    for (const Kind &k : {kOutbound, kInbound}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.name);
            Page *page = openBill(k, false, c.typed != Typed::Nothing);
            ASSERT_NE(page, nullptr);
            auto *goods = qobject_cast<BillGoodsEditorPage *>(page);
            ASSERT_NE(goods, nullptr);
            BillCommonCore *s = billStateOf(page);
            const size_t before = stored(k);
            size_t madeByTheLostSave = 0;
            if (c.typed == Typed::KeptBeside) {
                loseTheNextAnswer(k);
                ui->dialogs.clear();
                pressSave(page);
                ASSERT_TRUE(waitUntil([&] {
                    return dialogTexts().filter(QStringLiteral("单据可能已保存：")).size() == 1 && !s->isBusy();
                })) << trail();
                ASSERT_TRUE(testsupport::namesALostSave(s->unsavedWorkText())) << trail();
                madeByTheLostSave = 1;
                ASSERT_EQ(stored(k), before + 1);
                // One more piece of the goods, then Esc: the look finds the bill, the page holds
                // more than was sent, and Enter on the question keeps both (留在本页).
                goods->goodsGrid()->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
                QTest::keyClicks(goods->barcodeInput(), QStringLiteral("6900000000011"));
                QTest::keyClick(goods->barcodeInput(), Qt::Key_Return);
                ASSERT_TRUE(waitUntil([&] { return goods->state()->goods.lines().totals().quantity == 2 && !goods->state()->goods.barcodeBusy(); }))
                    << trail();
                ui->dialogs.clear();
                ui->dialogs.script(DialogAnswer::cancel()); // Enter: 留在本页
                pressEsc();
                ASSERT_TRUE(waitUntil([&] { return !keptNote(page).isEmpty() && !s->isBusy(); })) << trail();
                ASSERT_EQ(ui->dialogs.calls().size(), 1u) << trail();
                EXPECT_EQ(ui->dialogs.calls()[0].cancelText, "留在本页");
                ASSERT_EQ(app->currentPage(), page);
            }
            ui->dialogs.clear();
            sandbox().clearRequests();
            ASSERT_TRUE(waitUntil([&] { return goods->actionButton(QStringLiteral("cancel")) != nullptr; })) << trail();
            if (c.typed == Typed::Nothing) {
                QTest::mouseClick(goods->actionButton(QStringLiteral("cancel")), Qt::LeftButton);
                ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
                EXPECT_TRUE(ui->dialogs.calls().empty()) << trail();
                continue;
            }
            // Enter on the question: the page stays, with what was typed.
            ui->dialogs.script(DialogAnswer::cancel());
            QTest::mouseClick(goods->actionButton(QStringLiteral("cancel")), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !s->isBusy(); })) << trail();
            testsupport::spin(50);
            ASSERT_EQ(ui->dialogs.calls().size(), 1u) << trail();
            EXPECT_EQ(ui->dialogs.calls()[0].text, "当前处于编辑状态，确定要退出吗？");
            EXPECT_TRUE(ui->dialogs.calls()[0].cancelIsDefault);
            EXPECT_EQ(app->currentPage(), page) << "the page went";
            EXPECT_TRUE(s->editable);
            EXPECT_EQ(goods->state()->goods.lines().totals().quantity, c.pieces);
            EXPECT_EQ(keptNote(page).isEmpty(), c.typed != Typed::KeptBeside);

            // 确定: the page goes, and nothing is posted.
            ui->dialogs.clear();
            ui->dialogs.script(DialogAnswer::okay());
            QTest::mouseClick(goods->actionButton(QStringLiteral("cancel")), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
            EXPECT_EQ(ui->dialogs.calls().size(), 1u) << trail();
            EXPECT_EQ(adds(k), 0u);
            EXPECT_EQ(stored(k), before + madeByTheLostSave);
        }
    }
    ui->dialogs.onOpen = nullptr;
}

// A leave answered 离开本页 belongs to that leave alone: the window's close that another page then
// refused leaves the receipt's page open, and the next Esc asks again (the look, then the
// question), instead of leaving at once on the earlier answer.
TEST_F(RecordLeaveTest, AnAnswerToLeavingBelongsToTheLeaveItWasGivenFor)
{
    openDemoWindow(1280, 820);
    DetailPage *customer = openRecord(kCustomer);
    ASSERT_NE(customer, nullptr);
    Page *page = openBill(kReceipt, true);
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(saveWithTheAnswerLost(page, kReceipt));
    sandbox().clearRequests();
    sandbox::Fault busy;
    busy.errcode = 500;
    busy.errmsg = "查询繁忙";
    sandbox().setFault(Server::Client, "receipt.list", busy);
    ui->dialogs.clear();
    ui->dialogs.script(DialogAnswer::cancel()); // 不再查询
    ui->dialogs.script(DialogAnswer::okay());   // 离开本页
    ui->dialogs.script(DialogAnswer::cancel()); // the customer's page: stays
    app->close();
    ASSERT_TRUE(waitUntil([&] { return ui->dialogs.calls().size() == 3u && app->currentPage() == page; })) << trail();
    EXPECT_EQ(ui->dialogs.calls()[1].okText, "离开本页");
    EXPECT_EQ(ui->dialogs.calls()[2].text, LeaveQuestion::text(LeaveQuestion::Over::Unsaved));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(app->isVisible());

    ui->dialogs.clear();
    ui->dialogs.script(DialogAnswer::cancel()); // 不再查询
    ui->dialogs.script(DialogAnswer::cancel()); // 留在本页
    const size_t looks = sandbox().requests("receipt.list").size();
    pressEsc();
    ASSERT_TRUE(waitUntil([&] { return ui->dialogs.calls().size() == 2u || app->currentPage() != page; })) << trail();
    EXPECT_EQ(app->currentPage(), page) << "the page left on the answer given to the window's close";
    ASSERT_EQ(ui->dialogs.calls().size(), 2u) << trail();
    EXPECT_EQ(ui->dialogs.calls()[1].okText, "离开本页");
    EXPECT_GT(sandbox().requests("receipt.list").size(), looks);
    EXPECT_TRUE(testsupport::namesALostSave(billStateOf(page)->unsavedWorkText()));
    EXPECT_EQ(adds(kReceipt), 0u);
}

// The window closed while a save waits out the server's time before it looks again, and the clerk
// then stops that countdown: the close waits on the save's look, so it is asked as a leave (where
// to find the receipt, 离开本页 or 留在本页; never "另存为新单据"), once, and its answer is the
// close's: no second look follows, nothing is posted.
TEST_F(SaveLeaveLogoutTest, StoppingASavesCountdownThatTheWindowsCloseJoinedAsksTheLeavesQuestionOnce)
{
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 8000; // the server's receive time-out, short here
    HttpUtil::setTimeouts(t);
    openDemoWindow(1280, 820);
    struct Case {
        const char *name;
        bool leave;
    };
    for (const Case c : {Case{"留在本页", false}, Case{"离开本页", true}}) {
        SCOPED_TRACE(c.name);
        Page *page = openBill(kReceipt);
        ASSERT_NE(page, nullptr);
        QPointer<BillCommonCore> s = billStateOf(page);
        ASSERT_NO_FATAL_FAILURE(saveIntoTheLooksCountdown(page, s));
        const size_t looks = sandbox().requests("receipt.list").size();
        // The countdown on the window's own mask, where the clerk stops it.
        const RecordingOverlay::ShowingOn showing(ui->overlay, *app->overlay());
        app->close();
        // The countdown speaks for the leave now: it promises nothing of a save. The look it
        // names is due when its seconds have run out.
        QDeadlineTimer lookDue;
        ASSERT_TRUE(waitUntil([&] {
            const QString shown = ui->overlay.loadingText();
            const QRegularExpressionMatch due = QRegularExpression(QStringLiteral("(\\d+) 秒后再查询一次")).match(shown);
            if (!due.hasMatch() || shown.contains(QStringLiteral("之前不会再保存")))
                return false;
            lookDue.setRemainingTime(std::chrono::seconds(due.captured(1).toInt() + 1));
            return true;
        })) << trail();
        ui->dialogs.script(c.leave ? DialogAnswer::okay() : DialogAnswer::cancel());
        ASSERT_NO_FATAL_FAILURE(clickStopOn(*app->overlay(), "receipt.add", false));
        ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && (!s || !s->isBusy()); })) << trail();
        const auto asked = ui->dialogs.calls()[0];
        EXPECT_TRUE(asked.text.contains(QStringLiteral("可能已经保存在服务器上"))) << trail();
        EXPECT_TRUE(asked.text.contains(QStringLiteral("“收款单”页面上“历史记录”打开的单据列表"))) << trail();
        EXPECT_EQ(asked.okText, "离开本页");
        EXPECT_EQ(asked.cancelText, "留在本页");
        if (c.leave) {
            ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); })) << trail();
        } else {
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(app->isVisible());
            EXPECT_EQ(app->currentPage(), page);
            EXPECT_TRUE(s && testsupport::namesALostSave(s->unsavedWorkText()));
        }
        ASSERT_TRUE(waitUntil([&] { return s.isNull() || !s->isBusy(); }));
        // Stopped, the countdown is gone, and the moment it named passes with no look.
        EXPECT_FALSE(ui->overlay.isLoadingVisible()) << trail();
        waitUntil([&] { return lookDue.hasExpired() || sandbox().requests("receipt.list").size() > looks; }, 30000);
        EXPECT_EQ(ui->dialogs.calls().size(), 1u) << "a second question: " << trail();
        EXPECT_EQ(sandbox().requests("receipt.list").size(), looks) << "a second look: " << trail();
        EXPECT_EQ(sandbox().requests("receipt.add").size(), 1u);

        // Whatever the server makes of the held save once it goes on, that changes nothing here:
        // no question, no look, no post follows, and a page that stayed still says where its save
        // may be.
        sandbox().release(Server::Client, "receipt.add");
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_EQ(ui->dialogs.calls().size(), 1u) << "a question after the late answer: " << trail();
        EXPECT_EQ(sandbox().requests("receipt.list").size(), looks) << "a look after the late answer: " << trail();
        EXPECT_EQ(sandbox().requests("receipt.add").size(), 1u) << "posted again after the late answer";
        EXPECT_EQ(sandbox().requests("receipt.set").size(), 0u);
        if (c.leave) {
            EXPECT_FALSE(app->isVisible());
        } else {
            EXPECT_TRUE(app->isVisible());
            EXPECT_EQ(app->currentPage(), page);
            EXPECT_TRUE(s && testsupport::namesALostSave(s->unsavedWorkText())) << trail();
        }
        sandbox().clearFaults();
        sandbox().clearRequests();
    }
}

// 保存到这张单据 / 保存到这条数据, chosen on the question that leaving asks over a page changed
// since its lost save, saves the page onto the one found (its post, its wait, the read back): the
// server holds the change, the page stays and shows it saved, and Esc then leaves at once.
TEST_F(RecordLeaveTest, SavingOntoTheFoundOneWhenLeavingSavesIt)
{
    openDemoWindow(1280, 820);
    {
        SCOPED_TRACE("收款单, its 草稿 lost, the amount typed anew");
        Page *page = openBill(kReceipt);
        ASSERT_NE(page, nullptr);
        BillCommonCore *s = billStateOf(page);
        const size_t before = stored(kReceipt);
        ASSERT_NO_FATAL_FAILURE(draftWithTheAnswerLost(page));
        const std::string arrived = lastStoredId(kReceipt);
        ASSERT_NO_FATAL_FAILURE(typeAmount(page, "40"));
        sandbox().clearRequests();
        ui->dialogs.clear();
        ui->dialogs.script(DialogAnswer::okay());
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("receipt.set").empty() && !s->isBusy() && !s->dataChanged; })) << trail();
        ASSERT_FALSE(ui->dialogs.calls().empty());
        EXPECT_TRUE(ui->dialogs.calls()[0].text.contains(QStringLiteral("要把本页现在的内容保存到这张单据上吗？"))) << trail();
        EXPECT_EQ(ui->dialogs.calls()[0].okText, "保存到这张单据");
        EXPECT_EQ(app->currentPage(), page);
        EXPECT_EQ(adds(kReceipt), 0u);
        EXPECT_EQ(sandbox().requests("receipt.set").size(), 1u);
        EXPECT_EQ(stored(kReceipt), before + 1);
        EXPECT_EQ(s->id.toStdString(), arrived);
        EXPECT_EQ(sandbox().rows("receipt").back().value("amount", 0.0), 40.0) << trail();
        ui->dialogs.clear();
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
        EXPECT_TRUE(ui->dialogs.calls().empty()) << trail();
    }
    {
        SCOPED_TRACE("客户, its add lost, a mobile number typed since");
        DetailPage *page = openRecord(kCustomer);
        ASSERT_NE(page, nullptr);
        const size_t before = storedOf("customer");
        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page, kCustomer));
        const std::string arrived = sandbox().rows("customer").back().value("id", std::string());
        FormTextField *mobile = labelled(page, QStringLiteral("手机号码"));
        ASSERT_NE(mobile, nullptr);
        QTest::mouseClick(mobile->lineEdit(), Qt::LeftButton);
        uitest::typeText(mobile->lineEdit(), QStringLiteral("13900000009"));
        sandbox().clearRequests();
        ui->dialogs.clear();
        ui->dialogs.script(DialogAnswer::okay());
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("customer.set").empty() && !page->state()->isBusy() && !page->state()->editable; }))
            << trail();
        EXPECT_EQ(ui->dialogs.calls()[0].okText, "保存到这条数据");
        EXPECT_EQ(app->currentPage(), page);
        EXPECT_TRUE(sandbox().requests("customer.add").empty());
        EXPECT_EQ(storedOf("customer"), before + 1);
        EXPECT_EQ(page->state()->id.toStdString(), arrived);
        EXPECT_EQ(sandbox().rows("customer").back().value("mobile", std::string()), "13900000009");
        // The leave ends once the page has read the customer back (a look's read came before).
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("customer.get").size() >= 2u; })) << trail();
        ASSERT_TRUE(waitUntilEnded(QStringLiteral("customer.get")));
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(waitUntil([&] { return !page->rebuildPending(); }));
        ui->dialogs.clear();
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
        EXPECT_TRUE(ui->dialogs.calls().empty()) << trail();
    }
    {
        // Last: the window closes.
        SCOPED_TRACE("客户, its add lost, a mobile number typed since, the window's ×");
        DetailPage *page = openRecord(kCustomer);
        ASSERT_NE(page, nullptr);
        const size_t before = storedOf("customer");
        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page, kCustomer));
        FormTextField *mobile = labelled(page, QStringLiteral("手机号码"));
        ASSERT_NE(mobile, nullptr);
        QTest::mouseClick(mobile->lineEdit(), Qt::LeftButton);
        uitest::typeText(mobile->lineEdit(), QStringLiteral("13900000008"));
        sandbox().clearRequests();
        ui->dialogs.clear();
        ui->dialogs.script(DialogAnswer::okay());
        app->close();
        // Saved onto the one found, and then the window closes as the user asked: nothing is
        // left unsaid.
        ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); })) << "the window stayed open after saving onto the found customer; " << trail();
        ASSERT_FALSE(ui->dialogs.calls().empty());
        EXPECT_EQ(ui->dialogs.calls()[0].okText, "保存到这条数据");
        EXPECT_EQ(ui->dialogs.calls().size(), 1u) << trail();
        EXPECT_EQ(sandbox().requests("customer.set").size(), 1u);
        EXPECT_TRUE(sandbox().requests("customer.add").empty());
        EXPECT_EQ(storedOf("customer"), before + 1);
        EXPECT_EQ(sandbox().rows("customer").back().value("mobile", std::string()), "13900000008");
    }
}

// A new customer with its picture, whose add lost its answer: leaving compares the page with what
// was sent without uploading the picture again (a write the close would not wait for, under a new
// file id that would read as a change never made), finds the customer and shows it.
TEST_F(RecordLeaveTest, LeavingComparesWithoutUploadingThePictureAgain)
{
    openDemoWindow(1280, 820);
    DetailPage *page = openRecord(kCustomer);
    ASSERT_NE(page, nullptr);
    auto *state = qobject_cast<DetailPageStateMixin *>(page->state());
    ASSERT_NE(state, nullptr);
    const QString file = smallPicture(QStringLiteral("avatar.png"));
    ImageUtil::markPicked(file);
    ASSERT_NO_FATAL_FAILURE(pickPicture(page, state, file));
    sandbox().clearRequests();
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page, kCustomer));
    ASSERT_EQ(uploads().size(), 1u);
    const size_t before = storedOf("customer");

    sandbox().clearRequests();
    ui->dialogs.clear();
    pressEsc();
    ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    EXPECT_TRUE(ui->dialogs.calls()[0].text.endsWith(QStringLiteral("本页改为显示这条已保存的数据，没有再保存一次。"))) << trail();
    EXPECT_TRUE(uploads().empty()) << "leaving uploaded the picture again";
    EXPECT_EQ(page->state()->id.toStdString(), sandbox().rows("customer").back().value("id", std::string()));
    EXPECT_TRUE(sandbox().requests("customer.add").empty());
    EXPECT_TRUE(sandbox().requests("customer.set").empty());
    EXPECT_EQ(storedOf("customer"), before);
}

// A picture picked after a lost add is a change the page holds: whether the user leaves (Esc) or
// saves again (F9), the customer found is not taken in its place without a word. 保存到这条数据
// uploads it once and saves it onto that customer; Enter (留在本页) uploads nothing and keeps the
// picture on the page. Nothing is uploaded for the comparison.
TEST_F(RecordLeaveTest, APicturePickedAfterALostSaveIsSavedOrAskedAboutNeverDropped)
{
    struct Case {
        const char *name;
        bool leaving; // Esc, else F9
        bool carry;   // 保存到这条数据, else Enter: 留在本页
    };
    const Case cases[] = {
        {"Esc, 保存到这条数据", true, true},
        {"Esc, Enter: 留在本页", true, false},
        {"F9, 保存到这条数据", false, true},
        {"F9, Enter: 留在本页", false, false},
    };
    openDemoWindow(1280, 820);
    const QString file = smallPicture(QStringLiteral("picked.png"));
    ImageUtil::markPicked(file);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DetailPage *page = openRecord(kCustomer);
        ASSERT_NE(page, nullptr);
        auto *state = qobject_cast<DetailPageStateMixin *>(page->state());
        ASSERT_NE(state, nullptr);
        const size_t before = storedOf("customer");
        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page, kCustomer));
        ASSERT_EQ(storedOf("customer"), before + 1);
        const std::string arrived = sandbox().rows("customer").back().value("id", std::string());

        ASSERT_NO_FATAL_FAILURE(pickPicture(page, state, file));

        sandbox().clearRequests();
        ui->dialogs.clear();
        ui->dialogs.script(c.carry ? DialogAnswer::okay() : DialogAnswer::cancel());
        Util::debounceReset();
        if (c.leaving)
            pressEsc();
        else
            pressF9(page);
        ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        const auto &asked = ui->dialogs.calls()[0];
        EXPECT_TRUE(asked.text.contains(QStringLiteral("本页的内容在那以后改过"))) << trail();
        EXPECT_EQ(asked.okText, "保存到这条数据") << trail();
        EXPECT_EQ(asked.cancelText, "留在本页");
        EXPECT_TRUE(sandbox().requests("customer.add").empty());
        EXPECT_EQ(storedOf("customer"), before + 1);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(app->currentPage(), page);
        if (c.carry) {
            ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("customer.set").empty() && !page->state()->isBusy() && !page->state()->editable; }))
                << trail();
            ASSERT_EQ(uploads().size(), 1u) << trail();
            const sandbox::json sent = sandbox().requests("customer.set")[0].jsonBody();
            EXPECT_EQ(sent.value("id", std::string()), arrived);
            EXPECT_FALSE(sent["data"].value("static_file_id", std::string()).empty()) << sent.dump();
            sandbox::json saved;
            for (const auto &row : sandbox().rows("customer"))
                if (row.value("id", sandbox::json()) == arrived)
                    saved = row;
            EXPECT_FALSE(saved.value("avatar_url", std::string()).empty()) << saved.dump();
            EXPECT_EQ(saved.value("static_file_id", std::string()), sent["data"].value("static_file_id", std::string()));
            ASSERT_TRUE(waitUntilEnded(QStringLiteral("customer.get")));
        } else {
            // Kept: nothing uploaded, nothing written; the picture is still the page's.
            EXPECT_TRUE(uploads().empty()) << trail();
            EXPECT_TRUE(sandbox().requests("customer.set").empty());
            EXPECT_TRUE(page->state()->editable);
            EXPECT_TRUE(page->state()->id.isEmpty());
            EXPECT_EQ(state->avatarUrl, file);
            EXPECT_FALSE(page->state()->keptBesideText().isEmpty());
        }
        // Off the page for the next case (a kept one asks first).
        ASSERT_TRUE(waitUntil([&] { return !page->rebuildPending(); }));
        ui->dialogs.clear();
        ui->dialogs.script(DialogAnswer::okay());
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
    }
}

// A customer's 删除 whose answer was lost after the server deleted it, in the demo window with
// the program's own dialogs: the read back finds it gone, the page closes as after a delete, and
// what became of it is said over the page it leaves for (a question open over the page that
// closes would go with it unread).
TEST_F(RecordLeaveTest, ADeleteTheServerDidIsSaidOverThePageTheRecordLeavesFor)
{
    openDemoWindow(1280, 820);
    std::string id;
    for (const auto &row : sandbox().rows("customer"))
        if (row.value("code", std::string()) == "K0004")
            id = row.value("id", std::string());
    ASSERT_FALSE(id.empty());
    app->replaceAll(QStringLiteral("/main"));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
    pushes.push_back(app->push(QStringLiteral("/client_customer_detail"), Row::parse("{\"id\": \"" + id + "\"}")));
    const QPointer<DetailPage> page = qobject_cast<DetailPage *>(app->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->actionButton(QStringLiteral("delete")) && !page->state()->isBusy() && !page->rebuildPending(); }))
        << trail();
    ui.reset();
    Dialogs::install(new WidgetDialogs(app.get()));
    Overlay::install(app->findChild<WidgetOverlay *>());
    const auto openSheet = [this]() -> DialogSheet * {
        for (DialogSheet *sheet : app->findChildren<DialogSheet *>())
            if (sheet->isVisible())
                return sheet;
        return nullptr;
    };
    const auto says = [](DialogSheet *sheet, const QString &text) {
        for (QLabel *label : sheet->findChildren<QLabel *>())
            if (label->text() == text)
                return true;
        return false;
    };
    // What the window shows, for a failure's message.
    const auto shown = [&]() {
        std::string texts = app->currentRoute().toStdString();
        if (DialogSheet *sheet = openSheet())
            for (QLabel *label : sheet->findChildren<QLabel *>())
                texts += " | " + label->text().toStdString();
        return texts;
    };
    sandbox::Fault lost;
    lost.afterHandling = true;
    lost.dropConnection = true;
    lost.times = 1;
    sandbox().setFault(Server::Client, "customer.del", lost);
    QTest::mouseClick(page->actionButton(QStringLiteral("delete")), Qt::LeftButton);
    DialogSheet *question = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (question = openSheet()) != nullptr; }));
    QTest::mouseClick(question->okButton(), Qt::LeftButton);
    const QString done = QStringLiteral("删除时服务器没有回应。这条数据（上海简衣工作室）已经不在服务器上，删除已完成。");
    DialogSheet *told = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        return app->currentRoute() == QLatin1String("/main") && (told = openSheet()) != nullptr && says(told, done);
    })) << shown();
    // The opener of the page hears that it closed.
    ASSERT_TRUE(waitUntil([&] { return pushes.back().isReady(); }));
    ASSERT_TRUE(waitUntil([&] { return page.isNull(); })) << "the page that went is deleted";
    ASSERT_EQ(openSheet(), told);
    EXPECT_TRUE(told->isVisible());
    EXPECT_EQ(sandbox().requests("customer.del").size(), 1u);
    for (const auto &row : sandbox().rows("customer"))
        EXPECT_NE(row.value("id", std::string()), id);
    QTest::mouseClick(told->okButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return openSheet() == nullptr; }));
    Dialogs::install(nullptr);
    Overlay::install(nullptr);
}

// A switch of account set is a way off every page, as the logout is: the page being typed asks
// first and may stay, and from then until the new account set's pages are up no write starts.
TEST_F(RecordLeaveTest, ASwitchOfAccountSetAsksThePagesAndStartsNoWriteUntilTheNewPagesAreUp)
{
    openDemoWindow(1280, 820);
    QPointer<DetailPage> page = openRecord(kCustomer);
    ASSERT_NE(page, nullptr);
    const size_t before = storedOf("customer");
    const auto switchAccount = [](bool *ended) -> QCoro::Task<void> {
        co_await PageUtil::changeAccount(QStringLiteral("1"), QStringLiteral("LY000001 岚曜服饰总部"));
        *ended = true;
    };

    // 取消 on the page's question: the switch stops, the page and what was typed stay.
    ui->dialogs.clear();
    ui->dialogs.script(DialogAnswer::cancel());
    sandbox().clearRequests();
    bool ended = false;
    Tasks::detach(switchAccount(&ended));
    ASSERT_TRUE(waitUntil([&] { return ended; })) << trail();
    ASSERT_EQ(ui->dialogs.calls().size(), 1u) << trail();
    EXPECT_EQ(ui->dialogs.calls()[0].text, QStringLiteral("数据还没有保存，确定要退出吗？"));
    EXPECT_TRUE(sandbox().requests("account.select").empty()) << trail();
    EXPECT_EQ(app->currentPage(), page.data());

    // 确定: the tenant server holds the selection, behind the switch's mask. A save the page
    // starts meanwhile (as a late answer of one of its questions would) is refused before
    // anything of it goes out, and said.
    sandbox::Fault held;
    held.hold = true;
    held.times = 1;
    sandbox().setFault(Server::Tenant, "account.select", held);
    ui->dialogs.clear();
    ui->overlay.clear();
    ui->dialogs.script(DialogAnswer::okay());
    ended = false;
    Tasks::detach(switchAccount(&ended));
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("account.select").empty(); })) << trail();
    ASSERT_TRUE(page);
    RecordPageState::start(page->state()->runAction(QStringLiteral("save")));
    ASSERT_TRUE(waitUntil([&] { return page && !page->state()->isBusy() && !ui->overlay.toasts().isEmpty(); })) << trail();
    EXPECT_TRUE(ui->overlay.toasts().contains(QStringLiteral("正在切换账套，这次没有发给服务器。"))) << trail();
    sandbox().release(Server::Tenant, "account.select");
    ASSERT_TRUE(waitUntil([&] { return ended && app->currentRoute() == QLatin1String("/main"); })) << trail();
    EXPECT_TRUE(sandbox().requests("customer.add").empty());
    EXPECT_EQ(storedOf("customer"), before);
}

// ---- what the sign-in page names of the writes on their way

namespace {

// How a write meets the logout the server forced (the countdown's end, which logs out so).
enum class Meets {
    Answered,       // on its way when the logout begins; the server then answers it
    AnswerLost,     // on its way; the server does it, and the connection drops before the answer
    PressedMeanwhile, // pressed while the logout waits for an audit on its way (DF0002)
    ResendRefused,  // refused for a session the restarted server forgot; the logout begins while
                    // the session is renewed, and refuses its resend
};

// A write as a person presses it: on the page of `route` (`args`), the button `press` (`edit`
// first for a save, the field 金额 typed), confirmed where the page asks; `method` is the write
// the server gets.
struct NoteCase {
    const char *name;
    const char *route;
    const char *args;
    const char *press;
    const char *method;
    Meets meets;
    const char *lines; // the note's lines under "退出登录前正在进行的操作："
    const char *unsaved = nullptr; // and above them, under "以下内容没有保存，或不能确定是否已保存：" (none: no such lines)
};

} // namespace

// The server ends the session (a login elsewhere) while a write is on its way: the sign-in page
// names each write that was on its way by its verb once and the bill or record it wrote to, with
// what became of it, word for word: the server did it, said no, got it without an answer (the
// read back of a change then tells), or never got it (pressed while the logout waited, refused
// before anything went out; or refused for a lost session, and the resend refused by the logout).
TEST_F(SaveLeaveLogoutTest, TheSignInPageNamesEveryWriteOnItsWayByItsVerbAndWhatItWroteTo)
{
    const char *fee2 = R"({"id": "2"})";
    const char *fee4 = R"({"id": "4"})";
    const NoteCase cases[] = {
        {"审核 of a fee", "/shop_fee_detail", fee2, "审核", "shop_fee.state", Meets::Answered, "审核单据（DF0002）：服务器已完成"},
        {"完成 of a purchase order", "/client_purchase_detail", fee2, "完成", "purchase.finish", Meets::Answered,
         "完成单据（CG0002）：服务器已完成"},
        {"作废 of a distribution bill", "/client_sale_distribute_detail", fee2, "作废", "sale_distribute.cancel", Meets::Answered,
         "作废单据（PH0002）：服务器已完成"},
        {"删除 of a fee", "/shop_fee_detail", fee4, "删除", "shop_fee.del", Meets::Answered, "删除单据（DF0004）：服务器已完成"},
        {"保存 of a saved fee", "/shop_fee_detail", fee4, "编辑", "shop_fee.set", Meets::Answered, "保存单据（DF0004）：服务器已完成"},
        {"the printed mark of an order", "/client_order_detail", R"({"id": "1"})", "打印小票", "order.print", Meets::Answered,
         "打印单据（订货 DH0001）：已发送到云打印机，单据已标记为已打印"},
        {"保存 whose answer is lost", "/shop_fee_detail", fee4, "编辑", "shop_fee.set", Meets::AnswerLost,
         "保存单据（DF0004）：已发给服务器，但没有收到它的回应，可能已完成，也可能没有：请重新登录后查看，不要直接重做",
         "店铺费用 DF0004：修改没有保存"},
        {"删除 whose answer is lost: read back", "/shop_fee_detail", fee4, "删除", "shop_fee.del", Meets::AnswerLost,
         "删除单据（DF0004）：服务器已完成"},
        {"删除 pressed while the logout waits", "/shop_fee_detail", fee4, "删除", "shop_fee.del", Meets::PressedMeanwhile,
         "删除单据（DF0004）：没有发到服务器，没有执行\n审核单据（DF0002）：服务器已完成"},
        {"审核 whose resend the logout refused", "/shop_fee_detail", fee2, "审核", "shop_fee.state", Meets::ResendRefused,
         "审核单据（DF0002）：账套会话已失效，服务器没有执行；正在退出登录，没有再次发送"},
    };
    openDemoWindow(1280, 820);
    const std::vector<std::string> entities = {"shop_fee", "purchase", "sale_distribute", "order"};
    std::map<std::string, sandbox::json> demoRows;
    for (const std::string &e : entities)
        demoRows[e] = sandbox().rows(e);
    // The page of a case, at rest, over the main page (or over the pages open, `over`).
    const auto open = [&](const char *route, const char *args, bool over = false) -> Page * {
        if (!over) {
            app->replaceAll(QStringLiteral("/main"));
            if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }))
                return nullptr;
        }
        pushes.push_back(app->push(QString::fromUtf8(route), Row::parse(args)));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String(route); }))
            return nullptr;
        Page *page = app->currentPage();
        if (!waitUntil([&] { return !ui->overlay.isLoadingVisible(); }) || !waitUntilNoRequestRuns())
            return nullptr;
        return page;
    };
    // What the page shows, for a failure's message: its buttons, and a failure said in place.
    const auto shown = [](Page *page) {
        QStringList texts;
        for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
            if (b->isVisible() && !b->text().isEmpty())
                texts << b->text();
        if (auto *detail = qobject_cast<DetailPage *>(page))
            texts << detail->state()->loadFailure();
        return texts.join(QLatin1Char('|')).toStdString();
    };
    // The write pressed as a person presses it, its question answered 确定.
    const auto press = [&](Page *page, const char *caption) {
        QAbstractButton *button = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (button = uitest::shownButton(page, QString::fromUtf8(caption))) != nullptr; }))
            << "shown: " << shown(page) << " " << trail();
        ui->dialogs.clear();
        if (std::string(caption) == "编辑") {
            uitest::click(button);
            FormTextField *amount = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (amount = labelled(page, QStringLiteral("金额"))) && !amount->lineEdit()->isReadOnly(); }))
                << trail();
            QTest::mouseClick(amount->lineEdit(), Qt::LeftButton);
            QTest::keyClick(amount->lineEdit(), Qt::Key_A, Qt::ControlModifier);
            uitest::typeText(amount->lineEdit(), QStringLiteral("99"));
            ASSERT_TRUE(waitUntil([&] { return (button = uitest::shownButton(page, QStringLiteral("保存"))) != nullptr; })) << trail();
        } else if (std::string(caption) != "打印小票") {
            ui->dialogs.script(DialogAnswer::okay());
        }
        Util::debounceReset();
        uitest::click(button);
    };
    const auto logoutBegan = [] { return !PendingWrites::instance().saveRefusal().isEmpty(); };
    for (const NoteCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string &e : entities)
            sandbox().setRows(e, demoRows[e]);
        // The print asks its setting of the server, as on a computer that never printed this kind.
        testsupport::runTask(LocalStore::instance().remove(PrinterUtil::printSettingStorageKey(QStringLiteral("order"))));
        Page *page = open(c.route, c.args);
        ASSERT_NE(page, nullptr) << trail();
        sandbox().clearRequests();
        ui->overlay.clear();
        switch (c.meets) {
        case Meets::Answered:
        case Meets::AnswerLost:
            sandbox().setFault(Server::Client, c.method, heldOnce(c.meets == Meets::AnswerLost));
            ASSERT_NO_FATAL_FAILURE(press(page, c.press));
            ASSERT_TRUE(waitUntil([&] { return !sandbox().requests(c.method).empty(); })) << trail();
            Tasks::detach(AppUtil::doLogout(true));
            ASSERT_TRUE(waitUntil(logoutBegan)) << trail();
            testsupport::spin(100);
            EXPECT_NE(app->currentRoute(), QStringLiteral("/login")) << "the logout did not wait for the write";
            sandbox().release(Server::Client, c.method);
            break;
        case Meets::PressedMeanwhile: {
            // The audit of DF0002 over the page, held; the clerk stops waiting and goes back.
            auto *audited = qobject_cast<DetailPage *>(open("/shop_fee_detail", fee2, true));
            ASSERT_NE(audited, nullptr);
            sandbox().setFault(Server::Client, "shop_fee.state", heldOnce());
            ASSERT_NO_FATAL_FAILURE(auditStoppingTheWait(audited));
            pressEsc();
            ASSERT_TRUE(waitUntil([&] { return app->currentPage() == page; })) << trail();
            Tasks::detach(AppUtil::doLogout(true));
            ASSERT_TRUE(waitUntil(logoutBegan)) << trail();
            ASSERT_NO_FATAL_FAILURE(press(page, c.press));
            ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(QStringLiteral("正在退出登录，这次没有发给服务器。")); }))
                << trail();
            EXPECT_TRUE(sandbox().requests(c.method).empty());
            sandbox().release(Server::Client, "shop_fee.state");
            break;
        }
        case Meets::ResendRefused:
            // The account-set server restarted and forgot the session; the tenant server is slow to
            // hand out a new one.
            sandbox().restart(Server::Client);
            sandbox().setFault(Server::Tenant, "account.select", heldOnce());
            ASSERT_NO_FATAL_FAILURE(press(page, c.press));
            ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("account.select").empty(); })) << trail();
            Tasks::detach(AppUtil::doLogout(true));
            break;
        }
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << trail();
        const std::string unsaved = c.unsaved ? std::string("以下内容没有保存，或不能确定是否已保存：\n") + c.unsaved + "\n" : std::string();
        EXPECT_EQ(signInReason().toStdString(), "账号在其他设备登录，已退出登录。\n" + unsaved + "退出登录前正在进行的操作：\n" + c.lines);
        if (c.meets == Meets::ResendRefused)
            sandbox().release(Server::Tenant, "account.select");
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_EQ(sandbox().requests(c.method).size(), c.meets == Meets::PressedMeanwhile ? 0u : 1u) << trail();
        EXPECT_EQ(sandbox().requests("logout").size(), 1u);
        sandbox().clearFaults();
        const size_t mark = callsEnded();
        selectAccount();
        ASSERT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark));
    }
    for (const std::string &e : entities)
        sandbox().setRows(e, demoRows[e]);
}

// The writes off the save road meet the logout the server forced as the bills' do: the sign-in
// page names each by its verb and what it wrote to, word for word, never by its verb alone: a
// kind's print setting saved for everyone (全局保存), an option switched, a record's picture
// uploaded while its 保存 runs (the save itself then goes no further, and the record is named
// unsaved under the header), and the user's own password changed.
TEST_F(SaveLeaveLogoutTest, TheSignInPageNamesTheWritesOffTheSaveRoadByWhatTheyWroteTo)
{
    struct OffRoad {
        const char *name;
        const char *route;
        const char *args;
        Server server;
        const char *method;
        std::function<void(Page *)> press;
        const char *below; // the note's lines after "账号在其他设备登录，已退出登录。"
    };
    const auto whenShown = [&](auto found) {
        EXPECT_TRUE(waitUntil([&] { return found() != nullptr; })) << trail();
        return found();
    };
    const OffRoad cases[] = {
        {"全局保存 of a print setting", "/client_print_setting_detail", R"({"id": "sale_outbound", "title": "销售出库"})", Server::Client,
         "print_setting.set",
         [&](Page *page) {
             auto *editor = qobject_cast<PrintSettingDetailPage *>(page);
             ASSERT_NE(editor, nullptr);
             ASSERT_TRUE(waitUntil([&] { return !editor->rows().isEmpty(); })) << trail();
             QTest::mouseClick(editor->saveGlobalButton(), Qt::LeftButton);
         },
         "退出登录前正在进行的操作：\n保存全局打印设置（销售出库）：服务器已完成"},
        {"an option switched", "/client_option_setting", "{}", Server::Client, "option_setting.set",
         [&](Page *page) {
             auto *options = qobject_cast<OptionSettingPage *>(page);
             ASSERT_NE(options, nullptr);
             OptionRow *row = whenShown([&] { return options->row(QStringLiteral("goods_list_manual_load")); });
             ASSERT_TRUE(row && row->switchButton());
             QTest::mouseClick(row->switchButton(), Qt::LeftButton);
         },
         "退出登录前正在进行的操作：\n保存选项（货品列表手动加载）：服务器已完成"},
        {"a customer's picture uploaded", "/client_customer_detail", R"({"id": "1"})", Server::Client, "file.upload",
         [&](Page *page) {
             auto *detail = qobject_cast<DetailPage *>(page);
             ASSERT_NE(detail, nullptr);
             auto *state = qobject_cast<DetailPageStateMixin *>(detail->state());
             ASSERT_NE(state, nullptr);
             QAbstractButton *edit = whenShown([&] { return uitest::shownButton(page, QStringLiteral("编辑")); });
             ASSERT_NE(edit, nullptr);
             uitest::click(edit);
             QAbstractButton *save = whenShown([&] { return uitest::shownButton(page, QStringLiteral("保存")); });
             ASSERT_NE(save, nullptr);
             const QString file = smallPicture(QStringLiteral("avatar.png"));
             ImageUtil::markPicked(file);
             state->avatarChooser = [file](QString) -> QCoro::Task<std::optional<QString>> { co_return file; };
             PictureBox *avatar = whenShown([&] { return page->findChild<PictureBox *>(QStringLiteral("avatarPicture")); });
             ASSERT_NE(avatar, nullptr);
             QTest::mouseClick(avatar, Qt::LeftButton, Qt::NoModifier, QPoint(avatar->width() / 2, 6));
             ASSERT_TRUE(waitUntil([&] { return state->avatarUrl == file; })) << trail();
             Util::debounceReset();
             uitest::click(uitest::shownButton(page, QStringLiteral("保存")));
         },
         "以下内容没有保存，或不能确定是否已保存：\n客户 杭州衣尚服饰店：修改没有保存\n"
         "退出登录前正在进行的操作：\n上传客户头像（avatar.png）：服务器已完成"},
        {"the password changed", "/setting", "{}", Server::Tenant, "passwd.reset",
         [&](Page *page) {
             auto *setting = qobject_cast<SettingPage *>(page);
             ASSERT_NE(setting, nullptr);
             QWidget *row = whenShown([&] { return setting->row(QStringLiteral("修改密码")); });
             ASSERT_NE(row, nullptr);
             ui->dialogs.script(DialogAnswer::input(QStringLiteral("654321")));
             QTest::mouseClick(row, Qt::LeftButton);
         },
         "退出登录前正在进行的操作：\n修改密码（账号 demo01）：服务器已完成"},
    };
    openDemoWindow(1280, 820);
    const auto logoutBegan = [] { return !PendingWrites::instance().saveRefusal().isEmpty(); };
    for (const OffRoad &c : cases) {
        SCOPED_TRACE(c.name);
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        pushes.push_back(app->push(QString::fromUtf8(c.route), Row::parse(c.args)));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.route); })) << trail();
        Page *page = app->currentPage();
        ASSERT_TRUE(waitUntil([&] { return !ui->overlay.isLoadingVisible(); }) && waitUntilNoRequestRuns()) << trail();
        sandbox().clearRequests();
        ui->dialogs.clear();
        ui->overlay.clear();
        sandbox().setFault(c.server, c.method, heldOnce());
        ASSERT_NO_FATAL_FAILURE(c.press(page));
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests(c.method).empty(); })) << trail();
        Tasks::detach(AppUtil::doLogout(true));
        ASSERT_TRUE(waitUntil(logoutBegan)) << trail();
        testsupport::spin(100);
        EXPECT_NE(app->currentRoute(), QStringLiteral("/login")) << "the logout did not wait for the write";
        sandbox().release(c.server, c.method);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << trail();
        EXPECT_EQ(signInReason().toStdString(), std::string("账号在其他设备登录，已退出登录。\n") + c.below);
        if (c.server == Server::Client && std::string(c.method) == "file.upload")
            testsupport::saveScreenshot(app.get(), QStringLiteral("sign_in_after_an_upload"));
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_EQ(sandbox().requests(c.method).size(), 1u) << trail();
        sandbox().clearFaults();
        if (&c == &cases[std::size(cases) - 1])
            break; // signed in with the old password no more
        const size_t mark = callsEnded();
        selectAccount();
        ASSERT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark));
    }
}

// The user's own 退出登录 waits for an audit on its way and then for its page's word on it: the
// server refused it, and the dialog that says so stays open, as nobody is there to read it. The
// server ends the session meanwhile (a login elsewhere, its countdown): that logout waits for the
// writes alone, as every forced one does, not for the dialog: the pages go at once, and the
// sign-in page names the audit and what became of it. One "logout" reaches the server.
TEST_F(SaveLeaveLogoutTest, AForcedLogoutDuringTheUsersOwnWaitsForTheWritesAloneNotForTheirDialog)
{
    openDemoWindow(1280, 820);
    ASSERT_NO_FATAL_FAILURE(watchTheSession());
    QPointer<DetailPage> fee = openFee("2");
    ASSERT_NE(fee, nullptr);
    sandbox::Fault refused = heldOnce();
    refused.errcode = 1;
    refused.errmsg = "单据已被其他用户修改";
    sandbox().setFault(Server::Client, "shop_fee.state", refused);
    ASSERT_NO_FATAL_FAILURE(auditStoppingTheWait(fee));

    // 退出登录 over the fee, with the program's own sheets.
    const RealDialogs real(app.get(), &ui->dialogs);
    ASSERT_NO_FATAL_FAILURE(logOutFromTheSettings(real));
    ASSERT_TRUE(waitUntil([&] { return !PendingWrites::instance().saveRefusal().isEmpty(); })) << trail();
    ASSERT_TRUE(PendingWrites::instance().any()) << "the audit ended before the logout began";

    // The refusal comes; its word stays open over the pages, unread, and the user's logout waits.
    sandbox().release(Server::Client, "shop_fee.state");
    const QString told = QStringLiteral("服务器没有审核：单据已被其他用户修改。");
    ASSERT_TRUE(waitUntil([&] { return real.saying(told) != nullptr; })) << "shown: " << real.shownTexts() << " " << trail();
    testsupport::spin(300);
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/setting")) << "the user's own logout did not wait for the word";

    // Logged in elsewhere: the countdown ends.
    sandbox().setExitTimeout(1);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); }, 8000))
        << "the forced logout waited for the dialog: " << trail();
    EXPECT_EQ(real.saying(told), nullptr) << "the dialog stayed over the sign-in page";
    EXPECT_EQ(signInReason(), QStringLiteral("账号在其他设备登录，已退出登录。\n退出登录前正在进行的操作：\n"
                                             "审核单据（DF0002）：服务器没有执行，原因：单据已被其他用户修改"));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(300);
    EXPECT_EQ(sandbox().requests("logout").size(), 1u) << trail();
    EXPECT_EQ(sandbox().requests("shop_fee.state").size(), 1u);
}

// The window's × while the read back of a 删除 whose answer was lost is on its way: the close waits
// for it as for the delete itself, saying so, and only once what became of the delete was said
// (the server did it) does the window close. The read back is the page's own, or, when the clerk
// stopped waiting and left the page before the delete ended, the one whose outcome is said over
// the window.
TEST_F(SaveLeaveLogoutTest, ClosingTheWindowDuringALostDeletesReadBackWaitsForItAndSaysWhatBecameOfTheDelete)
{
    struct Case {
        const char *name;
        bool pageLeft;       // 停止等待, then Esc, before the delete ended
        const char *waiting; // what the close's own wait says while it waits
    };
    const Case cases[] = {
        {"the page's read back", false, "窗口关闭前，正在等待删除单据（DF0004）的结果…\n正在向服务器确认这张单据是否已删除"},
        {"the read back once the page went", true, "窗口关闭前，正在等待删除单据（DF0004）的结果…"},
    };
    const sandbox::json demoFees = sandbox().rows("shop_fee");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setRows("shop_fee", demoFees);
        openDemoWindow(1280, 820);
        QPointer<DetailPage> fee = openFee("4");
        ASSERT_NE(fee, nullptr);
        // The server deletes the fee and the connection drops before the answer; the read back waits.
        sandbox().setFault(Server::Client, "shop_fee.del", heldOnce(true));
        sandbox().setFault(Server::Client, "shop_fee.get", heldOnce());
        sandbox().clearRequests();
        ui->dialogs.clear();
        ui->overlay.clear();
        ui->dialogs.script(DialogAnswer::okay()); // 确定要删除[DF0004]吗？
        {
            // Where the clerk stops waiting, on the window's own mask.
            std::optional<RecordingOverlay::ShowingOn> showing;
            if (c.pageLeft)
                showing.emplace(ui->overlay, *app->overlay());
            QTest::mouseClick(fee->actionButton(QStringLiteral("delete")), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "shop_fee.del") == 1; })) << trail();
            if (c.pageLeft) {
                ASSERT_NO_FATAL_FAILURE(clickStopOn(*app->overlay(), "shop_fee.del"));
            }
        }
        if (c.pageLeft) {
            ASSERT_TRUE(waitUntil([&] { return fee && fee->state()->loadFailure().startsWith(QStringLiteral("单据（DF0004）可能已删除")); }))
                << trail();
            pressEsc();
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
        }
        sandbox().release(Server::Client, "shop_fee.del");
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("shop_fee.get").empty(); })) << trail();

        app->close();
        // The close's own wait says it waits for the delete and, while its page reads it back, that
        // it is being read; later, that the server is silent.
        const QString waiting = QString::fromUtf8(c.waiting);
        const auto says = [&] {
            const QString text = ui->overlay.loadingText();
            return text == waiting || text == waiting + QStringLiteral("\n服务器还没有回应，仍在等待");
        };
        ASSERT_TRUE(waitUntil([&] { return says() || !app->isVisible(); })) << ui->overlay.loadingText().toStdString() << " " << trail();
        ASSERT_TRUE(app->isVisible()) << "the window closed without a word of the delete: " << trail();
        testsupport::spin(300);
        EXPECT_TRUE(app->isVisible()) << "the window closed while the delete's outcome was being read";
        EXPECT_EQ(ui->dialogs.calls().size(), 1u) << trail();

        sandbox().release(Server::Client, "shop_fee.get");
        ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); })) << trail();
        ASSERT_EQ(ui->dialogs.calls().size(), 2u) << trail();
        EXPECT_EQ(ui->dialogs.calls()[1].text, QStringLiteral("删除时服务器没有回应。这张单据（DF0004）已经不在服务器上，删除已完成。"));
        for (const sandbox::json &row : sandbox().rows("shop_fee"))
            EXPECT_NE(row.value("code", std::string()), "DF0004");
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox().clearFaults();
        app.reset();
    }
    sandbox().setRows("shop_fee", demoFees);
}

// The countdown after a login elsewhere says its last second in a toast and logs out: the toast
// goes with the session, and nothing of it stands over the sign-in page and its password field.
TEST_F(SaveLeaveLogoutTest, TheCountdownsToastIsGoneFromTheSignInPage)
{
    openDemoWindow(1280, 820);
    WidgetOverlay *shown = app->overlay();
    ASSERT_NE(shown, nullptr);
    const RecordingOverlay::ShowingOn showing(ui->overlay, *shown);
    ASSERT_NO_FATAL_FAILURE(watchTheSession());
    app->replaceAll(QStringLiteral("/main"));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
    ui->overlay.clear();
    sandbox().setExitTimeout(1);
    // Looked at as the sign-in page comes, not a wait later (the toast ends by itself in 2 s).
    bool tookItsPlace = false;
    QMetaObject::Connection looking = QObject::connect(app.get(), &MyApp::routeChanged, app.get(), [&](const QString &route) {
        if (route != QLatin1String("/login"))
            return;
        tookItsPlace = true;
        auto *login = qobject_cast<LoginPage *>(app->currentPage());
        ASSERT_NE(login, nullptr);
        EXPECT_FALSE(shown->isToastVisible()) << "over the sign-in page: " << shown->toastText().toStdString();
        const QRect field(login->passwordEdit()->mapTo(app.get(), QPoint(0, 0)), login->passwordEdit()->size());
        const QRect toast(shown->toastWidget()->mapTo(app.get(), QPoint(0, 0)), shown->toastWidget()->size());
        EXPECT_FALSE(shown->toastWidget()->isVisible() && toast.intersects(field));
    });
    ASSERT_TRUE(waitUntil([&] { return tookItsPlace; })) << trail();
    QObject::disconnect(looking);
    EXPECT_TRUE(ui->overlay.toasts().contains(QStringLiteral("账号在其他设备登录，1秒后退出"))) << trail();
    EXPECT_EQ(signInReason(), QStringLiteral("账号在其他设备登录，已退出登录。"));
    testsupport::spin(100);
    EXPECT_FALSE(shown->isToastVisible()) << shown->toastText().toStdString();
}

// The user's own 退出登录 asks the pages first, and a sale being rung up asks whether to leave it;
// the question stays open, unanswered, and the server ends the session meanwhile (its countdown):
// the pages go at once and the sign-in page names the sale not saved. The user's logout then has
// nothing left to do: one "logout" reaches the server, and the sign-in page and its note stay.
TEST_F(SaveLeaveLogoutTest, AForcedLogoutWhileTheUsersOwnAsksThePagesLeavesTheSignInPageItOpened)
{
    openDemoWindow(1280, 820);
    ASSERT_NO_FATAL_FAILURE(watchTheSession());
    Page *sale = openBill(kSale);
    ASSERT_NE(sale, nullptr);
    const RealDialogs real(app.get(), &ui->dialogs);
    sandbox().clearRequests();
    ASSERT_NO_FATAL_FAILURE(logOutFromTheSettings(real));
    const QString question = QStringLiteral("当前处于编辑状态，确定要退出吗？");
    ASSERT_TRUE(waitUntil([&] { return real.saying(question) != nullptr; })) << trail();

    sandbox().setExitTimeout(1);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << trail();
    const QPointer<Page> signIn = app->currentPage();
    const QString note =
        QStringLiteral("账号在其他设备登录，已退出登录。\n以下内容没有保存，或不能确定是否已保存：\n店铺零售（新单据，店铺 解放路店，金额 99.00）：修改没有保存");
    EXPECT_EQ(signInReason(), note);
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(500);
    EXPECT_EQ(app->currentPage(), signIn.data()) << "the sign-in page was replaced";
    EXPECT_EQ(signInReason(), note);
    EXPECT_EQ(sandbox().requests("logout").size(), 1u) << trail();
    EXPECT_EQ(real.saying(question), nullptr) << "the question stayed over the sign-in page";
}
