// A retail sale with its payment whose save meets a server in trouble, driven by keys and clicks:
// the answer lost after the server stored the sale, 停止等待, 保存 again; an identical sale of the
// same day made before; an option the checks read from a silent or a stopped server.
#include "retail_fixture.h"

#include "mixins/save_outcome.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "common/dialog_checks.h"
#include "common/window_mask.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/messages/widget_overlay.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QCoroTimer>
#include <algorithm>

using sandbox::Server;
using testsupport::runTask;

namespace {

class RetailSaveOutcomeTest : public RetailTest
{
protected:
    void SetUp() override
    {
        RetailTest::SetUp();
        // The program's own locale (Chinese): the server's dates are read whatever it is.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::Switzerland));
        // The maker of the sales the server stores (the signed-in user of binding 1).
        AppUtil::clientUserInfo = Row::parse(R"({"id": "1", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        testsupport::setWriteSilence(300);
        payAnswer = Row::parse(R"([{"id": "1", "amount": 120, "balance": 0}])");
    }
    void TearDown() override
    {
        HttpUtil::resetTimeouts();
        QLocale::setDefault(m_locale);
        HttpUtil::resetTimeouts();
        RetailTest::TearDown();
    }
    QLocale m_locale;
    // A new sale at 解放路店 with one hoodie scanned in, the keyboard in the barcode bar.
    std::unique_ptr<BillGoodsEditorPage> openSale()
    {
        auto page = openPage(true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"));
        EXPECT_TRUE(waitFor([&] { return page->state()->editable; }));
        // (Without a window manager an X display may never report the window active.)
        QApplication::setActiveWindow(page.get());
        (void)QTest::qWaitForWindowActive(page.get(), 2000);
        page->goodsGrid()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900001"));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return page->state()->goods.lines().size() == 1 && !page->state()->goods.barcodeBusy(); }));
        return page;
    }
    void pressSave(QWidget *page)
    {
        Util::debounceReset();
        if (!QApplication::focusWidget())
            page->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    }
    size_t sales() { return sandbox().rows("shop_retailsale").size(); }
    size_t adds() { return sandbox().requests("shop_retailsale.add").size(); }
    static bool shownAsSaved(BillGoodsEditorPage *page)
    {
        return !page->state()->editable && !page->state()->loading && !page->state()->isBusy() && !page->state()->id.isEmpty();
    }
    static QString sheetText(DialogSheet *sheet)
    {
        QStringList texts;
        for (QLabel *l : sheet->findChildren<QLabel *>())
            texts << l->text();
        return texts.join(QLatin1Char('|'));
    }
    std::string trail()
    {
        QStringList texts;
        for (const auto &c : dialogs.calls())
            texts << c.text;
        QStringList methods;
        for (const auto &r : sandbox().requests())
            methods << QString::fromStdString(r.method);
        return ("dialogs: " + texts.join(QLatin1Char('|')) + " toasts: " + overlay.toasts().join(QLatin1Char('|')) + " calls: "
                + methods.join(QLatin1Char(' ')))
            .toStdString();
    }
};

} // namespace

TEST_F(RetailSaveOutcomeTest, AnAnswerLostThenStopWaitingThenSaveAgainMakesOneSaleShownAsSaved)
{
    auto page = openSale();
    WidgetOverlay shown(page.get());
    Overlay::install(&shown);
    WidgetDialogs sheets(page.get());
    Dialogs::install(&sheets);
    // The server stores the sale and its payment, and then its answer does not come.
    sandbox::Fault silent;
    silent.afterHandling = true;
    silent.delayMs = 60000;
    silent.times = 1;
    sandbox().setFault(Server::Client, "shop_retailsale.add", silent);
    sandbox().clearRequests();

    pressSave(page.get());
    // The post on its way, then the wait's words: on a busy computer the checks before it may have
    // lasted a write's delay, and the way out then stands from the checks on, under their words.
    ASSERT_TRUE(waitFor([&] { return adds() == 1u; })) << trail();
    ASSERT_TRUE(waitFor([&] {
        return shown.loadingCancelButton() != nullptr && shown.loadingText() == QStringLiteral("正在保存单据…\n服务器还没有回应，仍在等待");
    })) << shown.loadingText().toStdString() << " " << trail();
    ASSERT_TRUE(waitFor([&] { return sales() == 2u; })); // it did arrive
    testsupport::spin(100);
    testsupport::saveScreenshot(page.get(), QStringLiteral("retail_lost_answer_waiting"));
    QTest::mouseClick(shown.loadingCancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheets.topSheet() != nullptr && !shown.isLoadingVisible(); })) << trail();
    EXPECT_TRUE(sheetText(sheets.topSheet()).contains(QStringLiteral("单据可能已保存："))) << sheetText(sheets.topSheet()).toStdString();
    testsupport::spin(100);
    testsupport::saveScreenshot(page.get(), QStringLiteral("retail_lost_answer_may_have_saved"));
    QTest::mouseClick(sheets.topSheet()->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheets.topSheet() == nullptr; }));
    EXPECT_TRUE(page->state()->editable);

    // 保存 again: the sale found on the server becomes the page's saved sale; nothing is posted,
    // the payment is not asked again.
    testsupport::spin(1100);
    pressSave(page.get());
    // Said first, then shown: the page reads the sale it becomes once the word was read.
    ASSERT_TRUE(waitFor([&] { return sheets.topSheet() != nullptr; })) << trail();
    const QString told = sheetText(sheets.topSheet());
    EXPECT_TRUE(told.contains(QStringLiteral("单据已经保存在服务器上"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("没有再保存一次"))) << told.toStdString();
    EXPECT_TRUE(dialogcheck::showsWhole(sheets.topSheet()));
    testsupport::spin(100);
    testsupport::saveScreenshot(page.get(), QStringLiteral("retail_lost_answer_found"));
    QTest::mouseClick(sheets.topSheet()->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheets.topSheet() == nullptr && shownAsSaved(page.get()); })) << trail();
    testsupport::spin(200);
    testsupport::saveScreenshot(page.get(), QStringLiteral("retail_lost_answer_saved"));

    EXPECT_EQ(sales(), 2u);
    EXPECT_EQ(adds(), 1u);
    EXPECT_TRUE(sandbox().requests("shop_retailsale.set").empty());
    EXPECT_EQ(payCalls.size(), 1u);
    EXPECT_EQ(page->state()->id, "2");
    EXPECT_FALSE(rowText(page->state()->dataItem, "code").isEmpty());
    EXPECT_EQ(page->state()->goods.lines().size(), 1);
    // The page shows a saved sale: 支付信息 of it, no 保存.
    EXPECT_EQ(page->actionButton("save"), nullptr);
    Dialogs::install(&dialogs);
    Overlay::install(&overlay);
}

TEST_F(RetailSaveOutcomeTest, AnIdenticalEarlierSaleOfTheDayIsNeitherTakenNorOverwritten)
{
    // This morning the same clerk sold the same hoodie at the same shop, paid the same way.
    {
        auto first = openSale();
        sandbox().clearRequests();
        pressSave(first.get());
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(first.get()); })) << trail();
    }
    json rows = sandbox().rows("shop_retailsale");
    // Three hours before the sandbox's clock: the test day at the machine's time of day.
    const QDateTime now(QDate(2026, 12, 17), QTime::currentTime());
    rows.back()["created_at"] = now.addSecs(-3 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    const json earlier = rows.back();
    sandbox().setRows("shop_retailsale", rows);

    auto page = openSale();
    sandbox::Fault lost;
    lost.afterHandling = true;
    lost.dropConnection = true;
    lost.times = 1;
    sandbox().setFault(Server::Client, "shop_retailsale.add", lost);
    dialogs.clear();
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    ASSERT_EQ(sales(), 3u);
    sandbox().clearRequests();
    dialogs.clear();
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_EQ(page->state()->id, "3");
    EXPECT_EQ(adds(), 0u);
    EXPECT_TRUE(sandbox().requests("shop_retailsale.set").empty());
    EXPECT_EQ(sales(), 3u);
    EXPECT_EQ(sandbox().rows("shop_retailsale")[1], earlier);
}

TEST_F(RetailSaveOutcomeTest, AnOptionTheChecksReadFromASilentOrAStoppedServerIsSaidAsTheSaveSaysIt)
{
    // A silent server: the save's wait, its text and its way out, Esc.
    {
        auto page = openSale();
        WidgetOverlay shown(page.get());
        const RecordingOverlay::ShowingOn showing(overlay, shown);
        // The server holds the read until the user stopped waiting.
        sandbox::Fault silent;
        silent.hold = true;
        silent.times = 1;
        sandbox().setFault(Server::Client, "option_setting.get", silent);
        sandbox().clearRequests();
        dialogs.clear();
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return shown.loadingCancelButton() != nullptr; })) << trail();
        EXPECT_EQ(shown.loadingCancelButton()->text(), "停止等待");
        // The checks' text came first, alone (as recorded: a look at the screen may come too
        // late); nothing is saved while a check reads.
        EXPECT_TRUE(overlay.showedInOrder({{QStringLiteral("正在检查单据…"), QString()},
                                           {QStringLiteral("正在检查单据…\n服务器还没有回应，仍在等待"), QStringLiteral("停止等待")}}))
            << overlay.loadingsText().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !shown.isLoadingVisible() && !dialogs.calls().empty() && !page->state()->isBusy(); }))
            << trail();
        EXPECT_EQ(dialogs.calls()[0].text, "单据未保存：已停止等待保存前的检查。");
        EXPECT_EQ(adds(), 0u);
        EXPECT_TRUE(page->state()->editable);
        // The read the check left behind ends within the test.
        sandbox().release(Server::Client, "option_setting.get");
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox().clearFaults();
    }
    // A stopped server: a dialog that says the sale was not saved and why, not a bare toast.
    {
        auto page = openSale();
        sandbox().setDown(Server::Client, true);
        dialogs.clear();
        overlay.clear();
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        EXPECT_EQ(dialogs.calls()[0].kind, "text");
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据未保存：无法连接到服务器。\n原因：")))
            << dialogs.calls()[0].text.toStdString();
        EXPECT_TRUE(overlay.toasts().isEmpty()) << trail();
        EXPECT_TRUE(page->state()->editable);
        EXPECT_EQ(payCalls.size(), 0u);
        sandbox().setDown(Server::Client, false);
    }
}

// 停止等待 while a check before the post still waits for the server ends the checks with the save:
// when the late answer comes, no payment is asked for the save that no longer exists and none is
// recorded, so the next 保存 asks for the payment again and makes one sale.
TEST_F(RetailSaveOutcomeTest, AStoppedWaitEndsTheChecksNoPaymentIsAskedOrRecordedForIt)
{
    auto page = openSale();
    const testsupport::WindowMask mask(overlay, page.get());
    const size_t before = sales();
    // The read of "shop_retailsale_must_salesman" answers late: once the wait was stopped.
    sandbox::Fault late;
    late.hold = true;
    late.times = 1;
    sandbox().setFault(Server::Client, "option_setting.get", late);
    sandbox().clearRequests();
    dialogs.clear();
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return overlay.loadingCancelText() == "停止等待"; })) << trail();
    EXPECT_EQ(overlay.loadingText(), "正在检查单据…\n服务器还没有回应，仍在等待");
    ASSERT_NO_FATAL_FAILURE(mask.pressEsc());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    EXPECT_EQ(dialogs.calls()[0].text, "单据未保存：已停止等待保存前的检查。");
    // The late answer arrives and the check it belonged to ends there: whatever it was to ask next
    // it would have asked as the answer came.
    const size_t mark = callsEnded();
    sandbox().release(Server::Client, "option_setting.get");
    ASSERT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark));
    EXPECT_EQ(payCalls.size(), 0u) << "a payment was asked for a save that was stopped";
    EXPECT_EQ(dialogs.calls().size(), 1u) << trail();
    EXPECT_EQ(adds(), 0u);
    EXPECT_TRUE(rowValue(page->state()->dataItem, "pay_datas").is_null());

    // 保存 again: the payment is asked (nothing was recorded as paid) and the sale is made once.
    dialogs.clear();
    testsupport::spin(1100);
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_EQ(payCalls.size(), 1u);
    EXPECT_EQ(adds(), 1u);
    EXPECT_EQ(sales(), before + 1);
    EXPECT_EQ(sandbox().rows("shop_retailsale").back()["pay_datas"][0]["amount"], 120);
}

// While the payment is asked (a question of the checks, nothing on its way to the server) the
// wait neither says that the server is silent nor offers 停止等待; once paid, the count starts
// for the post, and only a silent post brings them.
TEST_F(RetailSaveOutcomeTest, TheServersSilenceIsCountedOnlyWhileARequestIsOnItsWay)
{
    auto page = openSale();
    bool asked = false;
    bool answered = false;
    QString duringQuestion;
    size_t shownBeforeAnswer = 0;
    qint64 answeredAtMs = 0;
    auto *state = qobject_cast<ShopRetailSaleDetailPageState *>(page->state());
    ASSERT_NE(state, nullptr);
    // The clerk takes the payment slowly: longer than the wait's silence before its way out.
    state->payDialog = [&](Decimal, bool, Row) -> QCoro::Task<std::optional<Row>> {
        asked = true;
        co_await QCoro::sleepFor(std::chrono::milliseconds(4 * HttpUtil::timeouts().silentAfterMs));
        duringQuestion = overlay.isLoadingVisible() ? overlay.loadingText() : QString();
        shownBeforeAnswer = overlay.calls().size();
        answeredAtMs = QDateTime::currentMSecsSinceEpoch();
        answered = true;
        co_return payAnswer;
    };
    // The post is held until the wait has said that the server is silent.
    sandbox::Fault held;
    held.hold = true;
    held.times = 1;
    sandbox().setFault(Server::Client, "shop_retailsale.add", held);
    const size_t before = sales();
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return answered; })) << trail();
    EXPECT_TRUE(asked);
    // The wait stepped aside for the question.
    EXPECT_TRUE(duringQuestion.isEmpty()) << duringQuestion.toStdString();
    // Silent for the wait's count after the post went out: both come (the post on its way first,
    // as the way out may already stand from the checks that end after the question).
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("shop_retailsale.add").empty(); })) << trail();
    ASSERT_TRUE(waitFor([&] {
        return overlay.loadingCancelText() == "停止等待" && overlay.loadingText() == QStringLiteral("正在保存单据…\n服务器还没有回应，仍在等待");
    })) << overlay.loadingsText().toStdString() << " " << trail();
    // Read from the record of what was shown, not from a look at the screen that a busy computer
    // may make after the silence: once paid, the wait came back with no word of silence and no
    // way out, and the word and 停止等待 came only after it.
    std::vector<RecordingOverlay::Call> shown;
    for (size_t i = shownBeforeAnswer; i < overlay.calls().size(); ++i)
        if (overlay.calls()[i].kind == "showLoading")
            shown.push_back(overlay.calls()[i]);
    // Back from the question the checks end, then the post goes out under the save's words.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front().text, "正在检查单据…");
    EXPECT_TRUE(shown.front().cancelText.isEmpty()) << shown.front().cancelText.toStdString();
    const auto posting = std::find_if(shown.begin(), shown.end(), [](const RecordingOverlay::Call &c) { return c.text == "正在保存单据…"; });
    EXPECT_NE(posting, shown.end()) << overlay.loadingsText().toStdString();
    EXPECT_EQ(shown.back().text, "正在保存单据…\n服务器还没有回应，仍在等待");
    EXPECT_EQ(shown.back().cancelText, "停止等待");
    // Counted from the answer: a count that ran through the question, or started before the
    // answer, would show the word sooner. A busy computer only lengthens the silence; Qt's coarse
    // timer may end it up to a twentieth early, and the two clock readings, each cut to the
    // millisecond, may put it up to two more early.
    const int silence = HttpUtil::timeouts().silentAfterMs;
    EXPECT_GE(shown.back().atMs - answeredAtMs, silence - silence / 20 - 2);
    sandbox().release(Server::Client, "shop_retailsale.add");
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_EQ(sales(), before + 1);
    EXPECT_EQ(adds(), 1u);
}
