// Filling: rows and configuration → the chart data the readers draw.
#include "utils/chart/chart_fill.h"
#include "utils/chart/chart_values.h"

#include <gtest/gtest.h>
#include "common/json_text.h"

using testsupport::jsonRow;
using testsupport::jsonRows;

using namespace chart;

namespace {



// Hands small JSON rows and configurations to the fill functions and compares the chart data that
// comes back, for line, bar and pie charts. Filling lays the configured data over defaults, turns
// each row into a spot, bar group or section, and hangs the row labels under the bottom titles.
// Pie filling also writes percentages back into the rows it is given, so those tests look at the
// rows after the call as well as at the result. The last test goes through the dispatch by chart
// type and the errors for malformed configurations.
const Row &bottomValueMap(const Row &data)
{
    // Lookup in a const Row adds no missing keys, so the whole path must exist. The result refers
    // into the argument and lives only as long as it does.
    return data["titlesData"]["bottomTitles"]["sideTitles"]["getTitlesWidget"]["valueMap"];
}

} // namespace

TEST(ChartFill, DefaultsOfLineAndBarCharts)
{
    const Row d = defaultLineBarData();
    EXPECT_EQ(d["gridData"], jsonRow(R"({"show": true})"));
    EXPECT_EQ(d["borderData"], jsonRow(R"({"show": true, "border": {"left": {"color": "#607D8B"}, "bottom": {"color": "#607D8B"}}})"));
    const Row &t = d["titlesData"];
    EXPECT_EQ(t["show"], true);
    EXPECT_EQ(t["topTitles"], jsonRow(R"({"sideTitles": {"showTitles": false}})"));
    EXPECT_EQ(t["rightTitles"], jsonRow(R"({"sideTitles": {"showTitles": false}})"));
    // The left titles reserve a fixed width of 32, while the bottom ones carry no reserved size.
    EXPECT_EQ(t["leftTitles"]["sideTitles"], jsonRow(R"({"showTitles": true, "reservedSize": 32.0, "getTitlesWidget":
        {"widget": "AutoSizeText", "valueField": "text", "textAlign": "right", "padding": {"right": 5.0},
         "maxLines": 1, "minFontSize": 8.0, "maxFontSize": 14.0}})"));
    EXPECT_EQ(t["bottomTitles"]["sideTitles"], jsonRow(R"({"showTitles": true, "getTitlesWidget":
        {"widget": "AutoSizeText", "valueField": "text", "textAlign": "right", "padding": {"top": 5.0},
         "maxLines": 1, "minFontSize": 8.0, "maxFontSize": 14.0}})"));
    EXPECT_EQ(defaultPieData(), jsonRow(R"({"centerSpaceRadius": 0, "sectionsSpace": 1, "pieTouchData": {"enabled": true},
        "borderData": {"show": true}})"));
}

TEST(ChartFill, LineSeriesFromRows)
{
    // The rows hold the awkward cases: an empty label, a number written as text and a null value.
    Rows rows = jsonRows(R"([{"d": "一月", "a": 5, "b": 7.5}, {"d": "", "a": 3, "b": 1}, {"d": "三月", "a": "8.5", "b": null}])");
    const Row config = jsonRow(R"({"type": "line", "axisFieldMap": {"x": "d", "yFields": ["a", "b"]},
        "data": {"lineBarsData": [{"color": "#ff0000"}, {"color": "#00ff00", "isCurved": true}], "minY": 0}})");
    const Row d = fillLineChart(rows, config);
    ASSERT_EQ(d["lineBarsData"].size(), 2u);
    // x is the row's position counted from 1, not its label, so the unlabelled second row still
    // gets a spot at x 2. The text "8.5" becomes a number, and a null stays a null y, which keeps
    // the later spots in place.
    EXPECT_EQ(d["lineBarsData"][0], jsonRow(R"({"color": "#ff0000", "spots": [{"x": 1, "y": 5}, {"x": 2, "y": 3}, {"x": 3, "y": 8.5}]})"));
    EXPECT_EQ(d["lineBarsData"][1]["spots"], jsonRow(R"([{"x": 1, "y": 7.5}, {"x": 2, "y": 1}, {"x": 3, "y": null}])"));
    EXPECT_EQ(d["lineBarsData"][1]["isCurved"], true);
    EXPECT_EQ(d["minY"], 0);
    // Labels by position, the empty one left out.
    EXPECT_EQ(bottomValueMap(d), jsonRow(R"({"1": "一月", "3": "三月"})"));
    // The defaults stay under the configured data.
    EXPECT_EQ(d["gridData"], jsonRow(R"({"show": true})"));
}

TEST(ChartFill, LineSeriesCountFollowsFieldsAndConfiguredSeries)
{
    Rows rows = jsonRows(R"([{"a": 1, "b": 2}, {"a": 3, "b": 4}])");
    // Two value fields and one configured series: only the first field is drawn.
    Row d = fillLineChart(rows, jsonRow(R"({"axisFieldMap": {"yFields": ["a", "b"]}, "data": {"lineBarsData": [{"barWidth": 4}]}})"));
    ASSERT_EQ(d["lineBarsData"].size(), 1u);
    EXPECT_EQ(d["lineBarsData"][0]["barWidth"], 4);
    EXPECT_EQ(d["lineBarsData"][0]["spots"][1]["y"], 3);
    // No configured series: one series of every field, in their order, each in a colour of its own.
    d = fillLineChart(rows, jsonRow(R"({"axisFieldMap": {"yFields": ["b", "a"]}})"));
    ASSERT_EQ(d["lineBarsData"].size(), 2u);
    EXPECT_EQ(d["lineBarsData"][0]["spots"], jsonRow(R"([{"x": 1, "y": 2}, {"x": 2, "y": 4}])"));
    EXPECT_EQ(d["lineBarsData"][1]["spots"], jsonRow(R"([{"x": 1, "y": 1}, {"x": 2, "y": 3}])"));
    // The null default keeps a missing colour from throwing, and two missing colours would be
    // equal and fail here.
    EXPECT_NE(d["lineBarsData"][0].value("color", Row()), d["lineBarsData"][1].value("color", Row()));
    // The single "y" field when "yFields" is empty; no label field: an empty label map.
    d = fillLineChart(rows, jsonRow(R"({"axisFieldMap": {"y": "b", "yFields": []}})"));
    EXPECT_EQ(d["lineBarsData"][0]["spots"][0]["y"], 2);
    EXPECT_EQ(bottomValueMap(d), Row::object());
}

TEST(ChartFill, WithoutRowsTheConfiguredDataIsDrawnUnchanged)
{
    Rows none;
    const Row config = jsonRow(R"({"type": "line", "data": {"lineBarsData": [{"spots": [{"x": 0, "y": 1}]}]}})");
    // The configuration names no value field, so its own spots survive. The titles then stay plain
    // defaults, whereas rows without a label field hang an empty label map.
    Row d = fillLineChart(none, config);
    EXPECT_EQ(d["lineBarsData"], config["data"]["lineBarsData"]);
    EXPECT_EQ(d["titlesData"], defaultTitlesData());

    const Row bars = jsonRow(R"({"type": "bar", "data": {"barGroups": [{"x": 0, "barRods": [{"toY": 3}]}]}})");
    d = fillBarChart(none, bars);
    EXPECT_EQ(d["barGroups"], bars["data"]["barGroups"]);

    const Row pie = jsonRow(R"({"type": "pie", "data": {"sections": [{"value": 1}]}})");
    d = fillPieChart(none, pie);
    EXPECT_EQ(d["sections"], pie["data"]["sections"]);
    // A value field makes the rows count: no rows, no sections.
    d = fillPieChart(none, jsonRow(R"({"type": "pie", "sectionConfig": {"valueField": "v"}, "data": {"sections": [{"value": 1}]}})"));
    EXPECT_EQ(d["sections"], Row::array());
}

TEST(ChartFill, LabelMapIsHungWhateverTheTitlesHold)
{
    Rows rows = jsonRows(R"([{"n": "甲", "v": 1}])");
    // The cases go one level deeper each time, from no bottom titles to a label map already there.
    // "showTitles" is added only where the bottom titles themselves are missing; an existing
    // object without it is left that way. In the last case the configured map {"9": "x"} is
    // replaced, not merged, while its "widget" stays.
    const struct {
        const char *data;
        const char *bottomTitles;
    } cases[] = {
        // The merge is shallow: a configured "titlesData" replaces the default one whole.
        {R"({"titlesData": {"show": true}})",
         R"({"sideTitles": {"showTitles": true, "getTitlesWidget": {"valueMap": {"1": "甲"}}}})"},
        {R"({"titlesData": {"bottomTitles": {"axisNameSize": 20}}})",
         R"({"axisNameSize": 20, "sideTitles": {"getTitlesWidget": {"valueMap": {"1": "甲"}}}})"},
        {R"({"titlesData": {"bottomTitles": {"sideTitles": {"reservedSize": 40}}}})",
         R"({"sideTitles": {"reservedSize": 40, "getTitlesWidget": {"valueMap": {"1": "甲"}}}})"},
        {R"({"titlesData": {"bottomTitles": {"sideTitles": {"getTitlesWidget": {"widget": "SideTitleWidget", "valueMap": {"9": "x"}}}}}})",
         R"({"sideTitles": {"getTitlesWidget": {"widget": "SideTitleWidget", "valueMap": {"1": "甲"}}}})"},
    };
    for (const auto &c : cases) {
        Row config = Row::object();
        config["axisFieldMap"] = jsonRow(R"({"x": "n", "y": "v"})");
        config["data"] = jsonRow(c.data);
        EXPECT_EQ(fillLineChart(rows, config)["titlesData"]["bottomTitles"], jsonRow(c.bottomTitles)) << c.data;
        EXPECT_EQ(fillBarChart(rows, config)["titlesData"]["bottomTitles"], jsonRow(c.bottomTitles)) << c.data;
    }
    // No "titlesData" at all (configured as null): created with titles shown.
    Row config = jsonRow(R"({"axisFieldMap": {"x": "n", "y": "v"}, "data": {"titlesData": null}})");
    // The null has replaced the default titles, and the object made in its place holds the bottom
    // titles alone: the left, top and right defaults do not come back.
    EXPECT_EQ(fillLineChart(rows, config)["titlesData"],
              jsonRow(R"({"bottomTitles": {"sideTitles": {"showTitles": true, "getTitlesWidget": {"valueMap": {"1": "甲"}}}}})"));
}

TEST(ChartFill, BarGroupsFromRows)
{
    Rows rows = jsonRows(R"([{"m": "一月", "in": 10, "out": 4}, {"m": "二月", "in": 7, "out": 9}, {"m": "三月", "in": 1, "out": 0}])");
    // Rods are layered: "barRodsConfig" is the base for every rod, "barRodsStyles" is matched by
    // value field and "barGroups" by row. Here only the first field has a style and only the first
    // two rows have a group.
    const Row config = jsonRow(R"({"type": "bar", "axisFieldMap": {"x": "m", "yFields": ["in", "out"]},
        "barRodsConfig": {"borderRadius": 2, "color": "#123456"},
        "barRodsStyles": [{"color": "#ff0000", "width": 12, "borderRadius": null}],
        "data": {"barGroups": [{"barsSpace": 6}, {"x": 9, "barRods": [{"toY": 100}]}]}})");
    const Row d = fillBarChart(rows, config);
    ASSERT_EQ(d["barGroups"].size(), 3u);
    // The first rod takes its colour and width from the style, but the style's null does not erase
    // the base radius of 2. The second rod has no style and keeps the base colour.
    EXPECT_EQ(d["barGroups"][0], jsonRow(R"({"x": 1, "barsSpace": 6, "barRods": [
        {"color": "#ff0000", "width": 12, "borderRadius": 2, "toY": 10},
        {"borderRadius": 2, "color": "#123456", "toY": 4}]})"));
    // A configured group may even set "x"; its bars are always the row's.
    EXPECT_EQ(d["barGroups"][1]["x"], 9);
    // The configured rod with toY 100 is gone, replaced by one rod for each of the two fields.
    EXPECT_EQ(d["barGroups"][1]["barRods"].size(), 2u);
    EXPECT_EQ(d["barGroups"][1]["barRods"][0]["toY"], 7);
    EXPECT_EQ(d["barGroups"][2], jsonRow(R"({"x": 3, "barRods": [
        {"color": "#ff0000", "width": 12, "borderRadius": 2, "toY": 1},
        {"borderRadius": 2, "color": "#123456", "toY": 0}]})"));
    // Labels are keyed by row position: the second group moved itself to x 9, yet its label stays
    // under "2".
    EXPECT_EQ(bottomValueMap(d), jsonRow(R"({"1": "一月", "2": "二月", "3": "三月"})"));
}

TEST(ChartFill, PiePercentagesAddUpToExactlyAHundred)
{
    // Rounding every share on its own could miss 100, as three times 33.33 gives 99.99. The
    // expected texts have the last value take what the others leave: for 1 and six 2s, 7.69 + 5 ×
    // 15.38 = 84.59, so the last reads 15.41 although 2/13 rounds to 15.38. Negative values count
    // with their sign: 3 and -1 sum to 2, giving 150 and -50.
    const struct {
        const char *values;
        std::vector<const char *> percents;
    } cases[] = {
        {"[1, 1, 1]", {"33.33%", "33.33%", "33.34%"}},
        {"[5]", {"100.00%"}},
        {"[0.1, 0.2]", {"33.33%", "66.67%"}},
        {"[2, 1, 0]", {"66.67%", "33.33%", "0.00%"}},
        {"[1, 0, 0]", {"100.00%", "0.00%", "0.00%"}},
        {"[1, 2, 2, 2, 2, 2, 2]", {"7.69%", "15.38%", "15.38%", "15.38%", "15.38%", "15.38%", "15.41%"}},
        {"[3, -1]", {"150.00%", "-50.00%"}},
        {"[0.125, 0.375]", {"25.00%", "75.00%"}},
        {"[1, 7]", {"12.50%", "87.50%"}},
        {"[\"30\", 10]", {"75.00%", "25.00%"}},
        {"[123456789012345678, 123456789012345678]", {"50.00%", "50.00%"}},
    };
    for (const auto &c : cases) {
        const Row values = Row::parse(c.values);
        const std::vector<QString> got = percentTexts(std::vector<Row>(values.begin(), values.end()));
        // Asserted, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(got.size(), c.percents.size()) << c.values;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], QString::fromLatin1(c.percents[i])) << c.values << " #" << i;
    }
    // A sum of zero, be it from zeros, from -1 + 1 or from no values, has no shares to divide
    // into, so the list comes back empty instead of holding one text per value.
    EXPECT_TRUE(percentTexts({Row(0), Row(0)}).empty());
    EXPECT_TRUE(percentTexts({Row(-1), Row(1)}).empty());
    EXPECT_TRUE(percentTexts({}).empty());
}

TEST(ChartFill, PieSectionsFromRows)
{
    Rows rows = jsonRows(R"([{"name": "甲", "v": 1, "color": "#ff0000"}, {"v": 1}, {"name": "丙", "v": 1}])");
    // A fractional title type is accepted: 1.9 gives percentage titles, as the whole types 1 and 2
    // do in the tests below.
    const Row config = jsonRow(R"({"type": "pie", "sectionConfig": {"valueField": "v", "indicatorTitleField": "name", "titleType": 1.9, "radius": 50},
        "data": {"centerSpaceRadius": 20}})");
    int colors = 0;
    // The colour source is passed in to make the result predictable: call n returns a red of 0x10
    // × n. The first row brings its own colour and must not use up a call, so the rows after it
    // get #102030 and #202030.
    const Row d = fillPieChart(rows, config, [&] { return QColor(0x10 * ++colors, 0x20, 0x30); });
    EXPECT_EQ(d["centerSpaceRadius"], 20);
    EXPECT_EQ(d["sectionsSpace"], 1);
    ASSERT_EQ(d["sections"].size(), 3u);
    EXPECT_EQ(d["sections"][0], jsonRow(R"({"value": 1, "indicatorTitle": "甲", "color": "#ff0000", "radius": 50, "title": "33.33%",
        "borderSide": {"color": "#ff0000"}})"));
    // No legend title: the value; no colour: a drawn one, written as #rrggbbff.
    EXPECT_EQ(d["sections"][1], jsonRow(R"({"value": 1, "indicatorTitle": 1, "color": "#102030ff", "radius": 50, "title": "33.33%",
        "borderSide": {"color": "#102030ff"}})"));
    EXPECT_EQ(d["sections"][2]["title"], "33.34%");
    EXPECT_EQ(d["sections"][2]["color"], "#202030ff"); // each row without a colour draws its own
    EXPECT_EQ(colors, 2);
    // The rows carry their percentages.
    EXPECT_EQ(rows[2]["_percentValue_"], "33.34%");

    // Title type 0: sections titled with their values, no radius given.
    Rows plain = jsonRows(R"([{"v": 2.5, "color": "#00ff00"}])");
    const Row p = fillPieChart(plain, jsonRow(R"({"sectionConfig": {"valueField": "v"}})"));
    EXPECT_EQ(p["sections"][0]["title"], 2.5);
    EXPECT_TRUE(p["sections"][0]["radius"].is_null());
    // Sections titled with their values leave the rows untouched.
    EXPECT_FALSE(plain[0].contains("_percentValue_"));
}

TEST(ChartFill, PieWithoutPositiveSumClearsStalePercentages)
{
    Rows rows = jsonRows(R"([{"v": 1}, {"v": 3}])");
    const Row config = jsonRow(R"({"type": "pie", "sectionConfig": {"valueField": "v", "titleType": 2}})");
    Row d = fillPieChart(rows, config);
    // 1 of 1 + 3 is a quarter. This first filling also leaves percentages in the rows, which the
    // next one has to remove.
    EXPECT_EQ(d["sections"][0]["title"], "25.00%");
    // The same rows, now all zero: an earlier filling's percentages must not stay.
    rows[0]["v"] = 0;
    rows[1]["v"] = 0;
    d = fillPieChart(rows, config);
    EXPECT_FALSE(rows[0].contains("_percentValue_"));
    EXPECT_FALSE(rows[1].contains("_percentValue_"));
    // With no percentage to show the title is null, yet the sections themselves are still made.
    EXPECT_TRUE(d["sections"][0]["title"].is_null());
    EXPECT_EQ(d["sections"][1]["value"], 0);
    // A negative sum likewise.
    rows[0]["v"] = -2;
    rows[1]["v"] = 1;
    // The sum is -2 + 1 = -1. The rows carry no percentages by now, so this shows that none are
    // written for a negative sum.
    fillPieChart(rows, config);
    EXPECT_FALSE(rows[0].contains("_percentValue_"));
}

TEST(ChartFill, PieValuesThatAreNoNumbersCountAsZero)
{
    Rows rows = jsonRows(R"([{"v": "abc", "color": "#000000"}, {"color": "#000000"}, {"v": 4, "color": "#000000"}])");
    const Row d = fillPieChart(rows, jsonRow(R"({"sectionConfig": {"valueField": "v", "titleType": 1}})"));
    EXPECT_EQ(d["sections"][0]["value"], 0);
    EXPECT_EQ(d["sections"][1]["value"], 0);
    // The text "abc" and the missing field add nothing to the sum, so 4 of 4 is the whole pie.
    EXPECT_EQ(d["sections"][2]["title"], "100.00%");
    EXPECT_EQ(d["sections"][0]["title"], "0.00%");
}

TEST(ChartFill, ByTypeAndBrokenConfigurations)
{
    Rows rows = jsonRows(R"([{"v": 1}])");
    // An unknown or missing type is no error and gives an empty object.
    EXPECT_EQ(fillChartData(rows, jsonRow(R"({"type": "radar"})")), Row::object());
    EXPECT_EQ(fillChartData(rows, jsonRow(R"({})")), Row::object());
    EXPECT_TRUE(fillChartData(rows, jsonRow(R"({"type": "line", "axisFieldMap": {"y": "v"}})")).contains("lineBarsData"));
    // A known type with a part of the wrong kind throws instead: a list for "data", a text for
    // "yFields", a number for "valueField".
    EXPECT_THROW(fillChartData(rows, jsonRow(R"({"type": "line", "data": []})")), FormatError);
    EXPECT_THROW(fillChartData(rows, jsonRow(R"({"type": "bar", "axisFieldMap": {"yFields": "v"}})")), FormatError);
    EXPECT_THROW(fillChartData(rows, jsonRow(R"({"type": "pie", "sectionConfig": {"valueField": 3}})")), FormatError);
}
