// A receipt whose save answer was lost after the server stored it, and whose server lists the
// amount as text: 保存 again finds it by value and the page becomes that saved receipt.
#include "common/money_bill_test_helpers.h"
#include "common/widget_test.h"
#include "common/window_mask.h"
#include "mixins/save_outcome.h"
#include "pages/client/bill/payable_fee/payable_fee_detail_page.h"
#include "pages/client/bill/payment/payment_detail_page.h"
#include "pages/client/bill/receipt/receipt_detail_page.h"
#include "pages/client/bill/receivable_fee/receivable_fee_detail_page.h"
#include "utils/debounce.h"
#include "utils/http/http_util.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/detail/detail_page.h"

#include <QApplication>
#include <QLabel>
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
    void clickSave(BillMoneyEditorPage *page) { click(page, "save"); }
    // 草稿 ("draft") or 保存 ("save").
    void click(BillMoneyEditorPage *page, const char *action)
    {
        Util::debounceReset();
        QAbstractButton *button = page->actionButton(QString::fromUtf8(action));
        ASSERT_NE(button, nullptr) << action;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A new receipt of `amount` (12.5) for the customer, ready to be saved.
    std::unique_ptr<BillMoneyEditorPage> openReceipt(const char *amount = "12.5")
    {
        auto page = open<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail",
                                              Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"), 800);
        auto *s = page->state();
        EXPECT_TRUE(waitFor([&] { return s->editable && page->actionButton(QStringLiteral("save")); }));
        s->dataItem["balance_account_id"] = "1";
        s->dataItem["company_id"] = "1";
        auto *field = qobject_cast<QLineEdit *>(page->headerControl(QStringLiteral("amount")));
        EXPECT_NE(field, nullptr);
        if (field) {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromUtf8(amount));
            QTest::keyClick(field, Qt::Key_Return);
        }
        return page;
    }
    // A new money bill opened as `route` with `args`, its header given `header` and its amount
    // typed into the amount field and submitted; null (after a failed expectation) when the page
    // offers no 保存.
    std::unique_ptr<BillMoneyEditorPage> openTyped(Page *made, const char *route, const Row &args, const char *header, const char *typed)
    {
        auto page = open<BillMoneyEditorPage>(made, route, args, 800);
        auto *s = page->state();
        if (!waitFor([&] { return s->editable && page->actionButton(QStringLiteral("save")); })) {
            ADD_FAILURE() << route << ": no 保存";
            return nullptr;
        }
        const Row values = Row::parse(header);
        for (const auto &[key, value] : values.items())
            s->dataItem[key] = value;
        auto *amount = qobject_cast<QLineEdit *>(page->headerControl(QStringLiteral("amount")));
        if (!amount) {
            ADD_FAILURE() << route << ": no amount field";
            return nullptr;
        }
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QString::fromUtf8(typed));
        QTest::keyClick(amount, Qt::Key_Return);
        return page;
    }
    // What a header field shows: an input's text, else a label's.
    static QString shownIn(BillMoneyEditorPage *page, const char *key)
    {
        QWidget *control = page->headerControl(QString::fromUtf8(key));
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            return edit->text();
        if (auto *label = qobject_cast<QLabel *>(control))
            return label->text();
        return QStringLiteral("<no control %1>").arg(QString::fromUtf8(key));
    }
    // Types `text` into a header input as a person does, ending with Enter.
    static void typeInto(BillMoneyEditorPage *page, const char *key, const char *text)
    {
        auto *edit = qobject_cast<QLineEdit *>(page->headerControl(QString::fromUtf8(key)));
        ASSERT_NE(edit, nullptr) << key;
        edit->setFocus();
        edit->selectAll();
        uitest::typeText(edit, QString::fromUtf8(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The server stores the next bill of `method`, then the connection drops before its answer.
    void loseTheNextAnswer(const std::string &method = "receipt.add")
    {
        sandbox::Fault lost;
        lost.afterHandling = true;
        lost.dropConnection = true;
        lost.times = 1;
        sandbox().setFault(sandbox::Server::Client, method, lost);
    }
    json storedReceipt(const std::string &id)
    {
        for (const auto &row : sandbox().rows("receipt"))
            if (row.value("id", json()) == id)
                return row;
        return json();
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
        auto page = openTyped(c.make(), c.route, Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"), c.record, "30");
        ASSERT_TRUE(page);
        auto *s = page->state();
        // The opening's one read (the user's rights) has come back; it reads no option, so the
        // silence below meets the checks' first read.
        ASSERT_TRUE(waitUntilAnswered(QStringLiteral("app_user_perm.get")));
        // The server holds the checks' first read past the client's time-out.
        sandbox::Fault silent;
        silent.hold = true;
        silent.times = 1;
        sandbox().setFault(sandbox::Server::Client, "option_setting.get", silent);
        HttpTimeouts t = HttpUtil::timeouts();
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
        sandbox().release(sandbox::Server::Client, "option_setting.get");
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_TRUE(sandbox().requests(c.addMethod).empty());
        EXPECT_TRUE(s->editable);
        EXPECT_TRUE(s->id.isEmpty());
    }
}

// A receipt whose save lost its answer is taken, on the next press, in the state the server holds
// it, not in the state that press asks for; where the press asks for another (草稿 then 保存, 保存
// then 草稿), the user is asked, Enter keeping both: the receipt on the server untouched and the
// page's content on the page, unsaved, which the next 保存 then saves as a receipt of its own. A
// receipt that takes no edit (audited) is never written onto: the page may only show it.
TEST_F(ReceiptSaveOutcomeTest, AReceiptTakenAsArrivedShowsItsOwnStateAndThePressThatDiffersIsOffered)
{
    struct Case {
        const char *name;
        const char *lost;   // the press whose answer is lost
        const char *then;   // the press after it
        DialogAnswer (*answer)(); // the question's 确定, its 放弃本页的内容, or Enter: 留在本页
        const char *okText; // the question's 确定 button
        int storedState;    // the receipt on the server afterwards
        bool becameIt;      // the page shows that receipt afterwards (else it keeps its content)
        bool editable;      // the page afterwards
        size_t sets;
    };
    const Case cases[] = {
        {"草稿 lost, then 保存 carried onto the draft", "draft", "save", &DialogAnswer::okay, "保存到这张单据", 1, true, false, 1},
        {"草稿 lost, then 保存, Enter: both kept", "draft", "save", &DialogAnswer::cancel, "保存到这张单据", 0, false, true, 0},
        {"保存 lost, then 草稿, 放弃本页的内容: shown as audited", "save", "draft", &DialogAnswer::pressExtra, "显示这张单据", 1, true, false, 0},
        {"保存 lost, then 草稿, Enter: both kept", "save", "draft", &DialogAnswer::cancel, "显示这张单据", 1, false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openReceipt();
        auto *s = page->state();
        const size_t before = receipts();
        loseTheNextAnswer();
        dialogs.clear();
        click(page.get(), c.lost);
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !s->isBusy(); }));
        ASSERT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存："))) << dialogs.calls()[0].text.toStdString();
        ASSERT_EQ(receipts(), before + 1);
        const std::string arrived = sandbox().rows("receipt").back().value("id", "");

        sandbox().clearRequests();
        dialogs.clear();
        overlay.clear();
        dialogs.script(c.answer());
        testsupport::spin(1100);
        click(page.get(), c.then);
        ASSERT_TRUE(waitFor([&] { return !s->isBusy() && !dialogs.calls().empty(); }));
        // What the user was asked: the receipt found, in its own state, and the difference, with
        // Enter on 留在本页.
        const auto &asked = dialogs.calls()[0];
        const QString told = asked.text;
        EXPECT_TRUE(told.contains(QStringLiteral("单据已经保存在服务器上"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromStdString(c.lost) == QStringLiteral("draft") ? QStringLiteral("草稿") : QStringLiteral("已审核")))
            << told.toStdString();
        EXPECT_EQ(asked.okText, QString::fromUtf8(c.okText));
        EXPECT_EQ(asked.cancelText, "留在本页");
        EXPECT_TRUE(asked.cancelIsDefault);
        if (QString::fromUtf8(c.lost) == QLatin1String("draft")) {
            EXPECT_TRUE(told.contains(QStringLiteral("上次发出的是草稿，这次是保存并审核"))) << told.toStdString();
        } else {
            EXPECT_TRUE(told.contains(QStringLiteral("这张单据已审核，不能再修改"))) << told.toStdString();
        }
        EXPECT_TRUE(sandbox().requests("receipt.add").empty());
        EXPECT_EQ(sandbox().requests("receipt.set").size(), c.sets);
        EXPECT_EQ(receipts(), before + 1);
        EXPECT_EQ(rowInt(storedReceipt(arrived), "state"), c.storedState);
        EXPECT_EQ(s->id.toStdString(), c.becameIt ? arrived : std::string());
        EXPECT_EQ(s->editable, c.editable);
        EXPECT_FALSE(testsupport::namesALostSave(s->unsavedWorkText()));
        if (c.becameIt) {
            // The page shows the receipt as the server holds it.
            EXPECT_EQ(rowInt(s->dataItem, "state"), c.storedState);
        }
        const bool auditedNow = c.sets > 0;
        EXPECT_EQ(overlay.toasts().contains(QStringLiteral("保存成功，单据已审核")), auditedNow) << overlay.toasts().join(QLatin1Char('|')).toStdString();
        if (c.becameIt)
            continue;
        // Both kept: the next press offers to save onto the one on the server, and says that
        // 另存为新单据 makes a receipt of its own beside it; only the user's pick of it posts one,
        // and the one on the server stays as it was.
        sandbox().clearRequests();
        dialogs.clear();
        dialogs.script(DialogAnswer::pressExtra());
        Util::debounceReset();
        click(page.get(), c.then);
        ASSERT_TRUE(waitFor([&] { return !s->isBusy() && !s->id.isEmpty(); })) << dialogs.calls().size();
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_TRUE(dialogs.calls()[0].text.endsWith(QStringLiteral("选“另存为新单据”，本页的内容另存为一张新单据，服务器上会有两张单据。")))
            << dialogs.calls()[0].text.toStdString();
        EXPECT_EQ(dialogs.calls()[0].extraText, "另存为新单据");
        EXPECT_TRUE(dialogs.calls()[0].cancelIsDefault);
        EXPECT_EQ(sandbox().requests("receipt.add").size(), 1u);
        EXPECT_EQ(receipts(), before + 2);
        EXPECT_NE(s->id.toStdString(), arrived);
        EXPECT_EQ(rowInt(storedReceipt(arrived), "state"), c.storedState);
    }
}

// A 草稿 whose answer was lost, then 保存, by a user who may add but not change a saved bill
// ("set"): each money kind's page lets her change a draft of it (the payment and the payable fee
// ask for no right, the receipt's 草稿 and 保存 stand for who may add), so the question offers to
// save onto her own draft, never that she has no right, and 保存到这张单据 posts the edit of it,
// audited as pressed.
TEST_F(ReceiptSaveOutcomeTest, ALostDraftOfAUserWhoMayNotChangeSavedBillsIsSavedOntoAsTheKindAllows)
{
    struct Case {
        const char *entity;
        Page *(*make)();
        const char *route;
        const char *filled; // what the kind's checks ask for besides the amount
    };
    const Case cases[] = {
        {"payment", [] { return createPaymentDetailPage(); }, "/client_payment_detail", R"({"balance_account_id": "1"})"},
        {"payable_fee", [] { return createPayableFeeDetailPage(); }, "/client_payable_fee_detail", R"({"item_id": "1"})"},
        {"receipt", [] { return createReceiptDetailPage(false); }, "/client_receipt_detail",
         R"({"customer_id": "1", "balance_account_id": "1", "company_id": "1"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entity);
        const std::string entity = c.entity;
        sandbox().setPerm("app_" + entity + "_detail", json::parse(R"({"add": true})"));
        auto page = openTyped(c.make(), c.route, Row::object(), c.filled, "12.5");
        ASSERT_TRUE(page);
        auto *s = page->state();
        const size_t before = sandbox().rows(entity).size();

        // 草稿: the server stores it, and its answer is lost.
        loseTheNextAnswer(entity + ".add");
        dialogs.clear();
        click(page.get(), "draft");
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !s->isBusy(); }));
        ASSERT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存："))) << dialogs.calls()[0].text.toStdString();
        ASSERT_EQ(sandbox().rows(entity).size(), before + 1);
        const std::string arrived = sandbox().rows(entity).back().value("id", "");

        // 保存: the look finds her draft, and she may save onto it.
        sandbox().clearRequests();
        dialogs.clear();
        overlay.clear();
        dialogs.script(DialogAnswer::okay());
        testsupport::spin(1100);
        click(page.get(), "save");
        ASSERT_TRUE(waitFor([&] { return !s->isBusy() && !dialogs.calls().empty() && !s->editable; }))
            << (dialogs.calls().empty() ? std::string() : dialogs.calls()[0].text.toStdString());
        const auto &asked = dialogs.calls()[0];
        EXPECT_FALSE(asked.text.contains(QStringLiteral("没有修改这张单据的权限"))) << asked.text.toStdString();
        EXPECT_TRUE(asked.text.contains(QStringLiteral("要把本页现在的内容保存到这张单据上吗？"))) << asked.text.toStdString();
        EXPECT_EQ(asked.okText, "保存到这张单据");
        EXPECT_TRUE(sandbox().requests(entity + ".add").empty());
        ASSERT_EQ(sandbox().requests(entity + ".set").size(), 1u);
        EXPECT_EQ(body(entity + ".set")["id"], arrived);
        EXPECT_EQ(sandbox().rows(entity).size(), before + 1);
        EXPECT_EQ(s->id.toStdString(), arrived);
        for (const auto &row : sandbox().rows(entity)) {
            if (row.value("id", json()) == arrived) {
                EXPECT_EQ(rowInt(row, "state"), 1) << row.dump();
            }
        }
        EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("保存成功，单据已审核"))) << overlay.toasts().join(QLatin1Char('|')).toStdString();
    }
}

// 放弃本页的内容 after a lost 保存 whose amount was changed since: the page shows the receipt as the
// server holds it, read again when the user chose (the server's copy may have changed while the
// question was open), every field: the typed amount and remark are gone only once that choice,
// which said so, was made.
TEST_F(ReceiptSaveOutcomeTest, ShowingTheReceiptALostSaveMadeShowsItAsTheServerHoldsItReadAgain)
{
    auto page = openReceipt("300");
    auto *s = page->state();
    const size_t before = receipts();
    loseTheNextAnswer();
    dialogs.clear();
    click(page.get(), "save");
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !s->isBusy(); }));
    ASSERT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存："))) << dialogs.calls()[0].text.toStdString();
    ASSERT_EQ(receipts(), before + 1);
    const std::string arrived = sandbox().rows("receipt").back().value("id", "");
    ASSERT_EQ(storedReceipt(arrived)["amount"], 300);

    // The clerk changes the amount and the remark, then presses F9.
    ASSERT_NO_FATAL_FAILURE(typeInto(page.get(), "amount", "350"));
    ASSERT_NO_FATAL_FAILURE(typeInto(page.get(), "remark", "补收"));
    sandbox().clearRequests();
    dialogs.clear();
    QString shownWhileAsked;
    dialogs.onOpen = [&](const RecordingDialogs::Call &call) {
        if (call.okText != QStringLiteral("显示这张单据"))
            return;
        shownWhileAsked = shownIn(page.get(), "amount");
        // A colleague notes the receipt on the server while the question is open.
        json rows = sandbox().rows("receipt");
        for (auto &row : rows)
            if (row.value("id", json()) == arrived)
                row["remark"] = "财务已核对";
        sandbox().setRows("receipt", rows);
    };
    dialogs.script(DialogAnswer::pressExtra());
    testsupport::spin(1100);
    Util::debounceReset();
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused && page->isAncestorOf(focused) ? focused : page.get(), Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !s->isBusy() && !s->loading && s->id.toStdString() == arrived; }))
        << dialogs.calls().size();
    dialogs.onOpen = nullptr;
    const auto &asked = dialogs.calls()[0];
    EXPECT_EQ(asked.okText, "显示这张单据");
    EXPECT_EQ(asked.extraText, "放弃本页的内容");
    EXPECT_TRUE(asked.text.contains(QStringLiteral("本页改为显示服务器上的这张单据"))) << asked.text.toStdString();
    EXPECT_EQ(shownWhileAsked, "350"); // nothing typed was dropped before the choice
    ASSERT_TRUE(waitFor([&] { return shownIn(page.get(), "amount") == QStringLiteral("300"); })) << shownIn(page.get(), "amount").toStdString();
    EXPECT_EQ(shownIn(page.get(), "remark"), "财务已核对");
    EXPECT_EQ(rowDecimal(s->dataItem, "amount").toString(), "300");
    EXPECT_EQ(rowText(s->dataItem, "remark"), "财务已核对");
    EXPECT_EQ(rowInt(s->dataItem, "state"), 1);
    EXPECT_FALSE(s->editable);
    EXPECT_TRUE(sandbox().requests("receipt.add").empty());
    EXPECT_TRUE(sandbox().requests("receipt.set").empty());
    EXPECT_EQ(receipts(), before + 1);
    EXPECT_EQ(storedReceipt(arrived)["amount"], 300);
    // 预览小票 shows that receipt, the server's.
    nav.clear();
    click(page.get(), "preview");
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_bill_receipt_preview");
    const Row &args = nav.calls()[0].args;
    EXPECT_EQ(rowText(rowValue(args, "apiParams"), "id").toStdString(), arrived) << args.dump();
    EXPECT_EQ(rowDecimal(rowValue(args, "dataItem"), "amount").toString(), "300") << args.dump();
    EXPECT_EQ(rowText(rowValue(args, "dataItem"), "remark"), "财务已核对") << args.dump();
}

// 删除 of a money bill whose answer was lost, or whose wait the user stopped while the server
// held it: what the server holds decides, read once the delete's request ended.
TEST_F(ReceiptSaveOutcomeTest, AReceiptsDeleteWhoseAnswerWasLostIsSettledByWhatTheServerHolds)
{
    enum class Fault { DeletedThenLost, LostBeforeDeleting, HeldAndStopped };
    struct Case {
        const char *name;
        Fault fault;
        const char *said; // the dialog after the question
        bool deleted;
        bool emptyRead = false; // the server answers the read of a receipt it no longer holds with nothing
    };
    const Case cases[] = {
        {"deleted, then the answer lost; the read says it holds none", Fault::DeletedThenLost,
         "删除时服务器没有回应。这张单据（SK0003）已经不在服务器上，删除已完成。", true, true},
        {"deleted, then the answer lost; the read is refused as of one not there", Fault::DeletedThenLost,
         "删除时服务器没有回应。这张单据（SK0003）已经不在服务器上，删除已完成。", true},
        {"lost before the server deleted it", Fault::LostBeforeDeleting, "删除时服务器没有回应。服务器上这张单据（SK0003）现在还在，没有删除；页面显示的是它现在的样子。",
         false},
        {"held, the wait stopped, then deleted", Fault::HeldAndStopped, "服务器已回应：这张单据（SK0003）已删除。", true},
    };
    testsupport::setWriteSilence(300);
    // A delete whose connection dropped may still reach the server until its receive time-out:
    // short here.
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 1500;
    HttpUtil::setTimeouts(t);
    const json rows = sandbox().rows("receipt");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setRows("receipt", rows);
        sandbox().clearFaults();
        auto page = open<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail", Row::parse(R"({"id": "3"})"), 800);
        const testsupport::WindowMask mask(overlay, page.get());
        ASSERT_TRUE(waitFor([&] { return !page->state()->loading && page->actionButton(QStringLiteral("delete")); }));
        sandbox::Fault fault;
        fault.times = 1;
        if (c.fault == Fault::HeldAndStopped) {
            fault.hold = true;
        } else {
            fault.afterHandling = c.fault == Fault::DeletedThenLost;
            fault.dropConnection = true;
        }
        sandbox().setFault(sandbox::Server::Client, "receipt.del", fault);
        if (c.emptyRead) {
            // The server's answer to a read of what it no longer holds: nothing.
            sandbox::Fault none;
            none.errcode = 0;
            none.data = json();
            none.times = 1;
            sandbox().setFault(sandbox::Server::Client, "receipt.get", none);
        }
        dialogs.clear();
        nav.clear();
        overlay.clear();
        dialogs.script(DialogAnswer::okay()); // 确定 on the question
        sandbox().clearRequests();
        click(page.get(), "delete");
        if (c.fault == Fault::HeldAndStopped) {
            ASSERT_TRUE(waitFor([&] { return overlay.loadingCancelText() == "停止等待"; })) << overlay.loadingsText().toStdString();
            ASSERT_NO_FATAL_FAILURE(mask.clickStop());
            ASSERT_TRUE(waitFor([&] { return page->state()->billMissing(); }));
            EXPECT_TRUE(page->state()->failureInPlace().startsWith(QStringLiteral("单据（SK0003）可能已删除：已停止等待")))
                << page->state()->failureInPlace().toStdString();
            EXPECT_EQ(dialogs.calls().size(), 1u);
            EXPECT_EQ(count("receipt.get"), 0u);
            sandbox().release(sandbox::Server::Client, "receipt.del");
        }
        ASSERT_TRUE(waitFor([&] { return dialogs.calls().size() >= 2u && !page->state()->isBusy() && !page->state()->loading; }));
        EXPECT_EQ(dialogs.calls()[1].text, QString::fromUtf8(c.said));
        EXPECT_EQ(count("receipt.del"), 1u);
        EXPECT_EQ(storedReceipt("3").is_null(), c.deleted);
        const bool closed = !nav.calls().empty() && nav.calls().back().kind == "pop";
        EXPECT_EQ(closed, c.deleted);
        if (!c.deleted) {
            EXPECT_FALSE(page->state()->billMissing());
            EXPECT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("delete")) != nullptr; }));
        }
    }
    HttpUtil::resetTimeouts();
}
