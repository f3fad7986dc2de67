// The money bills walked as a user walks them, against the sandbox on the machine's day: a new
// 收款单, 付款单 and 应付费用单 picked, typed and saved as 草稿 (listed under the default 本月 and
// 草稿/未审核, dated today by the server), then 保存 by F9 (the badge follows), 新增 (an empty
// amount), and the bill reopened with its date, state and amount while the amount field holds the
// cursor.
#include "common/money_bill_test_helpers.h"
#include "common/typed_values.h"
#include "common/widget_test.h"
#include "pages/client/bill/payable_fee/payable_fee_detail_page.h"
#include "pages/client/bill/payment/payment_detail_page.h"
#include "pages/client/bill/payment/payment_lists.h"
#include "pages/client/bill/receipt/receipt_detail_page.h"
#include "pages/client/bill/receipt/receipt_list_page.h"
#include "pages/client/bill/receipt_preview/bill_receipt_preview_page.h"
#include "utils/session/client_config.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/views/small_views.h"
#include "widgets/viewtree/parse_widget.h"
#include "widgets/viewtree/vt_widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using json = sandbox::json;

namespace {

class MoneyWalkTest : public MoneyBillTest
{
protected:
    void SetUp() override
    {
        start(R"({"id": "U9", "bind_pf_salesman_id": "1", "bind_pf_salesman_name": "郑海峰"})", false);
        // What the program's start installs: the receipt preview is a view tree, 380 wide.
        DisplayView::setParser([](const Row &data, const viewtree::ActionMap &action) { return viewtree::parseWidget(data, action); });
        ClientConfig::billPreviewVerticalWidth = 380;
    }
    void TearDown() override
    {
        ClientConfig::billPreviewVerticalWidth = 0;
        MoneyBillTest::TearDown();
    }
    static std::string today() { return "2026-12-17"; }

    // Opens a page shown and active, so that the keyboard and the focus work as on a screen.
    template<typename P>
    static std::unique_ptr<P> openActive(Page *made, const char *route, const Row &args)
    {
        auto page = open<P>(made, route, args, 1000);
        QApplication::setActiveWindow(page.get());
        page->activateWindow();
        return page;
    }
    bool pick(BillMoneyEditorPage *page, const char *key, const char *row)
    {
        nav.scriptResult(Row::parse(row));
        auto *button = qobject_cast<QAbstractButton *>(page->headerControl(QString::fromLatin1(key)));
        if (!button)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        const std::string id = Row::parse(row)["id"];
        return waitFor([&] { return rowText(page->state()->dataItem, key) == QString::fromStdString(id); });
    }
    // A new bill opened shown and active from its route, editable, with its party picked; null when
    // it did not get there.
    std::unique_ptr<BillMoneyEditorPage> openNew(Page *made, const char *route, const char *party, const char *partyRow)
    {
        sandbox().clearRequests();
        auto page = openActive<BillMoneyEditorPage>(made, route, Row::object());
        if (!waitFor([&] { return page->state()->editable && page->actionButton(QStringLiteral("draft")); }) || !pick(page.get(), party, partyRow))
            return nullptr;
        return page;
    }
    static QLineEdit *amountField(BillMoneyEditorPage *page) { return qobject_cast<QLineEdit *>(page->headerControl(QStringLiteral("amount"))); }
    static QString badge(BillMoneyEditorPage *page)
    {
        QLabel *tag = page->appBar()->tag();
        return tag && tag->isVisibleTo(page) ? tag->text() : QString();
    }
};

} // namespace

TEST_F(MoneyWalkTest, SavedMoneyBillsAreDatedListedAndReopenedWhole)
{
    struct Kind {
        const char *kind;
        Page *(*make)();
        const char *route;
        const char *party;   // key, picked row
        const char *partyRow;
        const char *second;  // the account or the fee item
        const char *secondRow;
        std::function<ListPage *()> list;
    };
    const Kind kinds[] = {
        {"receipt", [] { return createReceiptDetailPage(false); }, "/client_receipt_detail", "customer_id",
         R"({"id": "2", "name": "宁波潮流前线"})", "balance_account_id", R"({"id": "1", "name": "现金"})",
         [] { return static_cast<ListPage *>(new ReceiptListPage(false)); }},
        {"payment", createPaymentDetailPage, "/client_payment_detail", "supplier_id", R"({"id": "2", "name": "杭州锦程服饰"})",
         "balance_account_id", R"({"id": "1", "name": "现金"})",
         [] { return static_cast<ListPage *>(new MoneyBillListPage(new SupplierMoneyListPageState(QStringLiteral("payment")))); }},
        {"payable_fee", createPayableFeeDetailPage, "/client_payable_fee_detail", "supplier_id", R"({"id": "2", "name": "杭州锦程服饰"})",
         "item_id", R"({"id": "1", "name": "运费"})",
         [] { return static_cast<ListPage *>(new MoneyBillListPage(new SupplierMoneyListPageState(QStringLiteral("payable_fee")))); }},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.kind);
        const std::string kind = k.kind;
        auto page = openNew(k.make(), k.route, k.party, k.partyRow);
        ASSERT_TRUE(page);
        BillCommonMixin *s = page->state();
        // The receipt's customer brings no salesman: the bound one stays.
        if (kind == "receipt") {
            EXPECT_EQ(rowText(s->dataItem, "salesman_id"), "1");
        }
        ASSERT_TRUE(pick(page.get(), k.second, k.secondRow));
        QLineEdit *amount = amountField(page.get());
        amount->setFocus();
        QTest::keyClicks(amount, QStringLiteral("1000"));
        Util::debounceReset();
        QTest::mouseClick(page->actionButton(QStringLiteral("draft")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return count(kind + ".add") == 1 && !s->id.isEmpty(); }));
        // The body as the editor sends it: no date picked, so none sent.
        EXPECT_TRUE(body(kind + ".add")["data"]["bill_date"].is_null());
        EXPECT_EQ(body(kind + ".add")["data"]["state"], 0);
        EXPECT_EQ(body(kind + ".add")["data"]["amount"], 1000);
        EXPECT_SOON_EQ(badge(page.get()), QStringLiteral("草稿"));
        const QString id = s->id, code = rowText(s->dataItem, "code");

        // Before the add, the save listed the day's bills once (the fence of a lost answer): the
        // server's day, every state.
        ASSERT_EQ(count(kind + ".list"), 1u);
        EXPECT_EQ(body(kind + ".list")["filter"]["date_type"], "custom");
        EXPECT_EQ(body(kind + ".list")["filter"]["begin_date"], today());
        EXPECT_EQ(body(kind + ".list")["filter"]["end_date"], today());
        EXPECT_TRUE(body(kind + ".list")["filter"]["state"].is_null());

        // The default list (本月, 草稿 or 未审核) holds the draft of today: its own first request.
        const size_t before = count(kind + ".list");
        auto list = std::unique_ptr<ListPage>(k.list());
        list->resize(1000, 720);
        list->show();
        list->onReady();
        ASSERT_TRUE(waitFor([&] { return count(kind + ".list") > before && !list->state()->isLoading(); }));
        EXPECT_EQ(body(kind + ".list", before)["filter"]["date_type"], "month");
        EXPECT_EQ(body(kind + ".list", before)["filter"]["state"], "0");
        bool listed = false;
        for (const Row &row : list->state()->datas())
            if (rowText(row, "code") == code) {
                listed = true;
                EXPECT_EQ(row["bill_date"], today());
                // The receipt and payment lists show the state as a text column.
                if (kind != "payable_fee") {
                    EXPECT_EQ(rowText(row, "state_name"), "草稿");
                }
            }
        EXPECT_TRUE(listed) << code.toStdString();
        testsupport::saveScreenshot(list.get(), QStringLiteral("money_walk_%1_list").arg(QString::fromLatin1(k.kind)));
        list.reset();

        // 保存 by F9 audits it; the badge says so at once.
        QApplication::setActiveWindow(page.get());
        amount->setFocus();
        Util::debounceReset();
        QTest::keyClick(amount, Qt::Key_F9);
        ASSERT_TRUE(waitFor([&] { return count(kind + ".set") == 1 && !s->editable; }));
        EXPECT_EQ(body(kind + ".set")["data"]["state"], 1);
        EXPECT_SOON_EQ(badge(page.get()), QStringLiteral("已审核"));
        // 新增 starts with an empty amount, though the field still held the cursor.
        ASSERT_TRUE(waitFor([&] { return !s->isBusy() && page->actionButton(QStringLiteral("add")); }));
        QTest::mouseClick(page->actionButton(QStringLiteral("add")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return s->editable && s->id.isEmpty(); }));
        EXPECT_SOON_EQ(amount->text(), QString());
        EXPECT_SOON_EQ(badge(page.get()), QString());
        page.reset();

        // Reopened (the amount field takes the cursor before the bill arrives): whole.
        auto again = openActive<BillMoneyEditorPage>(k.make(), k.route, Row::parse("{\"id\": \"" + id.toStdString() + "\"}"));
        amountField(again.get())->setFocus();
        ASSERT_TRUE(waitFor([&] { return !again->state()->loading && rowText(again->state()->dataItem, "code") == code; }));
        EXPECT_SOON_EQ(amountField(again.get())->text(), QStringLiteral("1000"));
        EXPECT_EQ(rowText(again->state()->dataItem, "bill_date").toStdString(), today());
        EXPECT_EQ(again->state()->headerText(QStringLiteral("bill_date")).toStdString(), today());
        EXPECT_SOON_EQ(badge(again.get()), QStringLiteral("已审核"));
        testsupport::saveScreenshot(again.get(), QStringLiteral("money_walk_%1_reopened").arg(QString::fromLatin1(k.kind)));

        // 预览小票: the receipt the server prints carries the bill's date.
        ASSERT_TRUE(waitFor([&] { return again->actionButton(QStringLiteral("preview")) != nullptr; }));
        nav.clear();
        QTest::mouseClick(again->actionButton(QStringLiteral("preview")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls()[0].route, "/client_bill_receipt_preview");
        auto preview = std::make_unique<BillReceiptPreviewPage>();
        preview->setRoute(QStringLiteral("/client_bill_receipt_preview"), nav.calls()[0].args);
        preview->resize(600, 700);
        preview->show();
        preview->onReady();
        const QString dateLine = QStringLiteral("日期: ") + QString::fromStdString(today());
        QStringList shown;
        EXPECT_TRUE(waitFor([&] {
            shown.clear();
            if (preview->captureArea())
                for (const auto *t : preview->captureArea()->findChildren<viewtree::TextView *>())
                    shown << t->text();
            return shown.contains(dateLine);
        })) << shown.join(u'|').toStdString();
        testsupport::saveScreenshot(preview.get(), QStringLiteral("money_walk_%1_receipt").arg(QString::fromLatin1(k.kind)));
    }
}

// Each money bill's amount (收款金额, 付款金额, 费用金额) takes what is typed as money: an amount is
// taken as typed and Enter writes it back; what is no amount stays as typed, says why under the
// field, and 草稿 sends nothing but that reason ("1e12" once became 112, "-5" 5, 2.555 2.55).
TEST_F(MoneyWalkTest, EachMoneyBillsAmountTakesMoneyAsTypedOrRefusesIt)
{
    struct Kind {
        const char *kind;
        Page *(*make)();
        const char *route;
        const char *label;
        const char *party;
        const char *partyRow;
        const char *second;
        const char *secondRow;
    };
    const Kind kinds[] = {
        {"receipt", [] { return createReceiptDetailPage(false); }, "/client_receipt_detail", "收款金额", "customer_id",
         R"({"id": "2", "name": "宁波潮流前线"})", "balance_account_id", R"({"id": "1", "name": "现金"})"},
        {"payment", createPaymentDetailPage, "/client_payment_detail", "付款金额", "supplier_id", R"({"id": "2", "name": "杭州锦程服饰"})",
         "balance_account_id", R"({"id": "1", "name": "现金"})"},
        {"payable_fee", createPayableFeeDetailPage, "/client_payable_fee_detail", "费用金额", "supplier_id",
         R"({"id": "2", "name": "杭州锦程服饰"})", "item_id", R"({"id": "1", "name": "运费"})"},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.kind);
        const std::string kind = k.kind;
        auto page = openNew(k.make(), k.route, k.party, k.partyRow);
        ASSERT_TRUE(page);
        BillCommonMixin *s = page->state();
        ASSERT_TRUE(pick(page.get(), k.second, k.secondRow));
        QLineEdit *amount = amountField(page.get());
        auto *reason = page->findChild<QLabel *>(QStringLiteral("headerRefusal_amount"));
        ASSERT_TRUE(amount && reason);
        for (const typedvalues::Typed &t : typedvalues::kTyped) {
            SCOPED_TRACE(t.text);
            amount->setFocus();
            amount->selectAll();
            QTest::keyClicks(amount, QString::fromUtf8(t.text));
            EXPECT_EQ(amount->text(), QString::fromUtf8(t.text));
            EXPECT_EQ(reason->isVisibleTo(page.get()), !typedvalues::taken(t.money));
            EXPECT_EQ(reason->text(), typedvalues::reason(t.money));
            QTest::keyClick(amount, Qt::Key_Return);
            if (typedvalues::taken(t.money)) {
                // Written back as every figure of the program reads (500, once 500.0).
                const QString figure = typedvalues::figure(t.money);
                EXPECT_EQ(amount->text(), figure);
                EXPECT_EQ(Decimal::fromRow(s->dataItem["amount"]).toString(), figure);
                continue;
            }
            EXPECT_EQ(amount->text(), QString::fromUtf8(t.text));
            overlay.clear();
            Util::debounceReset();
            QTest::mouseClick(page->actionButton(QStringLiteral("draft")), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty(); }));
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(k.label) + QStringLiteral("：") + typedvalues::reason(t.money)});
            EXPECT_EQ(count(kind + ".add"), 0u);
        }
        testsupport::saveScreenshot(page.get(), QStringLiteral("money_walk_%1_typed").arg(QString::fromLatin1(k.kind)));
        // The last value is an amount: 草稿 saves it.
        Util::debounceReset();
        QTest::mouseClick(page->actionButton(QStringLiteral("draft")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return count(kind + ".add") == 1 && !s->id.isEmpty(); }));
        EXPECT_EQ(body(kind + ".add")["data"]["amount"], 500);
    }
}
