// The server-configured list's header bars, driven as a person would: which buttons the search bar
// offers, the filter bar with the hidden conditions and the filter text, the filter panel and the
// output chooser opened from the bar (a dialog from 720 pixels, a bottom sheet below), the
// chosen columns reordered by dragging, and the configured footer tree.
#include "list/simple_list_fixture.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/filter/filter_panel.h"
#include "widgets/filter/filter_panel_host.h"
#include "widgets/list/simple_list_page.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/viewtree/vt_widgets.h"

#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <cmath>
#include <functional>
#include "common/json_text.h"

using testsupport::jsonRow;

namespace {

using namespace listtest;
using namespace simplelisttest;
using testsupport::saveScreenshot;


class SimpleListBarsTest : public SimpleListFixture
{
protected:
    void SetUp() override
    {
        SimpleListFixture::SetUp();
        // The goods nature list is the case of a dictionary without rows; the demo's rows are not its.
        sandbox().setRows("goods_base_xingzhi", sandbox::json::array());
    }
    void TearDown() override
    {
        m_window.reset();
        SimpleListFixture::TearDown();
    }
    // The page in a window of its own, so that panels open over that window.
    SimpleListPage *open(SimpleListPageStateMixin *state, const QString &route, const Row &args, QSize size)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(size);
        auto *page = new SimpleListPage(state, m_window.get());
        page->setGeometry(QRect(QPoint(0, 0), size));
        page->setRoute(route, args);
        m_window->show();
        m_window->activateWindow();
        page->onReady();
        EXPECT_TRUE(waitFor([&] { return !page->state()->isLoading() && !page->state()->isLoadingMore(); }));
        testsupport::spin(100);
        return page;
    }
    // The header's bars, each shown: a bar the page builds anew is shown by the layout a turn
    // after it is added, and a header read in that turn holds only the search bar.
    static bool barsShown(SimpleListPage *page)
    {
        for (QWidget *bar : {page->searchBar(), page->headerRow(), page->filterBar(), page->orderBar()})
            if (bar && bar->isHidden())
                return false;
        return true;
    }
    static double barsHeight(SimpleListPage *page)
    {
        double height = 0;
        for (QWidget *bar : {page->searchBar(), page->filterBar(), page->orderBar()})
            if (bar)
                height += bar->height();
        return height;
    }
    FilterPanel *waitForPanel()
    {
        EXPECT_TRUE(waitFor([] { return FilterPanelHost::openPanel() && FilterPanelHost::openPanel()->isVisible(); }));
        testsupport::spin(50);
        return FilterPanelHost::openPanel();
    }
    static bool shown(QWidget *w) { return w && !w->isHidden(); }
    std::unique_ptr<QWidget> m_window;
};

QPushButton *barChipNamed(const QList<QPushButton *> &chips, const QString &text)
{
    for (QPushButton *c : chips)
        if (c->text() == text)
            return c;
    return nullptr;
}

QStringList chipTexts(const QList<QPushButton *> &chips)
{
    QStringList out;
    for (QPushButton *c : chips)
        out.append(c->text());
    return out;
}

TEST_F(SimpleListBarsTest, TheSearchAndFilterBarsShowWhatThePageOffers)
{
    struct Case {
        const char *kind;
        std::function<SimpleListPageStateMixin *()> make;
        Row args;
        int width;
        bool toggle, output, filter, arrow;
        QString hidden;     // the hidden-condition link's tooltip; empty: no link
        QString filterText; // empty with no hidden text: no filter bar
        bool orderBar;
        QString footer; // the footer's count, or the configured footer tree's text; empty: none
    };
    const std::vector<Case> cases{
        {"company", [] { return new CompanyListPageState; }, Row::object(), 900, true, true, true, false, {}, {}, true,
         QStringLiteral("共5条记录")},
        {"company with a route filter", [] { return new CompanyListPageState; }, jsonRow(R"({"filter":{"state":"1"}})"),
         420, true, true, true, false, QStringLiteral("state:1"), {}, true, QStringLiteral("共4条记录")},
        {"shop fee with its date default and footer tree", [] { return new ShopFeeListPageState; }, Row::object(), 1300,
         true, false, true, false, {}, QStringLiteral("单据开始日期:2026-12-17;单据截止日期:2026-12-17"), true,
         QStringLiteral("费用合计 24960")},
        {"a dictionary without rows, output items or filter", [] { return new GoodsBaseXingzhiListPageState; },
         Row::object(), 900, false, false, false, true, {}, {}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        SimpleListPage *page = open(c.make(), QStringLiteral("/x_list"), c.args, QSize(c.width, 700));
        EXPECT_EQ(shown(page->searchToggleButton()), c.toggle);
        EXPECT_EQ(shown(page->outputButton()), c.output);
        EXPECT_EQ(shown(page->searchFilterButton()), c.filter);
        EXPECT_EQ(shown(page->reloadButton()), c.arrow);
        const bool bar = !c.hidden.isEmpty() || !c.filterText.isEmpty();
        ASSERT_EQ(page->filterBar() != nullptr, bar);
        if (bar) {
            EXPECT_EQ(page->hiddenFilterLink() != nullptr, !c.hidden.isEmpty());
            if (page->hiddenFilterLink()) {
                EXPECT_EQ(page->hiddenFilterLink()->text(), "其他隐藏条件");
                EXPECT_EQ(page->hiddenFilterLink()->toolTip(), c.hidden);
            }
            EXPECT_EQ(page->filterBarText()->text(), c.filterText);
        }
        EXPECT_EQ(page->orderBar() != nullptr, c.orderBar);
        ASSERT_EQ(page->footer() != nullptr, !c.footer.isEmpty());
        if (page->footer()) {
            // A configured footer tree replaces the count and the totals.
            QStringList texts;
            for (auto *t : page->footer()->findChildren<viewtree::TextView *>())
                texts.append(t->text());
            if (page->footerCountLabel())
                texts.append(page->footerCountLabel()->text());
            EXPECT_TRUE(texts.contains(c.footer)) << texts.join('|').toStdString();
            EXPECT_EQ(page->footerCountLabel() != nullptr, c.footer.startsWith(QStringLiteral("共")));
        }
        // The header is as tall as the bars it shows, once they are shown.
        EXPECT_TRUE(waitFor([&] { return barsShown(page) && std::abs(page->headerHeight() - barsHeight(page)) <= 1; }))
            << page->headerHeight() << " against the bars' " << barsHeight(page);
        saveScreenshot(m_window.get(), QStringLiteral("simple_list_bars_%1_%2").arg(c.width).arg(&c - cases.data()));

        if (c.arrow) {
            // The arrow reloads.
            const size_t before = sandbox().requests("goods_base_xingzhi.list").size();
            QTest::mouseClick(page->reloadButton(), Qt::LeftButton);
            EXPECT_TRUE(waitFor([&] { return sandbox().requests("goods_base_xingzhi.list").size() == before + 1; }));
        }
        if (page->hiddenFilterLink()) {
            // A tap on the link shows the hidden conditions, and opens no panel.
            ui.dialogs.clear();
            QTest::mouseClick(page->hiddenFilterLink(), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !ui.dialogs.calls().empty(); }));
            EXPECT_EQ(ui.dialogs.calls()[0].kind, "onlyText");
            EXPECT_EQ(ui.dialogs.calls()[0].text, c.hidden);
            testsupport::spin(QApplication::doubleClickInterval() + 100);
            EXPECT_FALSE(FilterPanelHost::openPanel());
        }
        m_window.reset();
        QCoreApplication::processEvents();
    }
}

TEST_F(SimpleListBarsTest, TheFilterPanelOpensAsADialogOrASheetAndItsChoiceFiltersTheList)
{
    struct Case {
        int width;
        bool dialog;
    };
    for (const Case &c : {Case{900, true}, Case{720, true}, Case{719, false}, Case{420, false}}) {
        SCOPED_TRACE(c.width);
        SimpleListPage *page = open(new CompanyListPageState, QStringLiteral("/company_list"), Row::object(), QSize(c.width, 700));
        ASSERT_FALSE(page->filterBar());
        QTest::mouseClick(page->searchFilterButton(), Qt::LeftButton);
        FilterPanel *panel = waitForPanel();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(waitFor([&] { return panel->categories() != nullptr; })); // the items came
        auto *sheet = qobject_cast<DialogSheet *>(panel->window()->findChild<DialogSheet *>());
        ASSERT_TRUE(sheet);
        const QRect card = sheet->panel()->geometry();
        if (c.dialog) {
            EXPECT_EQ(card.width(), 500);
            EXPECT_EQ(card.left(), (c.width - 500) / 2);
            EXPECT_TRUE(panel->button("取消"));
        } else {
            EXPECT_EQ(card.width(), c.width);
            EXPECT_EQ(card.bottom(), 699);
            EXPECT_FALSE(panel->button("取消"));
        }
        EXPECT_EQ(card.height(), 500);
        EXPECT_EQ(panel->categories()->width(), c.dialog ? 100 : 80);
        saveScreenshot(m_window.get(), QStringLiteral("simple_list_filter_panel_%1").arg(c.width));

        // Choose 华东 and confirm: the panel closes, the bar shows the text, the list asks again
        // with the choice.
        QPushButton *east = barChipNamed(panel->offeredChips("area"), "华东");
        ASSERT_TRUE(east);
        QTest::mouseClick(east, Qt::LeftButton);
        QCoreApplication::processEvents();
        sandbox().clearRequests();
        QTest::mouseClick(panel->button("确定"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([] { return !FilterPanelHost::openPanel(); }));
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("company_v2.list").empty(); }));
        const Row filter = rowValue(sandbox().requests("company_v2.list").back().jsonBody(), "filter");
        EXPECT_EQ(rowValue(filter, "area"), jsonRow("[null]")) << filter.dump(); // the sub items' ids: 华东 has none
        ASSERT_TRUE(waitFor([&] { return page->filterBar() && page->filterBarText(); }));
        EXPECT_EQ(page->filterBarText()->text(), "区域:华东");
        EXPECT_FALSE(page->hiddenFilterLink());

        // A tap on the bar opens the panel again with the choice; Esc closes it, keeping it.
        ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading(); }));
        QTest::mouseClick(page->filterBarText(), Qt::LeftButton);
        panel = waitForPanel();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(waitFor([&] { return panel->filterTextLabel() && panel->filterTextLabel()->text().remove(QChar(0x200B)) == "区域:华东"; }));
        QTest::keyClick(panel, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([] { return !FilterPanelHost::openPanel(); }));
        EXPECT_EQ(page->simpleState()->filterText(), "区域:华东");

        // A double tap copies the text, and opens nothing.
        QTest::mouseDClick(page->filterBarText(), Qt::LeftButton);
        testsupport::spin(QApplication::doubleClickInterval() + 100);
        EXPECT_FALSE(FilterPanelHost::openPanel());
        EXPECT_EQ(QApplication::clipboard()->text(), "区域:华东");
        m_window.reset();
        QCoreApplication::processEvents();
    }
}

TEST_F(SimpleListBarsTest, TheOutputChooserReordersColumnsByDragging)
{
    for (int width : {900, 420}) {
        SCOPED_TRACE(width);
        testsupport::runTask(LocalStore::instance().clear());
        SimpleListPage *page = open(new CompanyListPageState, QStringLiteral("/company_list"), Row::object(), QSize(width, 700));
        ASSERT_TRUE(shown(page->outputButton()));
        QTest::mouseClick(page->outputButton(), Qt::LeftButton);
        FilterPanel *panel = waitForPanel();
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->categories()); // one item: its page alone
        // The stored default: 编号, 联系人; add 电话.
        EXPECT_EQ(chipTexts(panel->chosenChips("output")), QStringList({"编号", "联系人"}));
        QTest::mouseClick(barChipNamed(panel->offeredChips("output"), "电话"), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(chipTexts(panel->chosenChips("output")), QStringList({"编号", "联系人", "电话"}));
        saveScreenshot(m_window.get(), QStringLiteral("simple_list_output_chooser_%1").arg(width));

        // Drag 电话 onto 编号's place with the mouse: it goes first, and the text follows.
        auto drag = [&](const QString &from, const QString &onto) {
            QPushButton *source = barChipNamed(panel->chosenChips("output"), from);
            QPushButton *target = barChipNamed(panel->chosenChips("output"), onto);
            ASSERT_TRUE(source && target);
            const QPoint start = source->rect().center();
            const QPoint end = source->mapFromGlobal(target->mapToGlobal(target->rect().center()));
            QTest::mousePress(source, Qt::LeftButton, {}, start);
            for (int i = 1; i <= 5; ++i)
                QTest::mouseMove(source, start + (end - start) * i / 5);
            QTest::mouseRelease(source, Qt::LeftButton, {}, end);
            QCoreApplication::processEvents();
            testsupport::spin(20);
        };
        drag("电话", "编号");
        EXPECT_EQ(chipTexts(panel->chosenChips("output")), QStringList({"电话", "编号", "联系人"}));
        EXPECT_EQ(panel->filterTextLabel()->text().remove(QChar(0x200B)), "输出:电话,编号,联系人");
        // A drag is no tap: nothing was unchosen. A short press still is one.
        drag("编号", "联系人");
        EXPECT_EQ(chipTexts(panel->chosenChips("output")), QStringList({"电话", "联系人", "编号"}));
        QTest::mouseClick(barChipNamed(panel->chosenChips("output"), "联系人"), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(chipTexts(panel->chosenChips("output")), QStringList({"电话", "编号"}));

        // "确定": the new order is stored, the UI configuration is asked with it, the list reloads.
        sandbox().clearRequests();
        QTest::mouseClick(panel->button("确定"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([] { return !FilterPanelHost::openPanel(); }));
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("company_v2.list").empty(); }));
        const auto ui = sandbox().requests("company_ui_v2.get");
        ASSERT_FALSE(ui.empty());
        EXPECT_EQ(ui.back().query, "outitems=mobile%2Ccode&app_id=company");
        EXPECT_EQ(rowValue(rowValue(sandbox().requests("company_v2.list").back().jsonBody(), "extra"), "outitems"),
                  jsonRow(R"(["mobile","code"])"));
        EXPECT_EQ(LocalStore::instance().value(page->simpleState()->outputIdsStoreKey()), jsonRow(R"(["mobile","code"])"));
        m_window.reset();
        QCoreApplication::processEvents();
    }
}

TEST_F(SimpleListBarsTest, AChosenSetOfColumnsBelongsToItsAccountSetAndGainsWhatIsRequired)
{
    auto offered = [](bool codeRequired) {
        Row o = jsonRow(R"({"datas":[{"id":"code","name":"编号"},{"id":"contact","name":"联系人"},{"id":"mobile","name":"电话"}],
                            "default":["code","contact"]})");
        o["datas"][0]["required"] = codeRequired;
        return o;
    };
    testsupport::runTask(LocalStore::instance().clear());
    // Account set 101 requires nothing: the user takes 编号 out of the columns.
    sandbox().setConfig("company_v2.output", offered(false));
    SimpleListPage *page = open(new CompanyListPageState, QStringLiteral("/company_list"), Row::object(), QSize(900, 700));
    QTest::mouseClick(page->outputButton(), Qt::LeftButton);
    FilterPanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    QTest::mouseClick(barChipNamed(panel->chosenChips("output"), "编号"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(chipTexts(panel->chosenChips("output")), QStringList({"联系人"}));
    QTest::mouseClick(panel->button("确定"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return !FilterPanelHost::openPanel(); }));
    ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading() && page->state()->rowCount() > 0; }));
    m_window.reset();

    // Account set 102 requires 编号: its list opens on its own default, and loads.
    AppUtil::accountBindInfo = Row::parse(R"({"account_bind_id":"2","account_id":"102"})");
    clearCacheStoredData();
    sandbox().setConfig("company_v2.output", offered(true));
    sandbox().clearRequests();
    ui.overlay.clear();
    page = open(new CompanyListPageState, QStringLiteral("/company_list"), Row::object(), QSize(900, 700));
    EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join(';').toStdString();
    ASSERT_EQ(sandbox().requests("company_v2.list").size(), 1u);
    EXPECT_EQ(rowValue(rowValue(sandbox().requests("company_v2.list").back().jsonBody(), "extra"), "outitems"),
              jsonRow(R"(["code","contact"])"));
    m_window.reset();

    // Back in 101, whose server now requires 编号 too: the stored choice gains it, the user is
    // told, and the list loads instead of failing at every load.
    AppUtil::accountBindInfo = Row::parse(R"({"account_bind_id":"1","account_id":"101"})");
    clearCacheStoredData();
    sandbox().clearRequests();
    ui.overlay.clear();
    page = open(new CompanyListPageState, QStringLiteral("/company_list"), Row::object(), QSize(900, 700));
    EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("已加入必须输出的项目：编号")});
    ASSERT_EQ(sandbox().requests("company_v2.list").size(), 1u);
    EXPECT_EQ(rowValue(rowValue(sandbox().requests("company_v2.list").back().jsonBody(), "extra"), "outitems"),
              jsonRow(R"(["code","contact"])"));
    EXPECT_GT(page->state()->rowCount(), 0);
}

TEST_F(SimpleListBarsTest, ACancelledChooserKeepsTheColumns)
{
    testsupport::runTask(LocalStore::instance().clear());
    SimpleListPage *page = open(new CompanyListPageState, QStringLiteral("/company_list"), Row::object(), QSize(900, 700));
    QTest::mouseClick(page->outputButton(), Qt::LeftButton);
    FilterPanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    QTest::mouseClick(barChipNamed(panel->offeredChips("output"), "地址"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(chipTexts(panel->chosenChips("output")), QStringList({"编号", "联系人", "地址"}));
    // The item's "清空" empties the chosen values (and the text) in the panel only.
    auto *clear = panel->findChild<QPushButton *>(QStringLiteral("filterItemClear"));
    ASSERT_TRUE(clear && clear->isVisible());
    QTest::mouseClick(clear, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->chosenChips("output").isEmpty());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(panel->state()->selectedDatas(), jsonRow(R"({"output":[]})"));
    sandbox().clearRequests();
    QTest::mouseClick(panel->button("取消"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return !FilterPanelHost::openPanel(); }));
    testsupport::spin(100);
    EXPECT_TRUE(sandbox().requests("company_v2.list").empty());
    EXPECT_EQ(page->simpleState()->outputItems().size(), 2u);
}

} // namespace

// A choice without a required item is refused in the chooser, which stays open with the user's
// other choices; what the list shows afterwards is what applies, and the refused choice is never
// stored.
TEST_F(SimpleListBarsTest, ARefusedChoiceKeepsTheChooserOpenWithTheOtherChoices)
{
    testsupport::runTask(LocalStore::instance().clear());
    sandbox().setConfig("company_v2.output", jsonRow(R"({"datas":[{"id":"code","name":"编号","required":true},
        {"id":"contact","name":"联系人"},{"id":"mobile","name":"电话"}],"default":["code","contact"]})"));
    SimpleListPage *page = open(new CompanyListPageState, QStringLiteral("/company_list"), Row::object(), QSize(900, 700));
    const size_t lists = sandbox().requests("company_v2.list").size();
    QTest::mouseClick(page->outputButton(), Qt::LeftButton);
    FilterPanel *panel = waitForPanel();
    ASSERT_TRUE(panel);
    QTest::mouseClick(barChipNamed(panel->offeredChips("output"), "电话"), Qt::LeftButton);
    QTest::mouseClick(barChipNamed(panel->chosenChips("output"), "编号"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(chipTexts(panel->chosenChips("output")), QStringList({"联系人", "电话"}));
    ui.overlay.clear();
    QTest::mouseClick(panel->button("确定"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("必须输出编号")});
    ASSERT_EQ(FilterPanelHost::openPanel(), panel) << "the refusal closed the chooser";
    EXPECT_EQ(chipTexts(panel->chosenChips("output")), QStringList({"联系人", "电话"}));
    EXPECT_TRUE(LocalStore::instance().value(page->simpleState()->outputIdsStoreKey()).is_null());
    EXPECT_EQ(sandbox().requests("company_v2.list").size(), lists);

    // Given back, the choice goes and is what the list asks for.
    QTest::mouseClick(barChipNamed(panel->offeredChips("output"), "编号"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::mouseClick(panel->button("确定"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return !FilterPanelHost::openPanel(); }));
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("company_v2.list").size() > lists; }));
    EXPECT_EQ(rowValue(rowValue(sandbox().requests("company_v2.list").back().jsonBody(), "extra"), "outitems"),
              jsonRow(R"(["contact","mobile","code"])"));
}

// A choice stored before choices were kept per account set (under the bare key) is carried over
// the first time the account set has none of its own, and from then on kept under its key.
TEST_F(SimpleListBarsTest, AChoiceStoredUnderTheOldKeyIsCarriedOver)
{
    testsupport::runTask(LocalStore::instance().clear());
    sandbox().setConfig("company_v2.output", jsonRow(R"({"datas":[{"id":"code","name":"编号"},{"id":"contact","name":"联系人"},
        {"id":"mobile","name":"电话"}],"default":["code","contact"]})"));
    testsupport::runTask(LocalStore::instance().setValue(QStringLiteral("_company_outputids_"), jsonRow(R"(["mobile"])")));
    SimpleListPage *page = open(new CompanyListPageState, QStringLiteral("/company_list"), Row::object(), QSize(900, 700));
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("company_v2.list").empty(); }));
    EXPECT_EQ(rowValue(rowValue(sandbox().requests("company_v2.list").back().jsonBody(), "extra"), "outitems"), jsonRow(R"(["mobile"])"));
    ASSERT_TRUE(waitFor([&] { return !LocalStore::instance().value(page->simpleState()->outputIdsStoreKey()).is_null(); }));
    EXPECT_EQ(LocalStore::instance().value(page->simpleState()->outputIdsStoreKey()), jsonRow(R"(["mobile"])"));
    m_window.reset();

    // The account set's own choice wins over the old one from then on.
    testsupport::runTask(LocalStore::instance().setValue(QStringLiteral("101:_company_outputids_"), jsonRow(R"(["contact"])")));
    sandbox().clearRequests();
    page = open(new CompanyListPageState, QStringLiteral("/company_list"), Row::object(), QSize(900, 700));
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("company_v2.list").empty(); }));
    EXPECT_EQ(rowValue(rowValue(sandbox().requests("company_v2.list").back().jsonBody(), "extra"), "outitems"), jsonRow(R"(["contact"])"));
}
