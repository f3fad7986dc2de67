// A scanner used where the barcode bar of a shop bill shows only on request (店铺零售 and 店铺调出 at
// a tablet's width and a desktop's), in the demo window with the program's own dialogs, waits and
// toasts: the codes are typed where no field takes them (the goods grid has the keyboard), or
// while a new bill is still being set up. Each scan lands whole in the bar, which shows for it,
// and its line comes onto the bill; a burst of scans sent at once loses none of them. A scan the
// bill cannot take yet (its shop not chosen) stays in the bar until it can. A scan typed at a
// party's field (a 销售出库's 收货客户) goes to the bar too, not into the party's picker.
#include "centre/demo_keys.h"
#include "common/focus_checks.h"

#include "widgets/bill/bill_goods_grid_view.h"

#include <QLineEdit>
#include <QTest>
#include <map>
#include <tuple>

using accounttest::waitUntil;
using focuscheck::chainOf;

// Named: the area's files are compiled as one.
namespace scantobar {

// A code of the demo and the colour and size of the goods it names.
struct Code {
    const char *barcode;
    const char *goods;
    const char *color;
    const char *size;
};
// Ten codes of six goods, each of another colour and size: ten lines of one piece.
const Code kCodes[] = {
    {"6900000000011", "1", "1", "M"},  {"6900000000012", "1", "2", "L"},  {"6900000000021", "2", "2", "S"},
    {"6900000000048", "4", "3", "30"}, {"6900000001101", "1", "1", "L"},  {"6900000002100", "2", "2", "M"},
    {"6900000003100", "3", "2", "M"},  {"6900000004100", "4", "3", "29"}, {"6900000005100", "5", "1", "29"},
    {"6900000006100", "6", "1", "M"},
};

struct ShopKind {
    const char *editor;
    // The shops the bill opens with: its own, and the other one of a transfer.
    const char *args;
};
const ShopKind kShopKinds[] = {
    {"/client_shop_retailsale_detail", R"({"shop_id": "7", "shop_name": "解放路店"})"},
    {"/client_shop_moveout_detail", R"({"out_shop_id": "7", "out_shop_name": "解放路店", "in_shop_id": "8", "in_shop_name": "湖滨银泰店"})"},
};
constexpr int kWidths[] = {900, 1280};
constexpr int kServerWait = 60000;

using Line = std::tuple<std::string, std::string, std::string>;

class ScanToBarKeysTest : public DemoKeysTest
{
protected:
    // The bill's lines: goods, colour and size, with their pieces.
    static std::map<Line, qint64> linesOf(const BillCommonMixinEx *state)
    {
        std::map<Line, qint64> lines;
        const GoodsLines &goods = state->goods.lines();
        for (int i = 0; i < goods.size(); ++i) {
            const Row &entry = goods.entryAt(i);
            for (const Row &r : rowValue(entry, "detail"))
                if (rowInt(r, "quantity") != 0)
                    lines[{toStd(rowText(entry, "id")), toStd(rowText(r, "color_id")), toStd(rowText(r, "size_id"))}] += rowInt(r, "quantity");
        }
        return lines;
    }
    static std::map<Line, qint64> tenLines()
    {
        std::map<Line, qint64> lines;
        for (const Code &c : kCodes)
            lines[{c.goods, c.color, c.size}] = 1;
        return lines;
    }
    static qint64 pieces(const BillCommonMixinEx *state)
    {
        qint64 n = 0;
        for (const auto &[line, quantity] : linesOf(state))
            n += quantity;
        return n;
    }
    static QStringList allCodes()
    {
        QStringList codes;
        for (const Code &c : kCodes)
            codes << QString::fromLatin1(c.barcode);
        return codes;
    }
    static QWidget *gridRows(BillGoodsEditorPage *editor) { return editor->goodsGrid()->grid()->partView(DataGridView::Part::Middle); }
    // The totals show the pieces: "数量：10", or "总数量: 10" on the wide tool block.
    static bool totalsShow(BillGoodsEditorPage *editor, qint64 n)
    {
        const QString t = editor->totalsLabel()->text();
        return t.startsWith(QStringLiteral("数量：%1 ").arg(n)) || t.startsWith(QStringLiteral("总数量: %1 ").arg(n));
    }
};

} // namespace scantobar

using scantobar::ScanToBarKeysTest;

// The goods grid has the keyboard and the bar is not shown: ten scans sent at once, with no turn
// of the event loop between their keys, give the ten lines of the ten codes, each asked for once,
// whole, in the order scanned; nothing opens 选择货品 or a line's entry panel. Digits typed into the
// remark stay there.
TEST_F(ScanToBarKeysTest, TenScansSentAtOnceOnTheGoodsGridGiveTenLines)
{
    for (const int width : scantobar::kWidths) {
        for (const scantobar::ShopKind &k : scantobar::kShopKinds) {
            SCOPED_TRACE(std::string(k.editor) + " at " + std::to_string(width));
            BillGoodsEditorPage *editor = openBillEditor(QString::fromLatin1(k.editor), width, Row::parse(k.args));
            ASSERT_NE(editor, nullptr);
            BillCommonMixinEx *state = editor->state();
            EXPECT_SOON_EQ(focused(), gridRows(editor)) << chainOf(focused()).toStdString();
            EXPECT_FALSE(editor->barcodeBar()->isVisible());
            const size_t asked = sandbox().requests("goods.get_by_barcode").size();
            for (const scantobar::Code &c : scantobar::kCodes)
                typeScan(QString::fromLatin1(c.barcode), 0);
            ASSERT_TRUE(waitUntil([&] { return pieces(state) >= 10 && !state->goods.barcodeBusy() && !editor->rebuildPending(); }, scantobar::kServerWait))
                << pieces(state) << " pieces; asked for " << lookedUp(asked).join(',').toStdString() << "; on top "
                << app->currentRoute().toStdString() << "; the keyboard on " << chainOf(focused()).toStdString();
            EXPECT_EQ(lookedUp(asked), allCodes());
            EXPECT_EQ(linesOf(state), tenLines());
            EXPECT_TRUE(totalsShow(editor, 10)) << editor->totalsLabel()->text().toStdString();
            EXPECT_EQ(app->currentPage(), static_cast<Page *>(editor)) << app->currentRoute().toStdString();
            EXPECT_EQ(shownPanel(), nullptr);
            // The bar shows, empty, and keeps the keyboard for the next scan.
            EXPECT_TRUE(editor->barcodeBar()->isVisible());
            EXPECT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
            EXPECT_EQ(editor->barcodeInput()->text().toStdString(), "");
            EXPECT_TRUE(focuscheck::inSight(editor->barcodeInput()));
            testsupport::saveScreenshot(app.get(), QStringLiteral("scan_to_bar_%1_ten_%2").arg(QString::fromLatin1(k.editor).mid(8)).arg(width));
            // Digits typed into a field that takes text stay there.
            QLineEdit *remark = editor->remarkInput();
            ASSERT_NE(remark, nullptr);
            accounttest::click(remark);
            ASSERT_EQ(focused(), remark) << chainOf(focused()).toStdString();
            QTest::keyClicks(remark, QStringLiteral("123"));
            EXPECT_EQ(remark->text().toStdString(), "123");
            EXPECT_EQ(editor->barcodeInput()->text().toStdString(), "");
            EXPECT_EQ(focused(), remark) << chainOf(focused()).toStdString();
            app.reset();
        }
    }
}

// A scan typed at once as a new bill opens, before it is set up: on a transfer whose shops are
// given it goes to the bar, not to the goods grid where the bill starts, and its line comes; on a
// retail sale that starts on its shop, the scan is in the bar, not in the shop picker's search,
// the bill says what it lacks and the keyboard goes to the shop; once the shop is picked, the
// keyboard is back on the bar and Enter brings the scanned line.
TEST_F(ScanToBarKeysTest, AScanTypedAsANewBillOpensGoesToTheBar)
{
    for (const int width : scantobar::kWidths) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(openActiveWindow(width));
        GoodsEntryPanelView::install();
        const QString code = QString::fromLatin1(scantobar::kCodes[0].barcode);
        const std::map<scantobar::Line, qint64> oneLine{{{"1", "1", "M"}, 1}};
        {
            SCOPED_TRACE("店铺调出 with its shops");
            const size_t asked = sandbox().requests("goods.get_by_barcode").size();
            app->replaceAll(QStringLiteral("/client_shop_moveout_detail"), Row::parse(scantobar::kShopKinds[1].args));
            typeScan(code, 0);
            BillGoodsEditorPage *editor = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                editor = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
                return editor && editor->state()->editable && !editor->state()->loading && pieces(editor->state()) == 1
                       && !editor->state()->goods.barcodeBusy() && !editor->rebuildPending();
            }, scantobar::kServerWait)) << "asked for " << lookedUp(asked).join(',').toStdString() << "; the keyboard on " << chainOf(focused()).toStdString();
            EXPECT_EQ(lookedUp(asked), QStringList{code});
            EXPECT_EQ(linesOf(editor->state()), oneLine);
            EXPECT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
            EXPECT_EQ(shownPanel(), nullptr);
        }
        {
            SCOPED_TRACE("店铺零售 without its shop");
            const size_t asked = sandbox().requests("goods.get_by_barcode").size();
            app->replaceAll(QStringLiteral("/client_shop_retailsale_detail"));
            typeScan(code, 0);
            BillGoodsEditorPage *editor = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                editor = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
                return editor && editor->state()->editable && !editor->state()->loading && !editor->rebuildPending()
                       && app->overlay()->toastText() == QStringLiteral("选择店铺后才能录入货品");
            }, scantobar::kServerWait)) << "on top " << app->currentRoute().toStdString() << "; the keyboard on " << chainOf(focused()).toStdString()
                             << "; toast " << app->overlay()->toastText().toStdString();
            QWidget *shop = editor->headerControl(QStringLiteral("shop_id"));
            EXPECT_EQ(app->currentPage(), static_cast<Page *>(editor)) << "a picker opened: " << app->currentRoute().toStdString();
            EXPECT_TRUE(editor->barcodeBar()->isVisible());
            EXPECT_EQ(editor->barcodeInput()->text(), code);
            EXPECT_SOON_EQ(focused(), shop) << chainOf(focused()).toStdString();
            EXPECT_TRUE(lookedUp(asked).isEmpty());
            testsupport::saveScreenshot(app.get(), QStringLiteral("scan_to_bar_retail_without_shop_%1").arg(width));

            ASSERT_TRUE(pickFrom(shop, QStringLiteral("/client_shop_list"), QStringLiteral("解放路店")));
            EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
            EXPECT_EQ(editor->barcodeInput()->text(), code);
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return pieces(editor->state()) == 1 && !editor->state()->goods.barcodeBusy(); }, scantobar::kServerWait));
            EXPECT_EQ(lookedUp(asked), QStringList{code});
            EXPECT_EQ(linesOf(editor->state()), oneLine);
            EXPECT_EQ(editor->barcodeInput()->text().toStdString(), "");
        }
        app.reset();
    }
}

// A new 销售出库 starts on 收货客户, a party's field. A scanner's code typed there, as a scanner
// sends it, goes to the barcode bar, shown for it, and not into 选择客户's search: the bill says
// what it lacks, the code stays in the bar and the keyboard is back on 收货客户. Her code typed
// there key by key (K0003, begun with a letter) opens 选择客户 searching for it; once she is taken,
// the keyboard is on the bar, whose Enter brings the scanned line.
TEST_F(ScanToBarKeysTest, AScanTypedAtAPartysFieldGoesToTheBarAndACodeBegunWithALetterSearchesItsPicker)
{
    const QString code = QString::fromLatin1(scantobar::kCodes[0].barcode);
    const std::map<scantobar::Line, qint64> oneLine{{{"1", "1", "M"}, 1}};
    for (const int width : {420, 900, 1280}) {
        SCOPED_TRACE(width);
        BillGoodsEditorPage *editor = openBillEditor(QStringLiteral("/client_sale_outbound_detail"), width);
        ASSERT_NE(editor, nullptr);
        BillCommonMixinEx *state = editor->state();
        QWidget *customer = editor->headerControl(QStringLiteral("customer_id"));
        ASSERT_NE(customer, nullptr);
        EXPECT_SOON_EQ(focused(), customer) << chainOf(focused()).toStdString();
        ASSERT_EQ(focused(), customer);
        const size_t asked = sandbox().requests("goods.get_by_barcode").size();
        const size_t searched = sandbox().requests("customer_v2.list").size();
        typeScan(code, 0);
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->toastText() == QStringLiteral("选择客户后才能录入货品"); }, scantobar::kServerWait))
            << "on top " << app->currentRoute().toStdString() << "; the keyboard on " << chainOf(focused()).toStdString() << "; toast "
            << app->overlay()->toastText().toStdString();
        EXPECT_EQ(app->currentPage(), static_cast<Page *>(editor)) << "a picker opened: " << app->currentRoute().toStdString();
        EXPECT_EQ(sandbox().requests("customer_v2.list").size(), searched) << "the scan searched the customers";
        EXPECT_TRUE(editor->barcodeBar()->isVisible());
        EXPECT_EQ(editor->barcodeInput()->text(), code);
        EXPECT_SOON_EQ(focused(), customer) << chainOf(focused()).toStdString();
        EXPECT_TRUE(lookedUp(asked).isEmpty());
        testsupport::saveScreenshot(app.get(), QStringLiteral("scan_to_bar_at_the_customer_%1").arg(width));

        for (const QChar c : QStringLiteral("K0003")) {
            QTest::keyClick(focused(), c.toLatin1());
            QCoreApplication::processEvents();
        }
        press(Qt::Key_Return);
        ListPage *list = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            list = app->currentRoute() == QLatin1String("/customer_list") ? qobject_cast<ListPage *>(app->currentPage()) : nullptr;
            return list && list->searchEdit() && !list->state()->isLoading() && list->state()->rowCount() == 1;
        }, scantobar::kServerWait)) << "on top " << app->currentRoute().toStdString() << "; the keyboard on " << chainOf(focused()).toStdString();
        EXPECT_EQ(list->searchEdit()->text(), QStringLiteral("K0003"));
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == editor && rowText(state->dataItem, "customer_id") == QLatin1String("3"); }))
            << app->currentRoute().toStdString() << " " << rowText(state->dataItem, "customer_name").toStdString();
        EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
        EXPECT_EQ(editor->barcodeInput()->text(), code);
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return pieces(state) == 1 && !state->goods.barcodeBusy() && !editor->rebuildPending(); }, scantobar::kServerWait))
            << pieces(state) << " pieces; the keyboard on " << chainOf(focused()).toStdString();
        EXPECT_EQ(lookedUp(asked), QStringList{code});
        EXPECT_EQ(linesOf(state), oneLine);
        app.reset();
    }
}
