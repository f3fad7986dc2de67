#pragma once
// A new retail sale of the demo at 解放路店 with the real dialogs, its goods scanned in at the
// barcode bar, and the payment dialog over it as the cashier opens it (F8, or F9 to save).
#include "common/bill_round_trip.h"

#include "widgets/bill/goods_entry_panel.h"
#include "widgets/bill/retail_pay_widget.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_dialogs.h"

#include <QLabel>
#include <QLineEdit>

#include <initializer_list>

class RetailPayDemoTest : public BillRoundTripTest
{
protected:
    WidgetDialogs *widgets = nullptr;
    std::unique_ptr<BillGoodsEditorPage> page;

    void TearDown() override
    {
        page.reset();
        GoodsEntryPanel::install({});
        BillRoundTripTest::TearDown();
    }

    // The sale with one piece of each code scanned in (6900000000011: a black M round-neck T-shirt,
    // LY25001 at 99; 6900000000021: a white S printed T-shirt, LY25002 at 129).
    void openSale(std::initializer_list<const char *> codes = {"6900000000011"})
    {
        GoodsEntryPanelView::install();
        const RoundTripKind k{.kind = QStringLiteral("shop_retailsale"), .parties = {}};
        page = openEditor(k, Row::parse(R"({"shop_id": "7", "shop_name": "解放路店", "salesman_id": "1", "salesman_name": "周一鸣"})"));
        widgets = new WidgetDialogs(page.get()); // goes with the page
        Dialogs::install(widgets);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && !page->state()->loading; }));
        page->activateWindow();
        QApplication::setActiveWindow(page.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        // The sale's opening reads have come back: its pay ways and the user's rights.
        ASSERT_TRUE(waitUntilAnswered(QStringLiteral("retailpayment.list")));
        ASSERT_TRUE(waitUntilAnswered(QStringLiteral("app_user_perm.get")));
        page->setFocus();
        QTest::keyClick(page.get(), Qt::Key_F2);
        ASSERT_TRUE(waitFor([&] { return page->barcodeBar()->isVisible(); }));
        qint64 expected = 0;
        for (const char *code : codes) {
            QTest::keyClicks(page->barcodeInput(), QString::fromLatin1(code));
            QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
            ++expected;
            // The scan's read has come back and the page is drawn anew for it.
            ASSERT_TRUE(waitFor([&] { return pieces(page.get()) == expected && !page->state()->goods.barcodeBusy() && !page->rebuildPending(); }))
                << code;
        }
        sandbox().clearRequests();
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }
    // The payment dialog once its ways are in; null while it is not the top sheet.
    RetailPayWidget *payDialog() const
    {
        DialogSheet *sheet = widgets->topSheet();
        auto *pay = sheet ? sheet->findChild<RetailPayWidget *>() : nullptr;
        return pay && pay->field(2) ? pay : nullptr;
    }
    // By 支付 (F8), or by 保存 (F9), which saves the sale once the payment is taken.
    bool payDialogOpens(Qt::Key key = Qt::Key_F8)
    {
        Util::debounceReset();
        press(key);
        return waitFor([&] { return payDialog() != nullptr && payDialog()->field(0)->hasFocus(); });
    }
    // The texts a sheet shows.
    static QStringList sheetTexts(const DialogSheet *sheet)
    {
        QStringList texts;
        if (sheet)
            for (const QLabel *l : sheet->findChildren<QLabel *>())
                texts << l->text();
        return texts;
    }
};
