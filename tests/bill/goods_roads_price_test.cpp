// One goods on one bill has one price, whichever road it comes by: the picker's card
// ("goods.list"), the entry panel the picker opens ("goods.get") and the barcode
// ("goods.get_by_barcode") all show the price the server gives the bill's price type, on every goods
// bill kind, at a phone's width and at a wide one. LY25001 carries a price per field that no other
// field shares here (a kind read at another field than its own shows another figure): tag 129, retail
// 99, purchase 32, wholesale 61, 补货 59, 期货 56.05, 铺货 57; 南京紫金服饰 is priced by the party at
// half the tag price.
#include "app/routes/register_pages.h"
#include "common/goods_picker_steps.h"
#include "datasource/json_list_data_grid_source.h"
#include "utils/text/decimal.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>

// Named apart: the area's files are compiled as one.
namespace goodsroads {

struct RoadCase {
    const char *kind;  // the editor "/client_<kind>_detail"
    const char *args;  // the parties the new bill starts with (the user's defaults give the rest)
    const char *price; // LY25001's price on that bill, as the server prices the kind
    const char *also = ""; // what else the case is, in its name
};

const char *const kCustomer = R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})";
const char *const kSupplier = R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂"})";

// The wholesale kinds start in 补货 (buprice); the shop kinds sell at the retail price, the purchase
// kinds buy at the purchase price, the counts count at the tag price.
const RoadCase kCases[] = {
    {"customer_return_notice", kCustomer, "59"},
    {"order", kCustomer, "59"},
    {"purchase", kSupplier, "32"},
    {"purchase_inbound", "{}", "32"},
    {"purchase_outbound_return", "{}", "32"},
    {"sale_distribute", kCustomer, "59"},
    {"company_sale_distribute", kCustomer, "59"},
    {"sale_inbound_return", kCustomer, "59"},
    {"company_sale_inbound_return", kCustomer, "59"},
    {"sale_outbound", kCustomer, "59"},
    {"sale_outbound", R"({"customer_id": "6", "customer_name": "南京紫金服饰"})", "64.5", "_by_party"},
    {"company_sale_outbound", kCustomer, "59"},
    {"shop_movein", R"({"out_shop_id": "8", "out_shop_name": "湖滨银泰店", "in_shop_id": "7", "in_shop_name": "解放路店",
                       "salesman_id": "2", "salesman_name": "吴佳"})", "99"},
    {"shop_moveout", R"({"out_shop_id": "7", "out_shop_name": "解放路店", "in_shop_id": "8", "in_shop_name": "湖滨银泰店",
                        "salesman_id": "1", "salesman_name": "周一鸣"})", "99"},
    {"shop_pdstock", "{}", "129"},
    {"shop_purchase_inbound", kSupplier, "32"},
    {"shop_purchase_outbound_return", kSupplier, "32"},
    {"shop_receive", R"({"shop_id": "7", "shop_name": "解放路店", "salesman_id": "1", "salesman_name": "周一鸣"})", "99"},
    {"shop_retailsale", R"({"shop_id": "7", "shop_name": "解放路店", "salesman_id": "1", "salesman_name": "周一鸣"})", "99"},
    {"shop_return", R"({"shop_id": "8", "shop_name": "湖滨银泰店"})", "99"},
    {"warehouse_movein", R"({"out_warehouse_id": "2", "out_warehouse_name": "次品仓"})", "59"},
    {"warehouse_moveout", R"({"in_warehouse_id": "2", "in_warehouse_name": "次品仓"})", "59"},
    {"warehouse_pdstock", "{}", "129"},
};

struct Width {
    const char *name;
    int width;
};
const Width kWidths[] = {{"phone", 400}, {"wide", 1280}};

// LY25001 black M: its barcode, colour and size.
const char *const kBarcode = "6900000000011";

// A figure shown, the same as the case's when both are the same decimal.
bool sameFigure(const QString &shown, const char *stated)
{
    const std::optional<Decimal> a = Decimal::parse(QStringView(shown.trimmed()));
    const std::optional<Decimal> b = Decimal::parse(std::string_view(stated));
    return a && b && *a == *b;
}

std::string roadCaseName(const ::testing::TestParamInfo<std::tuple<RoadCase, Width>> &info)
{
    const RoadCase &c = std::get<0>(info.param);
    return std::string(c.kind) + "_" + std::get<1>(info.param).name + c.also;
}

} // namespace goodsroads

using goodsroads::RoadCase;
using goodsroads::Width;

class GoodsRoadsPriceTest : public GoodsPickerTest, public ::testing::WithParamInterface<std::tuple<RoadCase, Width>>
{
protected:
    void SetUp() override
    {
        // The demo user: her shop, warehouse, supplier and wholesale salesman.
        startWithPanel("app_goods", R"({"id": "1", "name": "林晓岚", "default_shop_id": "7", "default_shop_name": "解放路店",
            "default_warehouse_id": "1", "default_warehouse_name": "总仓", "default_supplier_id": "1",
            "default_supplier_name": "广州华纺制衣厂", "bind_pf_salesman_id": "1", "bind_pf_salesman_name": "郑海峰"})");
        registerAllPages();
        sandbox::json goods = sandbox().rows("goods");
        for (auto &g : goods)
            if (g.value("id", std::string()) == "1")
                for (const auto &[field, price] : {std::pair{"unit_price", 129.0}, {"retail_price", 99.0}, {"purchase_price", 32.0},
                                                   {"whole_price", 61.0}, {"buprice", 59.0}, {"qiprice", 56.05}, {"puprice", 57.0}})
                    g[field] = price;
        sandbox().setRows("goods", goods);
    }

    // A new bill of the case's kind in a root window of the case's width, ready for goods.
    BillGoodsEditorPage *openNewBill(std::unique_ptr<MyApp> &app)
    {
        const auto &[c, w] = GetParam();
        app = openRootWindow(w.width, 800);
        app->replaceAll(QStringLiteral("/client_%1_detail").arg(QLatin1String(c.kind)), Row::parse(c.args));
        auto *page = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
        if (!page) {
            ADD_FAILURE() << "no editor for " << c.kind;
            return nullptr;
        }
        if (!waitFor([&] { return page->state()->editable && !page->state()->loading && !page->state()->isBusy(); })) {
            ADD_FAILURE() << "the new bill is not ready " << overlay.toasts().join('|').toStdString();
            return nullptr;
        }
        return page;
    }

    // The price the bill shows on the goods' line: its tile's 价格 on cards, its row's 单价 in the grid.
    static QString shownLinePrice(BillGoodsEditorPage *page, const QString &goodsId)
    {
        page->rebuildNow();
        if (page->showsGoodsCards()) {
            QWidget *tile = page->goodsCards()->tile(goodsId);
            const QLabel *price = tile ? tile->findChild<QLabel *>(QStringLiteral("goodsTilePrice")) : nullptr;
            return price && price->isVisible() ? price->text().section(QLatin1Char(':'), 1) : QString();
        }
        JsonListDataGridSource *source = page->goodsGrid()->grid()->source();
        const QList<GridColumn> columns = source->getGridColumns();
        int column = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name == QLatin1String("price"))
                column = i;
        const Rows &rows = page->goodsGrid()->rows();
        for (int r = 0; column >= 0 && r < source->gridRowCount(); ++r) {
            const int row = source->rowIndexAt(r);
            if (row >= 0 && row < int(rows.size()) && !BillGoodsGrid::isFiller(rows[size_t(row)])
                && rowText(rows[size_t(row)], "goods_id") == goodsId)
                return source->cellText(r, column);
        }
        return {};
    }

    // What a card of the picker shows, its texts in one line.
    static QString cardTexts(QWidget *card)
    {
        QStringList texts;
        for (const QLabel *l : card->findChildren<QLabel *>())
            if (l->isVisible())
                texts << l->text();
        return texts.join(QLatin1Char(' '));
    }

    // The bill holds one piece.
    static bool onePiece(BillGoodsEditorPage *page) { return page->state()->goods.lines().totals().quantity.toStdString() == "1"; }

    // One piece of black M typed as the panel offers it: in its colour x size table, or at a
    // phone's width on the M line of black, the colour it opens on.
    static bool typeOneBlackM(GoodsEntryPanelView *panel)
    {
        if (panel->table()->isVisible()) {
            const QModelIndex blackM = cell(panel, "1", "M");
            if (blackM.isValid())
                type(panel, blackM, "1");
            return blackM.isValid();
        }
        auto *m = panel->buttonLayout()->findChild<QSpinBox *>(QStringLiteral("sizeStepper_M"));
        if (!m || !m->isVisible())
            return false;
        m->setFocus();
        m->selectAll();
        QTest::keyClicks(m, QStringLiteral("1"));
        return true;
    }

    // 添加货品 where the bill offers it: the tool strip's, or the one under the goods cards.
    static QAbstractButton *addGoodsButton(BillGoodsEditorPage *page)
    {
        page->rebuildNow();
        if (QAbstractButton *b = page->toolButton(QStringLiteral("addGoods")); b && b->isVisible())
            return b;
        for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("添加货品"))
                return b;
        return nullptr;
    }
};

TEST_P(GoodsRoadsPriceTest, TheGoodsComesInAtOnePriceByEveryRoad)
{
    const auto &[c, w] = GetParam();
    const QString price = QString::fromLatin1(c.price);
    const QString panelPrice = QStringLiteral("¥") + Decimal::parse(std::string_view(c.price))->toStringAsFixed(2);

    // The barcode: LY25001 black M read at the barcode bar.
    std::unique_ptr<MyApp> app;
    BillGoodsEditorPage *page = openNewBill(app);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] {
        if (!page->barcodeBar()->isVisible())
            QTest::keyClick(page, Qt::Key_F2);
        return page->barcodeBar()->isVisible();
    })) << "no barcode bar";
    QTest::keyClicks(page->barcodeInput(), QString::fromLatin1(goodsroads::kBarcode));
    QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return onePiece(page) && !page->state()->goods.barcodeBusy(); }))
        << overlay.toasts().join('|').toStdString();
    EXPECT_TRUE(waitFor([&] { return goodsroads::sameFigure(shownLinePrice(page, QStringLiteral("1")), c.price); }))
        << "scanned: " << shownLinePrice(page, QStringLiteral("1")).toStdString() << ", the case's " << c.price;
    app.reset();

    // The picker: the goods' card, its entry panel, one piece of black M, 选好了.
    page = openNewBill(app);
    ASSERT_NE(page, nullptr);
    QAbstractButton *add = nullptr;
    ASSERT_TRUE(waitFor([&] { return (add = addGoodsButton(page)) != nullptr; })) << "no 添加货品";
    QTest::mouseClick(add, Qt::LeftButton);
    ListPage *picker = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return app->currentRoute() == QLatin1String("/client_bill_select_goods") && (picker = qobject_cast<ListPage *>(app->currentPage()))
            && !picker->state()->isLoading();
    })) << overlay.toasts().join('|').toStdString();
    if (w.width >= 720) {
        // The box card of a wide window shows the row's price.
        int at = -1;
        ASSERT_TRUE(waitFor([&] {
            for (int i = 0; !picker->state()->isLoading() && i < picker->state()->rowCount(); ++i)
                if (rowText(picker->state()->datas()[size_t(i)], "id") == QLatin1String("1"))
                    at = i;
            return at >= 0;
        }));
        ASSERT_TRUE(uitest::showCards(picker));
        ASSERT_TRUE(waitFor([&] { return picker->card(at) && picker->card(at)->isVisible(); }));
        const QString card = cardTexts(picker->card(at));
        EXPECT_TRUE(card.contains(QRegularExpression(QStringLiteral("¥%1(?![0-9.])").arg(QRegularExpression::escape(price)))))
            << "card: " << card.toStdString() << ", the case's " << c.price;
    }
    GoodsEntryPanelView *panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openGoodsPanel(app.get(), picker, "1", &panel));
    EXPECT_EQ(panel->priceLabel()->text().toStdString(), panelPrice.toStdString());
    // Where the clerk reads it: shown whole, inside the window.
    const QLabel *shown = panel->priceLabel();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(app->rect().contains(QRect(shown->mapTo(app.get(), QPoint(0, 0)), shown->size())));
    EXPECT_GE(shown->width(), shown->sizeHint().width());
    ASSERT_TRUE(typeOneBlackM(panel));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return app->findChild<GoodsEntryPanelView *>() == nullptr; })) << overlay.toasts().join('|').toStdString();
    ASSERT_NO_FATAL_FAILURE(finishPicking(app.get(), picker, page));
    ASSERT_TRUE(waitFor([&] { return onePiece(page); }));
    const Row *picked = page->state()->goods.lines().entry(QStringLiteral("1"));
    ASSERT_TRUE(picked);
    QStringList typedIn;
    for (const Row &r : rowValue(*picked, "detail"))
        if (rowInt(r, "quantity") != 0)
            typedIn << rowText(r, "color_id") + QLatin1Char('/') + rowText(r, "size_id");
    EXPECT_EQ(typedIn.join(QLatin1Char(',')).toStdString(), "1/M");
    EXPECT_TRUE(waitFor([&] { return goodsroads::sameFigure(shownLinePrice(page, QStringLiteral("1")), c.price); }))
        << "picked: " << shownLinePrice(page, QStringLiteral("1")).toStdString() << ", the case's " << c.price;
    if (std::string_view(c.kind) == "shop_moveout")
        testsupport::saveScreenshot(app.get(), QStringLiteral("goods_roads_price_shop_moveout_%1").arg(QLatin1String(w.name)));
    app.reset();
}

INSTANTIATE_TEST_SUITE_P(Kinds, GoodsRoadsPriceTest, ::testing::Combine(::testing::ValuesIn(goodsroads::kCases), ::testing::ValuesIn(goodsroads::kWidths)),
                         goodsroads::roadCaseName);
