// The server-configured filter page: its start from the route, its filter, and the generic view
// with the period, the filter panel, the filter strip and the content in one to three columns.
#include "list/simple_list_fixture.h"
#include "mixins/simple_filter_page_state_mixin.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/filter/filter_panel.h"
#include "widgets/filter/filter_panel_host.h"
#include "widgets/list/list_date_pickers.h"
#include "widgets/list/simple_filter_page.h"
#include "widgets/messages/dialog_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include "common/json_text.h"

using testsupport::jsonRow;

namespace {

using namespace listtest;
using namespace simplelisttest;
using testsupport::saveScreenshot;


// Page state with one filter item, shops, that keeps a copy of the filter at each change. The
// tests read the number of copies to tell a confirmed choice from a cancelled one.
class OverviewPageState : public SimpleFilterPageStateMixin
{
public:
    explicit OverviewPageState(bool withItems = true) : m_withItems(withItems) {}
    QString title() const override { return QStringLiteral("零售概况"); }
    QString panelTitle() const override { return QStringLiteral("过滤条件"); }
    Row filterItems() const override
    {
        // An empty array stands for a page with nothing to filter by, in which case the filter
        // button must open no panel.
        if (!m_withItems)
            return Row::array();
        // Both display fields make up a chip's label, "S02 宁波店", whereas the filter strip names
        // the choice by its code, "店铺:S02". The filter itself carries the id, "2".
        return jsonRow(R"([{"id":"shops","name":"店铺","display_fields":["code","name"],
                          "items":[{"id":"1","code":"S01","name":"杭州店"},{"id":"2","code":"S02","name":"宁波店"}]}])");
    }
    void onFilterChanged() override { changes.push_back(getFilters()); }
    std::vector<Row> changes;
    bool m_withItems;
};

class OverviewPage : public SimpleFilterPage
{
public:
    explicit OverviewPage(OverviewPageState *state) : SimpleFilterPage(state) {}
    // Builds new cards at each call and gives them no parent here. The shared object name is what
    // the width test finds them by, in this order, so renaming it breaks that search.
    QList<QWidget *> contentWidgets() override
    {
        QList<QWidget *> out;
        for (const char *name : {"销售", "库存", "会员"}) {
            auto *card = new QLabel(QString::fromUtf8(name));
            card->setObjectName(QStringLiteral("overviewCard"));
            card->setMinimumHeight(120);
            card->setStyleSheet(QStringLiteral("QLabel{border:1px solid #ccc;border-radius:8px;margin:5px;}"));
            out.append(card);
        }
        return out;
    }
};

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class SimpleFilterPageTest : public SimpleListFixture
{
};

TEST_F(SimpleFilterPageTest, StartFromTheRouteAndTheFilter)
{
    struct Case {
        const char *kind;
        const char *args;
        const char *period;
        const char *text;
        const char *filters;
    };
    // The default period is the single day 2026-12-17, shown once and not as a range. In the
    // second case the shop rows are reduced to their ids, the "base" group is flattened so that
    // vip stands beside shops, and the end date loses its time and zone. The selection is read
    // under the key "fillterSelectedDatas" with a double l; the single-l key is ignored. In the
    // last case only the unreadable begin date falls back to the default, which gives 2026.12.17 -
    // 2026.12.20.
    const Case cases[] = {
        {"no arguments", "null", "2026.12.17", "", R"({"begin_date":"2026-12-17","end_date":"2026-12-17"})"},
        {"a range, a selection and its text",
         R"({"filterBeginDate":"2026-12-01","filterEndDate":"2026-12-17T00:00:00+08:00","filterText":"店铺:S01",
            "fillterSelectedDatas":{"shops":[{"id":"1","code":"S01"}]},"filterCustomSelectedDatas":{"base":{"vip":"1"}}})",
         "2026.12.01 - 2026.12.17", "店铺:S01", R"({"shops":["1"],"vip":"1","begin_date":"2026-12-01","end_date":"2026-12-17"})"},
        {"the list pages' spelling is not this page's", R"({"filterSelectedDatas":{"shops":[{"id":"1"}]}})", "2026.12.17", "",
         R"({"begin_date":"2026-12-17","end_date":"2026-12-17"})"},
        {"dates that are not dates", R"({"filterBeginDate":"soon","filterEndDate":"2026-12-20"})", "2026.12.17 - 2026.12.20", "",
         R"({"begin_date":"2026-12-17","end_date":"2026-12-20"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        OverviewPageState s;
        // The first case passes a null row, so start has to cope with a route that brought no
        // arguments.
        s.start(jsonRow(c.args));
        EXPECT_EQ(s.periodText(), QString::fromUtf8(c.period));
        EXPECT_EQ(s.filterText(), QString::fromUtf8(c.text));
        EXPECT_EQ(s.getFilters(), jsonRow(c.filters));
        EXPECT_TRUE(s.changes.empty()); // starting is no change
    }
}

TEST_F(SimpleFilterPageTest, TheViewAtThreeWidths)
{
    struct Case {
        int width;
        // The expected widths agree with 20 pixels of margin shared out over the columns: (900 -
        // 20) / 2 = 440 for two, and (1300 - 20) / 3 = 426 rounded down for three.
        int cardWidth; // 0: full width
        bool dialog;
    };
    for (const Case &c : {Case{420, 0, false}, Case{900, 440, true}, Case{1300, 426, true}}) {
        SCOPED_TRACE(c.width);
        QWidget window;
        window.resize(c.width, 700);
        auto *state = new OverviewPageState;
        auto *page = new OverviewPage(state);
        // The window owns the page from here on, so the page is destroyed with it at the end of
        // each round.
        page->setParent(&window);
        page->setGeometry(0, 0, c.width, 700);
        window.show();
        page->onReady();
        QCoreApplication::processEvents();
        EXPECT_EQ(page->periodButton()->text(), "2026.12.17");
        EXPECT_FALSE(page->filterBarText()->isVisible());
        const auto cards = page->findChildren<QLabel *>(QStringLiteral("overviewCard"));
        ASSERT_EQ(cards.size(), 3);
        // Lets the layout settle before positions and widths are read.
        testsupport::spin(30);
        if (c.cardWidth > 0) {
            EXPECT_EQ(cards[0]->width(), c.cardWidth);
            // Only the first two cards are compared, which holds for two columns as well as for
            // three.
            EXPECT_EQ(cards[1]->y(), cards[0]->y()); // side by side
        } else {
            EXPECT_GT(cards[1]->y(), cards[0]->y()); // one column
            EXPECT_GE(cards[0]->width(), c.width - 20);
        }

        // The filter button opens the panel (a dialog or a sheet) with the page's items and title.
        QTest::mouseClick(page->filterButton(), Qt::LeftButton);
        // The open panel is reached through a static accessor and appears some time after the
        // click, so the test waits until it both exists and is visible.
        ASSERT_TRUE(waitFor([] { return FilterPanelHost::openPanel() && FilterPanelHost::openPanel()->isVisible(); }));
        FilterPanel *panel = FilterPanelHost::openPanel();
        // The cancel button tells the two forms apart: the dialog has one, the sheet at 420 pixels
        // does not.
        EXPECT_EQ(panel->button("取消") != nullptr, c.dialog);
        auto *title = panel->findChild<QLabel *>(QStringLiteral("filterPanelTitle"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), "过滤条件");
        QPushButton *chip = nullptr;
        for (QPushButton *b : panel->offeredChips("shops"))
            if (b->text() == "S02 宁波店")
                chip = b;
        // Stops here if no chip carries the label, since the click below needs a real button.
        ASSERT_TRUE(chip);
        QTest::mouseClick(chip, Qt::LeftButton);
        QCoreApplication::processEvents();
        saveScreenshot(&window, QStringLiteral("simple_filter_page_panel_%1").arg(c.width));
        QTest::mouseClick(panel->button("确定"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([] { return !FilterPanelHost::openPanel(); }));
        // Picking the chip and confirming must together report one change, not one for each step.
        ASSERT_EQ(state->changes.size(), 1u);
        EXPECT_EQ(state->changes[0], jsonRow(R"({"shops":["2"],"begin_date":"2026-12-17","end_date":"2026-12-17"})"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(page->filterBarText()->isVisible());
        EXPECT_EQ(page->filterBarText()->text(), "店铺:S02");
        saveScreenshot(&window, QStringLiteral("simple_filter_page_%1").arg(c.width));

        // The period opens the date range picker; cancelling changes nothing.
        QTest::mouseClick(page->periodButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([] { return ListDatePickers::openSheet() != nullptr; }));
        QTest::keyClick(ListDatePickers::openSheet(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([] { return ListDatePickers::openSheet() == nullptr; }));
        // Gives a late callback from the closed picker time to arrive; without the wait an
        // unwanted change could slip in after the count is checked.
        testsupport::spin(20);
        EXPECT_EQ(state->changes.size(), 1u);

        // A tap on the strip opens the panel again with the choice.
        QTest::mouseClick(page->filterBarText(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([] { return FilterPanelHost::openPanel() && FilterPanelHost::openPanel()->isVisible(); }));
        // The panel's label contains zero-width spaces (U+200B), which are invisible but would
        // make the comparison fail, so they are taken out first.
        EXPECT_EQ(FilterPanelHost::openPanel()->filterTextLabel()->text().remove(QChar(0x200B)), "店铺:S02");
        QTest::keyClick(FilterPanelHost::openPanel(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([] { return !FilterPanelHost::openPanel(); }));
        // Closing with Esc reports nothing: the count is still the one from the confirmed choice.
        EXPECT_EQ(state->changes.size(), 1u);
    }
}

TEST_F(SimpleFilterPageTest, WithoutFilterItemsTheButtonDoesNothing)
{
    QWidget window;
    window.resize(900, 600);
    auto *state = new OverviewPageState(false);
    auto *page = new OverviewPage(state);
    page->setParent(&window);
    // The route is set before onReady, so that its filter text is there when the page starts.
    page->setRoute(QStringLiteral("/overview"), jsonRow(R"({"filterText":"店铺:S01"})"));
    page->setGeometry(0, 0, 900, 600);
    window.show();
    page->onReady();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->filterBarText()->isVisible()); // the text from the route shows at once
    QTest::mouseClick(page->filterButton(), Qt::LeftButton);
    QTest::mouseClick(page->filterBarText(), Qt::LeftButton);
    // Waits longer than a double click takes, because a single tap may be acted on only once a
    // second one is ruled out. Checked earlier, the test could pass before a panel had its chance
    // to open.
    testsupport::spin(QApplication::doubleClickInterval() + 100);
    EXPECT_FALSE(FilterPanelHost::openPanel());
}

} // namespace
