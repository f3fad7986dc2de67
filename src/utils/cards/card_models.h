#pragma once
// The figures of the dashboard cards, read from the reply with the type checks the cards make:
// an absent or null key takes the default, a value of another kind fails the load.
#include "utils/row.h"

#include <optional>
#include <utility>
#include <vector>

struct SalesDataModel {
    double sales_amount = 0, cost_amount = 0, avg_discount = 0, same_compare = 0, ring_compare = 0;
    double sales_quantity = 0, goods_count = 0; // goods class card only
    bool show_gross_profit = false;
    static SalesDataModel fromJson(const Row &map);
};

struct VipTotalDataModel {
    // Counts and amounts keep the wire's kind (12 vs 12.0); defaults: counts 0, amounts 0.0.
    Row total_count = 0, add_count = 0, birthday_count = 0, sales_bill_count = 0, add_amount_bill_count = 0;
    Row sales_amount = 0.0, birthday_sales_amount = 0.0, add_amount = 0.0, fund_amount = 0.0, sum_vip_amount = 0.0;
    static VipTotalDataModel fromJson(const Row &map);
};

namespace CardModels {
// A number under key (def when absent or null); anything else raises AppError.
double number(const Row &map, const char *key, double def = 0);
// The key's value when a number (def when absent or null); anything else raises AppError.
Row numberRow(const Row &map, const char *key, Row def);
bool boolean(const Row &map, const char *key, bool def = false);
// The figure texts shared by the sales cards: sales amount, margin ("*" when hidden), gross
// profit ("***" when hidden).
struct SalesTexts {
    QString sales, margin, profit;
};
SalesTexts salesTexts(double sales, double cost, bool showGrossProfit);
} // namespace CardModels

namespace CardModels {
// The trend card's values: each row's yField as a number; a row that is not an object or whose
// value is missing or not a number raises AppError.
std::vector<double> trendValues(const Row &rows, const char *yField);
// The value range: each bound widened by 30 % of its own magnitude; none without values. All
// values 0 would give an empty range in which no line draws: it becomes -1 to 1.
std::optional<std::pair<double, double>> trendRange(const std::vector<double> &values);
// The bottom-axis label size: 14 up to 5 points, else 12.
int trendLabelSize(size_t points);
} // namespace CardModels

// One shop's retail figures (the shop sales card).
struct ShopSalesDataModel {
    QString shop_id, shop_code, shop_name, shop_type;
    Row quantity = 0, nongiveawayqty = 0, bill_count = 0, bill_over1_count = 0, skc_count = 0, total_skc_count = 0;
    std::optional<Row> liandailv;
    Row sales_amount = 0, cost_amount = 0, received_amount = 0, backed_amount = 0, vip_pct = 0, vip_add_amount = 0,
        vip_add_amount_bill_count = 0, avg_discount = 0, same_compare = 0, ring_compare = 0;
    Row ordidx = 0;
    static ShopSalesDataModel fromJson(const Row &map);

    QString kedanjiaText() const;   // 客单价
    QString liandailvText() const;  // 连带率
    QString jiandanjiaText() const; // 件单价
    QString dongxiaolvText() const; // 动销率
    QString liandanlvText() const;  // 联单率
    // 资金收入: sales_amount + vip_add_amount in exact decimals, whole-or-plain.
    QString fundIncomeText() const;
};

// One retail bill of a shop (the shop bill card).
struct ShopBillDataModel {
    QString tag, code, bill_date, vip_id, vip_code, shop_name;
    Row sales_amount = 0.0, quantity = 0;
    Row goods = Row::array();
    static ShopBillDataModel fromJson(const Row &map);
};
