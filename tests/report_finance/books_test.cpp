// The books of a party agree wherever the user reads them, and name bills and parties by their
// codes. A wholesale day of 宁波潮流前线 (K0002, owing 40 before it: XS0002's 2091 less the 2051
// taken on it): XS1005, 268 of goods with 现金 100 taken on the bill, then the 168 left by 收尾款;
// XS1006, 75 of goods with 200 taken on the bill (she paid ahead). The outbound page's 当前应收
// previews what she owes once each bill is audited; the server's customer row then holds it; her
// statement of the day adds up from its bills to the same figure. Both ways a server may book the
// 收尾款 (on the bill's pay line as well, or on its received money alone) keep the books alike.
// The supplier side: 付款 on the purchase receipt CS0002 opens a payment that names the receipt
// and its supplier (杭州锦程服饰, G002) by their codes, whose statement is named so too.
#include "common/bill_editor_test_helpers.h"
#include "pages/client/bill/payment/payment_detail_page.h"
#include "pages/client/bill/purchase_inbound/purchase_inbound_detail_page.h"
#include "pages/client/bill/receipt/receipt_detail_page.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"
#include "pages/client/report/finance/finance_check_pages.h"
#include "utils/http/http_util.h"
#include "widgets/bill/bill_money_editor_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace {

class BooksTest : public BillEditorTest
{
protected:
    void SetUp() override { startSignedIn(); }

    // Posts a save as a page does ({appkey, fields, data}); the stored record.
    static Row save(const char *method, const char *data)
    {
        Row body = Row::object();
        body["appkey"] = "corvane";
        body["data"] = Row::parse(data);
        body["fields"] = Row::array();
        for (const auto &[key, value] : body["data"].items())
            body["fields"].push_back(key);
        ApiPostArgs args;
        args.data = std::move(body);
        return testsupport::runTask(HttpUtil::apiClientPost(QString::fromLatin1(method), std::move(args)));
    }
    static void audit(const char *kind, const QString &id)
    {
        ApiPostArgs args;
        args.data = Row::object({{"id", toStd(id)}, {"state", 1}});
        testsupport::runTask(HttpUtil::apiClientPost(QString::fromLatin1(kind) + QStringLiteral(".state"), std::move(args)));
    }
    // What the server's row of a party holds under `field`.
    double held(const char *entity, const char *id, const char *field)
    {
        for (const sandbox::json &row : sandbox().rows(entity))
            if (row.value("id", std::string()) == id)
                return row.value(field, 0.0);
        ADD_FAILURE() << entity << " " << id << " not found";
        return 0;
    }

    // A draft outbound opened and edited as a clerk does: its credit strip as shown, "title=value"
    // cells apart by blanks.
    std::string previewedCredit(const QString &id)
    {
        auto page = openEditor<SaleOutboundDetailPage>(createSaleOutboundDetailPage(false), QStringLiteral("/client_sale_outbound_detail"),
                                                       toStd(id).c_str(), 1280);
        EXPECT_TRUE(waitFor([&] { return ready(page.get(), false) && !page->outbound()->payWays.isEmpty(); }));
        clickEdit(page.get());
        QStringList cells;
        EXPECT_TRUE(waitFor([&] {
            cells.clear();
            if (!page->creditStrip()->isVisible())
                return false;
            for (int i = 0; i < 6; ++i)
                if (const auto *cell = page->creditStrip()->findChild<QLabel *>(QStringLiteral("credit_%1").arg(i)))
                    cells << cell->text().replace(QLatin1Char('\n'), QLatin1Char('='));
            return cells.size() == 6 && cells[1] != QLatin1String("上单结余=0");
        })) << cells.join(QLatin1Char(' ')).toStdString();
        return cells.join(QLatin1Char(' ')).toStdString();
    }

    template<typename P>
    std::unique_ptr<P> openPage(Page *created, const char *route, Row args, int width = 900)
    {
        auto page = std::unique_ptr<P>(static_cast<P *>(created));
        page->resize(width, 760);
        page->setRoute(QString::fromLatin1(route), std::move(args));
        page->show();
        page->onReady();
        return page;
    }

    // What a money page's row of its source bill shows once the page has loaded, waited for until
    // it reads `code` (the last text shown when it never does).
    QString sourceRowOnceLoaded(BillMoneyEditorPage *page, const char *key, const char *code)
    {
        QString named;
        waitFor([&] {
            auto *row = qobject_cast<QAbstractButton *>(page->headerControl(QString::fromLatin1(key)));
            named = row ? row->text() : QString();
            return !page->state()->loading && named == QLatin1String(code);
        });
        return named;
    }

    // A statement as shown once loaded: its party, the two bars, and each card's bill (the values
    // of a bar, and the bills, apart by blanks).
    struct Shown {
        std::string party, balance, items, bills;
    };
    Shown statement(FinanceCheckPage *page)
    {
        Shown s;
        EXPECT_TRUE(waitFor([&] { return !page->state()->isLoading() && !page->state()->dataList().empty() && !overlay.isLoadingVisible(); }));
        QTest::qWait(150);
        s.party = page->partyButtons().value(0) ? page->partyButtons()[0]->text().toStdString() : std::string();
        s.balance = page->balanceTexts().join(QLatin1Char(' ')).toStdString();
        s.items = page->itemsTexts().join(QLatin1Char(' ')).toStdString();
        QStringList bills;
        for (QWidget *card : page->cards())
            if (const auto *bill = card->findChild<QLabel *>(QStringLiteral("cardBill")))
                bills << bill->text();
        s.bills = bills.join(QLatin1Char(' ')).toStdString();
        return s;
    }

    // The customer's wholesale day, walked on a server that books a 收尾款 on the bill's pay line
    // as well (`onPayLines`) or on its received money alone.
    void walkTheDay(bool onPayLines)
    {
        sandbox().setSettlementOnPayLines(onPayLines);
        const char *line = R"({"goods_id": "1", "price": %1, "detail": [{"color_id": "1", "size_id": "M", "quantity": %2}]})";
        const auto outbound = [&](int price, int quantity, int cash) {
            const QString data = QStringLiteral(R"({"customer_id": "2", "warehouse_id": "1", "salesman_id": "1", "bill_date": "2026-12-17", "state": 0,
                "detail": [%1], "pay_datas": [{"id": "1", "amount": %2}], "received_money": %2})")
                                     .arg(QString::fromLatin1(line).arg(price).arg(quantity))
                                     .arg(cash);
            return save("sale_outbound.add", data.toUtf8().constData());
        };
        // XS1005: 4 pieces at 67, 现金 100 on the bill. She owes 40 before it and 40 + 268 - 100 after.
        const Row xs1005 = outbound(67, 4, 100);
        ASSERT_EQ(rowText(xs1005, "code"), "XS1005");
        EXPECT_EQ(previewedCredit(rowText(xs1005, "id")),
                  "信用额度=30000 上单结余=40 本单应收=268 本单实收=100 当前应收=208 是否超信用额=否");
        audit("sale_outbound", rowText(xs1005, "id"));
        EXPECT_DOUBLE_EQ(held("customer", "2", "receivable_money"), 208);
        // 收尾款 of the 168 left: she owes what she owed before the bill.
        const Row sk = save("receipt.add", QStringLiteral(R"({"customer_id": "2", "amount": 168, "balance_account_id": "1",
            "sale_outbound_id": "%1", "state": 1})").arg(rowText(xs1005, "id")).toUtf8().constData());
        ASSERT_EQ(rowText(sk, "code"), "SK1004");
        EXPECT_DOUBLE_EQ(held("customer", "2", "receivable_money"), 40);
        // XS1006: one piece at 75, 200 paid on the bill: 40 + 75 - 200.
        const Row xs1006 = outbound(75, 1, 200);
        EXPECT_EQ(previewedCredit(rowText(xs1006, "id")),
                  "信用额度=30000 上单结余=40 本单应收=75 本单实收=200 当前应收=-85 是否超信用额=否");
        audit("sale_outbound", rowText(xs1006, "id"));
        EXPECT_DOUBLE_EQ(held("customer", "2", "receivable_money"), -85);

        // Her statement of the day, opened as the customer pages open it: 40 before, sales 268 + 75,
        // received 100 + 168 + 200 on the bills and the receipt, no fees: 40 + 343 - 468 = -85.
        auto page = openPage<ReceivableCheckPage>(new ReceivableCheckPage(), "/client_receivable_check",
                                                  Row::object({{"customer_id", "2"}, {"customer_code", "K0002"}, {"customer_name", "宁波潮流前线"},
                                                               {"date_filter_type", 0}}));
        const Shown s = statement(page.get());
        EXPECT_EQ(s.party, "K0002 宁波潮流前线");
        EXPECT_EQ(s.balance, "40.00 -85.00");
        EXPECT_EQ(s.items, "343.00 468.00 0.00");
        EXPECT_EQ(s.bills, "SK1004 XS1005 XS1006");

        // The receipt reopened from its list names the bill it settled as the clerk knows it.
        auto receipt = openPage<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail",
                                                     Row::object({{"id", toStd(rowText(sk, "id"))}}));
        EXPECT_EQ(sourceRowOnceLoaded(receipt.get(), "sale_outbound_id", "XS1005").toStdString(), "XS1005");
    }
};

TEST_F(BooksTest, TheBillsPreviewTheCustomerRowAndHerStatementAgreeWithReceiptsOnThePayLines)
{
    walkTheDay(true);
}

TEST_F(BooksTest, TheBillsPreviewTheCustomerRowAndHerStatementAgreeWithReceiptsOnTheReceivedMoneyAlone)
{
    walkTheDay(false);
}

// 付款 on CS0002 (杭州锦程服饰, 640 with 300 paid on it): the payment names the receipt and the
// supplier by their codes, saved and reopened as well; its statement link opens the supplier's
// statement named G002, whose December adds up: 4950 before; purchases CS0002 640 less the return
// CT0002 320, and the shop's MS0002 320 less its return MT0002 160; paid 5200 by FK0004, FK0010,
// FK0016 and FK0022, 300 on CS0002 and 100 on MS0002, less the 120 CT0002 and the 50 MT0002 were
// paid back; 4950 + 480 - 5430 = 0 after, what the supplier's row holds.
TEST_F(BooksTest, APaymentFromAPurchaseReceiptNamesItAndItsSupplierByTheirCodes)
{
    auto inbound = openEditor<BillGoodsEditorPage>(createPurchaseInboundDetailPage(), QStringLiteral("/client_purchase_inbound_detail"), "2", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(inbound.get(), false) && inbound->actionButton(QStringLiteral("pay")) != nullptr; }));
    nav.scriptResult(std::nullopt);
    QTest::mouseClick(inbound->actionButton(QStringLiteral("pay")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    ASSERT_EQ(nav.calls()[0].route, "/client_payment_detail");
    const Row args = nav.calls()[0].args;
    nav.clear();

    auto payment = openPage<BillMoneyEditorPage>(createPaymentDetailPage(), "/client_payment_detail", args);
    QAbstractButton *source = nullptr;
    ASSERT_TRUE(waitFor([&] {
        source = qobject_cast<QAbstractButton *>(payment->headerControl(QStringLiteral("purchase_inbound_id")));
        return source && source->isVisibleTo(payment.get());
    }));
    EXPECT_EQ(source->text().toStdString(), "CS0002");
    auto *link = payment->findChild<QLabel *>(QStringLiteral("headerLink_supplier_id"));
    ASSERT_NE(link, nullptr);
    nav.scriptResult(std::nullopt);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    ASSERT_EQ(nav.calls()[0].route, "/client_payable_check");
    EXPECT_EQ(rowText(nav.calls()[0].args, "supplier_code").toStdString(), "G002");

    auto page = openPage<PayableCheckPage>(new PayableCheckPage(), "/client_payable_check", nav.calls()[0].args);
    const Shown s = statement(page.get());
    EXPECT_EQ(s.party, "G002 杭州锦程服饰");
    EXPECT_EQ(s.bills, "FK0004 FK0022 CT0002 FK0010 MT0002 CS0002 MS0002 FK0016");
    EXPECT_EQ(s.balance, "4950.00 0.00");
    EXPECT_EQ(s.items, "480.00 5430.00 0.00");
    EXPECT_DOUBLE_EQ(held("supplier", "2", "payable_money"), 0);

    // A payment saved for the receipt and opened again from its list still names it by its code.
    const Row saved = save("payment.add", R"({"supplier_id": "2", "amount": 340, "balance_account_id": "1", "purchase_inbound_id": "2",
        "purchase_outbound_return_id": "", "shop_purchase_inbound_id": "", "shop_purchase_outbound_return_id": "", "state": 1})");
    auto reopened = openPage<BillMoneyEditorPage>(createPaymentDetailPage(), "/client_payment_detail",
                                                  Row::object({{"id", toStd(rowText(saved, "id"))}}));
    EXPECT_EQ(sourceRowOnceLoaded(reopened.get(), "purchase_inbound_id", "CS0002").toStdString(), "CS0002");
}

// 收款 on XS0004 (南京紫金服饰, 2259 with 1000 received on it, her 8800 owed holding the 1259 it
// leaves) by the multi-payment receipt: 1259 in 现金 and 微信. She owes 7541, and her statement of
// the day reads so: 7541 before, sales 2259, received 2259 (1000 on the bill, 1259 by the receipt,
// a line of its own, DZF1002), 7541 after.
TEST_F(BooksTest, AMultiPaymentReceiptOnABillLowersWhatTheCustomerOwesAndHerStatementAgrees)
{
    ASSERT_DOUBLE_EQ(held("customer", "6", "receivable_money"), 8800);
    save("receipt_multipay.add", R"({"customer_id": "6", "salesman_id": "1", "bill_date": null, "sale_outbound_id": "6",
        "sale_inbound_return_id": "", "sale_distribute_id": "", "remark": "",
        "pay_datas": [{"id": "1", "amount": 1000}, {"id": "2", "amount": 259}], "company_id": ""})");
    EXPECT_DOUBLE_EQ(held("customer", "6", "receivable_money"), 7541);

    auto page = openPage<ReceivableCheckPage>(new ReceivableCheckPage(), "/client_receivable_check",
                                              Row::object({{"customer_id", "6"}, {"customer_code", "K0006"}, {"customer_name", "南京紫金服饰"},
                                                           {"date_filter_type", 0}}));
    const Shown s = statement(page.get());
    EXPECT_EQ(s.party, "K0006 南京紫金服饰");
    EXPECT_EQ(s.balance, "7541.00 7541.00");
    EXPECT_EQ(s.items, "2259.00 2259.00 0.00");
    EXPECT_EQ(s.bills, "DZF1002 XS0004");
}

// A shop's purchase from 杭州锦程服饰 (owed nothing): MS1005, 500 with 200 paid on it, is owed to
// her, 300, until 付款 of the rest; her statement of the day then reads 1600 before (FK0016 of
// the day paid it), purchases 500, paid 1600 + 200 + 300, nothing after.
TEST_F(BooksTest, AShopsPurchaseIsOwedToItsSupplierUntilPaid)
{
    const Row bill = save("shop_purchase_inbound.add", R"({"supplier_id": "2", "shop_id": "1", "bill_date": "2026-12-17", "amount": 500,
        "paid_money": 200, "balance_account_id": "1", "state": 1})");
    ASSERT_EQ(rowText(bill, "code"), "MS1005");
    EXPECT_DOUBLE_EQ(held("supplier", "2", "payable_money"), 300);
    save("payment.add", QStringLiteral(R"({"supplier_id": "2", "amount": 300, "balance_account_id": "1", "purchase_inbound_id": "",
        "purchase_outbound_return_id": "", "shop_purchase_inbound_id": "%1", "shop_purchase_outbound_return_id": "", "state": 1})")
                            .arg(rowText(bill, "id")).toUtf8().constData());
    EXPECT_DOUBLE_EQ(held("supplier", "2", "payable_money"), 0);

    auto page = openPage<PayableCheckPage>(new PayableCheckPage(), "/client_payable_check",
                                           Row::object({{"supplier_id", "2"}, {"supplier_code", "G002"}, {"supplier_name", "杭州锦程服饰"},
                                                        {"date_filter_type", 0}}));
    const Shown s = statement(page.get());
    EXPECT_EQ(s.party, "G002 杭州锦程服饰");
    EXPECT_EQ(s.balance, "1600.00 0.00");
    EXPECT_EQ(s.items, "500.00 2100.00 0.00");
    EXPECT_EQ(s.bills, "FK0016 FK1027 MS1005");
}

} // namespace
