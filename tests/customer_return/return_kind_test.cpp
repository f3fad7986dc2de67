// The customer-return kinds of the bill table (the wholesale return, its company page, the notice)
// and the comparison with a source bill that lists one goods, colour and size in two rows.
#include "mixins/bill_kind.h"
#include "mixins/goods_lines.h"
#include "mixins/pay_ways.h"
#include "mixins/source_bill_link.h"
#include "utils/session/client_config.h"

#include <gtest/gtest.h>

TEST(ReturnKindTest, TheReturnKindsNameTheirMethodsOptionsAndSaveBodies)
{
    struct Case {
        const char *id;
        const char *title;
        const char *perm;
        const char *optionKind;
        QStringList fields;
        QStringList dropDown;
    } cases[] = {
        {"sale_inbound_return", "销售退货", "app_sale_inbound_return_detail", "sale_inbound_return",
         {"manual_code", "warehouse_id", "customer_id", "return_id", "bill_date", "salesman_id", "return_mode_id", "outbound_mode",
          "detail", "paid_money", "balance_account_id", "state", "remark", "pay_datas"},
         {"sale_outbound", "sale_inbound_return"}},
        // The company page posts to its own entity but reads the plain kind's options.
        {"company_sale_inbound_return", "公司退货", "app_company_sale_inbound_return_detail", "sale_inbound_return",
         {"manual_code", "warehouse_id", "customer_id", "return_id", "bill_date", "salesman_id", "return_mode_id", "outbound_mode",
          "detail", "paid_money", "balance_account_id", "state", "remark", "pay_datas"},
         {}},
        {"customer_return_notice", "退货通知", "app_customer_return_notice_detail", "customer_return_notice",
         {"warehouse_id", "customer_id", "bill_date", "salesman_id", "return_mode_id", "outbound_mode", "detail", "state", "remark"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const BillKind &k = BillKinds::get(QString::fromLatin1(c.id));
        EXPECT_EQ(k.title, QString::fromUtf8(c.title));
        EXPECT_EQ(k.permAppId(), QString::fromLatin1(c.perm));
        EXPECT_EQ(k.method(QStringLiteral("add")), QString::fromLatin1(c.id) + QStringLiteral(".add"));
        EXPECT_EQ(k.option("save_check_price"), QString::fromLatin1(c.optionKind) + QStringLiteral("_save_check_price"));
        EXPECT_EQ(k.saveFieldNames(), c.fields);
        EXPECT_EQ(k.dropDownKinds, c.dropDown);
        EXPECT_EQ(k.family, BillFamily::Goods);
        EXPECT_EQ(k.recordLabel, "出货记录");
    }
    // A copy of a return is a new return: no payments, no shop return behind it.
    const BillKind &ret = BillKinds::get(QStringLiteral("sale_inbound_return"));
    EXPECT_EQ(ret.copyClearKeys, (QStringList{"return_id", "return_code"}));
    EXPECT_TRUE(ret.copyDropKeys.contains("pay_datas") && ret.copyDropKeys.contains("paid_money"));
}

// The price type selects the goods price; another text the configured sales-return default, and
// "buprice" when that is empty. The outbound keeps its own default.
TEST(ReturnKindTest, ThePriceTypeFallsBackToTheSalesReturnDefault)
{
    const QString savedReturn = ClientConfig::saleInboundReturnDefaultPrice;
    const QString savedOutbound = ClientConfig::saleOutboundDefaultPrice;
    ClientConfig::saleOutboundDefaultPrice = QStringLiteral("qiprice");
    struct Case {
        const char *kind, *configured, *mode, *field;
    } cases[] = {
        {"sale_inbound_return", "whole_price", "期货", "qiprice"},
        {"sale_inbound_return", "whole_price", " 买断 ", "whole_price"},
        {"sale_inbound_return", "whole_price", "其他", "whole_price"},
        {"sale_inbound_return", "", "", "buprice"},
        {"company_sale_inbound_return", "puprice", "", "puprice"},
        {"customer_return_notice", "whole_price", "铺货", "puprice"},
        {"customer_return_notice", "unit_price", "?", "unit_price"},
        {"order", "unit_price", "?", "qiprice"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + "/" + c.mode);
        ClientConfig::saleInboundReturnDefaultPrice = QString::fromLatin1(c.configured);
        EXPECT_EQ(BillKinds::get(QString::fromLatin1(c.kind)).outboundModePriceField(QString::fromUtf8(c.mode)),
                  QString::fromLatin1(c.field));
    }
    ClientConfig::saleInboundReturnDefaultPrice = savedReturn;
    ClientConfig::saleOutboundDefaultPrice = savedOutbound;
}

namespace {

Row line(const char *goods, const char *code, std::initializer_list<std::tuple<const char *, const char *, int>> rows)
{
    Row e = Row::object();
    e["id"] = goods;
    e["code"] = code;
    e["detail"] = Row::array();
    for (const auto &[color, size, q] : rows) {
        Row r = Row::object();
        r["color_id"] = color;
        r["color_name"] = color;
        r["size_id"] = size;
        r["quantity"] = q;
        e["detail"].push_back(std::move(r));
    }
    return e;
}

Row lines(std::initializer_list<Row> l)
{
    Row a = Row::array();
    for (const Row &e : l)
        a.push_back(e);
    return a;
}

} // namespace

// A shop return may hold one goods, colour and size in two rows (and so may a bill): both sides
// are compared by their sums, never by the last row alone.
TEST(ReturnKindTest, DifferencesCompareSumsOfRowsOfOneKey)
{
    struct Case {
        const char *name;
        Row bill;
        Row source;
        // goods:colour:size=bill/source of each difference, in order
        QStringList expected;
    } cases[] = {
        {"equal in another order", lines({line("1", "A1", {{"red", "M", 2}, {"blue", "S", 1}})}),
         lines({line("1", "A1", {{"blue", "S", 1}, {"red", "M", 2}})}), {}},
        {"source splits a size in two rows, sums equal", lines({line("1", "A1", {{"red", "M", 5}})}),
         lines({line("1", "A1", {{"red", "M", 2}}), line("1", "A1", {{"red", "M", 3}})}), {}},
        {"source splits a size in two rows, sums differ", lines({line("1", "A1", {{"red", "M", 3}})}),
         lines({line("1", "A1", {{"red", "M", 2}, {"red", "M", 2}})}), {"1:red:M=3/4"}},
        {"bill splits a size in two rows", lines({line("1", "A1", {{"red", "M", 1}, {"red", "M", 1}})}),
         lines({line("1", "A1", {{"red", "M", 2}})}), {}},
        {"a row of one side only", lines({line("1", "A1", {{"red", "M", 1}})}),
         lines({line("1", "A1", {{"red", "M", 1}}), line("2", "B2", {{"red", "L", 4}})}), {"2:red:L=0/4"}},
        {"zero rows count on neither side", lines({line("1", "A1", {{"red", "M", 0}})}), lines({line("1", "A1", {{"red", "S", 0}})}),
         {}},
        // Ids are compared as texts: a number on one side meets its text (and a padded goods id) on the other.
        {"ids as numbers on one side", Row::parse(R"([{"id": 7, "code": "A7", "detail": [{"color_id": 3, "size_id": 12, "quantity": 2}]}])"),
         Row::parse(R"([{"id": " 7", "code": "A7", "detail": [{"color_id": "3", "size_id": "12", "quantity": 2}]}])"), {}},
        {"ids as numbers, quantities differ", Row::parse(R"([{"id": 7, "code": "A7", "detail": [{"color_id": 3, "size_id": 12, "quantity": 2}]}])"),
         Row::parse(R"([{"id": "7", "code": "A7", "detail": [{"color_id": "3", "size_id": "12", "quantity": 1}]}])"), {"7:3:12=2/1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const Row &d : SourceBillLink::differences(c.bill, c.source))
            got << QStringLiteral("%1:%2:%3=%4/%5")
                       .arg(rowText(d, "goods_id"), rowText(d, "color_id"), rowText(d, "size_id"))
                       .arg(rowInt(d, "quantity"))
                       .arg(rowInt(d, "d_quantity"));
        EXPECT_EQ(got, c.expected);
    }
}

// A return pays money out: its pay ways write paid_money, and its figures read it.
TEST(ReturnKindTest, PayWaysWriteAndReadTheReturnsPaidMoney)
{
    PayWays ways;
    ways.build(Row::parse(R"([{"id": "1", "name": "现金"}])"), false);
    ways.entries()[0].text = QStringLiteral("0.1");
    ways.entries()[size_t(ways.indexOf(PayWays::kChange))].text = QStringLiteral("0.2");
    Row record = Row::object();
    ways.writeInto(record, "paid_money");
    EXPECT_FALSE(record.contains("received_money"));
    EXPECT_EQ(record["paid_money"], 0.1);
    const BillMoney m = BillMoney::of(*Decimal::parse(std::string_view("0.3")), record, "paid_money");
    EXPECT_TRUE((m.received + m.change - m.goodsAmount).isZero());
    EXPECT_EQ(ways.check(*Decimal::parse(std::string_view("0.3"))), PayWays::Check::Ok);
}
