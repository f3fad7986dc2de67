// The retail payment dialog as a cashier meets it on the demo's retail sale, through the real
// dialogs and entry panel: an underpayment names what is missing, 支付信息 closed with Esc is no
// payment (nothing of it comes back with the next F8 or is saved), and the dialog does not open
// over the entry panel, which shows another total than the bill's.
#include "retail_pay_demo.h"

#include "pages/client/fapp_retail/shop_bill_detail_pages.h"
#include "widgets/grid/data_grid_view.h"

#include <QKeyEvent>
#include <QPointer>

namespace {

// The keys `widget` is handed as key presses while this lives.
struct KeyPressesSeen : QObject {
    explicit KeyPressesSeen(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~KeyPressesSeen() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent *>(event)->key();
        return false;
    }
    QList<int> keys;

private:
    QPointer<QWidget> m_widget;
};

} // namespace

using RetailPayCancelTest = RetailPayDemoTest;

TEST_F(RetailPayCancelTest, AnUnderpaymentNamesWhatIsMissing)
{
    ASSERT_NO_FATAL_FAILURE(openSale());
    ASSERT_TRUE(payDialogOpens());
    RetailPayWidget *pay = payDialog();
    EXPECT_EQ(pay->summaryLabel()->text(), "支付99元，找零0元");
    QTest::keyClick(pay->field(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pay->field(0), QStringLiteral("50"));
    // Not "找零-49元": what is still to pay.
    EXPECT_EQ(pay->summaryLabel()->text(), "支付50元，还差49元");
    testsupport::saveScreenshot(page.get(), QStringLiteral("retail_pay_underpaid"));
    DialogSheet *sheet = widgets->topSheet();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() && widgets->topSheet() != sheet; }));
    QStringList texts;
    for (QLabel *l : widgets->topSheet()->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("支付金额不能小于单据金额"))) << texts.join('|').toStdString();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == sheet; }));
    // Over-paid, the same line gives the change.
    QTest::keyClick(pay->field(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pay->field(0), QStringLiteral("100"));
    EXPECT_EQ(pay->summaryLabel()->text(), "支付100元，找零1元");
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; }));
}

TEST_F(RetailPayCancelTest, PayInfoClosedWithEscapeLeavesNothingForTheNextPaymentOrTheSave)
{
    ASSERT_NO_FATAL_FAILURE(openSale());
    const Row before = rowValue(page->state()->dataItem, "pay_datas");
    ASSERT_TRUE(payDialogOpens());
    RetailPayWidget *pay = payDialog();
    QTest::keyClick(pay->field(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pay->field(0), QStringLiteral("200"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() && widgets->topSheet()->titleLabel()->text() == "支付信息"; }));
    press(Qt::Key_Escape);
    // Esc on 支付信息 is no payment: both close, the bill keeps what it had.
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; }));
    testsupport::spin(50);
    EXPECT_EQ(rowValue(page->state()->dataItem, "pay_datas"), before);
    // The next F8 offers the bill's amount, not the 200 given up.
    ASSERT_TRUE(payDialogOpens());
    EXPECT_EQ(payDialog()->field(0)->text(), "99");
    EXPECT_EQ(payDialog()->summaryLabel()->text(), "支付99元，找零0元");
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; }));
    // And 保存 asks for the payment again rather than saving the one given up.
    Util::debounceReset();
    press(Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return payDialog() != nullptr; }));
    EXPECT_EQ(payDialog()->field(0)->text(), "99");
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; }));
    testsupport::spin(100);
    EXPECT_TRUE(sandbox().requests("shop_retailsale.add").empty());
}

TEST_F(RetailPayCancelTest, ThePaymentDoesNotOpenOverTheEntryPanel)
{
    ASSERT_NO_FATAL_FAILURE(openSale());
    // A tap on the line opens its entry panel; two black L are typed into it.
    DataGridView *grid = page->goodsGrid()->grid();
    ASSERT_TRUE(waitFor([&] { return !grid->cellRect(0, 1).isEmpty() && !page->rebuildPending(); }));
    const QPoint at = grid->cellRect(0, 1).center();
    QWidget *cell = grid->childAt(at);
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->mapFrom(grid, at));
    GoodsEntryPanelView *panel = nullptr;
    ASSERT_TRUE(waitFor([&] { return (panel = page->findChild<GoodsEntryPanelView *>()) && panel->isVisible(); }));
    QAbstractItemModel *cells = panel->table()->model();
    int black = -1, l = -1;
    for (int r = 0; r < cells->rowCount(); ++r)
        if (cells->index(r, 0).data().toString().startsWith(QStringLiteral("黑色")))
            black = r;
    for (int c = 1; c < cells->columnCount(); ++c)
        if (cells->headerData(c, Qt::Horizontal).toString() == QStringLiteral("L"))
            l = c;
    ASSERT_TRUE(black >= 0 && l > 0);
    panel->table()->setFocus();
    panel->table()->setCurrentIndex(cells->index(black, l));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return panel->model().totalQuantity() == 3; }));
    // F8 from the panel is the panel's key: it reaches the panel's own field as a key press (no
    // key of the page took it, as it is pressed), so the payment is not asked and no dialog can
    // come over the panel.
    auto *sale = qobject_cast<ShopRetailSaleDetailPageState *>(page->state());
    ASSERT_NE(sale, nullptr);
    int asked = 0;
    const auto payDialogOfThePage = sale->payDialog;
    sale->payDialog = [payDialogOfThePage, &asked](Decimal amount, bool editable, Row payDatas) {
        ++asked;
        return payDialogOfThePage(std::move(amount), editable, std::move(payDatas));
    };
    QWidget *field = QApplication::focusWidget();
    ASSERT_TRUE(field && panel->isAncestorOf(field));
    KeyPressesSeen seen(field);
    Util::debounceReset();
    press(Qt::Key_F8);
    EXPECT_TRUE(seen.keys.contains(Qt::Key_F8));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(payDialog(), nullptr);
    EXPECT_TRUE(panel->isVisible());
    testsupport::saveScreenshot(page.get(), QStringLiteral("retail_pay_not_over_panel"));
    // Confirmed, the bill holds three pieces and the payment asks for all three.
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->findChild<GoodsEntryPanelView *>() == nullptr && pieces(page.get()) == 3; }));
    ASSERT_TRUE(payDialogOpens());
    EXPECT_EQ(widgets->topSheet()->titleLabel()->text(), "结算金额297");
    EXPECT_EQ(payDialog()->field(0)->text(), "297");
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; }));
}
