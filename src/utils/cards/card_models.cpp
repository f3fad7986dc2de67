/*
 * Turns reply rows into typed card figures, and those figures into display texts. Each fromJson
 * first accepts only an object or null, then reads its fields through shared readers that give a
 * default for an absent or null key and throw AppError for a value of the wrong kind. A null row
 * therefore yields a model made of defaults. The text methods work on the stored rows later and
 * show "- " where a ratio has no base.
 */
#include "utils/cards/card_models.h"

#include "utils/cards/num_text.h"
#include "utils/http/app_error.h"
#include "utils/text/decimal.h"

namespace CardModels {

namespace {
// The kind is Chinese text and must be decoded as UTF-8; the keys are plain ASCII, for which
// Latin-1 is enough.
AppError wrongType(const char *key, const char *kind)
{
    return AppError::text(QStringLiteral("数据格式错误: %1 应为%2").arg(QLatin1String(key), QString::fromUtf8(kind)));
}
// Null passes on purpose of the readers below: each of them answers a row that is not an object
// with its default.
void requireObject(const Row &map)
{
    if (!map.is_null() && !map.is_object())
        throw AppError::text(QStringLiteral("数据格式错误: 应为对象"));
}
} // namespace

double number(const Row &map, const char *key, double def)
{
    // The order of the tests matters: indexing a const row requires the key to exist, so
    // contains() has to come before map[key].
    if (!map.is_object() || !map.contains(key) || map[key].is_null())
        return def;
    if (!map[key].is_number())
        throw wrongType(key, "数字");
    return map[key].get<double>();
}

Row numberRow(const Row &map, const char *key, Row def)
{
    if (!map.is_object() || !map.contains(key) || map[key].is_null())
        return def;
    if (!map[key].is_number())
        throw wrongType(key, "数字");
    return map[key];
}

bool boolean(const Row &map, const char *key, bool def)
{
    if (!map.is_object() || !map.contains(key) || map[key].is_null())
        return def;
    if (!map[key].is_boolean())
        throw wrongType(key, "真假值");
    return map[key].get<bool>();
}

// With sales 200 and cost 150 the profit is 50 and the margin text "25.0". When gross profit is
// hidden, both texts become stars whatever the figures are, while the sales amount still shows.
SalesTexts salesTexts(double sales, double cost, bool showGrossProfit)
{
    SalesTexts t;
    t.sales = NumText::comma3(sales);
    const double profit = NumText::grossProfit(sales, cost);
    t.margin = showGrossProfit ? NumText::margin(sales, profit) : QStringLiteral("*");
    t.profit = showGrossProfit ? NumText::comma3(profit) : QStringLiteral("***");
    return t;
}

} // namespace CardModels

SalesDataModel SalesDataModel::fromJson(const Row &map)
{
    CardModels::requireObject(map);
    SalesDataModel m;
    m.sales_amount = CardModels::number(map, "sales_amount");
    m.cost_amount = CardModels::number(map, "cost_amount");
    m.avg_discount = CardModels::number(map, "avg_discount");
    m.same_compare = CardModels::number(map, "same_compare");
    m.ring_compare = CardModels::number(map, "ring_compare");
    m.sales_quantity = CardModels::number(map, "sales_quantity");
    m.goods_count = CardModels::number(map, "goods_count");
    m.show_gross_profit = CardModels::boolean(map, "show_gross_profit");
    return m;
}

VipTotalDataModel VipTotalDataModel::fromJson(const Row &map)
{
    CardModels::requireObject(map);
    VipTotalDataModel m;
    using CardModels::numberRow;
    // The kind of the default matters as well as its value: NumText::plain prints an integer 0 as
    // "0" but a floating 0.0 as "0.0".
    m.total_count = numberRow(map, "total_count", 0);
    m.add_count = numberRow(map, "add_count", 0);
    m.birthday_count = numberRow(map, "birthday_count", 0);
    m.sales_bill_count = numberRow(map, "sales_bill_count", 0);
    m.add_amount_bill_count = numberRow(map, "add_amount_bill_count", 0);
    m.sales_amount = numberRow(map, "sales_amount", 0.0);
    m.birthday_sales_amount = numberRow(map, "birthday_sales_amount", 0.0);
    m.add_amount = numberRow(map, "add_amount", 0.0);
    m.fund_amount = numberRow(map, "fund_amount", 0.0);
    m.sum_vip_amount = numberRow(map, "sum_vip_amount", 0.0);
    return m;
}

namespace CardModels {

std::vector<double> trendValues(const Row &rows, const char *yField)
{
    std::vector<double> out;
    if (rows.is_null())
        return out;
    if (!rows.is_array())
        throw AppError::text(QStringLiteral("数据格式错误: 应为列表"));
    for (const Row &r : rows) {
        // Stricter than number(): an explicit null fails here too instead of counting as 0, so a
        // gap in the series cannot pass as a real zero point.
        if (!r.is_object() || !r.contains(yField) || !r[yField].is_number())
            throw wrongType(yField, "数字");
        out.push_back(r[yField].get<double>());
    }
    return out;
}

std::optional<std::pair<double, double>> trendRange(const std::vector<double> &values)
{
    if (values.empty())
        return std::nullopt;
    double lo = values.front(), hi = values.front();
    for (double v : values) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The magnitude is used so that negative bounds also move outward: values 10 and 20 give 7 to
    // 26, while a lowest value of -10 gives -13.
    double minY = lo - 0.3 * std::abs(lo);
    double maxY = hi + 0.3 * std::abs(hi);
    if (minY == maxY) {
        minY -= 1;
        maxY += 1;
    }
    return std::make_pair(minY, maxY);
}

int trendLabelSize(size_t points)
{
    return points <= 5 ? 14 : 12;
}

} // namespace CardModels

namespace {

// Absent or null gives an empty string; a number is not converted to text but raises AppError.
QString textField(const Row &map, const char *key)
{
    if (!map.is_object() || !map.contains(key) || map[key].is_null())
        return {};
    if (!map[key].is_string())
        throw AppError::text(QStringLiteral("数据格式错误: %1 应为文本").arg(QLatin1String(key)));
    return QString::fromStdString(map[key].get<std::string>());
}

// Whatever is not a number counts as 0, so the zero tests in the text methods also cover it before
// they divide.
double d(const Row &v) { return v.is_number() ? v.get<double>() : 0; }

} // namespace

ShopSalesDataModel ShopSalesDataModel::fromJson(const Row &map)
{
    CardModels::requireObject(map);
    using CardModels::numberRow;
    ShopSalesDataModel m;
    m.shop_id = textField(map, "shop_id");
    m.shop_code = textField(map, "shop_code");
    m.shop_name = textField(map, "shop_name");
    m.shop_type = textField(map, "shop_type");
    m.quantity = numberRow(map, "quantity", 0);
    m.nongiveawayqty = numberRow(map, "nongiveawayqty", 0);
    m.bill_count = numberRow(map, "bill_count", 0);
    // Stays unset when the key is absent or null, which is how liandailvText() tells a received 0
    // from no value at all.
    if (map.is_object() && map.contains("liandailv") && !map["liandailv"].is_null())
        m.liandailv = numberRow(map, "liandailv", 0);
    m.bill_over1_count = numberRow(map, "bill_over1_count", 0);
    m.skc_count = numberRow(map, "skc_count", 0);
    m.total_skc_count = numberRow(map, "total_skc_count", 0);
    m.sales_amount = numberRow(map, "sales_amount", 0);
    m.cost_amount = numberRow(map, "cost_amount", 0);
    m.received_amount = numberRow(map, "received_amount", 0);
    m.backed_amount = numberRow(map, "backed_amount", 0);
    m.vip_pct = numberRow(map, "vip_pct", 0);
    m.vip_add_amount = numberRow(map, "vip_add_amount", 0);
    m.vip_add_amount_bill_count = numberRow(map, "vip_add_amount_bill_count", 0);
    m.avg_discount = numberRow(map, "avg_discount", 0);
    m.same_compare = numberRow(map, "same_compare", 0);
    m.ring_compare = numberRow(map, "ring_compare", 0);
    // Only an integer is accepted here: 3 loads, while 3.0, which numberRow would take, raises
    // AppError.
    if (map.is_object() && map.contains("ordidx") && !map["ordidx"].is_null()) {
        if (!map["ordidx"].is_number_integer())
            throw AppError::text(QStringLiteral("数据格式错误: ordidx 应为整数"));
        m.ordidx = map["ordidx"];
    }
    return m;
}

QString ShopSalesDataModel::kedanjiaText() const
{
    // The zero test guards the division: 900 in sales over 6 bills gives 150, and no bills gives
    // "- ".
    return d(bill_count) == 0 ? QStringLiteral("- ") : NumText::round2Grouped(d(sales_amount) / d(bill_count));
}

QString ShopSalesDataModel::liandailvText() const
{
    // A received ratio wins and is shown as it came, without rounding. Otherwise it is computed
    // from the counts: quantity 15 over 6 bills is 2.5.
    if (liandailv)
        return NumText::plain(*liandailv);
    return d(bill_count) == 0 ? QStringLiteral("- ") : NumText::round2Grouped(d(quantity) / d(bill_count));
}

QString ShopSalesDataModel::jiandanjiaText() const
{
    return d(quantity) == 0 ? QStringLiteral("- ") : NumText::round2Grouped(d(sales_amount) / d(quantity));
}

QString ShopSalesDataModel::dongxiaolvText() const
{
    // No SKC base (total 0) has no ratio either: "- " rather than a division by zero.
    if (d(skc_count) == 0 || d(total_skc_count) == 0)
        return QStringLiteral("- ");
    // The ratio is scaled to a percentage before rounding, so 30 of 120 gives 25. A skc_count of 0
    // has already returned "- " above, not a zero percentage.
    return NumText::round2Grouped(d(skc_count) / d(total_skc_count) * 100) + QStringLiteral("%");
}

QString ShopSalesDataModel::liandanlvText() const
{
    // Only a missing bill base gives "- ". With bills present and bill_over1_count 0 the result is
    // a zero percentage, unlike dongxiaolvText().
    return d(bill_count) == 0 ? QStringLiteral("- ")
                              : NumText::round2Grouped(d(bill_over1_count) / d(bill_count) * 100) + QStringLiteral("%");
}

QString ShopSalesDataModel::fundIncomeText() const
{
    // Adding as Decimal avoids binary residue: 0.1 + 0.2 in doubles would be 0.30000000000000004.
    // Only the finished sum is turned into a double.
    const Decimal sum = Decimal::fromRow(sales_amount) + Decimal::fromRow(vip_add_amount);
    return NumText::numValue(Row(sum.toDouble()));
}

ShopBillDataModel ShopBillDataModel::fromJson(const Row &map)
{
    CardModels::requireObject(map);
    ShopBillDataModel m;
    m.tag = textField(map, "tag");
    m.code = textField(map, "code");
    m.bill_date = textField(map, "bill_date");
    m.vip_id = textField(map, "vip_id");
    m.vip_code = textField(map, "vip_code");
    m.shop_name = textField(map, "shop_name");
    // The results of these four reads are dropped; the calls remain for their type checks, so a
    // bill whose "id" is a number still fails the load.
    textField(map, "id");
    textField(map, "shop_id");
    textField(map, "shop_code");
    CardModels::numberRow(map, "unit_amount", 0);
    m.sales_amount = CardModels::numberRow(map, "sales_amount", 0.0);
    m.quantity = CardModels::numberRow(map, "quantity", 0);
    // Without goods the member keeps its empty array, so readers can iterate it without a null
    // test. Only the list itself is checked here, not its elements.
    if (map.is_object() && map.contains("goods") && !map["goods"].is_null()) {
        if (!map["goods"].is_array())
            throw AppError::text(QStringLiteral("数据格式错误: goods 应为列表"));
        m.goods = map["goods"];
    }
    return m;
}
