// The counts as they are worked: by keyboard on a desktop (F2 and the scanner, Enter on a grid row
// into the entry panel, quantities typed cell by cell, the type and round sheets by arrows and
// Enter), as cards on a phone, the framework's mends on a count (a new count right after a
// 删除, goods dropped by 取消, a scanned goods with the sizes across, a row past the count's sizes)
// and the demo's 5,000-line count.
#include "stocktaking_fixture.h"

#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/goods_entry_panel.h"
#include "widgets/controls/pick_sheet.h"
#include "widgets/grid/data_grid_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using testsupport::runTask;

namespace {

class StocktakingDeskTest : public StocktakingTest
{
protected:
    void SetUp() override
    {
        StocktakingTest::SetUp();
        // A goods of the demo's catalogue (two colours, sizes 28 to 33), read by its barcode.
        sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"__cases__": [
            {"when": {"barcode": "6900004"}, "data": {"id": "4", "code": "LY25004", "name": "修身直筒牛仔裤", "price": 199,
                "unit_price": 199, "color_id": "3", "color_name": "藏青", "size_id": "12", "size_name": "29"}},
            {"when": {"barcode": "6900001"}, "data": {"id": "9", "code": "LY25009", "name": "连帽卫衣", "price": 120,
                "unit_price": 239, "color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M"}}]})"));
        // Its record as the server gives it: colours, sizes of its group and their count.
        sandbox().setConfig("goods.get", json::parse(R"({"__cases__": [{"when": {"id": "4"}, "data": {
            "id": "4", "code": "LY25004", "name": "修身直筒牛仔裤", "unit_price": 199, "remark": "弹力面料",
            "size_group_id": "2", "size_count": 6,
            "colors": [{"id": "3", "name": "藏青"}, {"id": "6", "name": "浅蓝"}],
            "sizes": [{"id": "11", "name": "28", "group_id": "2"}, {"id": "12", "name": "29", "group_id": "2"},
                      {"id": "13", "name": "30", "group_id": "2"}, {"id": "14", "name": "31", "group_id": "2"},
                      {"id": "15", "name": "32", "group_id": "2"}, {"id": "16", "name": "33", "group_id": "2"}]}}],
            "__fallthrough__": true})"));
    }
    void activate(QWidget *w)
    {
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    static QWidget *focus() { return QApplication::focusWidget(); }
    static qint64 quantityOf(BillGoodsEditorPage *page, const char *goodsId)
    {
        qint64 n = 0;
        if (const Row *line = page->state()->goods.lines().entry(QString::fromLatin1(goodsId)))
            for (const Row &r : rowValue(*line, "detail"))
                n += rowInt(r, "quantity");
        return n;
    }
};

} // namespace

// F2 puts the cursor in the barcode bar, a scanned code counts a piece, Enter on the goods' grid
// row opens its entry panel, quantities are typed cell by cell and 确认 puts them on the count.
TEST_F(StocktakingDeskTest, CountingByKeyboardFromTheScannerToTheEntryPanel)
{
    struct RealPanel {
        RealPanel() { GoodsEntryPanelView::install(); }
        ~RealPanel() { GoodsEntryPanel::install({}); }
    } realPanel;
    auto page = openPage(kPlaces[1], Row::object(), 1280);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    activate(page.get());
    page->goodsGrid()->setFocus();
    QTest::keyClick(focus(), Qt::Key_F2);
    ASSERT_TRUE(page->barcodeBar()->isVisible());
    ASSERT_EQ(focus(), page->barcodeInput());
    QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900004"));
    QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return quantityOf(page.get(), "4") == 1 && !page->state()->goods.barcodeBusy(); }));
    testsupport::spin(50);
    EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(",").toStdString();

    // The first grid row is the scanned goods; the keyboard moves onto it and Enter opens it.
    page->rebuildNow();
    QTableView *rows = page->goodsGrid()->grid()->partView(DataGridView::Part::Middle);
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_Down);
    QTest::keyClick(rows, Qt::Key_Return);
    GoodsEntryPanelView *panel = nullptr;
    ASSERT_TRUE(waitFor([&] { return (panel = page->findChild<GoodsEntryPanelView *>()) && panel->isVisible(); }));
    // No stock and no price editing on a count; the goods came with its colours and sizes.
    EXPECT_EQ(panel->findChild<QWidget *>(QStringLiteral("editPrice")), nullptr);
    ASSERT_TRUE(waitFor([&] { return focus() == panel->table(); }));
    ASSERT_EQ(panel->table()->currentIndex().row(), 0);
    ASSERT_EQ(panel->table()->currentIndex().column(), 1);
    // 藏青 28 then 29 (the scanned piece replaced by what was counted).
    for (const char *typed : {"5", "2"}) {
        QTest::keyClicks(focus(), QString::fromLatin1(typed));
        QTest::keyClick(focus(), Qt::Key_Return);
        testsupport::spin(5);
    }
    EXPECT_EQ(panel->model().quantity(QStringLiteral("3"), QStringLiteral("11")), 5);
    EXPECT_EQ(panel->model().quantity(QStringLiteral("3"), QStringLiteral("12")), 2);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return quantityOf(page.get(), "4") == 7; }));
    page->rebuildNow();
    EXPECT_EQ(page->totalsLabel()->text(), page->goodsGrid()->showsSizeColumns() ? "数量：7    金额：1393.00" : "数量：7    吊牌额：1393.00");
}

// The type and round are picked from the sheet by the arrows and Enter; Escape keeps the choice.
TEST_F(StocktakingDeskTest, TypeAndRoundSheetsByArrowsAndEnter)
{
    struct RealSheets {
        PickSheets *scripted;
        ~RealSheets() { PickSheets::install(scripted); }
    } realSheets{&sheets};
    WidgetPickSheets::install();
    auto page = openPage(kPlaces[0], Row::object(), 1280);
    // The header as it stands once built for the editable count: a field clicked before its
    // rebuild is replaced under the click, and no sheet opens.
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && !page->rebuildPending(); }));
    activate(page.get());
    struct Case {
        const char *key;
        std::vector<Qt::Key> keys;
        const char *shown;
        const char *code;
    };
    const Case cases[] = {
        {"pdtimes", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "三盘", "3"},
        {"pdtimes", {Qt::Key_Up, Qt::Key_Return}, "二盘", "2"},
        {"pdtype", {Qt::Key_Down, Qt::Key_Enter}, "抽盘", "2"},
        {"pdtype", {Qt::Key_Up, Qt::Key_Escape}, "抽盘", "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.shown);
        auto *field = qobject_cast<QPushButton *>(page->headerControl(QString::fromLatin1(c.key)));
        ASSERT_TRUE(field);
        QTest::mouseClick(field, Qt::LeftButton);
        PickSheetDialog *sheet = nullptr;
        ASSERT_TRUE(waitFor([&] { return (sheet = PickSheetDialog::current()) && focus() == sheet->currentRow(); }))
            << (PickSheetDialog::current() ? "the sheet is open without the keyboard on its row" : "no sheet opened");
        // The sheet opens on the choice the field shows.
        EXPECT_EQ(sheet->currentRow()->titleText(), field->text());
        for (Qt::Key k : c.keys)
            QTest::keyClick(focus(), k);
        ASSERT_TRUE(waitFor([&] { return PickSheetDialog::current() == nullptr; }));
        // The choice lands when the picker's task resumes, a moment after the sheet closed.
        waitFor([&] { return rowText(page->state()->dataItem, c.key) == QLatin1String(c.code); }, 2000);
        testsupport::spin(50);
        page->rebuildNow();
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(rowValue(page->state()->dataItem, c.key), c.code);
    }
    EXPECT_EQ(count(page.get())->cameraExtraFilter()["mode"], "二盘");
}

// Below 720 the counted goods are cards under the header fields: a heading with the totals on a
// saved count, a card per goods with something counted, 扫码添加 and 添加货品 while editing.
TEST_F(StocktakingDeskTest, PhoneShowsTheCountedGoodsAsCards)
{
    auto page = openPage(kPlaces[0], Row::parse(R"({"id": "1"})"), 400);
    ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
    page->rebuildNow();
    ASSERT_TRUE(page->showsGoodsCards());
    EXPECT_FALSE(page->goodsGrid()->isVisible());
    BillGoodsCardList *cards = page->goodsCards();
    EXPECT_TRUE(cards->isVisible());
    EXPECT_EQ(cards->tileIds(), QStringList{"8"});
    EXPECT_EQ(cards->headerCount()->text(), "货品明细（4）");
    EXPECT_EQ(cards->headerAmount()->text(), "¥ 358.00");
    // The header fields scroll with the cards, above them.
    EXPECT_TRUE(page->goodsCards()->parentWidget()->isAncestorOf(page->headerForm()));
    const QWidget *tile = cards->tile(QStringLiteral("8"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->findChild<QLabel *>(QStringLiteral("goodsTilePrice"))->text(), "价格:89.50");
    EXPECT_EQ(tile->findChild<QLabel *>(QStringLiteral("goodsTileAmount"))->text(), "金额:358.00");
    EXPECT_FALSE(cards->findChild<QWidget *>(QStringLiteral("cardsScan"))->isVisible());

    sandbox().setPerm("app_shop_pdstock_detail", json::parse(R"({"set": true})"));
    page->state()->setEditable(true);
    page->rebuildNow();
    EXPECT_TRUE(cards->findChild<QWidget *>(QStringLiteral("cardsScan"))->isVisible());
    EXPECT_TRUE(cards->findChild<QWidget *>(QStringLiteral("cardsAddGoods"))->isVisible());
    // On a phone the barcode bar is there whenever the count is edited, not only after 条码输入.
    EXPECT_TRUE(page->barcodeBar()->isVisible());
    EXPECT_EQ(page->toolButton(QStringLiteral("barcode")), nullptr) << "nothing to ask for";
    // A goods whose rows are all 0 has no card; the heading stays.
    page->state()->goods.lines().clearColor(QStringLiteral("8"), QStringLiteral("3"));
    page->rebuildNow();
    EXPECT_TRUE(cards->tileIds().isEmpty());
    EXPECT_EQ(cards->headerCount()->text(), "货品明细");
    EXPECT_TRUE(cards->headerAmount()->text().isEmpty());

    // A wide window keeps the grid.
    auto wide = openPage(kPlaces[1], Row::parse(R"({"id": "1"})"), 1000);
    ASSERT_TRUE(waitFor([&] { return ready(wide.get()); }));
    wide->state()->setEditable(true);
    wide->rebuildNow();
    EXPECT_FALSE(wide->showsGoodsCards());
    EXPECT_TRUE(wide->goodsGrid()->isVisible());
    EXPECT_FALSE(wide->barcodeBar()->isVisible());
    EXPECT_NE(wide->toolButton(QStringLiteral("barcode")), nullptr);
}

// The framework's mends, each once on a count.
TEST_F(StocktakingDeskTest, FrameworkMendsHoldOnACount)
{
    // A new count right after the editor's 删除 (within the one-second window) still starts.
    {
        auto saved = openPage(kPlaces[0], Row::parse(R"({"id": "1"})"));
        ASSERT_TRUE(waitFor([&] { return ready(saved.get()); }));
        dialogs.script(DialogAnswer::okay());
        runTask(saved->state()->runAction(QStringLiteral("delete")));
        ASSERT_EQ(sandbox().requests("shop_pdstock.del").size(), 1u);
        EXPECT_FALSE(Util::debounceAllows(QStringLiteral("delete"), saved->state()->pageToken())) << "the window is open";
        auto fresh = openPage(kPlaces[0], Row::object());
        ASSERT_TRUE(waitFor([&] { return fresh->state()->editable; }));
        EXPECT_EQ(rowText(fresh->state()->dataItem, "pdtype"), "1");
    }
    // Goods counted while editing and dropped by 取消 do not come back with the reload.
    {
        Util::debounceReset();
        auto page = openPage(kPlaces[1], Row::parse(R"({"id": "1"})"));
        ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
        page->state()->setEditable(true);
        ASSERT_TRUE(runTask(page->state()->goods.inputByBarcode(QStringLiteral("6900001"))).value_or(false));
        ASSERT_EQ(page->state()->goods.lines().size(), 2);
        runTask(page->state()->runAction(QStringLiteral("cancel")));
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
        EXPECT_EQ(page->state()->goods.lines().size(), 1);
        EXPECT_EQ(page->state()->goods.totalDatas().quantity, 4);
    }
    // A goods first read by its barcode on a wide count (sizes across) is fetched once with the
    // panel's context, so the grid places it instead of refusing the count.
    {
        Util::debounceReset();
        sandbox().clearRequests();
        overlay.clear();
        auto page = openPage(kPlaces[1], Row::object(), 1280);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
        ASSERT_TRUE(runTask(page->state()->goods.inputByBarcode(QStringLiteral("6900004"))).value_or(false));
        ASSERT_TRUE(runTask(page->state()->goods.inputByBarcode(QStringLiteral("6900004"))).value_or(false));
        const auto gets = bodies("goods.get");
        ASSERT_EQ(gets.size(), 1u) << "once per goods";
        EXPECT_EQ(gets[0], json::parse(R"({"id": "4", "extra": {"warehouse_id": "1", "bill_id": ""}})"));
        page->rebuildNow();
        ASSERT_TRUE(page->goodsGrid()->showsSizeColumns());
        const Rows &shown = page->goodsGrid()->rows();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(rowInt(shown[0], "quantity"), 2);
        EXPECT_EQ(rowInt(shown[0], "-size-2-"), 2) << "29 is the second size of the goods";
        for (const QString &t : overlay.toasts())
            EXPECT_FALSE(t.contains(QStringLiteral("不一致"))) << t.toStdString();
        EXPECT_EQ(page->state()->goods.lines().remark(QStringLiteral("4")), "") << "the goods' own remark is not the line's";
        EXPECT_EQ(rowValue(*page->state()->goods.lines().entry(QStringLiteral("4")), "price"), 199);
    }
    // A counted row whose size lies past the count's sizes is not dropped in silence: the
    // sizes-across grid says so once and falls back to the rows per size, which keep it, as do
    // the totals. The count and its goods know two sizes of the group (28 and 29), the row is of
    // size 30: the columns follow the group's list, which has no place for it.
    {
        Util::debounceReset();
        overlay.clear();
        json rows = bills(kPlaces[0]);
        rows["rows"][0]["size_count"] = 2;
        rows["rows"][0]["sizes"][0]["sizes"] = json::parse(R"(["28", "29"])");
        rows["rows"][0]["detail"][0]["size_count"] = 2;
        rows["rows"][0]["detail"][0]["sizes"] = json::parse(R"([{"id": "28", "group_id": "G2"}, {"id": "29", "group_id": "G2"}])");
        ASSERT_TRUE(sandbox().loadEntity("shop_pdstock", rows));
        auto page = openPage(kPlaces[0], Row::parse(R"({"id": "1"})"), 1000);
        ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
        ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
        page->rebuildNow();
        EXPECT_FALSE(page->goodsGrid()->showsSizeColumns());
        ASSERT_FALSE(page->goodsGrid()->rows().empty());
        EXPECT_EQ(rowInt(page->goodsGrid()->rows()[0], "quantity"), 4);
        ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty(); }));
        EXPECT_EQ(overlay.toasts().last(), "LY25002的尺码和单据尺码数据不一致，请检查数据" + BillGoodsGridView::mismatchFallbackNote());
        page->rebuildNow();
        EXPECT_EQ(overlay.toasts().size(), 1) << "said once";
        EXPECT_EQ(page->state()->goods.totalDatas().quantity, 4);
        page->sizeColumnsSwitch()->setChecked(false);
        page->rebuildNow();
        ASSERT_FALSE(page->goodsGrid()->rows().empty());
        EXPECT_EQ(rowInt(page->goodsGrid()->rows()[0], "quantity"), 4);
    }
}

// The demo's big count: 5,000 goods lines given in short in the fixture, read in full by ".get"
// and shown by the editor, with the totals the list row states.
TEST_F(StocktakingDeskTest, TheDemosFiveThousandLineCountOpens)
{
    QFile file(testsupport::fixturesDir() + QStringLiteral("/demo/entities/warehouse_pdstock.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const json fixture = json::parse(file.readAll().toStdString());
    ASSERT_TRUE(sandbox().loadEntity("warehouse_pdstock", fixture));
    json big;
    for (const json &row : fixture["rows"])
        if (row["id"] == "3")
            big = row;
    ASSERT_TRUE(big.is_object());

    auto page = openPage(kPlaces[1], Row::parse(R"({"id": "3"})"), 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get()); }, 60000));
    const GoodsLines &lines = page->state()->goods.lines();
    ASSERT_EQ(lines.size(), 5000);
    EXPECT_EQ(rowText(lines.entryAt(0), "code"), "PD1");
    EXPECT_EQ(rowText(lines.entryAt(4999), "name"), "运动短裤5000");
    const BillTotals t = page->state()->goods.totalDatas();
    EXPECT_EQ(t.quantity, big["quantity"].get<qint64>());
    EXPECT_EQ(t.amount, big["amount"].get<double>());
    ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
    page->rebuildNow();
    EXPECT_TRUE(page->goodsGrid()->showsSizeColumns());
    EXPECT_EQ(page->goodsGrid()->rows().size(), 5000u);
    EXPECT_FALSE(uitest::gallery::grab(page.get(), 1280, 720, QStringLiteral("warehouse_pdstock_5000_lines")).isEmpty());
}

TEST_F(StocktakingDeskTest, ACountShowsWhetherItIsAuditedBesideItsTitleAndAuditingChangesIt)
{
    for (const PlaceCase &p : kPlaces) {
        SCOPED_TRACE(p.appId);
        sandbox().setPerm("app_" + p.appId + "_detail", json::parse(R"({"isadmin": true})"));
        Util::debounceReset();
        // A new count is nothing yet.
        {
            auto fresh = openPage(p, Row::object(), 1280);
            ASSERT_TRUE(waitFor([&] { return ready(fresh.get()); }));
            fresh->rebuildNow();
            EXPECT_FALSE(fresh->appBar()->tag() && fresh->appBar()->tag()->isVisible());
        }
        auto page = openPage(p, Row::parse(R"({"id": "1"})"), 1280);
        ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton(QStringLiteral("audit")) != nullptr; }));
        ASSERT_NE(page->appBar()->tag(), nullptr);
        EXPECT_EQ(page->appBar()->tag()->text(), "未审核");
        EXPECT_TRUE(page->appBar()->tag()->isVisible());
        // Right after the title, inside the bar.
        const QRect title(page->appBar()->findChild<QLabel *>(QStringLiteral("appBarTitle"))->geometry());
        const QRect tag = page->appBar()->tag()->geometry();
        EXPECT_GE(tag.left(), title.right());
        EXPECT_LT(tag.left() - title.right(), 20);
        EXPECT_TRUE(page->appBar()->rect().contains(tag));

        dialogs.script(DialogAnswer::okay());
        Util::debounceReset();
        QTest::mouseClick(page->actionButton(QStringLiteral("audit")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !page->state()->loading && !page->state()->isDraft(); }));
        page->rebuildNow();
        EXPECT_EQ(page->actionButton(QStringLiteral("audit")), nullptr);
        EXPECT_EQ(page->appBar()->tag()->text(), "已审核");
        EXPECT_TRUE(page->appBar()->tag()->isVisible());
        if (p.shop)
            testsupport::saveScreenshot(page.get(), QStringLiteral("stocktaking_audited_state"));
    }
}

// The totals above the grid add up the amount column the grid shows: 吊牌额 in the one-row-per-size
// grid, 小计 with the sizes across. A goods whose bill price (120) is not its tag price told them
// apart: the totals summed the bill price under a grid of tag amounts.
TEST_F(StocktakingDeskTest, TheTotalsAddUpTheAmountColumnTheGridShows)
{
    sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"id": "4", "code": "LY25004", "name": "修身直筒牛仔裤",
        "price": 120, "unit_price": 199, "color_id": "3", "color_name": "藏青", "size_id": "12", "size_name": "29"})"));
    auto page = openPage(kPlaces[1], Row::object(), 1280);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(runTask(page->state()->goods.inputByBarcode(QStringLiteral("6900004"))).value_or(false));
    // Two pieces: 2 x 199 = 398.00 at the tag price, 2 x 120 = 240.00 at the bill price.
    const struct {
        const char *column;
        double sum;
        const char *totals;
    } views[] = {{"unit_amount", 398, "数量：2    吊牌额：398.00"}, {"amount", 240, "数量：2    金额：240.00"}};
    for (const auto &v : views) {
        SCOPED_TRACE(v.column);
        // 尺码横排 off (one row per size: 吊牌额, and the totals name it), then on again (sizes
        // across: 小计, the totals' 金额).
        QTest::mouseClick(page->sizeColumnsSwitch(), Qt::LeftButton, {}, QPoint(5, page->sizeColumnsSwitch()->height() / 2));
        ASSERT_EQ(page->sizeColumnsSwitch()->isChecked(), std::string_view(v.column) == "amount");
        page->rebuildNow();
        double shown = 0;
        for (const Row &r : page->goodsGrid()->rows())
            if (rowValue(r, v.column).is_number())
                shown += rowValue(r, v.column).get<double>();
        EXPECT_EQ(shown, v.sum);
        EXPECT_EQ(page->totalsLabel()->text(), QString::fromUtf8(v.totals));
    }
}
