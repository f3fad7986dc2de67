// The demo road of the wholesale outbound, plain and company: a sale entered, saved, reopened from
// its list and previewed.
#include "common/bill_round_trip.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"

using OutboundRoundTripTest = BillRoundTripKindTest;

namespace {

// Sold partly on credit: 100 of 252 received, which the save asks about. The plain outbound's
// customer is picked on the bill and brings her salesman along.
const RoundTripKind kOutboundKinds[] = {
    {.kind = QStringLiteral("sale_outbound"),
     .parties = {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")},
     .picks = {{QStringLiteral("customer_id"), "customer", "1"}},
     .questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")},
     .beforeSave = payCashOnTheFirstPayWay<SaleOutboundDetailPage>,
     .shows = {QStringLiteral("customer_id=杭州衣尚服饰店"), QStringLiteral("warehouse_id=总仓"), QStringLiteral("salesman_id=郑海峰")},
     .price1 = QStringLiteral("59"), .price2 = QStringLiteral("75"), .totals = QStringLiteral("数量：4    金额：252.00"),
     .moneyShown = firstPayWayAndTaken<SaleOutboundDetailPage, &SaleOutboundDetailPage::receivedLabel>, .money = QStringLiteral("100|实收：100")},
    {.kind = QStringLiteral("company_sale_outbound"),
     .parties = {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
     .questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")},
     .beforeSave = payCashOnTheFirstPayWay<SaleOutboundDetailPage>,
     .shows = {QStringLiteral("customer_id=杭州衣尚服饰店"), QStringLiteral("warehouse_id=总仓"), QStringLiteral("salesman_id=郑海峰")},
     .price1 = QStringLiteral("59"), .price2 = QStringLiteral("75"), .totals = QStringLiteral("数量：4    金额：252.00"),
     .moneyShown = firstPayWayAndTaken<SaleOutboundDetailPage, &SaleOutboundDetailPage::receivedLabel>, .money = QStringLiteral("100|实收：100")},
};

} // namespace

TEST_P(OutboundRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutboundRoundTripTest, ::testing::ValuesIn(kOutboundKinds), roundTripName);

// A new outbound takes its Outbound mode from an option read during its set-up; the mode decides
// the price a scanned code is read at. However slow that read, a code scanned the moment the
// barcode bar offers itself is priced at the option's mode: the bar is offered only once the
// set-up has ended.
class OutboundNewBillTest : public BillRoundTripTest
{
protected:
    // Scans the demo's LY25001 black M on a new outbound for `args` as soon as the barcode bar
    // offers itself; the one line it makes, or null (after a failed expectation).
    std::unique_ptr<BillGoodsEditorPage> scanOnNewBill(const Row &args)
    {
        const RoundTripKind k{.kind = QStringLiteral("sale_outbound"), .parties = {}, .newArgs = args};
        auto page = openEditor(k, k.newArgs);
        if (!waitFor([&] { return page->barcodeBar()->isVisible(); }, 15000)) {
            ADD_FAILURE() << "no barcode bar";
            return nullptr;
        }
        QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900000000011"));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return pieces(page.get()) == 1 && !page->state()->goods.barcodeBusy(); }, 15000))
            << overlay.toasts().join(QLatin1Char(',')).toStdString();
        const GoodsLines &lines = page->state()->goods.lines();
        EXPECT_EQ(lines.size(), 1);
        if (lines.size() != 1)
            return nullptr;
        EXPECT_EQ(rowText(lines.entryAt(0), "code"), QStringLiteral("LY25001"));
        return page;
    }
};

TEST_F(OutboundNewBillTest, ACodeScannedAtOnceIsPricedAtTheModeTheSlowOptionGives)
{
    // The demo's LY25001 (round-neck T-shirt, black M): 期货 qiprice 56.05, 补货 buprice 59.
    sandbox().setOption("sale_outbound_default_outbound_mode", "期货");
    sandbox::Fault slow;
    slow.delayMs = 800;
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", slow);
    auto page = scanOnNewBill(Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"));
    ASSERT_TRUE(page);
    EXPECT_EQ(rowText(page->state()->goods.lines().entryAt(0), "price"), QStringLiteral("56.05"));
    EXPECT_EQ(rowText(page->state()->dataItem, "outbound_mode"), QStringLiteral("期货"));
    // The code was read at the mode the bill shows: its lookup asked for 期货.
    std::vector<std::string> modes;
    for (const auto &r : sandbox().requests("goods.get_by_barcode"))
        modes.push_back(sandbox::jsonText(r.jsonBody().value("mode", sandbox::json())));
    EXPECT_EQ(modes, std::vector<std::string>{"期货"});
    sandbox().clearFaults();
}

// A customer whose settlement price is not taken from the goods record is priced by the server for
// her: a code scanned on her bill is read at the tag price times her discount of the bill's mode.
// The demo's 南京紫金服饰 is such a customer (补货 discount 0.5, 期货 1); 杭州衣尚服饰店 takes the
// goods' own price. LY25001 black M: tag 129, 补货 59, 期货 56.05.
TEST_F(OutboundNewBillTest, ACustomerPricedByTheServerGetsHerOwnPriceOnAScannedCode)
{
    struct Case {
        const char *name;
        const char *customer;
        const char *customerName;
        const char *mode;
        const char *price;
    } cases[] = {
        {"her 补货: half the tag price", "6", "南京紫金服饰", "补货", "64.5"},
        {"her 期货: the whole tag price", "6", "南京紫金服饰", "期货", "129"},
        {"a customer on the goods' price", "1", "杭州衣尚服饰店", "补货", "59"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setOption("sale_outbound_default_outbound_mode", c.mode);
        Row args = Row::object();
        args["customer_id"] = c.customer;
        args["customer_name"] = c.customerName;
        const size_t asked = sandbox().requests("goods.get_by_barcode").size();
        auto page = scanOnNewBill(args);
        ASSERT_TRUE(page);
        EXPECT_EQ(rowText(page->state()->goods.lines().entryAt(0), "price"), QString::fromLatin1(c.price));
        ASSERT_EQ(sandbox().requests("goods.get_by_barcode").size(), asked + 1);
        const sandbox::json asking = sandbox().requests("goods.get_by_barcode").back().jsonBody();
        EXPECT_EQ(sandbox::jsonText(asking.value("customer_id", sandbox::json())), c.customer) << asking.dump();
        EXPECT_EQ(sandbox::jsonText(asking.value("mode", sandbox::json())), c.mode) << asking.dump();
    }
}
