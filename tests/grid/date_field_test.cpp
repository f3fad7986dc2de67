// The date-range field and its pickers, driven as a person would, on a fixed clock.
#include "grid_fixture.h"
#include "utils/list/date_range_util.h"
#include "utils/form/form_field_model.h"
#include "widgets/controls/control_support.h"
#include "widgets/filter/calendar_picker.h"
#include "widgets/filter/my_select_date_range_field.h"
#include "widgets/form/form_util.h"
#include "widgets/messages/dialog_sheet.h"
#include "utils/clock.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Drives one date field in the grid test window: makeField() adds it, the click helpers work its
// menu and its picker sheet, and reported collects each value the field hands out. The tests then
// compare the reported JSON with the text on the field.
class DateFieldTest : public GridViewTest
{
protected:
    void SetUp() override
    {
        GridViewTest::SetUp();
        // The expected texts below follow from this day: its week runs from Monday 10 to Sunday 16
        // June, and the decade around it is 2020 - 2029.
        Clock::setToday(QDate(2024, 6, 12)); // a Wednesday
        window->resize(480, 560);
    }
    void TearDown() override
    {
        // The clock is shared by the whole program, so the usual test day is put back for the
        // tests that run after this one.
        Clock::setToday(testsupport::testDay());
        GridViewTest::TearDown();
    }

    // The dtype argument overwrites the one in value, so value serves to pass a year, a month or
    // dates. Leaving dtypes unset offers all eleven kinds.
    MySelectDateRangeField *makeField(int dtype, std::optional<QList<int>> dtypes = std::nullopt, MyDateRangeResult value = {})
    {
        MySelectDateRangeField::Settings s;
        s.label = QStringLiteral("单据日期");
        value.dtype = dtype;
        s.value = value;
        s.dtypes = dtypes;
        // Values are appended, so a test can tell a missing report from a doubled one by the
        // count.
        s.onChanged = [this](const MyDateRangeResult &r) { reported.push_back(r); };
        field = new MySelectDateRangeField(s);
        layout->addWidget(field);
        layout->addStretch(1);
        return field;
    }
    // Changes the kind through the menu. A failed ASSERT leaves just this helper and the test goes
    // on, so look at the first failure in the log.
    void chooseKind(const QString &name)
    {
        click(field->kindButton());
        ChoiceMenu *menu = openMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menuRow(menu, name), nullptr) << name.toStdString();
        click(menuRow(menu, name));
        QApplication::processEvents();
    }
    // Returns null when the click opened nothing, which the tests for a fixed field use. Fetch the
    // picker again after closing the sheet, since each opening is looked up anew.
    CalendarPicker *openPicker()
    {
        click(field->dateButton());
        QApplication::processEvents();
        return window->findChild<CalendarPicker *>();
    }
    DialogSheet *sheet() const { return window->findChild<DialogSheet *>(); }
    // Finds the cell by date, so the picker must already show the right page. A year is named by
    // its 1 January and a month by its first day.
    void clickDate(CalendarPicker *picker, const QDate &d)
    {
        const QRect r = picker->cellRect(d);
        // An empty rectangle means the date has no cell in the current view; clicking its centre
        // would hit some other place.
        ASSERT_FALSE(r.isEmpty()) << d.toString(Qt::ISODate).toStdString();
        click(picker, r.center());
    }
    void confirm()
    {
        ASSERT_NE(sheet(), nullptr);
        click(sheet()->okButton());
        QApplication::processEvents();
        // The second round handles events that were queued during the first, so the sheet is done
        // when the test goes on.
        QApplication::processEvents();
    }

    // Set by makeField(), or by the test itself when the form builder makes the widget. The click
    // helpers above use it without a null check.
    MySelectDateRangeField *field = nullptr;
    std::vector<MyDateRangeResult> reported;
};

TEST_F(DateFieldTest, ChoosingAKindReportsItWithoutDatesAndShowsItsPeriod)
{
    makeField(DateRangeUtil::ThisMonth);
    show();
    EXPECT_EQ(field->labelWidget()->text(), QStringLiteral("单据日期"));
    EXPECT_EQ(field->kindText(), QStringLiteral("本月"));
    EXPECT_EQ(field->dateText(), QStringLiteral("2024年6月"));
    // The period of this kind follows from the clock, so there is no date for the user to pick.
    EXPECT_FALSE(field->dateTappable());

    click(field->kindButton());
    ChoiceMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The rows stand in the order of the kind numbers, 0 to 10. 本周 is at position 2 and is
    // reported below as dtype 2.
    EXPECT_EQ(menuTexts(menu), (QStringList{"今日", "昨日", "本周", "上周", "本月", "上月", "今年", "按年", "按年月", "自定义", "全部"}));
    EXPECT_EQ(menu->width(), 100);
    EXPECT_EQ(menuRow(menu, "本月")->item().color, ctl::primaryColor()) << "the current kind in the primary colour";
    // Kinds other than the current one carry no colour of their own, so the optional stays empty.
    EXPECT_FALSE(menuRow(menu, "本周")->item().color.has_value());
    click(menuRow(menu, "本周"));
    ASSERT_EQ(reported.size(), 1u);
    // The kind goes out alone; the dates shown on the field are not part of the report.
    EXPECT_EQ(reported[0].toJson(true), Row::parse(R"({"dtype": 2})"));
    EXPECT_EQ(field->dateText(), QStringLiteral("2024-06-10 至 2024-06-16"));

    chooseKind(QStringLiteral("上周"));
    EXPECT_EQ(field->dateText(), QStringLiteral("2024-06-03 至 2024-06-09"));
    chooseKind(QStringLiteral("昨日"));
    EXPECT_EQ(field->dateText(), QStringLiteral("2024-06-11"));
    chooseKind(QStringLiteral("全部"));
    // 全部 has no period, so the date text is empty rather than a prompt.
    EXPECT_EQ(field->dateText(), QString());
    EXPECT_EQ(reported.back().toJson(true), Row::parse(R"({"dtype": 10})"));
}

TEST_F(DateFieldTest, OfferedKindsAndAFieldThatCannotChange)
{
    // The kinds are passed out of order on purpose: 9, 0, 4 must show as 0, 4, 9.
    makeField(DateRangeUtil::Today, QList<int>{9, 0, 4});
    show();
    click(field->kindButton());
    ChoiceMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(menu), (QStringList{"今日", "本月", "自定义"}));
    // The menu has to be gone before the second field is tried, or openMenu() could find this one
    // and hide the result.
    menu->close();
    QApplication::processEvents();

    // No onChanged and no label are set. The field then shows its value but opens neither the menu
    // nor the picker, although 按年 is a kind with a date to pick.
    MySelectDateRangeField::Settings s;
    s.value.dtype = DateRangeUtil::ByYear;
    auto *fixed = new MySelectDateRangeField(s);
    layout->addWidget(fixed);
    QApplication::processEvents();
    click(fixed->kindButton());
    EXPECT_EQ(openMenu(), nullptr) << "without onChanged nothing opens";
    click(fixed->dateButton());
    QApplication::processEvents();
    EXPECT_EQ(window->findChild<CalendarPicker *>(), nullptr);
    EXPECT_TRUE(fixed->labelWidget()->isHidden()) << "no label";
}

TEST_F(DateFieldTest, YearPickerReportsTheChosenYear)
{
    makeField(DateRangeUtil::ThisYear);
    show();
    chooseKind(QStringLiteral("按年"));
    ASSERT_EQ(reported.size(), 1u);
    // No year was chosen before, so the year of the clock, 2024, is filled in and reported at
    // once, before the picker opens.
    EXPECT_EQ(reported[0].toJson(true), Row::parse(R"({"dtype": 7, "year": 2024})"));
    EXPECT_TRUE(field->dateTappable());
    EXPECT_EQ(field->dateText(), QStringLiteral("2024年"));

    CalendarPicker *picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->view(), CalendarPicker::View::Decade);
    // A whole year is held as its 1 January.
    EXPECT_EQ(picker->selectedDate(), QDate(2024, 1, 1));
    EXPECT_EQ(picker->title(), QStringLiteral("2020 - 2029"));
    click(picker, picker->previousRect().center());
    EXPECT_EQ(picker->title(), QStringLiteral("2010 - 2019"));
    // This year lies in the decade 2010 - 2019, reached by the step back just above.
    clickDate(picker, QDate(2017, 1, 1));
    EXPECT_EQ(picker->view(), CalendarPicker::View::Decade) << "no drilling into smaller views";
    confirm();
    // One report came from choosing the kind and one from confirming the year; tapping the cell
    // reports nothing by itself.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].toJson(true), Row::parse(R"({"dtype": 7, "year": 2017})"));
    EXPECT_EQ(field->dateText(), QStringLiteral("2017年"));
    EXPECT_EQ(window->findChild<CalendarPicker *>(), nullptr);

    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedDate(), QDate(2017, 1, 1)) << "opens on the chosen year";
    clickDate(picker, QDate(2019, 1, 1));
    click(sheet()->cancelButton());
    QApplication::processEvents();
    EXPECT_EQ(reported.size(), 2u) << "取消 changes nothing";
}

TEST_F(DateFieldTest, YearMonthPickerReportsYearAndMonth)
{
    // The kind is left out here because makeField() sets it.
    MyDateRangeResult v;
    v.year = 2023;
    v.month = 9;
    makeField(DateRangeUtil::ByYearMonth, std::nullopt, v);
    show();
    EXPECT_EQ(field->dateText(), QStringLiteral("2023年9月"));
    CalendarPicker *picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->view(), CalendarPicker::View::Year);
    EXPECT_EQ(picker->selectedDate(), QDate(2023, 1, 1)) << "January of the year, even with a month set";
    // In the year view the cells are months, so this taps March 2023.
    clickDate(picker, QDate(2023, 3, 1));
    confirm();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].toJson(true), Row::parse(R"({"dtype": 8, "year": 2023, "month": 3})"));

    // Up to the decade and back down into another year.
    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // The title leads one level up, from the months of a year to the years of a decade.
    click(picker, picker->titleRect().center());
    EXPECT_EQ(picker->view(), CalendarPicker::View::Decade);
    clickDate(picker, QDate(2025, 1, 1));
    // A month is still to be chosen, so picking a year goes down to its months. The picker for
    // years alone stays in the decade view at this point.
    EXPECT_EQ(picker->view(), CalendarPicker::View::Year);
    EXPECT_EQ(picker->title(), QStringLiteral("2025年"));
    clickDate(picker, QDate(2025, 11, 1));
    confirm();
    EXPECT_EQ(reported.back().toJson(true), Row::parse(R"({"dtype": 8, "year": 2025, "month": 11})"));
    EXPECT_EQ(field->dateText(), QStringLiteral("2025年11月"));
}

TEST_F(DateFieldTest, RangePickerNeedsBothEnds)
{
    makeField(DateRangeUtil::Today);
    show();
    chooseKind(QStringLiteral("自定义"));
    // Choosing 自定义 reports the kind without dates, and the field asks for a range until one is
    // confirmed.
    EXPECT_EQ(reported.back().toJson(true), Row::parse(R"({"dtype": 9})"));
    EXPECT_EQ(field->dateText(), QStringLiteral("点击选择日期范围"));

    CalendarPicker *picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->view(), CalendarPicker::View::Month);
    EXPECT_EQ(picker->title(), QStringLiteral("2024年6月"));
    // The caption is found by its object name in the open sheet. It shows which end is still to be
    // picked and, once both are set, the range.
    auto *caption = window->findChild<QLabel *>(QStringLiteral("rangeCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(sheet()->okButton()->isEnabled());
    clickDate(picker, QDate(2024, 6, 20));
    EXPECT_FALSE(sheet()->okButton()->isEnabled()) << "a start alone is no range";
    EXPECT_TRUE(caption->text().contains(QStringLiteral("请选择结束日期")));
    // Enter and the disabled button are both tried, since either way could close the sheet with
    // half a range. The count stays at 1, the report of the kind.
    QTest::keyClick(sheet(), Qt::Key_Return);
    click(sheet()->okButton());
    QApplication::processEvents();
    EXPECT_NE(window->findChild<CalendarPicker *>(), nullptr) << "still open";
    EXPECT_EQ(reported.size(), 1u);

    clickDate(picker, QDate(2024, 6, 20));
    EXPECT_FALSE(picker->rangeStart().isValid()) << "a second tap on the chosen day clears it";
    // The choice is empty again, so this tap sets a new start. The next tap, on the 3rd, is
    // earlier, so the two swap and the range runs from the 3rd to the 20th.
    clickDate(picker, QDate(2024, 6, 20));
    clickDate(picker, QDate(2024, 6, 3)); // the earlier day starts the range
    EXPECT_TRUE(sheet()->okButton()->isEnabled());
    EXPECT_EQ(caption->text(), QStringLiteral("2024-06-03 至 2024-06-20"));
    testsupport::saveScreenshot(window, QStringLiteral("range_picker_480"));
    confirm();
    // The kind was the first report and the confirmed range is the second; none of the taps in
    // between reported.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].toJson(true), Row::parse(R"({"dtype": 9, "start": "2024-06-03", "end": "2024-06-20"})"));
    EXPECT_EQ(field->dateText(), QStringLiteral("2024-06-03 至 2024-06-20"));

    // Reopened on the chosen range; a range across months.
    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->rangeStart(), QDate(2024, 6, 3));
    EXPECT_EQ(picker->rangeEnd(), QDate(2024, 6, 20));
    EXPECT_TRUE(sheet()->okButton()->isEnabled());
    // The range is complete, so this tap starts a new one at the 28th instead of moving an end.
    // The start must outlast the turn to July, where 2 July becomes the end.
    clickDate(picker, QDate(2024, 6, 28));
    click(picker, picker->nextRect().center());
    clickDate(picker, QDate(2024, 7, 2));
    confirm();
    EXPECT_EQ(reported.back().toJson(true), Row::parse(R"({"dtype": 9, "start": "2024-06-28", "end": "2024-07-02"})"));
}

TEST_F(DateFieldTest, FormBuilderMakesTheFieldFromItsModel)
{
    MySelectDateRangeField::registerFormFieldType();
    // The form builder finds widgets by type name, so the type is registered before formWidget()
    // is asked for one.
    std::vector<Row> changes;
    FormFieldModel m;
    m.fieldType = QStringLiteral("MySelectDateRangeField");
    m.labelText = QStringLiteral("日期范围");
    m.value = Row::parse(R"({"dtype": 9, "start": "2024-05-01", "end": "2024-05-31"})");
    // The items of the form model become the offered kinds, here 今日, 本月 and 自定义.
    m.items = Row::parse("[0, 4, 9]");
    m.onChanged = [&changes](const Row &v) { changes.push_back(v); };
    QWidget *w = FormUtil::formWidget(m, nullptr, window);
    layout->addWidget(w);
    // The cast gives null if the builder made some other widget, so it is checked before the
    // helpers use field.
    field = qobject_cast<MySelectDateRangeField *>(w);
    ASSERT_NE(field, nullptr);
    show();
    EXPECT_EQ(field->dateText(), QStringLiteral("2024-05-01 至 2024-05-31"));
    click(field->kindButton());
    ChoiceMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(menu), (QStringList{"今日", "本月", "自定义"}));
    click(menuRow(menu, "今日"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], Row::parse(R"({"dtype": 0})")) << "the map the filter forms store and send";

    FormFieldModel byKind;
    byKind.fieldType = QStringLiteral("MySelectDateRangeField");
    // A plain number is read as the kind. A null value, tried next, gives the default result.
    byKind.value = 6;
    EXPECT_EQ(MySelectDateRangeField::valueFromFormModel(byKind).dtype, 6);
    byKind.value = Row();
    EXPECT_EQ(MySelectDateRangeField::valueFromFormModel(byKind), MyDateRangeResult{});
    // The registration outlives this test, so it is replaced with an empty one at the end.
    FormUtil::registerFieldType(QStringLiteral("MySelectDateRangeField"), {});
}

// Takes pictures of the field, its menu and the three pickers at each width. It checks that each
// of them opens; the looks are left to the pictures.
TEST_F(DateFieldTest, FieldAndPickersAtThreeWidths)
{
    MyDateRangeResult v;
    v.dtype = DateRangeUtil::Custom;
    v.start = QDate(2024, 6, 3).startOfDay();
    v.end = QDate(2024, 6, 20).startOfDay();
    // One field serves all widths, so its value has to be brought back at the end of each round.
    makeField(DateRangeUtil::Custom, std::nullopt, v);
    for (int w : {480, 800, 1280}) {
        window->resize(w, 560);
        show();
        testsupport::saveScreenshot(window, QStringLiteral("date_field_%1").arg(w));
        click(field->kindButton());
        ChoiceMenu *menu = openMenu();
        ASSERT_NE(menu, nullptr);
        testsupport::saveScreenshot(menu, QStringLiteral("date_field_kinds_%1").arg(w));
        // Closed first, so that the menu does not cover the sheet in the next picture.
        menu->close();
        QApplication::processEvents();

        field->setValue(v);
        CalendarPicker *picker = openPicker();
        ASSERT_NE(picker, nullptr);
        testsupport::saveScreenshot(window, QStringLiteral("date_range_picker_%1").arg(w));
        // Cancelling leaves the value alone and removes the sheet, so the next sheet() finds the
        // new one.
        click(sheet()->cancelButton());
        QApplication::processEvents();

        MyDateRangeResult y;
        y.dtype = DateRangeUtil::ByYear;
        y.year = 2024;
        field->setValue(y);
        picker = openPicker();
        ASSERT_NE(picker, nullptr);
        testsupport::saveScreenshot(window, QStringLiteral("year_picker_%1").arg(w));
        click(sheet()->cancelButton());
        QApplication::processEvents();

        // The year 2024 is still set from above; with month 6 added the value fits the year and
        // month picker.
        y.dtype = DateRangeUtil::ByYearMonth;
        y.month = 6;
        field->setValue(y);
        picker = openPicker();
        ASSERT_NE(picker, nullptr);
        testsupport::saveScreenshot(window, QStringLiteral("year_month_picker_%1").arg(w));
        click(sheet()->cancelButton());
        QApplication::processEvents();
        // Without this the next width would start with the field showing 2024年6月 instead of the
        // custom range.
        field->setValue(v);
    }
}

} // namespace
