// Number texts of the chart: the compact axis format, tooltip reals and title keys.
#include "utils/chart/chart_format.h"
#include "utils/chart/chart_scale.h"

#include <gtest/gtest.h>

using namespace chart;

// Pins the number texts of the chart and the steps of its axes, mostly through tables of input and
// expected result. The format functions differ in purpose: compact texts round and add a unit,
// shortest reals keep every digit needed, and value keys are plain numbers. For the scale, one
// function picks a round interval for a range and a pixel length, and the other lists the values
// such an interval gives between two ends.
TEST(ChartFormat, CompactNumbers)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},          {1, "1"},          {2, "2"},           {2.5, "2.5"},       {0.26, "0.3"},
        {0.25, "0.3"},     {0.35, "0.3"},     {-0.04, "0"},       {-0.26, "-0.3"},    {999, "999"},
        {999.96, "1000"},  {1000, "1K"},      {1500, "1.5K"},     {1550, "1.6K"},     {12345, "12.3K"},
        {-2000, "-2K"},    {2500000, "2.5M"}, {1000000, "1M"},    {999999, "1000K"},  {3.2e9, "3.2B"},
        {-1.25e6, "-1.3M"}, {123456789012.0, "123.5B"},
    };
    // The unit is chosen before rounding, so 999.96 gives "1000" and 999999 gives "1000K". Exact
    // ties round away from zero, as 0.25 does; 0.35 is stored slightly below the tie and gives
    // 0.3.
    for (const auto &c : cases)
        EXPECT_EQ(compactNumber(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(ChartFormat, ShortestRealsKeepTheirPoint)
{
    EXPECT_EQ(shortestReal(12), "12.0");
    EXPECT_EQ(shortestReal(0.1), "0.1");
    EXPECT_EQ(shortestReal(-3.25), "-3.25");
    EXPECT_EQ(shortestReal(1e20), "100000000000000000000.0");
    EXPECT_EQ(shortestReal(1.0 / 3), "0.3333333333333333");

    EXPECT_EQ(numberText(Row(7)), "7");
    EXPECT_EQ(numberText(Row(7.0)), "7.0");
    EXPECT_EQ(numberText(Row(0.5)), "0.5");
    EXPECT_EQ(numberText(Row("甲")), "甲");
    EXPECT_EQ(numberText(Row()), "");
    EXPECT_EQ(numberText(Row(true)), "");

    EXPECT_EQ(oneDecimal(5), "5.0");
    EXPECT_EQ(oneDecimal(2.25), "2.3");
}

TEST(ChartFormat, ValueKeysAreTheValueItself)
{
    EXPECT_EQ(valueKey(3), "3");
    EXPECT_EQ(valueKey(1000), "1000");
    EXPECT_EQ(valueKey(12000), "12000");
    EXPECT_EQ(valueKey(1.5), "1.5");
    // Negative zero must give the same key as zero.
    EXPECT_EQ(valueKey(-0.0), "0");
}

TEST(ChartScale, NiceIntervals)
{
    const struct {
        double range, pixels, minPixels, interval;
    } cases[] = {
        {100, 400, 40, 10},   // ten steps fit
        {100, 200, 40, 20},   // five steps: 20
        {9, 400, 40, 1},
        {10000, 800, 50, 1000}, // 16 titles wanted: 625 → 1000
        {0.9, 200, 40, 0.2},
        {7, 30, 40, 10},      // one step only
        {0, 300, 40, 1},      // empty range
    };
    // For 0.9 over 200 pixels, 200 / 40 = 5 steps of 0.18 are rounded up to 0.2.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(niceInterval(c.range, c.pixels, c.minPixels), c.interval) << c.range << " over " << c.pixels;
}

TEST(ChartScale, AxisValues)
{
    using V = std::vector<double>;
    EXPECT_EQ(axisValues(0, 100, 20, 0, true, true), (V{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(axisValues(0, 100, 20, 0, false, false), (V{20, 40, 60, 80}));
    EXPECT_EQ(axisValues(3.7, 97.3, 20, 0, true, true), (V{3.7, 20, 40, 60, 80, 97.3}));
    EXPECT_EQ(axisValues(3.7, 97.3, 20, 0, false, false), (V{20, 40, 60, 80}));
    EXPECT_EQ(axisValues(1, 10, 2, 0, true, true), (V{1, 2, 4, 6, 8, 10}));
    // The fourth argument is the value the steps are counted from: 1 gives odd numbers, and the
    // end 10 is added.
    EXPECT_EQ(axisValues(1, 10, 2, 1, true, true), (V{1, 3, 5, 7, 9, 10}));
    // No drift after many steps of a fraction.
    const V tenths = axisValues(0, 1, 0.1, 0, true, true);
    // Adding 0.1 ten times gives just under 1, which would leave a twelfth value beside the end.
    ASSERT_EQ(tenths.size(), 11u);
    EXPECT_DOUBLE_EQ(tenths[3], 0.30000000000000004);
    EXPECT_TRUE(axisValues(5, 1, 1, 0, true, true).empty());
    EXPECT_TRUE(axisValues(0, 1e9, 1e-3, 0, true, true).empty()); // far too many: a config slip
}
