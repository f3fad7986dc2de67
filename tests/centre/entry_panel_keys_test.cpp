// A cashier on the demo window, by keys alone: a 店铺零售 of 解放路店 at a phone's width (the goods
// as cards, the entry panel's steppers) and at a tablet's (the goods grid, the panel's table), in
// the program's own look and fonts and with its own dialogs. The colour x size panel is opened,
// filled, confirmed and left by keys, the keyboard never falls out of it onto the bill behind,
// and the bill takes the next scanner code after the panel, the payment and 新增.
#include "centre/demo_keys.h"
#include "common/focus_checks.h"

#include "utils/debounce.h"
#include "utils/messages/message_util.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/goods_entry_panel.h"
#include "widgets/bill/retail_pay_widget.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/messages/widget_overlay.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using accounttest::waitUntil;
using focuscheck::chainOf;

// Named: the area's files are compiled as one.
namespace panelkeys {

QString nameOf(QWidget *w)
{
    return w ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName() : QStringLiteral("(none)");
}

// The pixels of a widget's outer ring, `width` deep, that differ between two pictures of it.
int ringChanges(const QImage &a, const QImage &b, int width = 2)
{
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool ring = x < width || y < width || x >= a.width() - width || y >= a.height() - width;
            if (ring && a.pixel(x, y) != b.pixel(x, y))
                ++changed;
        }
    return changed;
}

int ringSize(const QImage &a, int width = 2) { return a.width() * a.height() - (a.width() - 2 * width) * (a.height() - 2 * width); }

} // namespace panelkeys

using namespace panelkeys;

class EntryPanelKeysTest : public DemoKeysTest
{
protected:
    BillGoodsEditorPage *editor = nullptr;
    WidgetDialogs *dialogs = nullptr;
    int width = 0;

    bool narrow() const { return width < 720; }

    void TearDown() override
    {
        GoodsEntryPanel::install({});
        AppCentreDemoTest::TearDown();
    }

    // 店铺零售 of 解放路店 on the demo window at this width, with the program's own dialogs, waits and
    // toasts; null (after a failed expectation) when it did not open.
    BillGoodsEditorPage *openRetail(int w)
    {
        width = w;
        openDemoWindow(w, 800);
        // The program's panel, as its start installs it.
        GoodsEntryPanelView::install();
        dialogs = useProgramsDialogs();
        app->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.get()));
        Util::debounceReset();
        app->replaceAll(QStringLiteral("/client_shop_retailsale_detail"), Row::parse(R"({"shop_id": "7", "shop_name": "解放路店"})"));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/client_shop_retailsale_detail"); })) {
            ADD_FAILURE() << "the retail sale did not open";
            return nullptr;
        }
        editor = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
        if (!editor || !waitUntil([&] { return editor->state()->editable && !editor->state()->loading && !editor->rebuildPending() && focused(); })) {
            ADD_FAILURE() << "the retail sale is not ready";
            return nullptr;
        }
        sandbox().clearRequests();
        return editor;
    }

    // The retail sale at this width with one 圆领纯棉T恤 黑色 M scanned in (after F2 on a wide
    // window, whose bar shows on request).
    bool openWithTheShirt(int w)
    {
        if (!openRetail(w))
            return false;
        if (!narrow())
            QTest::keyClick(focused(), Qt::Key_F2);
        return scan(QStringLiteral("6900000000011"));
    }

    static void type(const QString &text)
    {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClicks(focused(), text);
    }

    // A code typed by the scanner into the barcode bar, with its Enter; true once the bill took it.
    bool scan(const QString &code)
    {
        if (focused() != editor->barcodeInput()) {
            ADD_FAILURE() << "the keyboard is not in the barcode bar but on " << nameOf(focused()).toStdString();
            return false;
        }
        const qint64 before = pieces();
        QTest::keyClicks(focused(), code);
        QTest::keyClick(focused(), Qt::Key_Return);
        return waitUntil([&] { return pieces() == before + 1 && !editor->state()->goods.barcodeBusy() && !editor->rebuildPending(); });
    }

    // The pieces of the bill, of one goods, of one colour and size of it.
    qint64 pieces(const QString &goodsId = {}, const QString &color = {}, const QString &size = {}) const
    {
        qint64 n = 0;
        const GoodsLines &lines = editor->state()->goods.lines();
        for (const QString &id : lines.ids()) {
            if (!goodsId.isEmpty() && id != goodsId)
                continue;
            for (const Row &r : rowValue(*lines.entry(id), "detail"))
                if ((color.isEmpty() || rowText(r, "color_id") == color) && (size.isEmpty() || rowText(r, "size_id") == size))
                    n += rowInt(r, "quantity");
        }
        return n;
    }

    // The goods' panel opened as a cashier does: Tab to the goods (the card's edit mark on a phone,
    // the grid's line otherwise) and Enter.
    GoodsEntryPanelView *openPanelByKeys()
    {
        const bool onGoods = narrow() ? tabTo(named(QStringLiteral("goodsTileEdit")))
                                      : tabTo([this](QWidget *w) { return editor->goodsGrid()->isAncestorOf(w); });
        if (!onGoods) {
            ADD_FAILURE() << "Tab never reached the goods";
            return nullptr;
        }
        press(Qt::Key_Return);
        GoodsEntryPanelView *panel = nullptr;
        if (!waitUntil([&] { return (panel = shownPanel()) && panel->isAncestorOf(focused()); })) {
            ADD_FAILURE() << "no panel with the keyboard in it; the keyboard is on " << nameOf(focused()).toStdString();
            return nullptr;
        }
        return panel;
    }

    // Enter through the sizes of the button layout from the first (S … XXL of each colour in
    // turn): at each of the first `count` steppers, `typeAt` may type into it, then Enter.
    void enterThroughSteppers(int count, const std::function<void(int)> &typeAt = {})
    {
        const QStringList sizes{"S", "M", "L", "XL", "XXL"};
        QPointer<QWidget> previous;
        for (int i = 0; i < count; ++i) {
            const QString expected = QStringLiteral("sizeStepper_") + sizes[i % 5];
            ASSERT_TRUE(waitUntil([&] { return focused() && focused() != previous && focused()->objectName() == expected; }))
                << i << " " << nameOf(focused()).toStdString();
            previous = focused();
            if (typeAt)
                typeAt(i);
            press(Qt::Key_Return);
        }
    }

    QSpinBox *stepper(GoodsEntryPanelView *panel, const QString &name) const
    {
        return panel->buttonLayout()->findChild<QSpinBox *>(name);
    }
    // The button layout of the panel: the phone's own; on a wider window 尺码横排 is turned off by keys.
    bool toButtonLayout(GoodsEntryPanelView *panel)
    {
        if (!panel->hSizeRowSwitch()->isChecked())
            return true;
        if (!tabTo(named(QStringLiteral("hSizeRow"))))
            return false;
        press(Qt::Key_Space);
        return waitUntil([&] { return panel->buttonLayout()->isVisible() && stepper(panel, QStringLiteral("sizeStepper_S")); });
    }
};

// Tabbing through the colour's heading stepper ("尺码 … 全部尺码设为 0") on the way to the sizes and
// back changes no quantity; a figure typed into it and left by Tab changes none either and is
// shown no more; typed and confirmed with Enter it sets every size of the colour, the keyboard
// staying on it. The stepper is captioned for what it does, beside it on its row.
TEST_F(EntryPanelKeysTest, TheColoursHeadingStepperSetsItsSizesOnlyWhenAFigureIsTypedAndEntered)
{
    for (int w : {420, 900}) {
        SCOPED_TRACE(w);
        ASSERT_TRUE(openWithTheShirt(w));
        GoodsEntryPanelView *panel = openPanelByKeys();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(toButtonLayout(panel));
        ASSERT_TRUE(tabTo(named(QStringLiteral("sizeStepper_S"))));
        type(QStringLiteral("2"));
        press(Qt::Key_Return);
        ASSERT_EQ(focused(), stepper(panel, QStringLiteral("sizeStepper_M")));
        const auto quantities = [&] {
            QList<qint64> q;
            for (const char *size : {"S", "M", "L", "XL", "XXL"})
                q << panel->model().quantity(QStringLiteral("1"), QString::fromLatin1(size));
            return q;
        };
        const QList<qint64> typed{2, 1, 0, 0, 0};
        ASSERT_EQ(quantities(), typed);
        const QString totals = panel->totalsLabel()->text();
        EXPECT_EQ(totals, QStringLiteral("数量: 3    金额: ¥ 297.00"));

        // Up through the heading stepper to the colours and down again: nothing changes.
        QSpinBox *all = stepper(panel, QStringLiteral("fillAllStepper"));
        ASSERT_TRUE(all);
        for (int key : {Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab}) {
            press(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            testsupport::spin(20);
            ASSERT_TRUE(panel->isAncestorOf(focused())) << "the keyboard left the panel for " << nameOf(focused()).toStdString();
            EXPECT_EQ(quantities(), typed) << "after passing " << nameOf(focused()).toStdString();
        }
        EXPECT_EQ(focused(), stepper(panel, QStringLiteral("sizeStepper_M")));
        EXPECT_EQ(panel->totalsLabel()->text(), totals);

        // A figure typed into it and left by Tab: no fill, and it shows its last figure again.
        ASSERT_TRUE(tabTo(named(QStringLiteral("fillAllStepper")), true));
        all = stepper(panel, QStringLiteral("fillAllStepper"));
        type(QStringLiteral("4"));
        press(Qt::Key_Tab);
        testsupport::spin(20);
        EXPECT_EQ(quantities(), typed);
        EXPECT_EQ(all->text(), "0");
        EXPECT_EQ(focused(), stepper(panel, QStringLiteral("sizeStepper_S")));

        // Typed and confirmed with Enter: every size of 黑色 holds 3, 白色 none; it keeps the keyboard.
        ASSERT_TRUE(tabTo(named(QStringLiteral("fillAllStepper")), true));
        type(QStringLiteral("3"));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return quantities() == QList<qint64>{3, 3, 3, 3, 3} && focused() && focused()->objectName() == "fillAllStepper"; }))
            << nameOf(focused()).toStdString();
        all = stepper(panel, QStringLiteral("fillAllStepper"));
        EXPECT_EQ(focused(), all);
        EXPECT_EQ(all->text(), "3");
        EXPECT_EQ(panel->model().quantity(QStringLiteral("2"), QStringLiteral("S")), 0);
        EXPECT_EQ(panel->totalsLabel()->text(), QStringLiteral("数量: 15    金额: ¥ 1485.00"));
        // It says what it does, beside it on its row.
        auto *caption = panel->buttonLayout()->findChild<QLabel *>(QStringLiteral("fillAllCaption"));
        ASSERT_TRUE(caption && caption->isVisible());
        EXPECT_EQ(caption->text(), "全部尺码设为");
        const QRect c(caption->mapTo(panel, QPoint(0, 0)), caption->size());
        const QRect s(all->mapTo(panel, QPoint(0, 0)), all->size());
        EXPECT_LE(c.right(), s.left());
        EXPECT_TRUE(c.top() <= s.center().y() && s.center().y() <= c.bottom()) << "caption and stepper on one row";
        EXPECT_GE(c.width(), caption->fontMetrics().horizontalAdvance(caption->text())) << "the caption is cut";
        testsupport::saveScreenshot(app.get(), QStringLiteral("entry_panel_keys_fill_%1").arg(w));

        press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return !shownPanel() && pieces(QStringLiteral("1")) == 15; })) << pieces(QStringLiteral("1"));
        app.reset();
    }
}

// While the panel is open the keyboard stays in it: Tab and Shift+Tab go round the panel's own
// controls, every stop in sight; the bill's keys (F2, F3, F4, F8, F9), the window's back keys and
// F5 reach nothing behind it; a colour chosen by key rebuilds the steppers with the keyboard on
// the same tag.
TEST_F(EntryPanelKeysTest, WhileThePanelIsOpenNothingBehindItTakesTheKeyboard)
{
    for (int w : {420, 900}) {
        SCOPED_TRACE(w);
        ASSERT_TRUE(openWithTheShirt(w));
        GoodsEntryPanelView *panel = openPanelByKeys();
        ASSERT_TRUE(panel);
        for (const bool back : {false, true}) {
            SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
            QList<QWidget *> round;
            QStringList trail;
            for (int i = 0; i < 60; ++i) {
                press(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
                QWidget *f = focused();
                trail << nameOf(f);
                ASSERT_TRUE(f && panel->isAncestorOf(f)) << trail.join(QStringLiteral(" > ")).toStdString();
                EXPECT_TRUE(f->isVisible() && QRect(QPoint(0, 0), app->size()).contains(QRect(f->mapTo(app.get(), QPoint(0, 0)), f->size())))
                    << "out of sight: " << trail.last().toStdString();
                if (!round.isEmpty() && f == round.first())
                    break;
                round << f;
            }
            ASSERT_LT(round.size(), 60) << "no round: " << trail.join(QStringLiteral(" > ")).toStdString();
            EXPECT_TRUE(round.contains(panel->confirmButton())) << trail.join(QStringLiteral(" > ")).toStdString();
            QWidget *firstQuantity = narrow() ? static_cast<QWidget *>(stepper(panel, QStringLiteral("sizeStepper_S"))) : panel->table();
            EXPECT_TRUE(round.contains(firstQuantity)) << trail.join(QStringLiteral(" > ")).toStdString();
        }

        // The keys of the bill and of the window behind the sheet.
        sandbox().clearRequests();
        const QString route = app->currentRoute();
        const int depth = app->depth();
        for (int key : {Qt::Key_F9, Qt::Key_F8, Qt::Key_F3, Qt::Key_F4, Qt::Key_F2, Qt::Key_F5, Qt::Key_Left}) {
            press(key, key == Qt::Key_Left ? Qt::AltModifier : Qt::NoModifier);
            testsupport::spin(100);
            EXPECT_EQ(app->currentRoute(), route) << key;
            EXPECT_EQ(app->depth(), depth) << key;
            EXPECT_EQ(openSheets().size(), 1) << "a dialog opened behind the panel on " << key;
            EXPECT_TRUE(panel->isVisible());
            EXPECT_TRUE(panel->isAncestorOf(focused())) << key << ": " << nameOf(focused()).toStdString();
        }
        EXPECT_TRUE(sandbox().requests("shop_retailsale.add").empty()) << "saved behind the panel";
        EXPECT_TRUE(sandbox().requests("retailpayment.list").empty()) << "the payment asked behind the panel";
        EXPECT_EQ(editor->barcodeInput()->text(), "");

        // A colour chosen by key: the steppers are built anew, the keyboard stays on its tag.
        ASSERT_TRUE(toButtonLayout(panel));
        ASSERT_TRUE(tabTo(named(QStringLiteral("colorTag_2"))));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            auto *white = panel->buttonLayout()->findChild<QPushButton *>(QStringLiteral("colorTag_2"));
            return white && focused() == white && stepper(panel, QStringLiteral("sizeStepper_S"))
                   && stepper(panel, QStringLiteral("sizeStepper_S"))->value() == 0;
        })) << nameOf(focused()).toStdString();
        testsupport::spin(50);
        EXPECT_TRUE(panel->isAncestorOf(focused())) << nameOf(focused()).toStdString();
        press(Qt::Key_Tab);
        EXPECT_EQ(focused() ? focused()->objectName() : QString(), "colorTag_3");
        testsupport::saveScreenshot(app.get(), QStringLiteral("entry_panel_keys_inside_%1").arg(w));
        app.reset();
    }
}

// The panel is confirmed by keys: it opens with the keyboard on the first quantity; in the table
// Tab leaves the grid for 确认, Enter after the last size confirms, Ctrl+Enter confirms what is
// being typed; in the steppers Enter runs through every size of every colour and confirms after
// the last; Esc with typed quantities asks before they are dropped, and without any closes at
// once.
TEST_F(EntryPanelKeysTest, ThePanelIsConfirmedByKeysAndEscAsksBeforeTypedQuantitiesGo)
{
    for (int w : {900, 420}) {
        SCOPED_TRACE(w);
        ASSERT_TRUE(openWithTheShirt(w));
        const QString black = QStringLiteral("1"), navy = QStringLiteral("3");
        GoodsEntryPanelView *panel = openPanelByKeys();
        ASSERT_TRUE(panel);
        if (!narrow()) {
            ASSERT_EQ(focused(), panel->table()) << "the first quantity";
            EXPECT_EQ(panel->table()->currentIndex().row(), 0);
            EXPECT_EQ(panel->table()->currentIndex().column(), 1);
            // 2 typed into 黑色 S, then Tab: committed, and on to 确认, which Enter presses.
            type(QStringLiteral("2"));
            press(Qt::Key_Tab);
            EXPECT_EQ(focused(), panel->confirmButton()) << nameOf(focused()).toStdString();
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return !shownPanel() && pieces({}, black, QStringLiteral("S")) == 2; }));
            EXPECT_EQ(pieces(), 3);

            // Enter after the last size of the last colour (藏青 XXL) confirms.
            panel = openPanelByKeys();
            ASSERT_TRUE(panel);
            for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right})
                press(key);
            ASSERT_EQ(panel->table()->currentIndex().row(), 2);
            ASSERT_EQ(panel->table()->currentIndex().column(), 5);
            type(QStringLiteral("4"));
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return !shownPanel() && pieces({}, navy, QStringLiteral("XXL")) == 4; }));

            // Ctrl+Enter while a figure is being typed: it counts.
            panel = openPanelByKeys();
            ASSERT_TRUE(panel);
            type(QStringLiteral("6"));
            ASSERT_NE(panel->table()->openEditor(), nullptr);
            press(Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(waitUntil([&] { return !shownPanel() && pieces({}, black, QStringLiteral("S")) == 6; }));
        } else {
            ASSERT_EQ(focused(), stepper(panel, QStringLiteral("sizeStepper_S"))) << nameOf(focused()).toStdString();
            // Enter through the five sizes of each of the three colours; 7 at 黑色 S, 5 at 藏青 XXL.
            ASSERT_NO_FATAL_FAILURE(enterThroughSteppers(15, [](int i) {
                if (i == 0)
                    type(QStringLiteral("7"));
                if (i == 14)
                    type(QStringLiteral("5"));
            }));
            ASSERT_TRUE(waitUntil([&] { return !shownPanel(); })) << "Enter after the last size confirms";
            EXPECT_EQ(pieces({}, black, QStringLiteral("S")), 7);
            EXPECT_EQ(pieces({}, navy, QStringLiteral("XXL")), 5);
            EXPECT_EQ(pieces(), 13);
            // Tab from the last size of a colour goes on to 确认.
            panel = openPanelByKeys();
            ASSERT_TRUE(panel);
            ASSERT_TRUE(tabTo(named(QStringLiteral("sizeStepper_XXL"))));
            press(Qt::Key_Tab);
            EXPECT_EQ(focused(), panel->confirmButton()) << nameOf(focused()).toStdString();
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return !shownPanel(); }));
        }
        const qint64 kept = pieces();

        // Esc with a typed quantity asks; Enter keeps the panel and what was typed in it.
        panel = openPanelByKeys();
        ASSERT_TRUE(panel);
        if (!narrow()) {
            type(QStringLiteral("5"));
            press(Qt::Key_Return);
        } else {
            type(QStringLiteral("5"));
            press(Qt::Key_Tab);
        }
        ASSERT_EQ(panel->model().quantity(black, QStringLiteral("S")), 5);
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return openSheets().size() == 2; })) << "no question";
        DialogSheet *question = openSheets().last();
        ASSERT_TRUE(question->content());
        EXPECT_TRUE(question->isAncestorOf(focused()));
        EXPECT_NE(question->findChild<QLabel *>(), nullptr);
        QStringList texts;
        for (QLabel *l : question->findChildren<QLabel *>())
            texts << l->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("输入的数量还没有确认，确定要放弃吗？"))) << texts.join('|').toStdString();
        testsupport::saveScreenshot(app.get(), QStringLiteral("entry_panel_keys_esc_question_%1").arg(w));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return openSheets().size() == 1 && panel->isAncestorOf(focused()); })) << nameOf(focused()).toStdString();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->model().quantity(black, QStringLiteral("S")), 5);
        // Asked again, 确定 drops them: the bill is as it was.
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return openSheets().size() == 2; }));
        question = openSheets().last();
        ASSERT_TRUE(tabTo([&](QWidget *f) { return f == question->okButton(); }));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return openSheets().isEmpty(); }));
        EXPECT_EQ(pieces(), kept);

        // Nothing typed: Esc closes at once.
        panel = openPanelByKeys();
        ASSERT_TRUE(panel);
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return openSheets().isEmpty(); })) << "asked with nothing typed";
        EXPECT_EQ(pieces(), kept);
        app.reset();
    }
}

// The last size of the last colour left as it is: one Enter confirms the panel, as it does after a
// figure typed there (the table opened the cell instead and took a second Enter), and the bill
// goes on in its bar, as it was.
TEST_F(EntryPanelKeysTest, TheLastSizeLeftAsItIsConfirmsThePanelOnOneEnter)
{
    for (int w : {420, 900}) {
        SCOPED_TRACE(w);
        ASSERT_TRUE(openWithTheShirt(w));
        const qint64 before = pieces();
        GoodsEntryPanelView *panel = openPanelByKeys();
        ASSERT_TRUE(panel);
        if (narrow()) {
            // Enter through the sizes of the first two colours and the last one's to its XXL.
            ASSERT_NO_FATAL_FAILURE(enterThroughSteppers(14));
            ASSERT_TRUE(waitUntil([&] { return focused() && focused()->objectName() == QLatin1String("sizeStepper_XXL"); }))
                << nameOf(focused()).toStdString();
        } else {
            for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right})
                press(key);
            ASSERT_EQ(focused(), panel->table());
            ASSERT_EQ(panel->table()->currentIndex().row(), 2);
            ASSERT_EQ(panel->table()->currentIndex().column(), 5);
            ASSERT_FALSE(panel->table()->isEditing());
        }
        testsupport::saveScreenshot(app.get(), QStringLiteral("entry_panel_keys_last_size_untouched_%1").arg(w));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !shownPanel(); })) << "the panel is still open, the keyboard on " << nameOf(focused()).toStdString();
        EXPECT_EQ(pieces(), before);
        EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << nameOf(focused()).toStdString();
        app.reset();
    }
}

// The cashier's round: the bill opens with the keyboard in its barcode bar (a phone shows the bar
// whenever the bill is edited; a wider window after F2), and comes back there from the panel left
// by Esc or confirmed, from the split payment and from 新增 on the saved sale, so that each next
// scanner code lands in the bar and F9 still pays. A wide window whose bar was put away again (条码
//输入) starts the next sale on its goods, where F2 brings the bar.
TEST_F(EntryPanelKeysTest, EachNextScannerCodeLandsInTheBarAfterThePanelThePaymentAndANewBill)
{
    struct Case {
        int width;
        bool barPutAway; // 条码输入 pressed before the payment
    };
    for (const Case &c : {Case{420, false}, Case{900, false}, Case{900, true}}) {
        const int w = c.width;
        SCOPED_TRACE(QStringLiteral("%1%2").arg(w).arg(c.barPutAway ? " bar put away" : "").toStdString());
        ASSERT_TRUE(openRetail(w));
        if (narrow()) {
            ASSERT_TRUE(editor->barcodeBar()->isVisible()) << "the bar on a phone whenever the bill is edited";
            EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << nameOf(focused()).toStdString();
        } else {
            EXPECT_SOON_EQ(focused(), editor->restingFocus()) << nameOf(focused()).toStdString();
            press(Qt::Key_F2);
        }
        ASSERT_TRUE(scan(QStringLiteral("6900000000011"))); // 圆领纯棉T恤 黑色 M

        // Left by Esc with nothing typed, confirmed with a figure typed: back in the bar each time.
        ASSERT_TRUE(openPanelByKeys());
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !shownPanel(); }));
        EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << nameOf(focused()).toStdString();
        ASSERT_TRUE(scan(QStringLiteral("6900000000021"))); // 宽松印花T恤 白色 S
        GoodsEntryPanelView *panel = openPanelByKeys();
        ASSERT_TRUE(panel);
        const QString goodsId = rowText(panel->model().goodsItemData(), "id");
        const qint64 before = pieces(goodsId);
        type(QStringLiteral("2"));
        press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return !shownPanel() && pieces(goodsId) == before + 2; })) << pieces(goodsId);
        EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << nameOf(focused()).toStdString();
        ASSERT_TRUE(scan(QStringLiteral("6900000000012"))); // 黑色's goods, 白色 L
        const qint64 sold = pieces();
        if (c.barPutAway) {
            ASSERT_TRUE(tabTo(named(QStringLiteral("tool_barcode"))));
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return !editor->barcodeBar()->isVisible() && focused(); }));
        }

        // F9: the payment split between 现金 and 微信 (10), then 支付信息, by Enter.
        press(Qt::Key_F9);
        RetailPayWidget *pay = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (pay = app->findChild<RetailPayWidget *>()) && pay->field(1) && pay->isAncestorOf(focused()); }));
        const QString title = openSheets().last()->titleLabel()->text();
        ASSERT_TRUE(title.startsWith(QStringLiteral("结算金额")));
        const Decimal amount = *Decimal::parse(QStringView(title).mid(4));
        EXPECT_EQ(focused(), pay->field(0));
        type(QString::fromStdString((amount - Decimal(10)).toStdString()));
        ASSERT_TRUE(tabTo([&](QWidget *f) { return f == pay->field(1); }));
        type(QStringLiteral("10"));
        testsupport::saveScreenshot(app.get(), QStringLiteral("entry_panel_keys_split_payment_%1").arg(w));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !openSheets().isEmpty() && openSheets().last()->titleLabel()
                                           && openSheets().last()->titleLabel()->text() == QStringLiteral("支付信息"); }));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !editor->state()->id.isEmpty() && !editor->state()->editable && !editor->state()->loading; }));
        const auto added = sandbox().requests("shop_retailsale.add");
        ASSERT_EQ(added.size(), 1u);
        const Row payDatas = Row::parse(added[0].jsonBody()["data"].value("pay_datas", sandbox::json()).dump());
        ASSERT_EQ(payDatas.size(), 2u) << payDatas.dump();
        EXPECT_EQ(rowText(payDatas[0], "id"), "1") << payDatas.dump(); // 现金
        EXPECT_EQ(rowDecimal(payDatas[0], "amount"), amount - Decimal(10)) << payDatas.dump();
        EXPECT_EQ(rowText(payDatas[1], "id"), "2") << payDatas.dump(); // 微信
        EXPECT_EQ(rowDecimal(payDatas[1], "amount"), Decimal(10)) << payDatas.dump();
        // The demo prints each saved sale on the shop's cloud printer: one job to YL-8830001, and
        // no page opens over the sale, which stays on the saved bill with the keyboard in it.
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("cloud_print").size() == 1u; }));
        EXPECT_EQ(sandbox().requests("cloud_print")[0].jsonBody()["device_id"], "YL-8830001");
        // The job is sent behind the print's wait, which holds every key (Tab among them) until
        // the server took it; then the keyboard is back on the bill.
        ASSERT_TRUE(waitUntil([&] {
            return app->currentRoute() == QLatin1String("/client_shop_retailsale_detail") && !app->overlay()->isLoadingVisible()
                   && editor->isAncestorOf(focused());
        })) << app->currentRoute().toStdString() << " " << chainOf(focused()).toStdString();

        // 新增 by keys on the saved sale: the new bill has the keyboard in the bar.
        Util::debounceReset(); // a cashier slower than the one-second window of the bill's actions
        ASSERT_TRUE(tabTo(named(QStringLiteral("action_add")))) << chainOf(focused()).toStdString();
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return editor->state()->editable && editor->state()->id.isEmpty() && !editor->state()->loading
                                           && !editor->rebuildPending() && editor->state()->goods.lines().size() == 0; }));
        if (c.barPutAway) {
            EXPECT_SOON_EQ(focused(), editor->restingFocus()) << nameOf(focused()).toStdString();
            EXPECT_TRUE(editor->goodsGrid()->isAncestorOf(focused()) || focused() == editor->goodsGrid()) << nameOf(focused()).toStdString();
            press(Qt::Key_F2);
        }
        EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << nameOf(focused()).toStdString();
        EXPECT_TRUE(editor->barcodeBar()->isVisible());
        ASSERT_TRUE(scan(QStringLiteral("6900000000048")));
        EXPECT_EQ(pieces(), 1) << "the next sale holds the scanned code only (the last one held " << sold << ")";
        testsupport::saveScreenshot(app.get(), QStringLiteral("entry_panel_keys_next_sale_%1").arg(w));
        press(Qt::Key_F9);
        ASSERT_TRUE(waitUntil([&] { return (pay = app->findChild<RetailPayWidget *>()) && pay->field(1) && pay->isAncestorOf(focused()); }))
            << "F9 after 新增";
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return openSheets().isEmpty(); }));
        EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << nameOf(focused()).toStdString();
        app.reset();
    }
}

// The panel's 库存, 其他价格 and 确认 are framed while they have the keyboard, and so is the goods
// card's edit mark that opens the panel; the card's picture of a goods without one takes no Tab
// (Enter there opened an empty 预览图片).
TEST_F(EntryPanelKeysTest, ThePanelsLinksConfirmAndTheCardsEditMarkShowTheirFocus)
{
    for (int w : {420, 900}) {
        SCOPED_TRACE(w);
        ASSERT_TRUE(openWithTheShirt(w));
        // Framed: most of a control's outer ring changes when it takes the keyboard (whatever
        // draws the frame: the control or the theme's ring over it).
        const auto framedWhenFocused = [&](QWidget *control, const QString &name) {
            ASSERT_TRUE(control && control->isVisible()) << name.toStdString();
            const auto shown = [control] { return control->parentWidget()->grab(control->geometry()).toImage(); };
            const QImage plain = shown();
            ASSERT_TRUE(tabTo([&](QWidget *f) { return f == control; })) << name.toStdString();
            testsupport::spin(30);
            const QImage focused = shown();
            EXPECT_GT(ringChanges(plain, focused), ringSize(plain) / 2) << name.toStdString() << " shows no focus";
            press(Qt::Key_Tab);
        };
        if (narrow()) {
            // Round the bill once: the edit mark is a stop, the empty picture none.
            QWidget *picture = editor->findChild<QWidget *>(QStringLiteral("goodsTilePicture"));
            ASSERT_TRUE(picture && picture->isVisible());
            QList<QWidget *> round;
            for (int i = 0; i < 60 && (round.isEmpty() || focused() != round.first()); ++i) {
                round << focused();
                press(Qt::Key_Tab);
            }
            EXPECT_FALSE(round.contains(picture)) << "Tab stops on a picture with nothing to show";
            QWidget *edit = editor->findChild<QWidget *>(QStringLiteral("goodsTileEdit"));
            EXPECT_TRUE(round.contains(edit));
            framedWhenFocused(edit, QStringLiteral("the card's edit mark"));
        }
        GoodsEntryPanelView *panel = openPanelByKeys();
        ASSERT_TRUE(panel);
        testsupport::spin(50);
        framedWhenFocused(panel->stockLink(), QStringLiteral("库存"));
        framedWhenFocused(panel->findChild<QToolButton *>(QStringLiteral("otherPrices")), QStringLiteral("其他价格"));
        framedWhenFocused(panel->confirmButton(), QStringLiteral("确认"));
        ASSERT_TRUE(tabTo([&](QWidget *f) { return f == panel->confirmButton(); }));
        testsupport::saveScreenshot(app.get(), QStringLiteral("entry_panel_keys_confirm_focus_%1").arg(w));
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return openSheets().isEmpty(); }));
        app.reset();
    }
}

// A wait that ends after its bill disabled the control the keyboard came from (the header's
// pickers of a bill no longer edited, as after 保存) hands the keyboard to the bill's resting
// place: the hidden wait keeps none of it, Tab goes on and the next keys reach the bill.
TEST_F(EntryPanelKeysTest, AWaitEndingOnAControlItsBillDisabledHandsTheKeyboardToTheBill)
{
    for (int w : {420, 900}) {
        SCOPED_TRACE(w);
        ASSERT_TRUE(openWithTheShirt(w));
        QWidget *field = nullptr;
        ASSERT_TRUE(tabTo([&](QWidget *f) {
            field = f;
            return editor->headerForm()->isAncestorOf(f) && qobject_cast<QPushButton *>(f);
        })) << chainOf(focused()).toStdString();
        {
            LoadingScope wait(WaitKind::LocalWork(), "正在读取单据…");
            ASSERT_EQ(focused(), app->overlay()->loadingWidget());
            // No longer edited: the page is built again under the wait.
            editor->state()->editable = false;
            Q_EMIT editor->state()->changed();
            ASSERT_TRUE(waitUntil([&] { return !field->isEnabled() && !editor->rebuildPending(); }));
        }
        testsupport::spin(50);
        QWidget *resting = editor->restingFocus();
        ASSERT_TRUE(resting && resting->isVisible());
        EXPECT_EQ(focused(), resting) << chainOf(focused()).toStdString();
        QWidget *before = focused();
        press(Qt::Key_Tab);
        EXPECT_NE(focused(), before) << "Tab stays on " << chainOf(focused()).toStdString();
        EXPECT_TRUE(focused() && focused()->isVisible() && editor->isAncestorOf(focused())) << chainOf(focused()).toStdString();
        app.reset();
    }
}

// Esc while a quantity is being typed in a cell of the table: the first ends the cell's typing and
// keeps the figure, as Tab does, with the keyboard still on the cell and the panel open; the next
// asks before what is not confirmed goes, and Enter on the question (取消) keeps the panel with the
// figure, which Ctrl+Enter takes to the bill. A phone turns the table on by keys (尺码横排).
TEST_F(EntryPanelKeysTest, EscWhileAQuantityIsTypedInTheTableKeepsItAndTheNextEscAsks)
{
    for (int w : {900, 420}) {
        SCOPED_TRACE(w);
        ASSERT_TRUE(openWithTheShirt(w));
        const QString black = QStringLiteral("1");
        const qint64 before = pieces();
        GoodsEntryPanelView *panel = openPanelByKeys();
        ASSERT_TRUE(panel);
        GoodsEntryTableView *table = panel->table();
        if (narrow()) {
            ASSERT_TRUE(tabTo(named(QStringLiteral("hSizeRow"))));
            press(Qt::Key_Space);
            ASSERT_TRUE(waitUntil([&] { return table->isVisible(); }));
            ASSERT_TRUE(tabTo([&](QWidget *f) { return f == table; })) << nameOf(focused()).toStdString();
            if (table->currentIndex().column() == 0)
                press(Qt::Key_Right);
        }
        ASSERT_EQ(focused(), table) << nameOf(focused()).toStdString();
        ASSERT_EQ(table->currentIndex().row(), 0);
        ASSERT_EQ(table->currentIndex().column(), 1); // 黑色 S

        type(QStringLiteral("5"));
        ASSERT_NE(table->openEditor(), nullptr);
        press(Qt::Key_Escape);
        EXPECT_EQ(table->openEditor(), nullptr) << "the cell is still being typed";
        EXPECT_EQ(panel->model().quantity(black, QStringLiteral("S")), 5) << "Esc dropped the typed figure";
        EXPECT_EQ(table->currentIndex().data().toString(), QStringLiteral("5"));
        EXPECT_EQ(focused(), table) << nameOf(focused()).toStdString();
        EXPECT_EQ(openSheets().size(), 1) << "the first Esc closed the panel or asked";
        EXPECT_TRUE(shownPanel());
        testsupport::saveScreenshot(app.get(), QStringLiteral("entry_panel_keys_esc_kept_%1").arg(w));

        // The next Esc asks; Enter is its 取消: the panel stays with the figure.
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return openSheets().size() == 2; })) << "the next Esc did not ask";
        QStringList texts;
        for (QLabel *l : openSheets().last()->findChildren<QLabel *>())
            texts << l->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("输入的数量还没有确认，确定要放弃吗？"))) << texts.join('|').toStdString();
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return openSheets().size() == 1 && panel->isAncestorOf(focused()); })) << nameOf(focused()).toStdString();
        EXPECT_EQ(panel->model().quantity(black, QStringLiteral("S")), 5);
        press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return !shownPanel(); }));
        EXPECT_EQ(pieces({}, black, QStringLiteral("S")), 5);
        EXPECT_EQ(pieces(), before + 5);
        app.reset();
    }
}
