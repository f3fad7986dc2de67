// The filter panel's view driven as a person would: chips, categories, a keyword with Enter,
// "确定" and Esc, at the dialog's and the sheet's widths.
#include "list/simple_list_fixture.h"
#include "widgets/filter/filter_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using namespace listtest;
using namespace simplelisttest;
using testsupport::saveScreenshot;

class FilterPanelViewTest : public SimpleListFixture
{
};

QPushButton *chipNamed(const QList<QPushButton *> &chips, const QString &text)
{
    for (QPushButton *c : chips)
        if (c->text() == text)
            return c;
    return nullptr;
}

TEST_F(FilterPanelViewTest, ChoosingSearchingAndAnswering)
{
    for (int width : {500, 420}) {
        SCOPED_TRACE(width);
        FilterPanelState::Args a;
        a.refreshApiUrl = QStringLiteral("company_filter_v2.get?open_type=0&select_type=0");
        a.selectedDatas = Row::parse(R"({"area":[{"name":"华北"}]})");
        a.routeFilter = Row::parse(R"({"state":1})");
        auto *state = new FilterPanelState(std::move(a));
        testsupport::runTask(state->open());
        FilterPanel panel(state, width >= 500);
        panel.resize(width, 500);
        panel.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.filterTextLabel()->text(), "区域:华北");
        ASSERT_TRUE(panel.categories());
        EXPECT_EQ(panel.categories()->count(), 3);
        EXPECT_EQ(panel.button("取消") != nullptr, width >= 500);
        ASSERT_TRUE(panel.button("刷新"));

        QPushButton *east = chipNamed(panel.offeredChips("area"), "华东");
        ASSERT_TRUE(east);
        QTest::mouseClick(east, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.filterTextLabel()->text(), "区域:华北,华东");
        ASSERT_TRUE(chipNamed(panel.offeredChips("area"), "华东"));
        EXPECT_TRUE(chipNamed(panel.offeredChips("area"), "华东")->isChecked());
        saveScreenshot(&panel, QStringLiteral("filter_panel_area_%1").arg(width));

        // The salesman page: a keyword submitted with Enter asks the item's query.
        QListWidget *cats = panel.categories();
        QTest::mouseClick(cats->viewport(), Qt::LeftButton, {}, cats->visualItemRect(cats->item(1)).center());
        QLineEdit *input = panel.keywordInput("salesman");
        ASSERT_TRUE(input);
        ASSERT_TRUE(waitFor([&] { return !panel.offeredChips("salesman").isEmpty(); })); // auto query
        input->setFocus();
        // Chinese text arrives committed by the input method, not as key presses.
        input->insert(QStringLiteral("吴"));
        QTest::keyClick(input, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return panel.offeredChips("salesman").size() == 1; }));
        QTest::mouseClick(panel.offeredChips("salesman")[0], Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(panel.chosenChips("salesman").size(), 1);
        EXPECT_EQ(panel.chosenChips("salesman")[0]->text(), "吴佳");
        EXPECT_EQ(panel.filterTextLabel()->text(), "区域:华北,华东;业务员:吴佳");
        saveScreenshot(&panel, QStringLiteral("filter_panel_salesman_%1").arg(width));

        QSignalSpy accepted(&panel, &FilterPanel::accepted);
        QTest::mouseClick(panel.button("确定"), Qt::LeftButton);
        ASSERT_EQ(accepted.size(), 1);
        const FilterPanelResult r = accepted[0][0].value<FilterPanelResult>();
        EXPECT_EQ(r.filterText, "区域:华北,华东;业务员:吴佳");
        EXPECT_EQ(r.keywordsMap["salesman"], "吴");

        QSignalSpy cancelled(&panel, &FilterPanel::cancelled);
        QTest::keyClick(&panel, Qt::Key_Escape);
        EXPECT_EQ(cancelled.size(), 1);
    }
}

} // namespace
