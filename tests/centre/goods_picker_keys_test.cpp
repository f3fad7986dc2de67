// The F3 goods picker of a new goods bill on the demo window, by keys alone, at a phone's width and
// a tablet's: a goods opened by Down and Enter, its quantities typed and confirmed with Ctrl+Enter;
// Shift+Tab reaches 选好了 and shows it; Ctrl+Enter takes the goods to the bill as 选好了 does;
// back in the bill the keyboard is where the bill takes it: the barcode bar, or on a tablet's
// 采购单 (its bar on request) the goods grid, whose rows take Down and Delete at once.
#include "centre/demo_keys.h"
#include "common/focus_checks.h"

#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/goods_entry_panel.h"
#include "widgets/grid/data_grid_view.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using accounttest::waitUntil;
using focuscheck::chainOf;

class GoodsPickerKeysTest : public DemoKeysTest
{
protected:
    BillGoodsEditorPage *editor = nullptr;

    // A new bill of `route` on the demo window at `width`, its party (where it starts) picked by
    // Enter, Down, Enter.
    void openBill(const char *route, const char *party, int width)
    {
        editor = openBillEditor(QString::fromLatin1(route), width);
        ASSERT_NE(editor, nullptr);
        QWidget *first = editor->headerControl(QString::fromLatin1(party));
        ASSERT_TRUE(waitUntil([&] { return focused() == first; })) << chainOf(focused()).toStdString();
        press(Qt::Key_Return);
        ASSERT_NE(shownPicker(), nullptr);
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            return app->currentPage() == editor && !rowText(editor->state()->dataItem, party).isEmpty() && editor->isAncestorOf(focused());
        })) << chainOf(focused()).toStdString();
    }

    // The picker on top, loaded, with its cards.
    ListPage *shownPicker()
    {
        ListPage *list = nullptr;
        if (!waitUntil([&] {
                list = app->currentPage() != editor ? qobject_cast<ListPage *>(app->currentPage()) : nullptr;
                return list && !list->state()->isLoading() && list->state()->rowCount() > 0 && list->cardCount() > 0;
            })) {
            ADD_FAILURE() << "no picker with rows, on top: " << app->currentRoute().toStdString();
            return nullptr;
        }
        QCoreApplication::processEvents();
        return list;
    }

    // The pieces of each line of the bill, in its order.
    QList<qint64> linePieces() const
    {
        QList<qint64> pieces;
        const GoodsLines &lines = editor->state()->goods.lines();
        for (const QString &id : lines.ids())
            for (const Row &r : rowValue(*lines.entry(id), "detail"))
                if (rowInt(r, "quantity") != 0)
                    pieces << rowInt(r, "quantity");
        return pieces;
    }

    // In the picker: the first goods opened by Down and Enter, 2 typed into its first size and 3
    // into the next line (the next size on a phone's steppers, the next colour in the table of a
    // wider window) and Ctrl+Enter.
    void pickTheFirstGoods(ListPage *picker)
    {
        ASSERT_EQ(focused(), picker->searchEdit()) << chainOf(focused()).toStdString();
        press(Qt::Key_Down);
        ASSERT_EQ(focused(), picker->card(0)) << chainOf(focused()).toStdString();
        press(Qt::Key_Return);
        GoodsEntryPanelView *panel = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (panel = shownPanel()) && panel->isAncestorOf(focused()); })) << chainOf(focused()).toStdString();
        QTest::keyClicks(focused(), QStringLiteral("2"));
        press(Qt::Key_Return);
        if (qobject_cast<QSpinBox *>(focused()) == nullptr)
            press(Qt::Key_Down); // the table: on to the next colour
        QTest::keyClicks(focused(), QStringLiteral("3"));
        press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return !shownPanel() && focused() == picker->searchEdit(); })) << chainOf(focused()).toStdString();
    }

    void pickAndComeBack(const char *route, const char *party, int width)
    {
        ASSERT_NO_FATAL_FAILURE(openBill(route, party, width));
        press(Qt::Key_F3);
        ListPage *picker = shownPicker();
        ASSERT_NE(picker, nullptr);
        ASSERT_NO_FATAL_FAILURE(pickTheFirstGoods(picker));

        // Shift+Tab from the search field reaches 选好了 (the footer, last of the page), and its
        // ring stands out on its primary ground.
        ASSERT_TRUE(tabTo(named(QStringLiteral("selectGoodsDone")), true)) << chainOf(focused()).toStdString();
        auto *done = qobject_cast<QPushButton *>(focused());
        ASSERT_TRUE(done && done->isVisible() && picker->isAncestorOf(done));
        EXPECT_EQ(done->text(), QStringLiteral("选好了"));
        EXPECT_GT(focuscheck::focusStandsOut(done), 0.5) << "选好了 shows no focus";
        const QString name = QString::fromLatin1(route).mid(8) + QLatin1Char('_') + QString::number(width);
        testsupport::saveScreenshot(app.get(), QStringLiteral("goods_picker_keys_done_") + name);

        // Ctrl+Enter from the search field confirms the picker: the two lines are in the bill.
        ASSERT_TRUE(tabTo([&](QWidget *w) { return w == picker->searchEdit(); })) << chainOf(focused()).toStdString();
        press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == editor && !editor->rebuildPending(); }))
            << "Ctrl+Enter did not confirm the picker: " << app->currentRoute().toStdString();
        ASSERT_TRUE(waitUntil([&] { return linePieces() == QList<qint64>{2, 3}; })) << linePieces().size();
        testsupport::saveScreenshot(app.get(), QStringLiteral("goods_picker_keys_back_") + name);
    }
};

// On a tablet's 采购单 the keyboard comes back to the goods grid, where it was: its rows take Down
// and Delete at once, on a current row, and keep one after a line is deleted, so the next Delete
// deletes again.
TEST_F(GoodsPickerKeysTest, AtATabletsWidthTheGridBackFromThePickerTakesDownAndDelete)
{
    ASSERT_NO_FATAL_FAILURE(pickAndComeBack("/client_purchase_detail", "supplier_id", 900));
    DataGridView *grid = editor->goodsGrid()->grid();
    QWidget *rows = grid->partView(DataGridView::Part::Middle);
    ASSERT_TRUE(waitUntil([&] { return focused() == rows; })) << "the keyboard is on " << chainOf(focused()).toStdString();
    EXPECT_TRUE(focuscheck::focusShows(rows));
    // A row for each colour with its sizes across (2 in 黑色, 3 in the next), then empty rows.
    EXPECT_EQ(grid->currentRow(), 0);
    press(Qt::Key_Down);
    ASSERT_EQ(grid->currentRow(), 1) << "Down did not move";
    press(Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return linePieces() == QList<qint64>{2} && !editor->rebuildPending(); }))
        << "Delete did not delete the line: " << linePieces().size();
    QCoreApplication::processEvents();
    EXPECT_EQ(focused(), rows) << chainOf(focused()).toStdString();
    EXPECT_GE(grid->currentRow(), 0) << "the rows built anew have no current row";
    testsupport::saveScreenshot(app.get(), QStringLiteral("goods_picker_keys_deleted_900"));
    press(Qt::Key_Up);
    ASSERT_EQ(grid->currentRow(), 0);
    press(Qt::Key_Delete);
    EXPECT_TRUE(waitUntil([&] { return linePieces().isEmpty(); })) << "the next Delete did nothing: " << linePieces().size();
}

// Where the bill goes on in its barcode bar (a 销售出库 at both widths, a 采购单 on a phone), it
// takes the next scan there.
TEST_F(GoodsPickerKeysTest, CtrlEnterTakesThePickedGoodsAndTheBarTakesTheNextScan)
{
    struct Case {
        const char *route;
        const char *party;
        int width;
    } cases[] = {
        {"/client_sale_outbound_detail", "customer_id", 420},
        {"/client_sale_outbound_detail", "customer_id", 900},
        {"/client_purchase_detail", "supplier_id", 420},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + std::to_string(c.width));
        ASSERT_NO_FATAL_FAILURE(pickAndComeBack(c.route, c.party, c.width));
        ASSERT_TRUE(waitUntil([&] { return focused() == editor->barcodeInput(); })) << "the keyboard is on " << chainOf(focused()).toStdString();
        QTest::keyClicks(focused(), QStringLiteral("6900000000011"));
        press(Qt::Key_Return);
        const auto pieces = [&] {
            qint64 n = 0;
            for (qint64 p : linePieces())
                n += p;
            return n;
        };
        EXPECT_TRUE(waitUntil([&] { return pieces() == 6 && !editor->state()->goods.barcodeBusy(); })) << "the scan did not come in: " << pieces();
        app.reset();
    }
}
