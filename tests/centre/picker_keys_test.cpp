// The pickers of a bill by keyboard, in the demo window at a phone's width and a tablet's: a
// picker opens with the focus in its search field (what is typed searches), Down goes to the first
// card and on down its column (or into the grid of a wide list), Up back to the search field, and
// Enter picks; every card reached is in sight and shows the focus.
#include "centre/app_centre_demo.h"
#include "common/focus_checks.h"

#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/list/card_columns.h"
#include "widgets/list/list_grid.h"

#include <QTest>

using accounttest::waitUntil;
using focuscheck::describe;

class PickerKeysTest : public AppCentreDemoTest
{
protected:
    BillGoodsEditorPage *openOutbound(int width)
    {
        auto *editor = qobject_cast<BillGoodsEditorPage *>(openOnDemoRoad(QStringLiteral("/client_sale_outbound_detail"), width));
        if (editor) {
            EXPECT_TRUE(waitUntil([&] {
                return editor->state()->editable && !editor->rebuildPending() && editor->isAncestorOf(QApplication::focusWidget());
            }));
        }
        return editor;
    }
    // The picker on top once it has rows.
    ListPage *shownPicker(const QString &from)
    {
        ListPage *list = nullptr;
        if (!waitUntil([&] {
                list = app->currentRoute() != from ? qobject_cast<ListPage *>(app->currentPage()) : nullptr;
                return list && !list->state()->isLoading() && list->state()->rowCount() > 0 && list->cardCount() > 0;
            })) {
            ADD_FAILURE() << "no picker with rows over " << from.toStdString() << ", on top: " << app->currentRoute().toStdString();
            return nullptr;
        }
        QCoreApplication::processEvents();
        return list;
    }
    // A new 销售出库 at `width` and its customer picker, opened by Enter on the header's 客户.
    struct CustomerPick {
        BillGoodsEditorPage *editor = nullptr;
        QAbstractButton *customer = nullptr;
        ListPage *picker = nullptr;
        QLineEdit *search = nullptr;
    };
    void openCustomerPicker(int width, CustomerPick &o)
    {
        o.editor = openOutbound(width);
        ASSERT_NE(o.editor, nullptr);
        o.customer = qobject_cast<QAbstractButton *>(o.editor->headerControl(QStringLiteral("customer_id")));
        ASSERT_NE(o.customer, nullptr);
        o.customer->setFocus(Qt::TabFocusReason);
        focuscheck::press(app.get(), Qt::Key_Return);
        o.picker = shownPicker(QStringLiteral("/client_sale_outbound_detail"));
        ASSERT_NE(o.picker, nullptr);
        o.search = o.picker->searchEdit();
        ASSERT_NE(o.search, nullptr);
    }
};

TEST_F(PickerKeysTest, TheCustomerPickerOpensInItsSearchAndTheArrowsAndEnterPick)
{
    // A phone lists the customers as cards, a tablet in a grid.
    for (int width : {420, 900}) {
        SCOPED_TRACE(width);
        CustomerPick o;
        ASSERT_NO_FATAL_FAILURE(openCustomerPicker(width, o));
        auto [editor, customer, picker, search] = o;
        EXPECT_EQ(QApplication::focusWidget(), search) << "the picker opens with the focus on " << describe(QApplication::focusWidget()).toStdString();
        EXPECT_TRUE(focuscheck::focusShows(search));
        const bool cards = picker->shownBody() == ListPage::Body::Cards;
        EXPECT_EQ(cards, width == 420);

        // Down to the first row, on down (a card's column, the grid's rows) and back up to the
        // search field.
        QWidget *first = focuscheck::press(app.get(), Qt::Key_Down);
        DataGridView *grid = picker->grid()->gridView();
        if (cards) {
            ASSERT_EQ(first, picker->card(0)) << describe(first).toStdString();
            EXPECT_TRUE(focuscheck::inSight(first));
            EXPECT_TRUE(focuscheck::focusShows(first));
            auto *second = qobject_cast<ListCard *>(focuscheck::press(app.get(), Qt::Key_Down));
            ASSERT_NE(second, nullptr) << describe(QApplication::focusWidget()).toStdString();
            EXPECT_GT(second->index(), 0);
            const QPoint at0 = first->mapTo(app.get(), QPoint(0, 0)), at1 = second->mapTo(app.get(), QPoint(0, 0));
            EXPECT_EQ(at1.x(), at0.x()) << "Down left the column";
            EXPECT_GT(at1.y(), at0.y());
            EXPECT_TRUE(focuscheck::inSight(second));
            EXPECT_EQ(focuscheck::press(app.get(), Qt::Key_Up), first);
            EXPECT_EQ(focuscheck::press(app.get(), Qt::Key_Up), search);
        } else {
            ASSERT_EQ(first, grid->partView(DataGridView::Part::Middle)) << describe(first).toStdString();
            EXPECT_TRUE(focuscheck::focusShows(first));
            EXPECT_EQ(grid->currentRow(), 0);
            focuscheck::press(app.get(), Qt::Key_Down);
            EXPECT_EQ(grid->currentRow(), 1);
            search->setFocus(Qt::BacktabFocusReason);
        }

        // What is typed searches; Down and Enter pick the row found.
        accounttest::typeText(search, QStringLiteral("潮流"));
        EXPECT_EQ(search->text(), QStringLiteral("潮流"));
        focuscheck::press(app.get(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            return !picker->state()->isLoading() && picker->state()->rowCount() == 1
                   && rowText(picker->state()->datas()[0], "name") == QStringLiteral("宁波潮流前线") && (!cards || picker->card(0));
        }));
        focuscheck::press(app.get(), Qt::Key_Down);
        if (cards)
            EXPECT_EQ(QApplication::focusWidget(), picker->card(0));
        else
            EXPECT_EQ(grid->currentRow(), 0);
        testsupport::saveScreenshot(app.get(), QStringLiteral("picker_keys_customer_%1").arg(width));
        focuscheck::press(app.get(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == editor; }));
        EXPECT_TRUE(waitUntil([&] { return customer->text() == QStringLiteral("宁波潮流前线"); })) << customer->text().toStdString();
    }
}

TEST_F(PickerKeysTest, TheGoodsPickerOpensInItsSearchAndDownReachesTheGoods)
{
    for (int width : {420, 900}) {
        SCOPED_TRACE(width);
        BillGoodsEditorPage *editor = openOutbound(width);
        ASSERT_NE(editor, nullptr);
        // Goods come after the customer: picked by keyboard first.
        auto *customer = qobject_cast<QAbstractButton *>(editor->headerControl(QStringLiteral("customer_id")));
        customer->setFocus(Qt::TabFocusReason);
        focuscheck::press(app.get(), Qt::Key_Return);
        ASSERT_NE(shownPicker(QStringLiteral("/client_sale_outbound_detail")), nullptr);
        focuscheck::press(app.get(), Qt::Key_Down);
        focuscheck::press(app.get(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == editor && !rowText(editor->state()->dataItem, "customer_id").isEmpty(); }));
        ASSERT_TRUE(waitUntil([&] { return editor->isAncestorOf(QApplication::focusWidget()); }));

        focuscheck::press(app.get(), Qt::Key_F3);
        ListPage *picker = shownPicker(QStringLiteral("/client_sale_outbound_detail"));
        ASSERT_NE(picker, nullptr) << ui->overlay.toasts().join(QLatin1Char('|')).toStdString();
        QLineEdit *search = picker->searchEdit();
        ASSERT_NE(search, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), search) << describe(QApplication::focusWidget()).toStdString();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Y02"));
        EXPECT_EQ(search->text(), QStringLiteral("Y02"));
        search->clear();
        ASSERT_EQ(focuscheck::press(app.get(), Qt::Key_Down), picker->card(0)) << describe(QApplication::focusWidget()).toStdString();
        EXPECT_TRUE(focuscheck::inSight(picker->card(0)));
        EXPECT_TRUE(focuscheck::focusShows(picker->card(0)));
        testsupport::saveScreenshot(app.get(), QStringLiteral("picker_keys_goods_%1").arg(width));
        // Back to the bill without a choice (the picker asks first).
        ui->dialogs.script(DialogAnswer::okay());
        focuscheck::press(app.get(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == editor; }));
    }
}

// Down pressed in the search field in the turn the found rows come (before the list has drawn
// them) goes to the first of them, not to the rows still shown or to nothing.
TEST_F(PickerKeysTest, DownPressedAsTheFoundRowsComeGoesToTheFirstOfThem)
{
    for (int width : {420, 900}) {
        SCOPED_TRACE(width);
        CustomerPick o;
        ASSERT_NO_FATAL_FAILURE(openCustomerPicker(width, o));
        auto [editor, customer, picker, search] = o;
        ASSERT_EQ(QApplication::focusWidget(), search);
        const bool cards = picker->shownBody() == ListPage::Body::Cards;
        bool pressed = false;
        QString focusAfter;
        int gridRow = -2;
        QMetaObject::Connection pressOnArrival = QObject::connect(picker->state(), &ListPageStateMixin::rowsReset, picker, [&] {
            if (pressed || picker->state()->rowCount() != 1)
                return;
            pressed = true;
            QTest::keyClick(search, Qt::Key_Down);
            focusAfter = describe(QApplication::focusWidget());
            gridRow = cards ? -2 : picker->grid()->gridView()->currentRow();
        });
        accounttest::typeText(search, QStringLiteral("潮流"));
        focuscheck::press(app.get(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return pressed; }));
        QObject::disconnect(pressOnArrival);
        // Once the list has drawn what came, the focus is on the first found row.
        QCoreApplication::processEvents();
        if (cards) {
            ASSERT_NE(picker->card(0), nullptr);
            EXPECT_EQ(QApplication::focusWidget(), picker->card(0))
                << "on " << describe(QApplication::focusWidget()).toStdString() << "; as pressed on " << focusAfter.toStdString();
        } else {
            EXPECT_EQ(QApplication::focusWidget(), picker->grid()->gridView()->partView(DataGridView::Part::Middle))
                << "on " << describe(QApplication::focusWidget()).toStdString() << "; as pressed on " << focusAfter.toStdString();
            EXPECT_EQ(gridRow, 0);
            EXPECT_EQ(picker->grid()->gridView()->currentRow(), 0);
        }
        focuscheck::press(app.get(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == editor; }));
        EXPECT_TRUE(waitUntil([&] { return customer->text() == QStringLiteral("宁波潮流前线"); })) << customer->text().toStdString();
    }
}

// A card picker of two columns (选择店铺 of a new 店铺退货 at a tablet's width): Right goes to the
// card beside, Left back; Down past a column's last card goes on to the next card, so Down, Down,
// Enter takes the second shop (Down once stayed on the first, and Enter took it again).
TEST_F(PickerKeysTest, TheArrowsMoveThroughATwoColumnCardPickerByItsColumns)
{
    for (const bool byRight : {true, false}) {
        SCOPED_TRACE(byRight ? "Right" : "Down, Down");
        auto *editor = qobject_cast<BillGoodsEditorPage *>(openOnDemoRoad(QStringLiteral("/client_shop_return_detail"), 900));
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(waitUntil([&] { return editor->state()->editable && !editor->rebuildPending(); }));
        auto *shop = qobject_cast<QAbstractButton *>(editor->headerControl(QStringLiteral("shop_id")));
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == shop; })) << describe(QApplication::focusWidget()).toStdString();
        focuscheck::press(app.get(), Qt::Key_Return);
        ListPage *picker = shownPicker(QStringLiteral("/client_shop_return_detail"));
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->shownBody(), ListPage::Body::Cards);
        ASSERT_GE(picker->cardCount(), 2);
        ASSERT_NE(picker->cardColumnOf(0), picker->cardColumnOf(1)) << "the shops stand in one column";
        ASSERT_EQ(focuscheck::press(app.get(), Qt::Key_Down), picker->card(0)) << describe(QApplication::focusWidget()).toStdString();
        QWidget *second = nullptr;
        if (byRight) {
            second = focuscheck::press(app.get(), Qt::Key_Right);
            ASSERT_EQ(second, picker->card(1)) << describe(second).toStdString();
            EXPECT_GT(second->mapTo(app.get(), QPoint()).x(), picker->card(0)->mapTo(app.get(), QPoint()).x());
            EXPECT_EQ(focuscheck::press(app.get(), Qt::Key_Left), picker->card(0));
            EXPECT_EQ(focuscheck::press(app.get(), Qt::Key_Right), picker->card(1));
            // Nothing beyond the last column.
            EXPECT_EQ(focuscheck::press(app.get(), Qt::Key_Right), picker->card(1));
        } else {
            second = focuscheck::press(app.get(), Qt::Key_Down);
            ASSERT_EQ(second, picker->card(1)) << describe(second).toStdString();
        }
        EXPECT_TRUE(focuscheck::inSight(second));
        EXPECT_TRUE(focuscheck::focusShows(second));
        const QString name = rowText(picker->state()->datas()[1], "name");
        testsupport::saveScreenshot(app.get(), QStringLiteral("picker_keys_shop_columns_900"));
        focuscheck::press(app.get(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == editor; }));
        EXPECT_TRUE(waitUntil([&] { return rowText(editor->state()->dataItem, "shop_name") == name; }))
            << rowText(editor->state()->dataItem, "shop_name").toStdString() << " for " << name.toStdString();
    }
}
