// A receipt whose save answer was lost after the server stored it, and whose server lists the
// amount as text: 保存 again finds it by value and the page becomes that saved receipt.
#include "common/money_bill_test_helpers.h"
#include "common/widget_test.h"
#include "mixins/bill_save_outcome.h"
#include "pages/client/bill/receipt/receipt_detail_page.h"
#include "pages/client/bill/receivable_fee/receivable_fee_detail_page.h"
#include "utils/debounce.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/detail/detail_page.h"

#include <QLineEdit>
#include <QTest>

using json = sandbox::json;

namespace {

class ReceiptSaveOutcomeTest : public MoneyBillTest
{
protected:
    void SetUp() override
    {
        // The signed-in user of binding 1, who makes the receipts the server stores.
        start(R"({"id": "1", "default_customer_id": "1", "default_customer_name": "杭州衣尚服饰店"})", false);
    }
    size_t receipts() { return sandbox().rows("receipt").size(); }
    void clickSave(BillMoneyEditorPage *page)
    {
        Util::debounceReset();
        QAbstractButton *save = page->actionButton(QStringLiteral("save"));
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton);
    }
};

} // namespace

TEST_F(ReceiptSaveOutcomeTest, AReceiptWhoseAmountTheServerListsAsTextIsFoundByValue)
{
    auto page = open<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail",
                                          Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"), 800);
    auto *s = static_cast<ReceiptDetailPageState *>(page->state());
    ASSERT_TRUE(waitFor([&] { return s->editable && page->actionButton(QStringLiteral("save")); }));
    s->dataItem["balance_account_id"] = "1";
    s->dataItem["company_id"] = "1";
    auto *amount = qobject_cast<QLineEdit *>(page->headerControl(QStringLiteral("amount")));
    ASSERT_NE(amount, nullptr);
    amount->setFocus();
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("12.5"));
    QTest::keyClick(amount, Qt::Key_Return);
    const size_t before = receipts();

    sandbox::Fault lost;
    lost.afterHandling = true;
    lost.dropConnection = true;
    lost.times = 1;
    sandbox().setFault(sandbox::Server::Client, "receipt.add", lost);
    clickSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !s->isBusy(); }));
    ASSERT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存："))) << dialogs.calls()[0].text.toStdString();
    ASSERT_EQ(receipts(), before + 1);
    ASSERT_EQ(body("receipt.add")["data"]["amount"], 12.5);
    // The server keeps and lists the money as a text with its two decimals.
    json rows = sandbox().rows("receipt");
    rows.back()["amount"] = "12.50";
    const std::string arrived = rows.back().value("id", "");
    sandbox().setRows("receipt", rows);

    sandbox().clearRequests();
    dialogs.clear();
    testsupport::spin(1100);
    clickSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !s->editable && !s->isBusy(); }));
    EXPECT_TRUE(sandbox().requests("receipt.add").empty());
    EXPECT_TRUE(sandbox().requests("receipt.set").empty());
    EXPECT_EQ(receipts(), before + 1);
    EXPECT_EQ(s->id.toStdString(), arrived);
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("金额 12.50"))) << dialogs.calls()[0].text.toStdString();
}

// The options the receipt's and the receivable fee's checks read are read under the save's wait:
// a server that stays silent until the read times out leaves a dialog that says the bill was not
// saved and why (as a save that could not reach the server says it), not a toast that goes; and
// nothing is posted.
TEST_F(ReceiptSaveOutcomeTest, AnOptionReadOfTheChecksThatTimesOutSaysTheBillWasNotSaved)
{
    struct Case {
        const char *name;
        std::function<Page *()> make;
        const char *route;
        const char *record; // the bill's header besides the amount
        const char *addMethod;
    };
    const std::vector<Case> cases = {
        {"receipt", [] { return createReceiptDetailPage(false); }, "/client_receipt_detail",
         R"({"balance_account_id": "1", "company_id": "1"})", "receipt.add"},
        {"receivable fee", [] { return createReceivableFeeDetailPage(false); }, "/client_receivable_fee_detail",
         R"({"item_id": "2"})", "receivable_fee.add"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open<BillMoneyEditorPage>(c.make(), c.route, Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
                                              800);
        auto *s = page->state();
        ASSERT_TRUE(waitFor([&] { return s->editable && page->actionButton(QStringLiteral("save")); }));
        const Row header = Row::parse(c.record);
        for (const auto &[key, value] : header.items())
            s->dataItem[key] = value;
        auto *amount = qobject_cast<QLineEdit *>(page->headerControl(QStringLiteral("amount")));
        ASSERT_NE(amount, nullptr);
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("30"));
        QTest::keyClick(amount, Qt::Key_Return);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox::Fault silent;
        silent.delayMs = 3000;
        silent.times = 1;
        sandbox().setFault(sandbox::Server::Client, "option_setting.get", silent);
        HttpTimeouts t;
        t.receiveMs = 800;
        HttpUtil::setTimeouts(t);
        sandbox().clearRequests();
        dialogs.clear();
        overlay.clear();
        clickSave(page.get());
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !s->isBusy(); }, 6000))
            << overlay.toasts().join(QLatin1Char('|')).toStdString();
        HttpUtil::resetTimeouts();
        EXPECT_EQ(dialogs.calls()[0].kind, "text");
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据未保存：无法连接到服务器。\n原因："))) << dialogs.calls()[0].text.toStdString();
        EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(sandbox().requests("option_setting.get").empty());
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_TRUE(sandbox().requests(c.addMethod).empty());
        EXPECT_TRUE(s->editable);
        EXPECT_TRUE(s->id.isEmpty());
    }
}
