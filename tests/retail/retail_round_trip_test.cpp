// The demo road of the shop bills: a retail sale and a shop return entered, saved, reopened from
// their lists and previewed.
#include "common/bill_round_trip.h"

#include "pages/client/fapp_retail/shop_bill_detail_pages.h"

using RetailRoundTripTest = BillRoundTripKindTest;

namespace {

// The cashier takes the whole amount in cash.
void payInCash(BillGoodsEditorPage *page)
{
    // The cast is unchecked, so this hook fits only a kind whose page state is a
    // ShopRetailSaleDetailPageState; the return entry below leaves it out.
    static_cast<ShopRetailSaleDetailPageState *>(page->state())->payDialog =
        [](Decimal amount, bool, Row) -> QCoro::Task<std::optional<Row>> {
        // The dialog's answer is an array even for one payment. With 426 due it is one line of id
        // 1 and amount "426", which paymentsShown later reads back as "1:426".
        Row line = Row::object();
        line["id"] = "1";
        line["amount"] = amount.toStdString();
        Row pay = Row::array();
        pay.push_back(std::move(line));
        co_return pay;
    };
}

// The reopened sale's 支付信息 (F8): the payments it hands its dialog, "id:amount" each.
QString paymentsShown(BillGoodsEditorPage *page)
{
    auto *state = static_cast<ShopRetailSaleDetailPageState *>(page->state());
    std::optional<QString> shown;
    // The handler holds a reference to the local shown, so it is taken off the state before this
    // function returns.
    state->payDialog = [&shown](Decimal, bool, Row earlier) -> QCoro::Task<std::optional<Row>> {
        QStringList lines;
        for (const Row &line : earlier)
            lines << rowText(line, "id") + QLatin1Char(':') + rowText(line, "amount");
        // Set even when there are no payments: an empty string then means the dialog was asked
        // with none, while an unset value means F8 never reached it and gives the fallback text.
        shown = lines.join(QLatin1Char('|'));
        co_return std::nullopt;
    };
    page->setFocus();
    QTest::keyClick(page, Qt::Key_F8);
    testsupport::waitUntil([&] { return shown.has_value(); });
    state->payDialog = nullptr;
    return shown.value_or(QStringLiteral("no 支付信息"));
}

// Both kinds expect the same totals: four pieces, 3 x 99 + 129 = 426. The sale's money is that
// whole sum, paid under id 1.
const RoundTripKind kShopBillKinds[] = {
    {.kind = QStringLiteral("shop_retailsale"),
     .parties = {QStringLiteral("shop_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"shop_id": "7", "shop_name": "解放路店", "salesman_id": "1", "salesman_name": "周一鸣"})"),
     .beforeSave = payInCash,
     .shows = {QStringLiteral("shop_id=解放路店"), QStringLiteral("salesman_id=周一鸣")},
     .price1 = QStringLiteral("99"), .price2 = QStringLiteral("129"), .totals = QStringLiteral("总数量: 4    总金额: 426"),
     .moneyShown = paymentsShown, .money = QStringLiteral("1:426"), .discounts = QStringLiteral("0.76|0.76|0.81")},
    {.kind = QStringLiteral("shop_return"),
     .parties = {QStringLiteral("shop_id"), QStringLiteral("warehouse_id")},
     .newArgs = Row::parse(R"({"shop_id": "8", "shop_name": "湖滨银泰店"})"),
     .shows = {QStringLiteral("shop_id=湖滨银泰店"), QStringLiteral("warehouse_id=总仓")},
     .price1 = QStringLiteral("99"), .price2 = QStringLiteral("129"), .totals = QStringLiteral("总数量: 4    总金额: 426")},
};

} // namespace

TEST_P(RetailRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

// Each entry of kShopBillKinds becomes its own test, so a further kind needs only a new entry
// there.
INSTANTIATE_TEST_SUITE_P(Kinds, RetailRoundTripTest, ::testing::ValuesIn(kShopBillKinds), roundTripName);
