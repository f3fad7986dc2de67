// The card registry's settings over every card id, mode ending and period.
#include "utils/cards/card_registry.h"

#include <gtest/gtest.h>

namespace {
QString T(const Row &r, const char *k) { return rowText(r, k); }

// One mode variant of a card id: ending is appended to the id, mode is the shop_mode expected in
// the query, suffix closes the title, and word stands before 店铺 in the help text.
struct ModeCase {
    const char *ending;
    int mode;
    const char *suffix;
    const char *word;
};
// An id without an ending still expects a shop_mode, namely -1, but adds nothing to its texts.
const ModeCase kModes[] = {{"", -1, "", ""}, {"-self_mode", 1, " - 自营", "自营"}, {"-join_mode", 2, " - 加盟", "加盟"}};
// Runs parallel to kDates: the same index gives a period's word and its date_type, so both must
// keep the order of the registry's settings. Index 4 is 7天内 with "7days"; index 5 is 全部 with an
// empty date_type.
const char *kWords[] = {"今天", "本周", "本月", "本年", "7天内", "全部"};
const char *kDates[] = {"today", "week", "month", "year", "7days", ""};
} // namespace

TEST(CardRegistry, RetailSalesSixPeriodsPerMode)
{
    for (const auto &m : kModes) {
        const QString id = QStringLiteral("app_card_sales_data_card") + QString::fromUtf8(m.ending);
        const CardDescription described = describeCard(id);
        ASSERT_EQ(described.family, CardFamily::SalesData) << id.toStdString();
        // An ASSERT, because the loop below indexes six settings and must not run past a shorter
        // list.
        ASSERT_EQ(described.settings.size(), 6u);
        EXPECT_EQ(described.height, 230);
        for (size_t i = 0; i < 6; ++i) {
            const Row &s = described.settings[i];
            EXPECT_EQ(T(s, "title"), QString::fromUtf8(kWords[i]) + "零售业绩" + QString::fromUtf8(m.suffix));
            // For -self_mode and i = 1 this reads 显示自营店铺的本周零售业绩，横向滑动可以看其他业绩; without an ending the
            // mode word simply drops out.
            EXPECT_EQ(T(s, "helpText"), "显示" + QString::fromUtf8(m.word) + "店铺的" + QString::fromUtf8(kWords[i])
                                            + "零售业绩，横向滑动可以看其他业绩");
            EXPECT_EQ(T(s, "queryApi"), "rpt_sales_analyse.get");
            const Row &p = s["queryParams"];
            EXPECT_EQ(T(p, "date_type"), QString::fromUtf8(kDates[i]));
            // Today's query carries no sum_type key at all; the five longer periods ask for "sum".
            EXPECT_EQ(p.contains("sum_type"), i > 0);
            if (i > 0) {
                EXPECT_EQ(T(p, "sum_type"), "sum");
            }
            EXPECT_EQ(p["shop_mode"], m.mode);
            EXPECT_EQ(T(p, "app_id"), id);
            EXPECT_EQ(T(s["onTap"], "route"), "/client_rpt_shop_sales_analyse_page");
            // The report gets the period and mode but neither app_id nor sum_type. With -join_mode
            // and i = 2 the arguments are {"date_type": "month", "shop_mode": 2}.
            EXPECT_EQ(s["onTap"]["arguments"], Row::parse(std::string(R"({"date_type": ")") + kDates[i] + R"(", "shop_mode": )"
                                                          + std::to_string(m.mode) + "}"));
            // The false default lets a setting leave the flag out. nonTarget belongs to the 7-day
            // period alone and isAll to the all-time one.
            EXPECT_EQ(s.value("nonTarget", false), i == 4);
            EXPECT_EQ(s.value("isAll", false), i == 5);
        }
    }
    // A height from the caller replaces this family's default of 230.
    EXPECT_EQ(describeCard("app_card_sales_data_card", 300).height, 300);
}

TEST(CardRegistry, MemberTotals)
{
    const CardDescription described = describeCard("app_card_vip_total_data");
    ASSERT_EQ(described.family, CardFamily::VipTotal);
    ASSERT_EQ(described.settings.size(), 6u);
    EXPECT_EQ(described.height, 250);
    for (size_t i = 0; i < 6; ++i) {
        const Row &s = described.settings[i];
        EXPECT_EQ(T(s, "title"), QString::fromUtf8(kWords[i]) + "会员数据");
        EXPECT_EQ(s["queryParams"], Row::parse(std::string(R"({"date_type": ")") + kDates[i] + "\"}"));
        // The tap hands on the very object used for the query, so the report opens on the period
        // the card shows.
        EXPECT_EQ(s["onTap"]["arguments"], s["queryParams"]);
        EXPECT_EQ(T(s["onTap"], "route"), "/client_rpt_shop_vip_sum_page");
    }
    // The help text is not uniform: today and 7天内 name their period, while the month's text leaves
    // it out. Building it from kWords for every index would break the last check.
    EXPECT_EQ(T(described.settings[0], "helpText"), "显示今天会员数据，横向滑动可以看其他数据");
    EXPECT_EQ(T(described.settings[4], "helpText"), "显示7天内会员数据，横向滑动可以看其他数据");
    EXPECT_EQ(T(described.settings[2], "helpText"), "显示会员数据，横向滑动可以看其他数据");
}

TEST(CardRegistry, TrendsAndWholesaleTotals)
{
    // y is the field drawn on the vertical axis. mode 0 marks a card whose query must have no
    // shop_mode, whereas -1 is a real value that is sent.
    struct C { const char *id; const char *api; const char *title; const char *help; const char *y; int mode; const char *route; };
    const C cases[] = {
        {"app_card_sales_trend", "rpt_sales_trend.get", "近七天零售额", "显示店铺的近七天零售额", "amount", -1, "/client_rpt_shop_sales_analyse_page"},
        {"app_card_sales_trend-self_mode", "rpt_sales_trend.get", "近七天零售额 - 自营", "显示自营店铺的近七天零售额", "amount", 1, "/client_rpt_shop_sales_analyse_page"},
        {"app_card_sales_discount_trend-join_mode", "rpt_sales_discount_trend.get", "近七天零售折扣 - 加盟", "显示加盟店铺的近七天零售折扣", "discount", 2, "/client_rpt_shop_sales_analyse_page"},
        {"app_card_sale_outbound_trend", "rpt_sale_outbound_trend.get", "近七天批发销售额", "显示近七天批发销售额", "amount", 0, "/client_rpt_wholesales_analyse_page"},
    };
    for (const auto &c : cases) {
        const CardDescription described = describeCard(c.id);
        ASSERT_EQ(described.family, CardFamily::Trend) << c.id;
        ASSERT_EQ(described.settings.size(), 1u);
        EXPECT_EQ(described.height, 210);
        const Row &s = described.settings[0];
        EXPECT_EQ(T(s, "queryApi"), c.api);
        EXPECT_EQ(T(s, "title"), QString::fromUtf8(c.title));
        EXPECT_EQ(T(s, "helpText"), QString::fromUtf8(c.help));
        EXPECT_EQ(T(s, "xField"), "name");
        EXPECT_EQ(T(s, "yField"), c.y);
        Row params = Row::object();
        params["date_type"] = "7days";
        // Only the wholesale trend has mode 0, so its params stay {"date_type": "7days"}; adding a
        // shop_mode of 0 would make the comparison fail.
        if (c.mode != 0)
            params["shop_mode"] = c.mode;
        EXPECT_EQ(s["queryParams"], params) << c.id;
        EXPECT_EQ(s["onTap"]["arguments"], params);
        EXPECT_EQ(T(s["onTap"], "route"), c.route);
    }
    CardDescription totals = describeCard("app_card_sale_outbound_total_data");
    ASSERT_EQ(totals.family, CardFamily::WholesaleTotals);
    // This family has no default height: unless the caller gives one, both the description and the
    // settings go without it.
    EXPECT_FALSE(totals.height);
    EXPECT_FALSE(totals.settings[0].contains("height"));
    EXPECT_EQ(T(totals.settings[0], "queryApi"), "sales_total_data.card");
    EXPECT_EQ(T(totals.settings[0], "helpText"), "显示批发销售数据");
    EXPECT_EQ(totals.settings[0]["onTap"]["arguments"], Row::parse(R"({"date_type": "today"})"));
    // A given height is passed on inside the settings, as a floating-point number.
    totals = describeCard("app_card_sale_outbound_total_data", 260);
    EXPECT_EQ(totals.settings[0]["height"], 260.0);
}

TEST(CardRegistry, GoodsClassSalesAndStock)
{
    for (const char *kind : {"brand", "category"}) {
        for (const auto &m : kModes) {
            // The class comes before the mode in the id, as in
            // app_card_goods_class_sales_data-brand-self_mode.
            const QString id = QStringLiteral("app_card_goods_class_sales_data-") + kind + QString::fromUtf8(m.ending);
            const CardDescription described = describeCard(id);
            ASSERT_EQ(described.family, CardFamily::GoodsClassSales) << id.toStdString();
            ASSERT_EQ(described.settings.size(), 6u);
            const QString word = QString::fromLatin1(kind) == "brand" ? "品牌" : "类别";
            for (size_t i = 0; i < 6; ++i) {
                const Row &s = described.settings[i];
                EXPECT_EQ(T(s, "className"), kind);
                EXPECT_EQ(T(s, "title"), QString::fromUtf8(kWords[i]) + word + "零售业绩" + QString::fromUtf8(m.suffix));
                EXPECT_EQ(T(s, "helpText"), "显示" + QString::fromUtf8(m.word) + "店铺的" + QString::fromUtf8(kWords[i]) + word
                                                + "零售业绩，横向滑动可以看其他业绩");
                const Row &p = s["queryParams"];
                EXPECT_EQ(p.contains("sum_type"), i > 0);
                EXPECT_EQ(p["shop_mode"], m.mode);
                EXPECT_EQ(T(p, "app_id"), id);
                EXPECT_EQ(T(p, "class_name"), kind);
                // class_name as a key of the setting itself appears on the all-time period alone.
                // The query has it for every period, and className is on every setting.
                EXPECT_EQ(s.contains("class_name"), i == 5);
                EXPECT_EQ(T(s["onTap"], "route"), "/client_rpt_goods_sales_rank_page");
            }
        }
    }
    struct S { const char *id; const char *kind; const char *title; };
    for (const S &c : {S{"app_card_goods_stock", "", "货品库存"}, S{"app_card_goods_stock-category", "category", "类别货品库存"},
                       S{"app_card_goods_stock-brand", "brand", "品牌货品库存"}}) {
        // No height, the default and a larger one all give 250: this family ignores the caller's
        // height, unlike the sales card, which takes 300.
        for (std::optional<double> h : {std::optional<double>(), std::optional<double>(250), std::optional<double>(300)}) {
            const CardDescription described = describeCard(c.id, h);
            ASSERT_EQ(described.family, CardFamily::GoodsStock);
            EXPECT_EQ(described.height, 250);
            const Row &s = described.settings[0];
            EXPECT_EQ(T(s, "title"), QString::fromUtf8(c.title));
            EXPECT_EQ(T(s, "className"), c.kind);
            // The stock card has neither a help text nor a tap target in its settings, so code
            // reading them must cope with missing keys.
            EXPECT_FALSE(s.contains("helpText"));
            EXPECT_FALSE(s.contains("onTap"));
            // The plain id still sends class_name, as an empty string.
            EXPECT_EQ(s["queryParams"], Row::parse(std::string(R"({"app_id": ")") + c.id + R"(", "class_name": ")" + c.kind + "\"}"));
        }
    }
}

TEST(CardRegistry, UnknownIdsGiveNothing)
{
    // Covers an empty and an unknown id, mode endings on families that take none, an ending that
    // does not exist, and upper case: ids must match exactly, and a known beginning is not enough.
    for (const char *id : {"", "app_card_nope", "app_card_vip_total_data-self_mode", "app_card_goods_stock-join_mode",
                           "app_card_sale_outbound_trend-self_mode", "app_card_sales_data_card-other_mode", "APP_CARD_SALES_TREND"}) {
        const CardDescription described = describeCard(id);
        EXPECT_EQ(described.family, CardFamily::None) << id;
        // Callers can tell an unknown id by its family or by the empty settings; no exception is
        // involved.
        EXPECT_TRUE(described.settings.empty());
    }
}
