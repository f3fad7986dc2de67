// The server-configured list's view: cards drawn from the configured template, the grid with the
// painted "操作" column, and the configured footer, at the three window widths.
#include "list/simple_list_fixture.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_grid.h"
#include "widgets/list/simple_list_page.h"
#include "widgets/viewtree/vt_widgets.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

namespace {

using namespace listtest;
using namespace simplelisttest;
using testsupport::saveScreenshot;

class SimpleListViewTest : public SimpleListFixture
{
protected:
    std::unique_ptr<SimpleListPage> open(QSize size)
    {
        auto page = std::make_unique<SimpleListPage>(new CompanyListPageState);
        page->setRoute(QStringLiteral("/company_list"), Row::object());
        page->resize(size);
        page->show();
        page->onReady();
        EXPECT_TRUE(waitFor([&] { return !page->state()->isLoading() && !page->state()->isLoadingMore(); }));
        EXPECT_TRUE(waitFor([&] { return page->state()->datas().back().contains("_itemWidget_"); }));
        testsupport::spin(150);
        return page;
    }
    static QStringList labelTexts(QWidget *w)
    {
        QStringList out;
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->isVisibleTo(w))
                out.append(l->text());
        // The view trees' texts.
        for (auto *t : w->findChildren<viewtree::TextView *>())
            if (t->isVisibleTo(w))
                out.append(t->text());
        return out;
    }
};

TEST_F(SimpleListViewTest, CardsFromTheTemplateAndTheGridWithItsActionColumn)
{
    struct Case {
        int width;
        ListPage::Body start;
        int cardColumns;
    };
    for (const Case &c : {Case{420, ListPage::Body::Cards, 1}, Case{900, ListPage::Body::Grid, 2},
                          Case{1300, ListPage::Body::Grid, 3}}) {
        SCOPED_TRACE(c.width);
        auto page = open(QSize(c.width, 720));
        EXPECT_EQ(page->shownBody(), c.start);
        EXPECT_EQ(page->footerCountLabel()->text(), "共5条记录");
        ASSERT_TRUE(page->footer());
        EXPECT_TRUE(labelTexts(page->footer()).contains("合计余额 18750")) << labelTexts(page->footer()).join('|').toStdString();
        saveScreenshot(page.get(), QStringLiteral("simple_list_%1_%2").arg(c.start == ListPage::Body::Cards ? "cards" : "grid").arg(c.width));
        if (c.start == ListPage::Body::Grid) {
            // The header bars with the display toggle come with the server-configured header.
            page->state()->toggleDisplayMode();
            QCoreApplication::processEvents();
            testsupport::spin(30);
            saveScreenshot(page.get(), QStringLiteral("simple_list_cards_%1").arg(c.width));
        }
        ASSERT_EQ(page->shownBody(), ListPage::Body::Cards);
        EXPECT_EQ(page->cardColumns(), c.cardColumns);
        ASSERT_TRUE(page->card(0));
        const QStringList texts = labelTexts(page->card(0));
        EXPECT_TRUE(texts.contains("杭州衣尚服饰有限公司")) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains("余额 1250  已启用")) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains("地址见详情"));
    }
}

TEST_F(SimpleListViewTest, TheActionColumnsButtonsArePaintedAndClicked)
{
    auto page = open(QSize(1100, 720));
    ASSERT_EQ(page->shownBody(), ListPage::Body::Grid);
    DataGridView *grid = page->grid()->gridView();
    JsonListDataGridSource *source = grid->source();
    ASSERT_TRUE(source);
    const int actions = source->columnIndexOf(QStringLiteral("-actions-"));
    ASSERT_GE(actions, 0);
    EXPECT_EQ(grid->columnWidth(actions), 112); // two actions x opBtnWidth 56
    // No widget per row: the buttons are painted.
    EXPECT_EQ(grid->cellWidgetAt(0, actions), nullptr);
    // Row 1 (enabled) has "查看" only; row 4 (state 0) also "删除".
    EXPECT_EQ(grid->cellButtonRects(0, actions).size(), 1);
    ASSERT_EQ(grid->cellButtonRects(3, actions).size(), 2);
    saveScreenshot(page.get(), QStringLiteral("simple_list_grid_actions_1100"));

    QTableView *view = grid->partView(grid->partOf(actions));
    ASSERT_TRUE(view);
    auto clickAt = [&](const QRect &r) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->mapFrom(grid, r.center()));
        QCoreApplication::processEvents();
    };
    // "删除" asks with the row's name and posts to the configured method.
    ui.dialogs.clear();
    ui.dialogs.script(DialogAnswer::okay());
    clickAt(grid->cellButtonRects(3, actions)[1]);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("company.del").empty(); }));
    ASSERT_EQ(ui.dialogs.calls().size(), 1u);
    EXPECT_EQ(ui.dialogs.calls()[0].text, "确定要删除[绍兴柯桥面料公司]吗？");
    EXPECT_EQ(sandbox().requests("company.del")[0].jsonBody(), Row::parse(R"({"id":"4"})"));
    ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading() && page->state()->rowCount() == 4; }));
    testsupport::spin(50);

    // "查看" opens the record page; the cell's own tap does not run as well.
    nav.clear();
    clickAt(grid->cellButtonRects(0, actions)[0]);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/company_detail");
    EXPECT_EQ(rowText(nav.calls()[0].args, "id"), "1");
}

} // namespace

namespace {

// The demo company list's UI configuration with a card template that does not close its section.
bool serveMalformedCardTemplate(sandbox::SandboxServer &server)
{
    QFile file(testsupport::fixturesDir() + QStringLiteral("/demo/config/company_ui_v2.get.json"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Row config = Row::parse(file.readAll().toStdString());
    config["itemWidget"] = "{\"widget\": \"Text\", \"data\": \"{{#name}}\"}";
    server.setConfig("company_ui_v2.get", config);
    return true;
}

TEST_F(SimpleListViewTest, AMalformedCardTemplateIsToldOncePerReply)
{
    // The server's card template does not close its section: no row's card can be made of it.
    ASSERT_TRUE(serveMalformedCardTemplate(sandbox()));
    auto page = std::make_unique<SimpleListPage>(new CompanyListPageState);
    page->setRoute(QStringLiteral("/company_list"), Row::object());
    page->resize(QSize(420, 720));
    page->show();
    page->onReady();
    ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading() && !page->state()->isLoadingMore(); }));
    testsupport::spin(150);
    ASSERT_EQ(page->state()->rowCount(), 5);
    const QStringList errors = ui.overlay.toasts();
    ASSERT_EQ(errors.size(), 1) << errors.join('|').toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("模板格式不正确"))) << errors[0].toStdString();
    // The rows still show, as cards of the default form.
    EXPECT_EQ(page->cardCount(), 5);
    // A reload is a new reply: told once more.
    QTest::keyClick(page.get(), Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return ui.overlay.toasts().size() >= 2 && !page->state()->isLoading(); }));
    testsupport::spin(150);
    EXPECT_EQ(ui.overlay.toasts().size(), 2);
}

// A list longer than one page: the first page and the page fetched ahead render the same template,
// and its failure is told once for the query.
TEST_F(SimpleListViewTest, AMalformedCardTemplateIsToldOncePerQueryOverItsPages)
{
    ASSERT_TRUE(serveMalformedCardTemplate(sandbox()));
    sandbox().setOption("default_perpage_record_count", "5");
    sandbox::json rows = sandbox().rows("company");
    ASSERT_FALSE(rows.empty());
    const sandbox::json first = rows[0];
    for (int i = 0; i < 8; ++i) {
        sandbox::json r = first;
        r["id"] = "9" + std::to_string(i);
        r["code"] = "C9" + std::to_string(i);
        r["name"] = "公司" + std::to_string(i);
        rows.push_back(r);
    }
    sandbox().setRows("company", rows);
    auto page = std::make_unique<SimpleListPage>(new CompanyListPageState);
    page->setRoute(QStringLiteral("/company_list"), Row::object());
    page->resize(QSize(420, 1400));
    page->show();
    page->onReady();
    ASSERT_TRUE(waitFor([&] { return page->state()->rowCount() > 5 && !page->state()->isLoading() && !page->state()->isLoadingMore(); }))
        << page->state()->rowCount();
    testsupport::spin(200);
    EXPECT_GE(sandbox().requests("company_v2.list").size(), 2u);
    EXPECT_EQ(ui.overlay.toasts().size(), 1) << ui.overlay.toasts().join('|').toStdString();
}

} // namespace
