// The demo is a working shop: signed in as the demo user over the demo data, every tab of the main
// page and every tile of the app centre opens onto data, with no error text on screen.
#include "centre/app_centre_demo.h"

#include "app/my_app.h"
#include "app/routes/register_pages.h"
#include "mixins/bill_goods_grid.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/grid/data_grid_view.h"
#include "mixins/goods_lines.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "pages/all_app/all_app_page.h"
#include "pages/main/home/home_page.h"
#include "pages/main/main_page.h"
#include "utils/http/http_util.h"
#include "widgets/views/small_views.h"
#include "widgets/viewtree/parse_widget.h"
#include "widgets/views/app_grid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <optional>

using accounttest::click;
using accounttest::waitUntil;

namespace {

// What a screen shows when the demo data lacks something the page asks for.
const QStringList kErrorTexts = {QStringLiteral("未知的方法"), QStringLiteral("数据不存在或已被删除"), QStringLiteral("还未配置"),
                                 QStringLiteral("不一致"), QStringLiteral("NO FOUND"), QStringLiteral("数据格式错误")};

// Every text the visible widgets under `root` show: labels, buttons, fields, tabs, the cells of
// item views and any widget's "text" property.
QStringList visibleTexts(QWidget *root)
{
    QStringList out;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        if (!w->isVisible())
            continue;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            out << l->text();
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            out << b->text();
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            out << e->text();
        } else if (auto *t = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < t->count(); ++i)
                out << t->tabText(i);
        } else if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->model()) {
            const QAbstractItemModel *m = v->model();
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    out << m->data(m->index(r, c)).toString();
        } else {
            const QVariant text = w->property("text");
            if (text.canConvert<QString>())
                out << text.toString();
        }
    }
    out.removeAll(QString());
    return out;
}

QStringList errorsIn(const QStringList &texts)
{
    QStringList found;
    for (const QString &t : texts)
        for (const QString &e : kErrorTexts)
            if (t.contains(e) && !found.contains(t))
                found << t;
    return found;
}

bool requestsRunning()
{
    const auto replies = HttpUtil::httpClient()->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    return std::any_of(replies.begin(), replies.end(), [](QNetworkReply *r) { return r->isRunning(); });
}

// The app centre's tiles that open no page and say why ("name:toast").
const QStringList kTilesThatSayWhy = {};

// Why a list or report shows no rows, as the tour finds it out.
const char *const kNothingInItsPeriod = "nothing in its period"; // the same ask over every date has rows
const char *const kNoneInTheData = "none in the data";           // it has none over every date either
// The tiles whose list or report the demo's data leaves without rows, each with its reason. Most
// open on 今天 or this month, and the demo's only audited bill of the day is the outbound XS0004,
// so the reports of returns, purchases, receipts and distributions have nothing in their period;
// a page that asks for nothing until 查询 is asked, and says why it has no rows.
struct EmptyList {
    const char *tile;
    const char *why;
};
const EmptyList kListsEmptyByTheData[] = {
    {"退货通知单", kNoneInTheData},
    {"采购订单(今日)", kNothingInItsPeriod},
    {"采购汇总报表", kNothingInItsPeriod},
    {"品牌采购汇总", kNothingInItsPeriod},
    {"品牌采购明细", kNothingInItsPeriod},
    {"货品采购汇总", kNothingInItsPeriod},
    {"货品采购明细", kNothingInItsPeriod},
    {"客户回款汇总", kNothingInItsPeriod},
    {"客户回款明细", kNothingInItsPeriod},
    {"配货报表", kNothingInItsPeriod},
    {"配货跟踪表", kNothingInItsPeriod},
    {"收退货报表", kNothingInItsPeriod},
    {"采购订货报表", kNothingInItsPeriod},
    {"采购收货报表", kNothingInItsPeriod},
    {"采购退货报表", kNothingInItsPeriod},
    {"采购跟踪表", kNothingInItsPeriod},
    {"批发退货单报表", kNothingInItsPeriod},
    {"进销存报表", "asked for no rows"},
    {"应付费用列表", kNothingInItsPeriod},
    {"公司应收汇总", "asked for no rows: 请选择公司后查询"},
};
// The pages that ask for their rows only on 查询, and the rows they show once asked: the wholesale
// bills of its query, the five customers and three suppliers of the demo with money between them
// and the shop (宁波潮流前线 owing 40 and 解放路店 936 after their December bills); the company
// summary asks for a company first (its reason above).
struct QueriedList {
    const char *tile;
    int rows;
};
const QueriedList kQueriedLists[] = {
    {"批发开单", 2},
    {"应收汇总报表", 6},
    {"公司应收汇总", 0},
    {"应付汇总报表", 3},
};

// The rows of a list method's reply: the reply itself or the first list it holds.
size_t rowsOf(const Row &reply)
{
    if (reply.is_array())
        return reply.size();
    if (reply.is_object())
        for (const auto &[key, value] : reply.items())
            if (value.is_array() && key != "columns" && key != "sum_fields")
                return value.size();
    return 0;
}

// The button 查询 of a page, while it shows one.
QAbstractButton *queryButton(QWidget *page)
{
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->text() == QStringLiteral("查询"))
            return b;
    return nullptr;
}

} // namespace

class DemoTourTest : public AppCentreDemoTest
{
protected:
    void TearDown() override
    {
        DisplayView::setParser(nullptr);
        AppCentreDemoTest::TearDown();
    }

    // Waits until no request has been running and no loading indicator shown for a few turns of
    // the event loop in a row: a page that asks again once an answer came is given that turn.
    bool settle()
    {
        int quiet = 0;
        return waitUntil([&] {
            quiet = requestsRunning() || ui->overlay.isLoadingVisible() ? 0 : quiet + 1;
            return quiet >= 6;
        });
    }

    // The error texts on the top page and in the toasts since `toastsBefore`, each prefixed with
    // where it was met.
    QStringList errorsShown(const QString &where, qsizetype toastsBefore)
    {
        QStringList texts = visibleTexts(app->currentPage());
        texts << ui->overlay.toasts().mid(toastsBefore);
        QStringList out;
        for (const QString &e : errorsIn(texts))
            out << where + QStringLiteral(": ") + e;
        return out;
    }

    MainPage *openMain()
    {
        // The server-described screens (统计) are built as the program builds them.
        DisplayView::setParser([](const Row &data, const viewtree::ActionMap &action) { return viewtree::parseWidget(data, action); });
        return AppCentreDemoTest::openMain(1024, 768);
    }

    // Why the list on top shows no rows: the last list it asked for (since the requests were
    // cleared) asked again over every date tells whether its period or the data left it empty;
    // a page that asked for none says what it said.
    std::string whyEmpty(qsizetype toastsBefore)
    {
        std::optional<sandbox::RecordedRequest> asked;
        for (const sandbox::RecordedRequest &r : sandbox().requests())
            if (r.method.size() > 5 && r.method.compare(r.method.size() - 5, 5, ".list") == 0)
                asked = r;
        if (!asked) {
            const QStringList said = ui->overlay.toasts().mid(toastsBefore);
            return said.isEmpty() ? "asked for no rows" : "asked for no rows: " + said.join(QLatin1Char(',')).toStdString();
        }
        Row body = Row::parse(asked->body);
        if (Row &filter = body["filter"]; filter.is_object()) {
            if (filter.contains("date_type"))
                filter["date_type"] = "";
            for (const char *key : {"bill_begin", "bill_end", "date_range"})
                filter.erase(key);
        }
        ApiPostArgs args;
        args.data = std::move(body);
        const Row reply = testsupport::runTask(HttpUtil::apiClientPost(QString::fromStdString(asked->method), std::move(args)));
        return rowsOf(reply) > 0 ? kNothingInItsPeriod : kNoneInTheData;
    }

    // Back to `route`, page by page.
    void backTo(const QString &route)
    {
        for (int i = 0; i < 5 && app->currentRoute() != route; ++i) {
            app->pop(std::nullopt);
            waitUntil([&] { return !requestsRunning(); }, 2000);
        }
        ASSERT_EQ(app->currentRoute(), route);
    }
};

TEST_F(DemoTourTest, EveryTabAndEveryAppCentreTileShowsData)
{
    MainPage *main = openMain();
    ASSERT_NE(main, nullptr);
    QStringList errors;

    // The bottom bar: four tabs and the 开单 button, which opens the user's new bill on top.
    for (int i = 0; i < 5; ++i) {
        QAbstractButton *entry = main->bottomBar()->button(i);
        const QString name = entry->text();
        const qsizetype toasts = ui->overlay.toasts().size();
        click(entry);
        if (i == 2) {
            EXPECT_TRUE(waitUntil([&] { return app->currentRoute() != QLatin1String("/main"); }, 5000)) << "开单 opened nothing";
        }
        ASSERT_TRUE(settle()) << name.toStdString();
        errors << errorsShown(QStringLiteral("tab ") + name, toasts);
        testsupport::saveScreenshot(app.get(), QStringLiteral("demo_tour_tab%1").arg(i));
        if (i == 2) {
            EXPECT_EQ(app->currentRoute().toStdString(), "/client_sale_outbound_detail");
            backTo(QStringLiteral("/main"));
        } else {
            EXPECT_FALSE(main->currentTabPage() == nullptr) << name.toStdString();
        }
    }

    // 首页 → 更多应用 → each tile in turn.
    click(main->bottomBar()->button(0));
    auto *home = qobject_cast<HomePage *>(main->currentTabPage());
    ASSERT_TRUE(home && waitUntil([&] { return home->grid() != nullptr; }));
    click(home->grid()->tiles().last());
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
    auto *all = qobject_cast<AllAppPage *>(app->currentPage());
    ASSERT_TRUE(all && waitUntil([&] { return all->loaded(); }));
    const int tileCount = int(all->findChildren<AppTile *>().size());
    ASSERT_GT(tileCount, 150);
    QStringList unopened, empty, queried;
    for (int i = 0; i < tileCount; ++i) {
        const QList<AppTile *> tiles = all->findChildren<AppTile *>();
        ASSERT_EQ(tiles.size(), tileCount);
        AppTile *tile = tiles.at(i);
        const QString where = QStringLiteral("tile ") + tile->item().name + QStringLiteral(" (") + tile->item().app_page_name + QLatin1Char(')');
        SCOPED_TRACE(where.toStdString());
        all->list()->ensureWidgetVisible(tile);
        const qsizetype toasts = ui->overlay.toasts().size();
        sandbox().clearRequests();
        click(tile);
        const bool moved = waitUntil([&] { return app->currentRoute() != QLatin1String("/all_app"); }, 3000);
        ASSERT_TRUE(settle());
        errors << errorsShown(where, toasts);
        if (moved) {
            // A list or report shows rows; one that asks for them on 查询 is asked, as its user
            // would, and shows them then.
            if (auto *list = qobject_cast<ListPage *>(app->currentPage()); list && list->state()->rowCount() == 0) {
                if (QAbstractButton *query = queryButton(list)) {
                    click(query);
                    ASSERT_TRUE(settle());
                    errors << errorsShown(where + QStringLiteral(" 查询"), toasts);
                    queried << QStringLiteral("%1: %2").arg(tile->item().name).arg(list->state()->rowCount());
                }
                if (list->state()->rowCount() == 0)
                    empty << tile->item().name + QStringLiteral(": ") + QString::fromStdString(whyEmpty(toasts));
            }
            backTo(QStringLiteral("/all_app"));
        } else {
            unopened << tile->item().name + QLatin1Char(':') + ui->overlay.toasts().mid(toasts).join(QLatin1Char(','));
        }
    }
    // Every tile opens its page but these, which say why; every list shows rows but these, each
    // empty for its reason; the pages asked by 查询 show the rows stated.
    EXPECT_EQ(unopened.join(QLatin1Char('\n')).toStdString(), kTilesThatSayWhy.join(QLatin1Char('\n')).toStdString());
    QStringList emptyStated, queriedStated;
    for (const EmptyList &e : kListsEmptyByTheData)
        emptyStated << QString::fromUtf8(e.tile) + QStringLiteral(": ") + QString::fromUtf8(e.why);
    for (const QueriedList &q : kQueriedLists)
        queriedStated << QStringLiteral("%1: %2").arg(QString::fromUtf8(q.tile)).arg(q.rows);
    EXPECT_EQ(empty.join(QLatin1Char('\n')).toStdString(), emptyStated.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(queried.join(QLatin1Char('\n')).toStdString(), queriedStated.join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Each demo goods, read as a bill reads it and given a piece of every size of its first colour,
// lays out sizes across: the size codes head the columns and every piece finds its column.
TEST_F(DemoTourTest, EveryDemoGoodsLaysOutSizesAcross)
{
    selectAccount();
    const Row goods = testsupport::runTask(HttpUtil::apiClientPost(QStringLiteral("goods.list"), ApiPostArgs{}));
    ASSERT_TRUE(goods.is_array() && goods.size() >= 8) << goods.dump();
    for (const Row &listed : goods) {
        const QString id = rowText(listed, "id");
        SCOPED_TRACE(rowText(listed, "code").toStdString());
        ApiPostArgs args;
        args.data = Row::object();
        args.data["id"] = id.toStdString();
        Row entry = testsupport::runTask(HttpUtil::apiClientPost(QStringLiteral("goods.get"), std::move(args)));
        const Row colors = rowValue(entry, "colors");
        const Row sizes = rowValue(entry, "sizes");
        ASSERT_FALSE(colors.empty());
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(rowInt(entry, "size_count"), int(sizes.size()));
        QStringList codes;
        Row detail = Row::array();
        for (const Row &size : sizes) {
            EXPECT_EQ(rowText(size, "id").toStdString(), rowText(size, "name").toStdString());
            EXPECT_EQ(rowText(size, "group_id").toStdString(), rowText(entry, "size_group_id").toStdString());
            codes << rowText(size, "id");
            Row row = Row::object();
            row["color_id"] = colors[0]["id"];
            row["color_name"] = colors[0]["name"];
            row["size_id"] = size["id"];
            row["quantity"] = 1;
            detail.push_back(std::move(row));
        }
        entry["detail"] = std::move(detail);
        GoodsLines lines;
        lines.put(id, entry);
        Rows colorRows;
        ASSERT_NO_THROW(colorRows = BillGoodsGrid::detailHSizeDatas(lines));
        ASSERT_EQ(colorRows.size(), 1u);
        EXPECT_EQ(rowValue(colorRows[0], "size_quantity_list"), Row(std::vector<int>(size_t(codes.size()), 1)));
        const Rows columns = BillGoodsGrid::hSizeGridColumns(lines.sizeCount(), GoodsGridSettings{}, BillGoodsGrid::validSizes(lines));
        QStringList titles;
        for (const Row &c : columns)
            if (rowText(c, "field").startsWith(QLatin1String("-size-")))
                titles << rowText(c, "title");
        EXPECT_EQ(titles.join(QLatin1Char(' ')).toStdString(), codes.join(QLatin1Char(' ')).toStdString());
    }
}

// A saved bill of the demo trousers that carry 29-32 of their group 28-33 opens in its editor with
// its sizes under the group's columns: 29 under the second, 32 under the fifth, the columns titled
// with the whole group; the straight-leg jeans (all of 28-33) on the same bill share the columns.
TEST_F(DemoTourTest, ASavedBillOfAGoodsWithPartOfItsGroupLaysItsSizesUnderTheGroupsColumns)
{
    openDemoWindow(1280, 800);
    ApiPostArgs save;
    save.data = Row::parse(R"({"appkey": "corvane", "fields": ["customer_id", "warehouse_id", "bill_date", "detail"],
        "data": {"customer_id": "1", "warehouse_id": "1", "bill_date": "2026-12-17", "detail": [{"goods_id": "5", "price": 149,
        "detail": [{"color_id": "1", "size_id": "29", "quantity": 1}, {"color_id": "1", "size_id": "32", "quantity": 2}]},
        {"goods_id": "4", "price": 139, "detail": [{"color_id": "3", "size_id": "28", "quantity": 3}]}]}})");
    const Row saved = testsupport::runTask(HttpUtil::apiClientPost(QStringLiteral("sale_outbound.add"), std::move(save)));
    Row args = Row::object();
    args["id"] = saved["id"];
    app->replaceAll(QStringLiteral("/client_sale_outbound_detail"), args);
    BillGoodsEditorPage *page = nullptr;
    // The outbound turns to its sizes across once it is open.
    ASSERT_TRUE(waitUntil([&] {
        page = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
        return page && !page->state()->loading && rowText(page->state()->dataItem, "id") == rowText(saved, "id")
            && page->goodsGrid()->showsSizeColumns();
    }));
    // The grid as it holds it: each row's goods code and its quantities under the size columns (a
    // size the line lacks holds 0, which the grid draws blank).
    auto shown = [&] {
        JsonListDataGridSource *source = page->goodsGrid()->grid()->source();
        QStringList titles;
        QList<int> sizeColumns;
        const QList<GridColumn> columns = source->getGridColumns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].name.startsWith(QLatin1String("-size-"))) {
                titles << columns[c].title;
                sizeColumns << c;
            }
        QStringList rows;
        for (int r = 0; r < source->gridRowCount(); ++r) {
            QStringList cells{source->cellText(r, source->columnIndexOf(QStringLiteral("goods_code")))};
            for (int c : sizeColumns)
                cells << source->cellText(r, c);
            if (!cells.first().isEmpty())
                rows << cells.join(QLatin1Char(' '));
        }
        return titles.join(QLatin1Char(' ')) + QLatin1Char('|') + rows.join(QLatin1Char('|'));
    };
    EXPECT_TRUE(waitUntil([&] { return shown() == QStringLiteral("28 29 30 31 32 33|LY25005 0 1 0 0 2 0|LY25004 3 0 0 0 0 0"); }))
        << shown().toStdString();
    testsupport::saveScreenshot(app.get(), QStringLiteral("demo_partial_size_group"));
}
