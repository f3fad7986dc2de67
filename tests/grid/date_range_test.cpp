// The period kinds of the date-range field: week and month arithmetic on a fixed clock, the
// value each kind reports and shows, and the JSON form.
#include "utils/list/date_range_util.h"
#include "utils/util.h"
#include "utils/clock.h"
#include "common/test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace DateRangeUtil;

// One row of the period table: the day that counts as today, the kind, and the first and last day
// expected. The dates are ISO text and are parsed in the test.
struct PeriodCase {
    const char *today;
    int dtype;
    const char *start;
    const char *end;
};

// Empty on purpose; it ties the parameter type to the suite.
class PeriodTest : public ::testing::TestWithParam<PeriodCase>
{
};

TEST_P(PeriodTest, RunsFromItsFirstToItsLastDay)
{
    const PeriodCase &c = GetParam();
    const QDate today = QDate::fromString(QString::fromLatin1(c.today), Qt::ISODate);
    const auto p = periodOf(c.dtype, today);
    // Fatal, because the optional is read right below.
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->start, QDate::fromString(QString::fromLatin1(c.start), Qt::ISODate)) << c.today << " kind " << c.dtype;
    EXPECT_EQ(p->end, QDate::fromString(QString::fromLatin1(c.end), Qt::ISODate)) << c.today << " kind " << c.dtype;
}

// Weeks run from Monday to Sunday, so on Sunday 9 June this week began on the 3rd and last week on
// 27 May. Last month seen from 31 March must give 1 to 29 February, though February has no 31st.
// Other rows cross a year end in both directions.
INSTANTIATE_TEST_SUITE_P(
    Periods, PeriodTest,
    ::testing::Values(
        // 2024-06-09 is a Sunday, 2024-06-10 a Monday, 2024-06-12 a Wednesday.
        PeriodCase{"2024-06-09", ThisWeek, "2024-06-03", "2024-06-09"},
        PeriodCase{"2024-06-10", ThisWeek, "2024-06-10", "2024-06-16"},
        PeriodCase{"2024-06-12", ThisWeek, "2024-06-10", "2024-06-16"},
        PeriodCase{"2024-06-10", LastWeek, "2024-06-03", "2024-06-09"},
        PeriodCase{"2024-06-09", LastWeek, "2024-05-27", "2024-06-02"},
        PeriodCase{"2025-01-01", LastWeek, "2024-12-23", "2024-12-29"},
        PeriodCase{"2025-01-01", ThisWeek, "2024-12-30", "2025-01-05"},
        PeriodCase{"2024-01-15", LastMonth, "2023-12-01", "2023-12-31"},
        PeriodCase{"2024-02-10", ThisMonth, "2024-02-01", "2024-02-29"},
        PeriodCase{"2023-02-10", ThisMonth, "2023-02-01", "2023-02-28"},
        PeriodCase{"2024-03-31", LastMonth, "2024-02-01", "2024-02-29"},
        PeriodCase{"2024-12-31", ThisMonth, "2024-12-01", "2024-12-31"},
        PeriodCase{"2024-03-01", Yesterday, "2024-02-29", "2024-02-29"},
        PeriodCase{"2024-01-01", Yesterday, "2023-12-31", "2023-12-31"},
        PeriodCase{"2024-07-04", Today, "2024-07-04", "2024-07-04"},
        PeriodCase{"2024-07-04", ThisYear, "2024-01-01", "2024-12-31"}));

TEST(DateRangeTest, KindsWithoutFixedDatesHaveNone)
{
    // 11 and -1 lie outside the kinds and must give no period rather than the nearest kind.
    for (int k : {int(ByYear), int(ByYearMonth), int(Custom), int(All), 11, -1})
        EXPECT_FALSE(periodOf(k, QDate(2024, 6, 10)).has_value()) << k;
}

TEST(DateRangeTest, ChosenKindsCarryOnlyWhatTheServerCannotWorkOut)
{
    const QDate today(2024, 6, 12);
    // Holds a range in May while other kinds are asked for, to show that old dates do not leak
    // into the result.
    MyDateRangeResult control;
    control.dtype = Custom;
    control.start = QDate(2024, 5, 1).startOfDay();
    control.end = QDate(2024, 5, 31).startOfDay();

    const MyDateRangeResult month = getResult(ThisMonth, control, false, today);
    EXPECT_EQ(month.toJson(true), Row::parse(R"({"dtype": 4})")) << "no dates, year or month";
    // With true the dates are filled in for display, and they come from today's June, not from the
    // May range of the control.
    const MyDateRangeResult shown = getResult(ThisMonth, control, true, today);
    EXPECT_EQ(shown.start.date(), QDate(2024, 6, 1));
    EXPECT_EQ(shown.end.date(), QDate(2024, 6, 30));
    EXPECT_EQ(shownText(shown), QStringLiteral("2024年6月"));

    // With no year in the control, today's year is used; the next kind takes today's month as
    // well.
    EXPECT_EQ(getResult(ByYear, MyDateRangeResult{}, false, today).toJson(true), Row::parse(R"({"dtype": 7, "year": 2024})"));
    EXPECT_EQ(getResult(ByYearMonth, MyDateRangeResult{}, false, today).toJson(true),
              Row::parse(R"({"dtype": 8, "year": 2024, "month": 6})"));
    // A year and month already chosen win over today's, so 2021 and 3 come through unchanged.
    MyDateRangeResult chosenYear;
    chosenYear.year = 2021;
    chosenYear.month = 3;
    EXPECT_EQ(getResult(ByYearMonth, chosenYear, false, today).toJson(true),
              Row::parse(R"({"dtype": 8, "year": 2021, "month": 3})"));
    EXPECT_EQ(getResult(Custom, control, false, today).toJson(true),
              Row::parse(R"({"dtype": 9, "start": "2024-05-01", "end": "2024-05-31"})"));
    // A custom range is not made up from today: without dates the kind goes out alone and the text
    // asks for a range.
    EXPECT_EQ(getResult(Custom, MyDateRangeResult{}, false, today).toJson(true), Row::parse(R"({"dtype": 9})"));
    EXPECT_EQ(shownText(getResult(Custom, MyDateRangeResult{}, true, today)), QStringLiteral("点击选择日期范围"));
}

TEST(DateRangeTest, ShownTextsOfEveryKind)
{
    const QDate today(2024, 6, 12);
    MyDateRangeResult control;
    // Year and month are set, so kinds 7 and 8 show 2022 and not 2024. The end is left unset to
    // show how a half range reads.
    control.year = 2022;
    control.month = 11;
    control.start = QDate(2024, 1, 2).startOfDay();
    // The position is the kind number, so a new kind needs its text at the same place. Position 9
    // ends after 至 because there is no end date.
    const QStringList expected = {"2024-06-12", "2024-06-11", "2024-06-10 至 2024-06-16", "2024-06-03 至 2024-06-09",
                                  "2024年6月", "2024年5月", "2024年", "2022年", "2022年11月", "2024-01-02 至 ", ""};
    for (int k = 0; k < kDtypeCount; ++k)
        EXPECT_EQ(shownText(getResult(k, control, true, today)), expected[k]) << dtypeName(k).toStdString();
}

TEST(DateRangeTest, NamesAndOfferedKinds)
{
    EXPECT_EQ(dtypeName(0), QStringLiteral("今日"));
    EXPECT_EQ(dtypeName(10), QStringLiteral("全部"));
    // One past the last kind gives an empty name.
    EXPECT_EQ(dtypeName(11), QString());
    EXPECT_EQ(offeredDtypes(std::nullopt).size(), 11);
    EXPECT_EQ(offeredDtypes(QList<int>{9, 0, 4}), (QList<int>{0, 4, 9})) << "in kind order";
    // An empty list offers nothing, unlike an unset one, which offers all eleven kinds.
    EXPECT_TRUE(offeredDtypes(QList<int>{}).isEmpty());
}

TEST(DateRangeTest, JsonFormRoundTrips)
{
    MyDateRangeResult all;
    EXPECT_EQ(all.toJson(true), Row::parse(R"({"dtype": 10})"));
    // Without the flag the unset fields are written as null; with it they are left out.
    EXPECT_EQ(all.toJson(), Row::parse(R"({"dtype": 10, "start": null, "end": null, "year": null, "month": null})"));
    EXPECT_EQ(MyDateRangeResult::fromJson(Row::object()), MyDateRangeResult{});
    // Even the default value counts as not empty, since it carries a kind, 10.
    EXPECT_TRUE(MyDateRangeResult{}.isNotEmpty());

    // The time 08:30 is cut off, leaving the start of 1 May, and the year "x", which is no number,
    // becomes 0.
    const MyDateRangeResult r = MyDateRangeResult::fromJson(
        Row::parse(R"({"dtype": 9, "start": "2024-05-01T08:30:00+08:00", "end": "2024-05-31", "year": "x"})"));
    EXPECT_EQ(r.dtype, 9);
    EXPECT_EQ(r.start, QDate(2024, 5, 1).startOfDay());
    EXPECT_EQ(r.end, QDate(2024, 5, 31).startOfDay());
    EXPECT_EQ(r.year, 0);
    EXPECT_EQ(MyDateRangeResult::fromJson(r.toJson(true)), r);
    EXPECT_EQ(Util::dateRangeText(r), QStringLiteral("2024-05-01 至 2024-05-31"));
}

TEST(DateRangeTest, PickersOpenOnTheControlsYearElseItsStartElseThisYear)
{
    const QDate today(2024, 6, 12);
    MyDateRangeResult v;
    EXPECT_EQ(pickerInitialDate(v, today), QDate(2024, 1, 1));
    // Without a year the start date is used as it is, with its month and day.
    v.start = QDate(2023, 3, 5).startOfDay();
    EXPECT_EQ(pickerInitialDate(v, today), QDate(2023, 3, 5));
    // The year now wins over the start, so 5 March 2023 gives way to 1 January 2020.
    v.year = 2020;
    v.month = 8;
    EXPECT_EQ(pickerInitialDate(v, today), QDate(2020, 1, 1)) << "January even when a month is set";
}

// The periods count from the program's day: the tests' fixed one, or the machine's date once
// nothing fixes it.
TEST(DateRangeTest, TodayIsTheProgramsDay)
{
    EXPECT_EQ(today(), QDate(2026, 12, 17));
    {
        // Restores the earlier day when the block ends, even though the clock is changed again
        // inside it; the last check relies on this.
        const testsupport::ScopedToday day(QDate(2030, 2, 3));
        EXPECT_EQ(today(), QDate(2030, 2, 3));
        // An invalid date lifts the fixed day, so today() falls back to the machine's date.
        Clock::setToday(QDate());
        EXPECT_EQ(today(), QDate::currentDate());
    }
    EXPECT_EQ(today(), QDate(2026, 12, 17));
}

} // namespace
