// The filter panel's view driven as a person would: chips, categories, a keyword with Enter,
// "确定" and Esc, at the dialog's and the sheet's widths.
#include "list/simple_list_fixture.h"
#include "widgets/filter/filter_panel.h"
#include "widgets/viewtree/vt_widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QToolButton>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using namespace listtest;
using namespace simplelisttest;
using testsupport::saveScreenshot;

// Fixture for the view tests. Each test puts a real FilterPanel over a FilterPanelState, sends it
// mouse and key events, and reads the outcome from chips, labels and signals.
class FilterPanelViewTest : public SimpleListFixture
{
};

// Matches the whole text and returns the first such chip, or null when there is none. Check the
// result before clicking where the chip may be missing.
QPushButton *chipNamed(const QList<QPushButton *> &chips, const QString &text)
{
    for (QPushButton *c : chips)
        if (c->text() == text)
            return c;
    return nullptr;
}

TEST_F(FilterPanelViewTest, ChoosingSearchingAndAnswering)
{
    // The whole run is made twice. At 500 the panel's second argument is true and a 取消 button is
    // expected, at 420 it is false and there must be none.
    for (int width : {500, 420}) {
        SCOPED_TRACE(width);
        FilterPanelState::Args a;
        a.refreshApiUrl = QStringLiteral("company_filter_v2.get?open_type=0&select_type=0");
        a.selectedDatas = Row::parse(R"({"area":[{"name":"华北"}]})");
        a.routeFilter = Row::parse(R"({"state":1})");
        auto *state = new FilterPanelState(std::move(a));
        // The items are fetched before the panel is built, so its categories can be counted as
        // soon as it is shown.
        testsupport::runTask(state->open());
        FilterPanel panel(state, width >= 500);
        panel.resize(width, 500);
        panel.show();
        QCoreApplication::processEvents();
        // The label's text may hold zero-width spaces (U+200B), which are invisible on screen but
        // would make a plain comparison fail. They are taken out wherever this label is read.
        EXPECT_EQ(panel.filterTextLabel()->text().remove(QChar(0x200B)), "区域:华北");
        ASSERT_TRUE(panel.categories());
        EXPECT_EQ(panel.categories()->count(), 3);
        EXPECT_EQ(panel.button("取消") != nullptr, width >= 500);
        ASSERT_TRUE(panel.button("刷新"));

        QPushButton *east = chipNamed(panel.offeredChips("area"), "华东");
        ASSERT_TRUE(east);
        QTest::mouseClick(east, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.filterTextLabel()->text().remove(QChar(0x200B)), "区域:华北,华东");
        // Looked up again instead of reusing the pointer from before the click, so the check does
        // not depend on that button outliving the change.
        ASSERT_TRUE(chipNamed(panel.offeredChips("area"), "华东"));
        EXPECT_TRUE(chipNamed(panel.offeredChips("area"), "华东")->isChecked());
        saveScreenshot(&panel, QStringLiteral("filter_panel_area_%1").arg(width));

        // The salesman page: a keyword submitted with Enter asks the item's query.
        QListWidget *cats = panel.categories();
        // A list widget takes its mouse events on the viewport, and visualItemRect() is in the
        // viewport's coordinates. Row 1 is the salesman item.
        QTest::mouseClick(cats->viewport(), Qt::LeftButton, {}, cats->visualItemRect(cats->item(1)).center());
        QLineEdit *input = panel.keywordInput("salesman");
        ASSERT_TRUE(input);
        // The page asks its query by itself when first opened. Waiting for that reply first keeps
        // it apart from the keyword's reply awaited below.
        ASSERT_TRUE(waitFor([&] { return !panel.offeredChips("salesman").isEmpty(); })); // auto query
        input->setFocus();
        // Chinese text arrives committed by the input method, not as key presses.
        input->insert(QStringLiteral("吴"));
        QTest::keyClick(input, Qt::Key_Return);
        // The chips go down to one only when the reply for 吴 has arrived, so the click that
        // follows hits the right salesman.
        ASSERT_TRUE(waitFor([&] { return panel.offeredChips("salesman").size() == 1; }));
        QTest::mouseClick(panel.offeredChips("salesman")[0], Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(panel.chosenChips("salesman").size(), 1);
        EXPECT_EQ(panel.chosenChips("salesman")[0]->text(), "吴佳");
        EXPECT_EQ(panel.filterTextLabel()->text().remove(QChar(0x200B)), "区域:华北,华东;业务员:吴佳");
        saveScreenshot(&panel, QStringLiteral("filter_panel_salesman_%1").arg(width));

        // The spy must exist before the click, since it records only what is emitted after it was
        // made.
        QSignalSpy accepted(&panel, &FilterPanel::accepted);
        QTest::mouseClick(panel.button("确定"), Qt::LeftButton);
        ASSERT_EQ(accepted.size(), 1);
        // The first index picks the emission and the second its argument, which comes as a
        // QVariant and has to be unpacked.
        const FilterPanelResult r = accepted[0][0].value<FilterPanelResult>();
        EXPECT_EQ(r.filterText, "区域:华北,华东;业务员:吴佳");
        EXPECT_EQ(rowText(r.keywordsMap, "salesman"), "吴");

        QSignalSpy cancelled(&panel, &FilterPanel::cancelled);
        // Esc must cancel at both widths, also at 420 where no button does it. The panel is still
        // there after 确定: it only reports through its signals.
        QTest::keyClick(&panel, Qt::Key_Escape);
        EXPECT_EQ(cancelled.size(), 1);
    }
}

namespace {

// Two items: 区域 whose chips come from the server's template, 业务员 searched by keyword.
FilterPanelState *templatedPanelState()
{
    FilterPanelState::Args a;
    // "item_ui" is JSON inside a JSON string, with {{name}} and {{code}} filled in for each sub
    // item. After parsing, the first name is 华"北"区 and the second is 华东\"}], whose tail would
    // close a string, an object and an array if it were pasted into the template's text unescaped.
    a.items = Row::parse(R"([
        {"id": "area", "name": "区域", "item_ui": "{\"widget\": \"Text\", \"text\": \"{{name}}·{{code}}\"}",
         "items": [{"id": "1", "code": "N1", "name": "华\"北\"区"}, {"id": "2", "code": "E1", "name": "华东\\\"}]"}]},
        {"id": "salesman", "name": "业务员", "keywords_filter": true,
         "items": [{"id": "7", "name": "吴佳"}, {"id": "8", "name": "王五"}]}])");
    // Two entries, so that the hidden conditions show how they are joined.
    a.routeFilter = Row::parse(R"({"state": 1, "customer_id": "3"})");
    return new FilterPanelState(std::move(a));
}

// Collects the texts of the views inside the widget, not of the widget itself. A templated chip
// has its label in such child views, so its own text() is not what to compare.
QStringList viewTexts(QWidget *w)
{
    QStringList out;
    for (auto *t : w->findChildren<viewtree::TextView *>())
        out << t->text();
    return out;
}

} // namespace

TEST_F(FilterPanelViewTest, ChipsFromTheServersTemplateCarryTheirValuesAsText)
{
    FilterPanel panel(templatedPanelState(), true);
    panel.resize(500, 500);
    panel.show();
    QCoreApplication::processEvents();
    // The size is tested first, so the index is read only when both chips are there. The last part
    // waits until the template's views are built inside the chip.
    ASSERT_TRUE(waitFor([&] { return panel.offeredChips("area").size() == 2 && !viewTexts(panel.offeredChips("area")[0]).isEmpty(); }));
    const QList<QPushButton *> chips = panel.offeredChips("area");
    // Quotes and backslashes in a value stay part of its text: they cannot end the template's
    // string and add views of their own.
    EXPECT_EQ(viewTexts(chips[0]), QStringList{QStringLiteral("华\"北\"区·N1")});
    EXPECT_EQ(viewTexts(chips[1]), QStringList{QStringLiteral("华东\\\"}]·E1")});
    EXPECT_EQ(chips[1]->findChildren<viewtree::TextView *>().size(), 1);
    saveScreenshot(&panel, QStringLiteral("filter_panel_item_ui"));
    // A templated chip is chosen like any other; the filter text names the value.
    QTest::mouseClick(chips[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    // The template adds ·N1 on the chip only. The filter text uses the plain name.
    EXPECT_EQ(panel.filterTextLabel()->text().remove(QChar(0x200B)), QStringLiteral("区域:华\"北\"区"));
    ASSERT_EQ(panel.offeredChips("area").size(), 2);
    EXPECT_TRUE(panel.offeredChips("area")[0]->isChecked());
    EXPECT_EQ(viewTexts(panel.offeredChips("area")[0]), QStringList{QStringLiteral("华\"北\"区·N1")});
}

TEST_F(FilterPanelViewTest, TheChosenValuesShowOrHideByTheirButton)
{
    FilterPanel panel(templatedPanelState(), true);
    panel.resize(500, 500);
    panel.show();
    QListWidget *cats = panel.categories();
    ASSERT_TRUE(cats);
    QTest::mouseClick(cats->viewport(), Qt::LeftButton, {}, cats->visualItemRect(cats->item(1)).center());
    QCoreApplication::processEvents();
    QTest::mouseClick(chipNamed(panel.offeredChips("salesman"), "吴佳"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel.chosenArea("salesman"));
    EXPECT_TRUE(panel.chosenArea("salesman")->isVisible());
    QToolButton *toggle = nullptr;
    // Going by the tooltip alone could find the same button on another category's page, so it must
    // be visible too.
    for (QToolButton *b : panel.findChildren<QToolButton *>())
        if (b->toolTip() == QStringLiteral("切换显示选择结果") && b->isVisible())
            toggle = b;
    ASSERT_TRUE(toggle);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.chosenArea("salesman")->isVisible());
    // Hidden, the choice is still made.
    EXPECT_EQ(panel.filterTextLabel()->text().remove(QChar(0x200B)), QStringLiteral("业务员:吴佳"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.chosenArea("salesman")->isVisible());
    // Hiding and showing again must neither lose the chosen value nor add a second chip for it.
    EXPECT_EQ(panel.chosenChips("salesman").size(), 1);
}

TEST_F(FilterPanelViewTest, ATypedKeywordCountsWhenConfirmedWithoutEnter)
{
    FilterPanel panel(templatedPanelState(), true);
    panel.resize(500, 500);
    panel.show();
    QListWidget *cats = panel.categories();
    QTest::mouseClick(cats->viewport(), Qt::LeftButton, {}, cats->visualItemRect(cats->item(1)).center());
    QLineEdit *input = panel.keywordInput("salesman");
    ASSERT_TRUE(input);
    input->setFocus();
    input->insert(QStringLiteral("吴"));
    // 确定 at once, before any pause or Enter.
    QSignalSpy accepted(&panel, &FilterPanel::accepted);
    // The click has to take the keyword straight from the input, since nothing has submitted it
    // yet.
    QTest::mouseClick(panel.button("确定"), Qt::LeftButton);
    ASSERT_EQ(accepted.size(), 1);
    const FilterPanelResult r = accepted[0][0].value<FilterPanelResult>();
    EXPECT_EQ(rowText(r.keywordsMap, "salesman"), "吴");
    // A pause alone submits it too, and the offered values follow.
    input->clear();
    input->insert(QStringLiteral("王"));
    // The count alone would prove nothing, because 吴 leaves one chip as well. The text tells 王五
    // from 吴佳.
    ASSERT_TRUE(waitFor([&] {
        const auto chips = panel.offeredChips("salesman");
        return chips.size() == 1 && chips[0]->text() == QStringLiteral("王五");
    }));
    EXPECT_EQ(rowText(panel.state()->keywordsMap(), "salesman"), "王");
}

TEST_F(FilterPanelViewTest, TheFilterTextCopiesByDoubleClickAndTheHiddenConditionsOpenTheirDialog)
{
    FilterPanel panel(templatedPanelState(), true);
    panel.resize(500, 500);
    panel.show();
    QCoreApplication::processEvents();
    QListWidget *cats = panel.categories();
    QTest::mouseClick(cats->viewport(), Qt::LeftButton, {}, cats->visualItemRect(cats->item(1)).center());
    QTest::mouseClick(chipNamed(panel.offeredChips("salesman"), "吴佳"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QLabel *text = panel.filterTextLabel();
    ASSERT_TRUE(text && text->isVisible());
    // Emptied first, so that any text found afterwards came from the double click.
    QGuiApplication::clipboard()->clear();
    QTest::mouseDClick(text, Qt::LeftButton, {}, text->rect().center());
    ASSERT_TRUE(waitFor([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
    // Compared without removing anything: the copied text must be free of the label's zero-width
    // spaces.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("业务员:吴佳"));
    EXPECT_EQ(ui.overlay.toasts().back(), "复制成功");

    QWidget *hidden = panel.findChild<QWidget *>(QStringLiteral("filterHiddenConditions"));
    ASSERT_TRUE(hidden && hidden->isVisible());
    // The entries keep the order of the route filter. Sorted by key, customer_id would come first.
    EXPECT_EQ(hidden->toolTip(), QStringLiteral("state:1,customer_id:3"));
    QTest::mouseClick(hidden, Qt::LeftButton, {}, hidden->rect().center());
    ASSERT_TRUE(waitFor([&] { return !ui.dialogs.calls().empty(); }));
    EXPECT_EQ(ui.dialogs.calls()[0].kind, "onlyText");
    EXPECT_EQ(ui.dialogs.calls()[0].text, QStringLiteral("state:1,customer_id:3"));
    saveScreenshot(&panel, QStringLiteral("filter_panel_hidden_conditions"));
}

} // namespace
