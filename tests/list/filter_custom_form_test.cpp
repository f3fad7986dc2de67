// The filter panel's custom form: the filter text of its values, the reset of "清空", picker and
// clear taps, and the form inside the panel driven with the mouse and keyboard.
#include "list/simple_list_fixture.h"
#include "mixins/filter_custom_form_state.h"
#include "utils/text/text_editing_controller.h"
#include "widgets/filter/filter_custom_widget.h"
#include "widgets/filter/filter_panel.h"
#include "widgets/form/form_util.h"
#include "widgets/list/list_date_pickers.h"
#include "widgets/messages/dialog_sheet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include "common/json_text.h"

using testsupport::jsonRow;

namespace {

using namespace listtest;
using namespace simplelisttest;
using testsupport::saveScreenshot;


// The fields of the demo company filter's form, and a few more kinds.
const char *const kFields = R"([
 {"id":"date_range","label":"日期","type":"MySelectDateRangeField","value":10},
 {"id":"bill_begin","label":"开始日期","type":"date","clearable":true},
 {"id":"state","label":"状态","type":"menu","items":[{"id":1,"name":"已启用"},{"id":0,"name":"已停用"},{"id":"-1","name":"全部"}]},
 {"id":"salesman_name","label":"业务员","readOnly":true,"clearable":true,
  "tapParams":{"pageName":"/pf_salesman_list","idField":"salesman_id","nameField":"salesman_name"}},
 {"id":"code","label":"编号"},
 {"id":"remark"}
])";

class FilterCustomFormTest : public SimpleListFixture
{
};

TEST_F(FilterCustomFormTest, TheFilterTextOfTheValues)
{
    struct Case {
        const char *values;
        const char *text;
    };
    const Case cases[] = {
        {R"({"bill_begin":"2024-01-01","date_range":{"dtype":4}})", "开始日期:2024-01-01;日期:本月"},
        // A numeric choice id is found from the value's text; "全部" says nothing.
        {R"({"state":"1"})", "状态:已启用"},
        {R"({"state":0})", "状态:已停用"},
        {R"({"state":"-1"})", ""},
        // A picker's id entry is no field: only its name shows.
        {R"({"salesman_id":"2","salesman_name":"吴佳"})", "业务员:吴佳"},
        {R"({"date_range":{"dtype":10}})", ""},
        {R"({"date_range":{"dtype":7,"year":2024}})", "日期:2024年"},
        {R"({"date_range":4})", "日期:本月"},
        // Without a label the value stands alone; numbers show as their text; empties say nothing.
        {R"({"remark":"加急","code":5,"bill_begin":""})", "加急;编号:5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values);
        FilterCustomFormState form(jsonRow(kFields), jsonRow(c.values));
        EXPECT_EQ(form.getFilterText(), QString::fromUtf8(c.text));
    }
}

TEST_F(FilterCustomFormTest, ResetLeavesEveryInputShowingTheFormsValues)
{
    FilterCustomFormState form(jsonRow(kFields),
                               jsonRow(R"({"code":"A1","bill_begin":"2024-01-01","salesman_id":"2","salesman_name":"吴佳","state":"1"})"));
    EXPECT_EQ(form.controller("code")->text(), "A1");
    EXPECT_EQ(form.controller("salesman_name")->text(), "吴佳");
    QSignalSpy reported(&form, &FilterCustomFormState::reported);
    form.reset();
    ASSERT_EQ(reported.size(), 1);
    const Row expected = jsonRow(R"({"date_range":{"dtype":10,"start":null,"end":null,"year":null,"month":null}})");
    EXPECT_EQ(form.dataItem(), expected);
    EXPECT_EQ(reported[0][0].value<Row>(), expected);
    // The code field is not clearable: its value went, and so did its text.
    for (const char *id : {"code", "bill_begin", "salesman_name", "state"})
        EXPECT_EQ(form.controller(QString::fromLatin1(id))->text(), "") << id;
    EXPECT_EQ(form.getFilterText(), "");
}

TEST_F(FilterCustomFormTest, PickerAndClearTaps)
{
    FilterCustomFormState form(jsonRow(kFields), jsonRow(R"({"salesman_id":"2","salesman_name":"王强"})"));
    QSignalSpy reported(&form, &FilterCustomFormState::reported);

    // Nothing picked: nothing changes.
    testsupport::runTask(form.tapPicker(QStringLiteral("salesman_name")));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/pf_salesman_list");
    EXPECT_EQ(nav.calls()[0].args, jsonRow(R"({"openType":1,"selectedItems":["2"],"filter":{}})"));
    EXPECT_EQ(reported.size(), 0);

    nav.scriptResult(jsonRow(R"({"id":"7","name":"吴佳","code":"S7"})"));
    testsupport::runTask(form.tapPicker(QStringLiteral("salesman_name")));
    EXPECT_EQ(form.dataItem(), jsonRow(R"({"salesman_id":"7","salesman_name":"吴佳"})"));
    EXPECT_EQ(form.controller("salesman_name")->text(), "吴佳");
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(form.getFilterText(), "业务员:吴佳");

    // The clear icon shows while the field has text, and empties the id and the name.
    auto suffixOf = [&](const char *id) {
        for (const FormFieldModel &m : form.formFieldModels())
            if (m.controller == form.controller(QString::fromLatin1(id)))
                return m.suffixWidget;
        return FormSuffix();
    };
    FormSuffix clear = suffixOf("salesman_name");
    ASSERT_TRUE(clear.onTap);
    clear.onTap();
    EXPECT_EQ(form.dataItem(), jsonRow(R"({"salesman_id":"","salesman_name":""})"));
    EXPECT_TRUE(suffixOf("salesman_name").isEmpty());
    EXPECT_TRUE(suffixOf("code").isEmpty()); // not clearable
}

// A picker whose page the server named and this program has not is told, and opens nothing.
TEST_F(FilterCustomFormTest, APickerOfAPageThisProgramHasNotIsTold)
{
    FilterCustomFormState form(jsonRow(kFields), jsonRow(R"({"salesman_id":"2","salesman_name":"王强"})"));
    nav.pages = [](const QString &route) { return route != QLatin1String("/pf_salesman_list"); };
    ui.overlay.clear();
    testsupport::runTask(form.tapPicker(QStringLiteral("salesman_name")));
    EXPECT_TRUE(nav.calls().empty());
    EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("暂不支持打开该页面：/pf_salesman_list")});
    EXPECT_EQ(form.controller("salesman_name")->text(), "王强");
}

TEST_F(FilterCustomFormTest, TheFormInsideThePanel)
{
    FilterPanelState::Args a;
    a.refreshApiUrl = QStringLiteral("company_filter_v2.get?open_type=0&select_type=0");
    a.customSelectedDatas = jsonRow(R"({"base":{"bill_begin":"2024-01-01"}})");
    auto *state = new FilterPanelState(std::move(a));
    testsupport::runTask(state->open());
    QWidget window;
    window.resize(500, 500);
    FilterPanel panel(state, true, &window);
    panel.resize(500, 500);
    window.show();
    // The form started with a value: once shown it reports it, and the text says so.
    ASSERT_TRUE(waitFor([&] { return panel.filterTextLabel()->text().remove(QChar(0x200B)) == "开始日期:2024-01-01"; }))
        << panel.filterTextLabel()->text().remove(QChar(0x200B)).toStdString();
    QListWidget *cats = panel.categories();
    QTest::mouseClick(cats->viewport(), Qt::LeftButton, {}, cats->visualItemRect(cats->item(2)).center());
    FilterCustomWidget *form = panel.customForm("base");
    ASSERT_TRUE(form && form->isVisible());
    QCoreApplication::processEvents();

    // The drop-down: the keyboard chooses 已启用 (id 1, a number).
    auto *combo = form->findChild<QComboBox *>(QStringLiteral("formComboBox"));
    ASSERT_TRUE(combo);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_TRUE(waitFor([&] { return panel.filterTextLabel()->text().remove(QChar(0x200B)) == "开始日期:2024-01-01;状态:已启用"; }))
        << panel.filterTextLabel()->text().remove(QChar(0x200B)).toStdString();
    EXPECT_EQ(rowValue(panel.state()->customSelectedDatas(), "base"), jsonRow(R"({"bill_begin":"2024-01-01","state":"1"})"));

    // The date field opens the calendar at its date.
    testsupport::spin(20);
    QLineEdit *date = nullptr;
    for (FormTextField *f : form->form()->textFields())
        if (f->label() && f->label()->text() == "开始日期")
            date = f->lineEdit();
    ASSERT_TRUE(date);
    QTest::mouseClick(date, Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return ListDatePickers::openPicker() != nullptr; }));
    saveScreenshot(&window, QStringLiteral("filter_custom_form_date"));
    QTest::keyClick(ListDatePickers::openSheet(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([] { return ListDatePickers::openPicker() == nullptr; }));
    saveScreenshot(&window, QStringLiteral("filter_custom_form"));

    // "清空" resets the form: the period shows 全部, the date input is empty, the text is gone.
    QTest::mouseClick(panel.button("清空"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return panel.filterTextLabel()->text().remove(QChar(0x200B)).isEmpty(); }));
    testsupport::spin(20);
    EXPECT_EQ(rowValue(panel.state()->customSelectedDatas(), "base"),
              jsonRow(R"({"date_range":{"dtype":10,"start":null,"end":null,"year":null,"month":null}})"));
    // Empty, a field that is picked by a tap says so; the others are left to their labels.
    QHash<QString, QString> hints;
    for (FormTextField *f : form->form()->textFields()) {
        EXPECT_EQ(f->lineEdit()->text(), "") << f->label()->text().toStdString();
        hints.insert(f->label()->text(), f->lineEdit()->placeholderText());
    }
    EXPECT_EQ(hints.value("开始日期"), "点击选择开始日期");
    EXPECT_EQ(hints.value("业务员"), "点击选择业务员");
    // A queried item of a list no picker here reads says what to type by the item's name.
    ASSERT_TRUE(panel.keywordInput("salesman"));
    EXPECT_EQ(panel.keywordInput("salesman")->placeholderText(), "输入业务员编号、名称");
    // The form is built anew: the drop-down shows no choice.
    QComboBox *after = nullptr;
    for (QComboBox *c : form->findChildren<QComboBox *>(QStringLiteral("formComboBox")))
        if (c->isVisible())
            after = c;
    ASSERT_TRUE(after);
    EXPECT_EQ(after->currentIndex(), -1);
}

} // namespace
