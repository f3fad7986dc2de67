// The wholesale shared types without a server: Outbound mode price fields, the pay ways and the
// money figures of a bill, the credit test and its cells, the stock rule, option replies by ids.
#include "mixins/bill_common_goods_mixin.h"
#include "mixins/customer_credit.h"
#include "mixins/outbound_mode.h"
#include "mixins/pay_ways.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"

#include <gtest/gtest.h>

namespace {

Decimal dec(const char *text) { return *Decimal::parse(std::string_view(text)); }

Row rows(const char *json) { return Row::parse(json); }

// Pay ways of a "payway.list" reply with cash and transfer, both local entries shown.
PayWays cashAndTransfer()
{
    PayWays p;
    p.build(rows(R"([{"id": "cash", "name": "现金"}, {"id": "bank", "name": "转账"}])"), false);
    return p;
}

void type(PayWays &p, const QString &id, const QString &text) { p.entries()[size_t(p.indexOf(id))].text = text; }

} // namespace

TEST(OutboundModeTest, EachModeSelectsItsPriceFieldAndAnyOtherTextTheFallback)
{
    struct Case {
        const char *mode;
        const char *field;
    } cases[] = {
        {"期货", "qiprice"}, {"补货", "buprice"}, {"铺货", "puprice"}, {"买断", "whole_price"},
        {"  期货 ", "qiprice"}, {"", "fallback"}, {"buy", "fallback"}, {"期货补货", "fallback"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(OutboundMode::priceField(QString::fromUtf8(c.mode), QStringLiteral("fallback")), QString::fromUtf8(c.field));
    }
    EXPECT_EQ(OutboundMode::modes(), (QStringList{"期货", "补货", "铺货", "买断"}));

    // The sale outbound fallback is the configuration's default price field, "buprice" when empty.
    const QString kept = ClientConfig::saleOutboundDefaultPrice;
    ClientConfig::saleOutboundDefaultPrice = QStringLiteral("puprice");
    EXPECT_EQ(OutboundMode::saleOutboundFallback(), "puprice");
    ClientConfig::saleOutboundDefaultPrice.clear();
    EXPECT_EQ(OutboundMode::saleOutboundFallback(), "buprice");
    ClientConfig::saleOutboundDefaultPrice = kept;
}

TEST(PayWaysTest, ListIsTheServerRowsThenExpressUnlessHiddenThenChangeLast)
{
    PayWays eight;
    Row list = Row::array();
    for (int i = 0; i < 8; ++i)
        list.push_back(Row::parse(QStringLiteral(R"({"id": "p%1", "name": "方式%1"})").arg(i).toStdString()));
    eight.build(list, false);
    ASSERT_EQ(eight.entries().size(), 10u);
    EXPECT_EQ(eight.entries()[8].id, "-express-");
    EXPECT_EQ(eight.entries()[8].name, "快递费");
    EXPECT_EQ(eight.entries()[9].id, "-change-");
    EXPECT_EQ(eight.entries()[9].name, "抹零");

    PayWays hidden;
    hidden.build(rows(R"([{"id": "a"}, {"id": "b"}, {"id": "c"}])"), true);
    ASSERT_EQ(hidden.entries().size(), 4u);
    EXPECT_EQ(hidden.entries()[3].id, "-change-");
    EXPECT_EQ(hidden.indexOf("-express-"), -1);
}

TEST(PayWaysTest, LoadedPayDatasFillTheInputsAndGiveTheFigures)
{
    PayWays p = cashAndTransfer();
    // What was typed before the record came (an edit then 取消) is not the server's.
    p.entries()[size_t(p.indexOf("bank"))].text = QStringLiteral("1091");
    Row record = rows(R"({"received_money": 999, "pay_datas": [{"id": "-express-", "amount": 10}, {"id": "cash", "amount": 50},
                                                               {"id": "gone", "amount": 7}]})");
    p.fillFromPayDatas(Row());
    EXPECT_EQ(p.entries()[size_t(p.indexOf("bank"))].text, "1091");
    p.fillFromPayDatas(record["pay_datas"]);
    EXPECT_EQ(p.entries()[size_t(p.indexOf("-express-"))].text, "10");
    EXPECT_EQ(p.entries()[size_t(p.indexOf("cash"))].text, "50");
    EXPECT_EQ(p.entries()[size_t(p.indexOf("bank"))].text, "");
    p.writeInto(record);
    // Every entry gets a line, zeros included; a line of a pay way no longer offered stays.
    EXPECT_EQ(record["pay_datas"], rows(R"([{"id": "-express-", "amount": 10.0}, {"id": "cash", "amount": 50.0},
        {"id": "gone", "amount": 7}, {"id": "bank", "amount": 0.0}, {"id": "-change-", "amount": 0.0}])"));
    EXPECT_EQ(record["received_money"], 50.0);

    const BillMoney m = BillMoney::of(dec("100"), record);
    EXPECT_EQ(m.receivable(), dec("110"));
    EXPECT_EQ(m.received, dec("50"));
    EXPECT_EQ(m.owed(), dec("60"));
    EXPECT_EQ(m.rest(), dec("50"));
    EXPECT_EQ(PayWays::numberText(m.receivable()), "110");
}

TEST(PayWaysTest, FiguresAreExactDecimals)
{
    PayWays p = cashAndTransfer();
    type(p, "cash", "0.1");
    type(p, "bank", "0.2");
    Row record = Row::object();
    p.writeInto(record);
    EXPECT_EQ(p.received(), dec("0.3"));
    EXPECT_EQ(p.check(dec("0.3")), PayWays::Check::Ok);
    const BillMoney m = BillMoney::of(dec("0.3"), record);
    EXPECT_TRUE(m.owed().isZero());
    EXPECT_TRUE(m.rest().isZero());
}

TEST(PayWaysTest, WithoutPayWaysTheRecordKeepsItsMoney)
{
    PayWays none;
    Row record = rows(R"({"received_money": 80, "pay_datas": [{"id": "cash", "amount": 80}]})");
    const Row before = record;
    none.writeInto(record);
    EXPECT_EQ(record, before);
    EXPECT_EQ(none.check(dec("100")), PayWays::Check::Ok);
}

TEST(PayWaysTest, PaymentRuleBeforeSaving)
{
    struct Case {
        const char *cash, *express, *change, *goods;
        PayWays::Check result;
    } cases[] = {
        {"", "", "2", "100", PayWays::Check::ChangeAlone},
        {"", "10", "2", "100", PayWays::Check::SumDiffers}, // passes the alone rule, then the sum
        {"108", "10", "2", "100", PayWays::Check::Ok},      // 108 + 2 = 100 + 10
        {"100", "10", "", "100", PayWays::Check::SumDiffers},
        {"100", "", "", "100", PayWays::Check::Ok},
        // What is no amount is refused before any sum (it once counted 0 and saved).
        {"abc", "", "", "0", PayWays::Check::Refused},
        {"100", "1e1", "", "100", PayWays::Check::Refused},
        {"100", "", "0.005", "100", PayWays::Check::Refused},
        {"", "", "", "100", PayWays::Check::SumDiffers},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cash) + "/" + c.express + "/" + c.change);
        PayWays p = cashAndTransfer();
        type(p, "cash", QString::fromLatin1(c.cash));
        type(p, "-express-", QString::fromLatin1(c.express));
        type(p, "-change-", QString::fromLatin1(c.change));
        EXPECT_EQ(p.check(dec(c.goods)), c.result);
        EXPECT_EQ(p.refusal().isEmpty(), c.result != PayWays::Check::Refused) << p.refusal().toStdString();
    }
    PayWays named = cashAndTransfer();
    type(named, "bank", "1e12");
    EXPECT_EQ(named.refusal(), "转账：“1e12”不是金额");
    EXPECT_TRUE(named.received().isZero());
}

TEST(PayWaysTest, SaveSendsOnlyNonZeroEntriesInListOrder)
{
    PayWays p = cashAndTransfer();
    type(p, "bank", "20.5");
    type(p, "cash", "0");
    type(p, "-change-", "-1");
    EXPECT_EQ(p.payDatasForSave(), rows(R"([{"id": "bank", "amount": 20.5}, {"id": "-change-", "amount": -1.0}])"));
    EXPECT_EQ(PayWays().payDatasForSave(), Row::array());
}

TEST(PayWaysTest, FillWritesWhatIsLeftWithAtMostTwoDecimals)
{
    struct Case {
        const char *receivable;
        const char *express, *change, *bank;
        const char *held; // the bill's money as the server held it when read
        const char *target;
        std::optional<QString> text;
    } cases[] = {
        // 快递费 is part of 应收 and paid through the pay ways: 110 - 2 (抹零) is left, as the payment
        // rule wants the pay ways and 抹零 to cover goods + 快递费.
        {"110", "10", "2", "", "0", "cash", QStringLiteral("108")},
        {"110", "10", "2", "200", "0", "cash", QStringLiteral("")},     // others already over: emptied
        {"0", "", "", "", "0", "cash", std::nullopt},                    // nothing receivable
        {"110", "10", "", "", "0", "-express-", std::nullopt},           // local entries are not filled
        {"110", "", "", "", "0", "-change-", std::nullopt},
        {"33.333", "", "", "", "0", "cash", QStringLiteral("33.33")},    // never more than the input takes
        {"100.5", "", "", "0.25", "0", "cash", QStringLiteral("100.25")},
        // A receipt of 300 the server booked on the bill's money alone, beside 1000 on the lines:
        // 2091 - 1000 - 300 is left.
        {"2091", "", "", "1000", "1300", "cash", QStringLiteral("791")},
        // The receipt booked on the lines as well holds nothing beyond them.
        {"2091", "", "", "1300", "1300", "cash", QStringLiteral("791")},
        {"2091", "", "", "1000", "2091", "cash", QStringLiteral("")},
        // Less held than the lines: nothing beyond them.
        {"2091", "", "", "1000", "600", "cash", QStringLiteral("1091")},
        // 快递费 20 on top of 2091 of goods, 抹零 5 and the receipt of 300 beyond the lines: 2111 - 5 -
        // 1000 - 300.
        {"2111", "20", "5", "1000", "1300", "cash", QStringLiteral("806")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.receivable) + " " + c.target + " held " + c.held);
        PayWays p = cashAndTransfer();
        type(p, "-express-", QString::fromLatin1(c.express));
        type(p, "-change-", QString::fromLatin1(c.change));
        type(p, "bank", QString::fromLatin1(c.bank));
        p.keepHeld(dec(c.held));
        const Decimal receivable = dec(c.receivable);
        EXPECT_EQ(p.fillText(p.indexOf(QString::fromLatin1(c.target)), receivable), c.text);
        // Filled, the pay ways pass the payment rule before saving (where the receivable can be
        // paid to the cent): the fill never leads to the question of a sum that differs.
        if (c.text && !c.text->isEmpty() && receivable == receivable.truncated(2)) {
            type(p, QString::fromLatin1(c.target), *c.text);
            EXPECT_EQ(p.check(receivable - p.amountOf(PayWays::kExpress)), PayWays::Check::Ok);
        }
    }
}

TEST(CustomerCreditTest, OverTheLimitIsBalanceLessOwedBelowZero)
{
    struct Case {
        const char *credit;
        const char *goods, *express, *received, *change;
        bool over;
    } cases[] = {
        {R"({"balance": 100})", "120", "10", "20", "10", false}, // exactly 0 left
        {R"({"balance": 100})", "120", "10", "20", "9", true},
        {R"({"balance": "100.1"})", "100.1", "", "", "", false},
        {R"({})", "0.01", "", "", "", true},  // no figures: any owed amount is over
        {R"({})", "0", "", "", "", false},
        {R"({"balance": 0.3})", "0.1", "0.2", "", "", false}, // exact: 0.3 - 0.3
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.credit) + " goods " + c.goods);
        Row record = Row::object();
        record["pay_datas"] = Row::array();
        if (*c.express)
            record["pay_datas"].push_back(Row::parse(std::string(R"({"id": "-express-", "amount": )") + c.express + "}"));
        if (*c.change)
            record["pay_datas"].push_back(Row::parse(std::string(R"({"id": "-change-", "amount": )") + c.change + "}"));
        if (*c.received)
            record["received_money"] = Row::parse(c.received);
        EXPECT_EQ(CustomerCredit::isOver(rows(c.credit), BillMoney::of(dec(c.goods), record)), c.over);
    }
}

TEST(CustomerCreditTest, TextsAndCellsOfTheCheck)
{
    EXPECT_EQ(CustomerCredit::confirmText(0), "超信用额了，是否继续保存？");
    EXPECT_EQ(CustomerCredit::confirmText(1), "超信用额了，是否继续审核？");
    EXPECT_EQ(CustomerCredit::refusalText(1), "超信用额了，不能审核。");
    EXPECT_EQ(CustomerCredit::option(QStringLiteral("sale_outbound"), 0), "sale_outbound_save_check_credit");
    EXPECT_EQ(CustomerCredit::option(QStringLiteral("sale_outbound"), 1), "sale_outbound_audit_check_credit");

    const Row credit = rows(R"({"credit_total": 5000, "balance": 120.5, "amount": 300})");
    const Row record = rows(R"({"received_money": 20, "pay_datas": [{"id": "-express-", "amount": 10}, {"id": "-change-", "amount": 5}]})");
    const BillMoney m = BillMoney::of(dec("100"), record);
    QStringList strip;
    for (const CustomerCredit::Cell &c : CustomerCredit::stripCells(credit, m))
        strip << c.title + QLatin1Char('=') + c.value;
    // 当前应收 = 300 + 110 - 20; the round-off is not subtracted there.
    EXPECT_EQ(strip, (QStringList{"信用额度=5000", "上单结余=300", "本单应收=110", "本单实收=20", "当前应收=390", "是否超信用额=否"}));
    QStringList card;
    for (const CustomerCredit::Cell &c : CustomerCredit::cardCells(Row::object(), m))
        card << c.title + QLatin1Char('=') + c.value;
    EXPECT_EQ(card, (QStringList{"信用额度=0", "信用余额=0", "上单结余=0", "本单应收=110", "本单实收=20", "是否超信用额=是"}));
}

TEST(StockRuleTest, InputTypeAndWhetherOverStockBlocks)
{
    EXPECT_EQ(BillCommonGoodsMixin::stockTypeOf(Row("usable_stock")), 1);
    EXPECT_EQ(BillCommonGoodsMixin::stockTypeOf(Row("stock")), 0);
    EXPECT_EQ(BillCommonGoodsMixin::stockTypeOf(Row("")), 0);
    EXPECT_EQ(BillCommonGoodsMixin::stockTypeOf(Row()), -1);
    EXPECT_EQ(BillCommonGoodsMixin::stockTypeOf(Row("Stock")), -1);

    struct Case {
        bool option, superCheck, canOverstock, blocks;
    } cases[] = {
        {false, false, false, false}, {true, false, false, true}, {true, true, false, true},
        {true, false, true, true},    {true, true, true, false},  {false, true, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BillCommonGoodsMixin::stockBlocks(c.option, c.superCheck, c.canOverstock), c.blocks)
            << c.option << c.superCheck << c.canOverstock;
}

TEST(OptionContentsTest, RepliesByIdsAsRecordsOrBareValues)
{
    const QStringList ids{"a", "b", "c"};
    const QHash<QString, Row> records =
        OptionSetting::contentsById(ids, rows(R"([{"id": "b", "content": "x"}, {"id": "a", "content": "1"}, {"id": "c"}])"));
    EXPECT_EQ(records.value("a"), Row("1"));
    EXPECT_EQ(records.value("b"), Row("x"));
    EXPECT_FALSE(records.contains("c"));
    const QHash<QString, Row> bare = OptionSetting::contentsById(ids, rows(R"(["relate_distribute", null, true])"));
    EXPECT_EQ(bare.value("a"), Row("relate_distribute"));
    EXPECT_FALSE(bare.contains("b"));
    EXPECT_EQ(bare.value("c"), Row(true));
    EXPECT_TRUE(OptionSetting::contentsById(ids, Row()).isEmpty());
}
