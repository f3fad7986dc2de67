// The purchase module's order list and the pages it opens, end to end over the demo data: a tap
// on 收货 or 退货 in the grid's 操作 column opens the real receipt or return editor, which shows the
// order's supplier and goods (the receipt also its order code); a card's 订单表单 link opens the
// module's order page.
#include "app/routes/register_pages.h"
#include "centre/page_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "datasource/json_list_data_grid_source.h"
#include "pages/client/fapp_purchase/purchase_list_page.h"
#include "utils/debounce.h"
#include "utils/messages/sounds.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/detail/detail_page.h"
#include "widgets/form/form_util.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/list/list_card.h"
#include "widgets/viewtree/vt_widgets.h"
#include "widgets/list/list_grid.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using json = sandbox::json;

namespace {

// Every text the widget shows: labels, inputs and buttons that are visible.
QStringList shownTexts(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w))
            out << l->text();
    for (QLineEdit *e : w->findChildren<QLineEdit *>())
        if (e->isVisibleTo(w))
            out << e->text();
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(w))
            out << b->text();
    return out;
}

} // namespace

class PurchaseModuleBillStartTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingSounds sounds;
    centretest::PageNavigator nav;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        // The account the stored configurations are kept for.
        AppUtil::accountBindInfo = Row::parse(R"({"saas_user_id": "7", "account_id": "LY1"})");
        registerAllPages();
        Util::debounceReset();
        // The demo's orders; goods come along with an order.
        sandbox().setOption("purchase_inbound_relate_import_detail", json(true));
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        // A bill still open is closed as by its back button.
        if (nav.top)
            nav.pop(std::nullopt);
        testsupport::waitUntil([&] { return nav.top == nullptr; }, 15000);
        AppUtil::clientUserInfo.reset();
        AppUtil::accountBindInfo.reset();
        SandboxTest::TearDown();
    }
};

namespace {

// The list opens on today's orders; the demo's three orders are of 5, 12 and 16 December, so
// the route bounds it to the month up to the sandbox's day.
Row demoOrdersRange()
{
    return Row::parse(R"({"filterCustomSelectedDatas": {"base": {"bill_begin": "2026-12-01", "bill_end": "2026-12-17"}}})");
}

} // namespace

TEST_F(PurchaseModuleBillStartTest, ReceiveAndReturnOpenTheBillWithTheOrdersSupplierAndGoods)
{
    struct Case {
        const char *label;  // the 操作 button
        const char *title;  // the bill opened
        bool showsOrderCode; // the receipt links the order; the return keeps no link
    } cases[] = {
        {"收货", "采购收货", true},
        {"退货", "采购退货", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fapp_purchase::PurchaseListPage list;
        list.setRoute(QStringLiteral("/purchase_list"), demoOrdersRange());
        list.resize(1100, 720);
        list.show();
        list.onReady();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !list.state()->isLoading() && list.state()->rowCount() == 3; }, 20000));
        ASSERT_TRUE(testsupport::waitUntil([&] { return list.shownBody() == ListPage::Body::Grid; }, 20000));
        DataGridView *grid = list.grid()->gridView();
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return grid->source() && grid->source()->columnIndexOf(QStringLiteral("-actions-")) >= 0;
        }, 20000)) << (grid->source() ? grid->source()->columns().size() : 0);
        JsonListDataGridSource *source = grid->source();
        const int actions = source->columnIndexOf(QStringLiteral("-actions-"));
        // CG0002: the audited, unfinished order of the demo (收货 退货 完成).
        int orderRow = -1;
        for (int i = 0; i < list.state()->rowCount(); ++i)
            if (rowText(list.state()->datas()[size_t(i)], "code") == QLatin1String("CG0002"))
                orderRow = i;
        ASSERT_GE(orderRow, 0);
        const QStringList labels = list.state()->tableCellButtons(orderRow);
        const int button = int(labels.indexOf(QString::fromUtf8(c.label)));
        ASSERT_GE(button, 0) << labels.join('|').toStdString();
        const QList<QRect> rects = grid->cellButtonRects(source->gridRowOf(orderRow), actions);
        ASSERT_GT(rects.size(), button);
        QTableView *view = grid->partView(grid->partOf(actions));
        ASSERT_TRUE(view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->mapFrom(grid, rects[button].center()));

        // The bill opens over the list and takes the order over.
        ASSERT_TRUE(testsupport::waitUntil([&] { return nav.top != nullptr; }, 20000));
        auto *bill = qobject_cast<BillGoodsEditorPage *>(nav.top);
        ASSERT_TRUE(bill);
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return bill->state()->editable && !bill->state()->loading && bill->state()->goods.lines().size() > 0;
        }, 20000));
        bill->resize(1100, 720);
        bill->rebuildNow();
        testsupport::spin(50);
        EXPECT_EQ(bill->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(sandbox().requests("purchase.get").back().jsonBody()["id"], "2");
        const QStringList header = shownTexts(bill);
        EXPECT_TRUE(header.contains(QStringLiteral("广州华纺制衣厂"))) << header.join('|').toStdString();
        EXPECT_EQ(header.contains(QStringLiteral("CG0002")), c.showsOrderCode) << header.join('|').toStdString();
        // The order's 60 pieces of LY25001 stand in the bill.
        EXPECT_EQ(bill->state()->goods.lines().totals().quantity, 60);
        std::string goodsShown;
        if (JsonListDataGridSource *lines = bill->goodsGrid()->grid()->source())
            for (const Row &r : lines->rows())
                goodsShown += r.dump();
        EXPECT_NE(goodsShown.find("LY25001"), std::string::npos) << goodsShown;
        const QString shot = uitest::gallery::grab(bill, 1100, 720, QStringLiteral("purchase_module_start_") +
                                                                       (c.showsOrderCode ? QStringLiteral("receive") : QStringLiteral("return")));
        EXPECT_FALSE(shot.isEmpty());

        // Back on the list: nothing was loaded again.
        const size_t lists = sandbox().requests("purchase_v2.list").size();
        nav.pop(std::nullopt);
        ASSERT_TRUE(testsupport::waitUntil([&] { return nav.top == nullptr; }, 15000));
        testsupport::spin(50);
        EXPECT_EQ(sandbox().requests("purchase_v2.list").size(), lists);
    }
}

// The demo's card template carries a server-described link to the module's order page: a tap on
// 订单表单 of a card opens "/purchase_detail" for that order, which shows it.
TEST_F(PurchaseModuleBillStartTest, TheDemoCardsLinkOpensTheModulesOrderPage)
{
    fapp_purchase::PurchaseListPage list;
    list.setRoute(QStringLiteral("/purchase_list"), demoOrdersRange());
    list.resize(420, 760);
    list.show();
    list.onReady();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !list.state()->isLoading() && list.state()->rowCount() == 3; }, 20000));
    ASSERT_EQ(list.shownBody(), ListPage::Body::Cards);
    int index = -1;
    for (int i = 0; i < list.state()->rowCount(); ++i)
        if (rowText(list.state()->datas()[size_t(i)], "code") == QLatin1String("CG0002"))
            index = i;
    ASSERT_GE(index, 0);
    viewtree::TapArea *link = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        ListCard *card = list.card(index);
        if (!card)
            return false;
        for (auto *t : card->findChildren<viewtree::TextView *>())
            if (t->text() == QStringLiteral("订单表单"))
                for (QWidget *w = t; w && w != card; w = w->parentWidget())
                    if (auto *tap = qobject_cast<viewtree::TapArea *>(w)) {
                        link = tap;
                        return true;
                    }
        return false;
    }, 20000));
    uitest::gallery::grab(&list, 420, 760, QStringLiteral("purchase_module_list_cards_420"));
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav.top != nullptr; }, 20000));
    EXPECT_EQ(nav.calls().back().route, "/purchase_detail");
    EXPECT_EQ(rowText(nav.calls().back().args, "id"), "2");
    auto *page = qobject_cast<DetailPage *>(nav.top);
    ASSERT_TRUE(page);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (FormTextField *f : page->findChildren<FormTextField *>())
            if (f->text() == QStringLiteral("CG0002"))
                return true;
        return false;
    }, 20000));
    page->rebuildNow();
    EXPECT_EQ(page->title(), "采购订单");
}
