// Number texts, the sales card figures and the trend range: tables of inputs and exact texts.
#include "utils/cards/card_models.h"
#include "utils/cards/num_text.h"
#include "utils/http/app_error.h"

#include <gtest/gtest.h>
#include "common/json_text.h"

using testsupport::jsonRow;


// Each want is compared as an exact text, because the kind of JSON number must survive: 12 stays
// "12" while 12.0 keeps its ".0". A large real such as 1e21 is written out in full, without an
// exponent.
TEST(NumText, PlainKeepsIntegerVersusReal)
{
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"12", "12"}, {"12.0", "12.0"}, {"0.0", "0.0"}, {"12.5", "12.5"}, {"-3.5", "-3.5"}, {"1234.56", "1234.56"},
        {"0.1", "0.1"}, {"1e21", "1000000000000000000000.0"}, {"\"abc\"", "abc"}, {"null", ""}, {"-7", "-7"},
    };
    for (const auto &[in, want] : cases)
        EXPECT_EQ(NumText::plain(jsonRow(in)), QString::fromUtf8(want)) << in;
}

TEST(NumText, NumValueComma3AndRounding)
{
    // Unlike plain, numValue drops an empty fraction (12.0 gives "12") and turns null into "0"
    // instead of an empty text.
    EXPECT_EQ(NumText::numValue(jsonRow("12.0")), "12");
    EXPECT_EQ(NumText::numValue(jsonRow("12.5")), "12.5");
    EXPECT_EQ(NumText::numValue(jsonRow("null")), "0");
    EXPECT_EQ(NumText::comma3(1234), "1,234");
    EXPECT_EQ(NumText::comma3(1234.5), "1,234.5");
    // Halves go away from zero, so 0.125 gives "0.13" and -0.125 gives "-0.13". 2.005 gives "2"
    // because the nearest double lies just below it and rounds to 2.00, whose zeros are then
    // dropped.
    const std::vector<std::pair<double, const char *>> round2 = {
        {1234.565, "1,234.57"}, {2.0, "2"}, {2.005, "2"}, {0.125, "0.13"}, {-0.125, "-0.13"}, {1.5, "1.5"}, {1234567.891, "1,234,567.89"},
    };
    for (const auto &[in, want] : round2)
        EXPECT_EQ(NumText::round2Grouped(in), QString::fromUtf8(want)) << in;
}

TEST(NumText, Double3MarginAndPercent)
{
    // Here the two decimals stay even when they are zeros, where round2Grouped drops them.
    // Grouping has to follow rounding: 999.995 carries over to 1000.00 and only then gains its
    // comma.
    const std::vector<std::pair<double, const char *>> money = {
        {1234567.891, "1,234,567.89"}, {-123, "-123.00"}, {-1234.5, "-1,234.50"}, {0, "0.00"}, {999.995, "1,000.00"}, {0.5, "0.50"},
    };
    for (const auto &[in, want] : money)
        EXPECT_EQ(NumText::double3(in), QString::fromUtf8(want)) << in;
    // margin: "0" for no sales; two decimals read back, plain text
    struct M { double sales, cost; const char *margin; double profit; };
    // The margin is profit / sales * 100 at two decimals: (3 - 2) / 3 gives "33.33", and a whole
    // percentage keeps its ".0", as in "25.0". With sales of 0 there is nothing to divide by, so
    // the margin is the bare "0" while the profit still shows the loss of -40.
    const std::vector<M> margins = {
        {1000, 750, "25.0", 250}, {3, 2, "33.33", 1}, {100, 112.5, "-12.5", -12.5}, {0, 40, "0", -40}, {0.3, 0.1, "66.67", 0.2}, {2, 1, "50.0", 1},
    };
    for (const auto &m : margins) {
        const double profit = NumText::grossProfit(m.sales, m.cost);
        // Exact equality is intended. A bare 0.3 - 0.1 on doubles gives 0.19999999999999998, so
        // grossProfit must clear the binary remainder to return 0.2.
        EXPECT_EQ(profit, m.profit) << m.sales << " " << m.cost;
        EXPECT_EQ(NumText::margin(m.sales, profit), QString::fromUtf8(m.margin)) << m.sales << " " << m.cost;
    }
    // A zero second argument and a zero first one both give the dash with its trailing space; 1 of
    // 3 gives a percentage at two decimals.
    EXPECT_EQ(NumText::percentOrDash(3, 0, 0), "- ");
    EXPECT_EQ(NumText::percentOrDash(0, 10, 0), "- ");
    EXPECT_EQ(NumText::percentOrDash(1, 3, 1), "33.33%");
}

TEST(CardModels, SalesTextsMaskAndSigns)
{
    auto t = CardModels::salesTexts(1000, 750, true);
    EXPECT_EQ(t.sales, "1,000");
    EXPECT_EQ(t.margin, "25.0");
    EXPECT_EQ(t.profit, "250");
    t = CardModels::salesTexts(0, 12.5, true);
    EXPECT_EQ(t.margin, "0");
    EXPECT_EQ(t.profit, "-12.5");
    // The same figures as in the first call, with the flag off: margin and profit turn into fixed
    // masks of different lengths, while the sales text stays readable.
    t = CardModels::salesTexts(1000, 750, false);
    EXPECT_EQ(t.margin, "*");
    EXPECT_EQ(t.profit, "***");
    EXPECT_EQ(t.sales, "1,000");
}

TEST(CardModels, ModelsReadWithTypeChecks)
{
    // A null field reads as 0, but a value of the wrong type is refused, not converted: the text
    // "5" is no amount, 1 is no boolean, and a list is no row.
    const SalesDataModel m = SalesDataModel::fromJson(jsonRow(R"({"sales_amount": 5, "show_gross_profit": true, "same_compare": null})"));
    EXPECT_EQ(m.sales_amount, 5);
    EXPECT_TRUE(m.show_gross_profit);
    EXPECT_EQ(m.same_compare, 0);
    EXPECT_THROW(SalesDataModel::fromJson(jsonRow(R"({"sales_amount": "5"})")), AppError);
    EXPECT_THROW(SalesDataModel::fromJson(jsonRow(R"({"show_gross_profit": 1})")), AppError);
    EXPECT_THROW(SalesDataModel::fromJson(jsonRow(R"([1])")), AppError);
    // The counts keep the kind of number they were sent as, so plain can still tell 12.0 from 12.
    // The sum left out of the row defaults to a real zero, hence "0.0".
    const VipTotalDataModel v = VipTotalDataModel::fromJson(jsonRow(R"({"add_count": 12.0, "total_count": 12})"));
    EXPECT_EQ(NumText::plain(v.add_count), "12.0");
    EXPECT_EQ(NumText::plain(v.total_count), "12");
    EXPECT_EQ(NumText::plain(v.sum_vip_amount), "0.0");
    EXPECT_THROW(VipTotalDataModel::fromJson(jsonRow(R"({"add_count": "1"})")), AppError);
}

TEST(CardModels, TrendRangeAndLabels)
{
    struct C { std::vector<double> values; double lo, hi; };
    // The range reaches 30% of the magnitude beyond each extreme: 90 - 27 = 63 and 200 + 60 = 260.
    // The magnitude matters below zero: -50 - 15 = -65 and -10 + 3 = -7, where multiplying -10 by
    // 1.3 would put the upper bound under the data.
    const std::vector<C> cases = {
        {{100, 120, 90, 200, 150, 130, 110}, 63, 260},
        {{100, 200}, 70, 260},
        {{-50, -10}, -65, -7},
        {{50}, 35, 65},
        {{0, 0, 0}, -1, 1}, // an empty range would draw no line
    };
    for (const auto &c : cases) {
        const auto r = CardModels::trendRange(c.values);
        ASSERT_TRUE(r);
        EXPECT_DOUBLE_EQ(r->first, c.lo);
        EXPECT_DOUBLE_EQ(r->second, c.hi);
    }
    // No values means no range at all, so a caller must test the result before reading its bounds.
    EXPECT_FALSE(CardModels::trendRange({}));
    EXPECT_EQ(CardModels::trendLabelSize(5), 14);
    EXPECT_EQ(CardModels::trendLabelSize(3), 14);
    EXPECT_EQ(CardModels::trendLabelSize(6), 12);
    EXPECT_EQ(CardModels::trendValues(jsonRow(R"([{"v": 1}, {"v": 2.5}])"), "v"), (std::vector<double>{1, 2.5}));
    // Only null stands for an empty series here. A text value, an element without the key, or an
    // object in place of the list throws.
    EXPECT_TRUE(CardModels::trendValues(jsonRow("null"), "v").empty());
    EXPECT_THROW(CardModels::trendValues(jsonRow(R"([{"v": "1"}])"), "v"), AppError);
    EXPECT_THROW(CardModels::trendValues(jsonRow(R"([{"w": 1}])"), "v"), AppError);
    EXPECT_THROW(CardModels::trendValues(jsonRow(R"({"v": 1})"), "v"), AppError);
}
