// Header filter items and the report title drop-down: the choices, the filter values they
// produce, and the buttons driven as a person would.
#include "common/recording_navigator.h"
#include "grid_fixture.h"
#include "utils/list/header_filter_items.h"
#include "widgets/filter/dropdown_header_widget.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include "common/json_text.h"

using testsupport::jsonRow;

namespace {


// An item with options of its own. The name is the text of the current option "0", and the first
// option carries the marker ^#_all_#^ as its id, which means no restriction. Each call parses a
// fresh Row, so a test may change its copy freely.
Row stateItem()
{
    return jsonRow(R"({"id": "state", "name": "未审核", "all_name": "全部状态", "currentId": "0",
                 "datas": [{"id": "^#_all_#^", "name": "全部状态"}, {"id": "1", "name": "已审核"}, {"id": "0", "name": "未审核"}]})");
}

// Differs from the state item in its last option: 全部 has the empty text as id instead of the
// marker, and there is no all_name. Choosing it therefore still sends a key.
Row dateItem()
{
    return jsonRow(R"({"id": "date_type", "name": "本月", "currentId": "month",
                 "datas": [{"id": "today", "name": "今天"}, {"id": "month", "name": "本月"}, {"id": "", "name": "全部"}]})");
}

// An item without datas, so its choice comes from a picker page described by tapParams. It starts
// on the marker, with all_name as the text to go back to. The key idField has no effect on the
// result; resIdField is the one that does.
Row salesmanItem()
{
    return jsonRow(R"({"id": "salesman_id", "name": "全部销售员", "all_name": "全部销售员", "currentId": "^#_all_#^",
                 "tapParams": {"pageName": "/pf_salesman_list", "arguments": {"appTitle": "选择销售员", "openType": 2},
                               "filter": {"state": 1}, "idField": "ignored"}})");
}

TEST(HeaderFilterItemsTest, RequestFilterSendsEveryRestrictionAndNeverTheAllMarker)
{
    // The marker keeps salesman_id out of the result, and the fourth item is left out because it
    // has no id to serve as a key, although its currentId is set.
    Rows items = {stateItem(), dateItem(), salesmanItem(), jsonRow(R"({"name": "无键", "currentId": "x"})")};
    EXPECT_EQ(HeaderFilterItems::requestFilter(items), jsonRow(R"({"state": "0", "date_type": "month"})"));

    // withOption hands back the changed item, so the result has to be stored in the list before
    // requestFilter can see it.
    items[0] = HeaderFilterItems::withOption(items[0], items[0]["datas"][0]);
    EXPECT_EQ(items[0]["name"], "全部状态");
    EXPECT_EQ(HeaderFilterItems::requestFilter(items), jsonRow(R"({"date_type": "month"})")) << "all: no state key";

    // Option 1 of the state has id "1" and option 2 of the date has id "". The empty text is sent
    // as a value, since only the marker removes a key.
    items[0] = HeaderFilterItems::withOption(items[0], items[0]["datas"][1]);
    items[1] = HeaderFilterItems::withOption(items[1], items[1]["datas"][2]);
    EXPECT_EQ(HeaderFilterItems::requestFilter(items), jsonRow(R"({"state": "1", "date_type": ""})"))
        << "the date option 全部 is the empty text, not the marker";

    // Two items now share the id state, with "1" first and "9" last, and the last one written
    // stays.
    items.push_back(jsonRow(R"({"id": "state", "currentId": "9"})"));
    EXPECT_EQ(HeaderFilterItems::requestFilter(items)["state"], "9") << "a later item with the same id wins";
}

TEST(HeaderFilterItemsTest, PickerArgumentsAndResults)
{
    Row item = salesmanItem();
    EXPECT_FALSE(HeaderFilterItems::hasOptions(item));
    EXPECT_TRUE(HeaderFilterItems::hasPicker(item));
    // openType 2 comes from the item's own arguments, while selectType is not in the item and is
    // supplied by the function. The current id is passed as a list with one entry, even when it is
    // the marker.
    EXPECT_EQ(HeaderFilterItems::pickerArguments(item),
              jsonRow(R"({"openType": 2, "selectType": 1, "selectedItems": ["^#_all_#^"], "filter": {"state": 1}, "appTitle": "选择销售员"})"))
        << "the item's arguments go over the picker's";
    // An empty currentId gives an empty list, not a list holding one empty text.
    item["currentId"] = "";
    EXPECT_EQ(HeaderFilterItems::pickerArguments(item)["selectedItems"], Row::array());

    // The two empty results differ: nullopt means the picker was closed and gives no item at all,
    // while an empty object, used further down, means that the choice was cleared.
    EXPECT_FALSE(HeaderFilterItems::withPickerResult(item, std::nullopt).has_value()) << "closed: nothing changes";
    // Without resIdField and resNameField the keys id and name are read, so code is ignored here.
    // The number 12 is stored as the text "12", like the ids of options.
    const auto picked = HeaderFilterItems::withPickerResult(item, jsonRow(R"({"id": 12, "name": "王五", "code": "S01"})"));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ((*picked)["currentId"], "12") << "values are texts";
    EXPECT_EQ((*picked)["name"], "王五");
    // Clearing starts from the picked item, so both the marker and the name 全部销售员 have to be
    // restored from what the item still carries.
    const auto cleared = HeaderFilterItems::withPickerResult(*picked, Row::object());
    ASSERT_TRUE(cleared.has_value());
    EXPECT_EQ((*cleared)["currentId"], "^#_all_#^");
    EXPECT_EQ((*cleared)["name"], "全部销售员");
    EXPECT_EQ(HeaderFilterItems::requestFilter({*cleared}), Row::object()) << "the key leaves the next request";

    // With the two field names set, the id comes from code and the name from title. The result has
    // no title, so the name becomes empty instead of keeping the old one.
    Row byCode = item;
    byCode["tapParams"]["resIdField"] = "code";
    byCode["tapParams"]["resNameField"] = "title";
    const auto coded = HeaderFilterItems::withPickerResult(byCode, jsonRow(R"({"id": 12, "code": "S01"})"));
    EXPECT_EQ((*coded)["currentId"], "S01");
    EXPECT_EQ((*coded)["name"], "") << "a missing name field gives the empty text";

    // With datas and tapParams both present hasPicker is false, so a click has just one meaning.
    Row both = stateItem();
    both["tapParams"] = jsonRow(R"({"pageName": "/x"})");
    EXPECT_TRUE(HeaderFilterItems::hasOptions(both));
    EXPECT_FALSE(HeaderFilterItems::hasPicker(both)) << "options win over the picker";
}

// Puts filter buttons into one shared header bar at the top of the window, which the width checks
// of the drop-down measure against.
class HeaderFilterButtonTest : public GridViewTest
{
protected:
    // The first call builds the bar and pushes it to the top with a stretch below; later calls add
    // to the same bar from left to right. The bar is the parent of the button and deletes it, so
    // tests must not.
    HeaderFilterButton *addButton(const Row &item)
    {
        if (!bar) {
            bar = new QWidget;
            bar->setObjectName(QStringLiteral("headerBar"));
            barLayout = new QHBoxLayout(bar);
            // Without margins and spacing the buttons sit edge to edge in the bar.
            barLayout->setContentsMargins(0, 0, 0, 0);
            barLayout->setSpacing(0);
            layout->addWidget(bar);
            layout->addStretch(1);
        }
        auto *b = new HeaderFilterButton(item, bar);
        barLayout->addWidget(b);
        return b;
    }
    // Null until the first addButton, so a test must add a button before it reads bar or
    // barLayout. Each test gets a new fixture and starts without a bar.
    QWidget *bar = nullptr;
    QHBoxLayout *barLayout = nullptr;
};

TEST_F(HeaderFilterButtonTest, ChoosingAnOptionChangesTheItemAndAsksForAReload)
{
    HeaderFilterButton *state = addButton(stateItem());
    Row nonReload = dateItem();
    // This flag changes only the second argument of itemChanged; the item and its face text still
    // follow the choice.
    nonReload["nonReload"] = true;
    HeaderFilterButton *date = addButton(nonReload);
    show();
    EXPECT_EQ(state->faceText(), QStringLiteral("未审核"));
    // A spy records only what is emitted after it is made, so it has to exist before the click.
    QSignalSpy changed(state, &HeaderFilterButton::itemChanged);

    click(state);
    ChoiceMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(menu), (QStringList{"全部状态", "已审核", "未审核"}));
    EXPECT_TRUE(menuRow(menu, "未审核")->item().checked);
    EXPECT_FALSE(menuRow(menu, "已审核")->item().checked);
    EXPECT_EQ(menu->width(), bar->width()) << "the drop-down spans the header bar";
    click(menuRow(menu, "已审核"));
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the changed item first and the reload flag second.
    const Row item = changed[0][0].value<Row>();
    EXPECT_EQ(item["currentId"], "1");
    EXPECT_TRUE(changed[0][1].toBool()) << "reload";
    EXPECT_EQ(state->faceText(), QStringLiteral("已审核"));
    // Reads the button's own item, which shows that the choice was stored there and not just sent
    // with the signal.
    EXPECT_EQ(HeaderFilterItems::requestFilter({state->item()}), jsonRow(R"({"state": "1"})"));
    EXPECT_EQ(openMenu(), nullptr) << "the drop-down closed";

    QSignalSpy dateChanged(date, &HeaderFilterButton::itemChanged);
    click(date);
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    click(menuRow(menu, "今天"));
    ASSERT_EQ(dateChanged.count(), 1);
    EXPECT_FALSE(dateChanged[0][1].toBool()) << "nonReload: the text changes without a request";
    EXPECT_EQ(date->faceText(), QStringLiteral("今天"));
}

TEST_F(HeaderFilterButtonTest, APickerChoiceAlwaysReloads)
{
    RecordingNavigator nav;
    Row item = salesmanItem();
    // Set on purpose: for options this flag turns the reload off, but a picker choice has to
    // reload all the same.
    item["nonReload"] = true;
    HeaderFilterButton *salesman = addButton(item);
    show();
    QSignalSpy changed(salesman, &HeaderFilterButton::itemChanged);

    // The answer must be scripted before the click that opens the picker. Events are processed
    // afterwards so that a queued result has reached the button before the checks.
    nav.scriptResult(jsonRow(R"({"id": 7, "name": "李四"})"));
    click(salesman);
    QApplication::processEvents();
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/pf_salesman_list"));
    EXPECT_EQ(nav.calls()[0].args["selectType"], 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed[0][1].toBool());
    EXPECT_EQ(salesman->faceText(), QStringLiteral("李四"));
    EXPECT_EQ(salesman->item()["currentId"], "7");

    nav.scriptResult(std::nullopt); // back without a choice
    click(salesman);
    QApplication::processEvents();
    EXPECT_EQ(changed.count(), 1) << "nothing changes";
    // The second call went out although nothing was chosen, and it offers the earlier choice 7 as
    // the text "7" for preselection.
    EXPECT_EQ(nav.calls()[1].args["selectedItems"], jsonRow(R"(["7"])"));

    // An empty object counts as a choice, unlike nullopt, so itemChanged comes a second time and
    // the filter becomes empty.
    nav.scriptResult(Row::object()); // the picker's "all"
    click(salesman);
    QApplication::processEvents();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(salesman->faceText(), QStringLiteral("全部销售员"));
    EXPECT_EQ(HeaderFilterItems::requestFilter({salesman->item()}), Row::object());
}

TEST_F(HeaderFilterButtonTest, AnItemWithoutOptionsOrPickerDoesNothing)
{
    RecordingNavigator nav;
    // Neither datas nor tapParams: the click must open no menu, call no page and emit nothing.
    HeaderFilterButton *b = addButton(jsonRow(R"({"id": "x", "name": "固定"})"));
    show();
    QSignalSpy changed(b, &HeaderFilterButton::itemChanged);
    click(b);
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_TRUE(nav.calls().empty());
    EXPECT_EQ(changed.count(), 0);
}

// A short name keeps 13 pixels. A long one gets a smaller font, but not below 8, and its width
// hint stays within 146 pixels however long the text is. The height is fixed at 36.
TEST_F(HeaderFilterButtonTest, LongNamesShrinkThenEnd)
{
    HeaderFilterButton *shortName = addButton(jsonRow(R"({"name": "未审核"})"));
    HeaderFilterButton *longName = addButton(jsonRow(R"({"name": "全部客户分类与全部客户标签以及更多"})"));
    show();
    EXPECT_EQ(shortName->facePixelSize(), 13);
    EXPECT_LT(longName->facePixelSize(), 13);
    EXPECT_GE(longName->facePixelSize(), 8);
    EXPECT_LE(longName->sizeHint().width(), 10 + 110 + 16 + 10);
    EXPECT_EQ(longName->sizeHint().height(), 36);
}

TEST_F(HeaderFilterButtonTest, HeaderBarAndItsDropDownAtThreeWidths)
{
    HeaderFilterButton *state = addButton(stateItem());
    addButton(dateItem());
    addButton(salesmanItem());
    // The stretch takes the spare width, so the buttons stay at the left while the bar itself
    // spans the window.
    barLayout->addStretch(1);
    for (int w : {480, 800, 1280}) {
        // The resize comes before the click because the menu is compared with the width the bar
        // has when it opens.
        window->resize(w, 300);
        show();
        testsupport::saveScreenshot(window, QStringLiteral("header_filter_bar_%1").arg(w));
        click(state);
        ChoiceMenu *menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->width(), bar->width());
        testsupport::saveScreenshot(menu, QStringLiteral("header_filter_menu_%1").arg(w));
        // The menu must be gone before the next round, or openMenu could find the old one with the
        // old width.
        menu->close();
        QApplication::processEvents();
    }
}

// Two reports that can replace each other. Only the second has arguments, which must reach the
// navigator unchanged.
Rows bestSellerFamily()
{
    return {jsonRow(R"({"id": "rpt_pf_goods_best_sellers", "name": "批发畅销款", "routeName": "/client_rpt_pf_goods_best_sellers_page"})"),
            jsonRow(R"({"id": "rpt_pf_goods_unsalable", "name": "批发滞销款", "routeName": "/client_rpt_pf_goods_unsalable_page",
                  "arguments": {"k": 1}})")};
}

TEST_F(GridViewTest, TitleDropDownOpensASiblingInPlaceOfThePage)
{
    RecordingNavigator nav;
    const Rows family = bestSellerFamily();
    EXPECT_EQ(HeaderFilterItems::titleItemIndex(family, QStringLiteral("rpt_pf_goods_unsalable")), 1);
    EXPECT_EQ(HeaderFilterItems::titleItemIndex(family, QStringLiteral("nope")), -1);
    // Index 0 marks the first report as current, which decides both the title text and the checked
    // row of the menu.
    auto *title = new DropdownHeaderWidget(family, 0, QStringLiteral("rpt_pf_goods_best_sellers"));
    // Left alignment keeps the title at its own width instead of stretching it over the window.
    layout->addWidget(title, 0, Qt::AlignLeft);
    layout->addStretch(1);
    show();
    EXPECT_EQ(title->titleText(), QStringLiteral("批发畅销款"));
    testsupport::saveScreenshot(window, QStringLiteral("title_dropdown"));

    click(title);
    ChoiceMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(menu), (QStringList{"批发畅销款", "批发滞销款"}));
    EXPECT_TRUE(menuRow(menu, "批发畅销款")->item().checked);
    testsupport::saveScreenshot(menu, QStringLiteral("title_dropdown_menu"));
    click(menuRow(menu, "批发畅销款"));
    EXPECT_TRUE(nav.calls().empty()) << "the current report: nothing happens";

    // Made after the first choice, so it counts only the switch to the other report.
    QSignalSpy opened(title, &DropdownHeaderWidget::reportOpened);
    click(title);
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    click(menuRow(menu, "批发滞销款"));
    // One call in total: choosing the current report before has added none.
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, QStringLiteral("pushReplacement")) << "back returns to the page that opened the first";
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_rpt_pf_goods_unsalable_page"));
    EXPECT_EQ(nav.calls()[0].args, jsonRow(R"({"k": 1})"));
    EXPECT_EQ(opened.count(), 1);
}

} // namespace
