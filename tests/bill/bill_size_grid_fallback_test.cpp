// A goods line whose sizes do not fit the bill's size columns, on the editors of every family
// that shows sizes across: the grid falls back to one row per size, so the user never loses sight
// of a line the totals count, and says why once; 折叠尺码 does not bring the empty grid back.
#include "common/route_screen_fixture.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include <QCheckBox>
#include <QTest>

using json = sandbox::json;

namespace {

// A saved draft: 4 black M of LY25001 (its group S M L) and 1 of LY25002 in a size its group
// lacks, so the size columns have no place for it.
const char *const kMismatchedBill = R"({"id": "1", "code": "B0001", "state": 0, "bill_date": "2026-12-15",
    "warehouse_id": "1", "warehouse_name": "总仓", "out_warehouse_id": "1", "out_warehouse_name": "总仓",
    "in_warehouse_id": "2", "in_warehouse_name": "分仓", "customer_id": "1", "customer_name": "杭州衣尚服饰店",
    "shop_id": "1", "shop_name": "解放路店", "out_shop_id": "1", "out_shop_name": "解放路店", "in_shop_id": "2",
    "in_shop_name": "湖滨店", "pdtype": 1, "pdtimes": 1,
    "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
    "detail": [
      {"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 59, "unit_price": 129, "unitprice": 129, "size_count": 3,
       "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
       "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}]},
      {"id": "8", "code": "LY25002", "name": "宽松印花T恤", "price": 69, "unit_price": 139, "unitprice": 139, "size_count": 3,
       "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
       "detail": [{"color_id": "2", "color_name": "白色", "size_id": "XXL", "size_name": "XXL", "quantity": 1}]}]})";

struct Family {
    const char *kind;  // its entity
    const char *route; // its editor
    const char *perm;  // its permission node
};

} // namespace

class BillSizeGridFallbackTest : public RouteScreenTest
{
protected:
    void SetUp() override
    {
        signInWithPages(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓",
            "default_shop_id": "1", "default_shop_name": "解放路店"})");
    }
    static int goodsRowsOf(BillGoodsEditorPage *page, const char *code)
    {
        int n = 0;
        for (const Row &r : page->goodsGrid()->rows())
            n += !BillGoodsGrid::isFiller(r) && rowText(r, "goods_code") == QLatin1String(code);
        return n;
    }
    static void toggle(QCheckBox *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
};

TEST_F(BillSizeGridFallbackTest, ALineTheSizeColumnsCannotPlaceLeavesTheGridOneRowPerSizeWithTheMessageOnce)
{
    const std::vector<Family> families = {
        {"sale_outbound", "/client_sale_outbound_detail", "app_sale_outbound_detail"},
        {"order", "/client_order_detail", "app_order_detail"},
        {"sale_inbound_return", "/client_sale_inbound_return_detail", "app_sale_inbound_return_detail"},
        {"warehouse_moveout", "/client_warehouse_moveout_detail", "app_warehouse_moveout_detail"},
        {"shop_moveout", "/client_shop_moveout_detail", "app_shop_moveout"},
        {"shop_pdstock", "/client_shop_pdstock_detail", "app_shop_pdstock_detail"},
    };
    struct Bill {
        const char *id;
        const char *unplaced; // the code of the line the size columns cannot place
        int lines;
    };
    const std::vector<Bill> bills = {{"1", "LY25002", 2}};
    for (const Family &f : families) {
        json rows = json::object();
        rows["rows"] = json::array({json::parse(kMismatchedBill)});
        ASSERT_TRUE(sandbox().loadEntity(f.kind, rows));
        sandbox().setPerm(f.perm, json::parse(R"({"isadmin": true})"));
        for (const Bill &b : bills) {
            SCOPED_TRACE(std::string(f.kind) + " " + b.id);
            const QString message = QString::fromLatin1(b.unplaced) + QStringLiteral("的尺码和单据尺码数据不一致，请检查数据")
                                  + BillGoodsGridView::mismatchFallbackNote();
            overlay.clear();
            Row args = Row::object();
            args["id"] = b.id;
            auto page = std::unique_ptr<BillGoodsEditorPage>(qobject_cast<BillGoodsEditorPage *>(routes::buildPageForRoute(QString::fromLatin1(f.route))));
            ASSERT_TRUE(page);
            page->resize(1280, 760);
            page->setRoute(QString::fromLatin1(f.route), args);
            page->show();
            page->onReady();
            ASSERT_TRUE(testsupport::waitUntil([&] { return !page->state()->loading && page->state()->goods.lines().size() == b.lines; }));
            page->rebuildNow();
            if (!page->sizeColumnsSwitch()->isChecked())
                toggle(page->sizeColumnsSwitch());
            page->rebuildNow();
            ASSERT_TRUE(page->sizeColumnsSwitch()->isChecked());

            // Every line in sight, one row per size, and the message said.
            EXPECT_FALSE(page->goodsGrid()->showsSizeColumns());
            if (b.lines == 2) {
                EXPECT_EQ(goodsRowsOf(page.get(), "LY25001"), 1);
            }
            EXPECT_EQ(goodsRowsOf(page.get(), b.unplaced), 1);
            ASSERT_TRUE(testsupport::waitUntil([&] { return overlay.toasts().contains(message); }))
                << overlay.toasts().join(QLatin1Char('|')).toStdString();
            // 折叠尺码 on and off, and the grid built again: the lines stay, the message is not repeated.
            for (int i = 0; i < 2; ++i) {
                if (page->foldSizesSwitch()->isEnabled() && page->foldSizesSwitch()->isVisible())
                    toggle(page->foldSizesSwitch());
                page->rebuildNow();
                EXPECT_EQ(goodsRowsOf(page.get(), b.unplaced), 1);
            }
            EXPECT_EQ(overlay.toasts().count(message), 1) << overlay.toasts().join(QLatin1Char('|')).toStdString();
            if (QString::fromLatin1(f.kind) == QLatin1String("sale_outbound") && b.lines == 2)
                testsupport::saveScreenshot(page.get(), QStringLiteral("size_grid_fallback_sale_outbound"));
            page.reset();
        }
    }
}

TEST_F(BillSizeGridFallbackTest, ANewLineOfNoSizeGroupOfTheBillIsShownOneRowPerSizeWithTheMessage)
{
    // A goods taken in without its size group (as a barcode read may bring it): no group of the
    // bill titles the size columns, so the sizes-across grid had no columns and showed nothing.
    sandbox().setPerm("app_sale_outbound_detail", json::parse(R"({"isadmin": true})"));
    Row args = Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})");
    auto page = std::unique_ptr<BillGoodsEditorPage>(
        qobject_cast<BillGoodsEditorPage *>(routes::buildPageForRoute(QStringLiteral("/client_sale_outbound_detail"))));
    page->resize(1280, 760);
    page->setRoute(QStringLiteral("/client_sale_outbound_detail"), args);
    page->show();
    page->onReady();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->state()->loading && page->state()->editable; }));
    page->state()->goods.setSelectedDatasMapData(Row::parse(R"({"9": {"id": "9", "code": "B1", "name": "牛仔裤", "price": 50,
        "unit_price": 99, "size_count": 1, "sizes": [{"id": "S", "group_id": "G1"}],
        "detail": [{"color_id": "blue", "color_name": "蓝", "size_id": "S", "size_name": "S", "quantity": 2}]}})"));
    page->rebuildNow();
    if (!page->sizeColumnsSwitch()->isChecked())
        toggle(page->sizeColumnsSwitch());
    page->rebuildNow();
    EXPECT_FALSE(page->goodsGrid()->showsSizeColumns());
    EXPECT_EQ(goodsRowsOf(page.get(), "B1"), 1);
    EXPECT_GT(page->goodsGrid()->grid()->source()->columns().size(), 3u);
    const QString message = QStringLiteral("B1的尺码和单据尺码数据不一致，请检查数据") + BillGoodsGridView::mismatchFallbackNote();
    ASSERT_TRUE(testsupport::waitUntil([&] { return overlay.toasts().contains(message); })) << overlay.toasts().join(QLatin1Char('|')).toStdString();
}

// Once the sizes across fall back to one row per size, a count's grid shows 吊牌价 and 吊牌额
// (4 black M of LY25001 at 129, 1 of LY25002 at 139: 516 + 139), and the totals add up and name
// that column, not the bill prices (4 × 59 + 69 = 305) of the grid that was asked for.
TEST_F(BillSizeGridFallbackTest, TheTotalsOfAFallenBackCountAddUpTheTagAmountsTheGridShows)
{
    const std::vector<Family> counts = {
        {"shop_pdstock", "/client_shop_pdstock_detail", "app_shop_pdstock_detail"},
        {"warehouse_pdstock", "/client_warehouse_pdstock_detail", "app_warehouse_pdstock_detail"},
    };
    for (const Family &f : counts) {
        SCOPED_TRACE(f.kind);
        json rows = json::object();
        rows["rows"] = json::array({json::parse(kMismatchedBill)});
        ASSERT_TRUE(sandbox().loadEntity(f.kind, rows));
        sandbox().setPerm(f.perm, json::parse(R"({"isadmin": true})"));
        Row args = Row::object();
        args["id"] = "1";
        auto page = openRoute<BillGoodsEditorPage>(f.route, args, 1400);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !page->state()->loading && page->state()->goods.lines().size() == 2; }));
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->sizeColumnsSwitch()->isChecked(); }));
        page->rebuildNow();
        ASSERT_FALSE(page->goodsGrid()->showsSizeColumns());
        double tagAmounts = 0;
        for (const Row &r : page->goodsGrid()->rows())
            if (rowValue(r, "unit_amount").is_number())
                tagAmounts += rowValue(r, "unit_amount").get<double>();
        EXPECT_EQ(tagAmounts, 655);
        EXPECT_EQ(page->totalsLabel()->text(), QStringLiteral("数量：5    吊牌额：655.00"));
        ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("edit")) && page->actionButton(QStringLiteral("edit"))->isVisible(); }));
        grab(page.get(), QStringLiteral("count_fallback_totals_1400_") + QString::fromLatin1(f.kind));
        // A phone shows the goods as cards with their bill amounts: the totals say so.
        page->resize(420, 760);
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->showsGoodsCards(); }));
        page->rebuildNow();
        EXPECT_EQ(page->totalsLabel()->text(), QStringLiteral("数量：5    金额：305.00"));
        // The cards of both goods, with those amounts (4 × 59 and 69).
        ASSERT_TRUE(waitFor([&] {
            const QWidget *a = page->goodsCards()->tile(QStringLiteral("7"));
            const QWidget *b = page->goodsCards()->tile(QStringLiteral("8"));
            return a && b && a->isVisible() && b->isVisible();
        }));
        testsupport::spin(50); // laid out for the picture
        grab(page.get(), QStringLiteral("count_fallback_totals_420_") + QString::fromLatin1(f.kind));
    }
}
