// The payment dialog as the cashier meets it in the retail editor, through the real dialog widgets
// at three window widths: F9 opens it whole (every pay way, the summary and both buttons in
// sight), a split over three pay ways is typed and confirmed, 支付信息 is answered, the dialog closes
// and the bill is saved once with that payment; 取消 and Esc close it without one, and the cursor
// is back where the cashier left it.
#include "retail_fixture.h"

#include "common/dialog_checks.h"
#include "widgets/bill/retail_pay_widget.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace {

struct Widths {
    int width;
    int height;
};
const Widths kWidths[] = {{420, 760}, {900, 760}, {1400, 900}};

} // namespace

class RetailPayDialogTest : public RetailTest
{
protected:
    WidgetDialogs *widgets = nullptr;

    // The editor at the size with the real payment dialog over it, one goods line scanned in.
    std::unique_ptr<BillGoodsEditorPage> openWithOneLine(const Widths &size)
    {
        auto page = openPage(true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"), size.width);
        page->resize(size.width, size.height);
        static_cast<ShopRetailSaleDetailPageState *>(page->state())->payDialog = [](Decimal amount, bool editable, Row payDatas) {
            return showRetailPayDialog(std::move(amount), editable, std::move(payDatas));
        };
        widgets = new WidgetDialogs(page.get()); // goes with the page
        Dialogs::install(widgets);
        Util::debounceReset(); // the last case's save is no double tap of this one
        page->activateWindow();
        QApplication::setActiveWindow(page.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        EXPECT_TRUE(waitFor([&] { return page->state()->editable; }));
        if (!page->barcodeBar()->isVisible())
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.get(), Qt::Key_F2);
        uitest::click(page->barcodeInput());
        QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900001"));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return page->state()->goods.lines().size() == 1 && !page->state()->goods.barcodeBusy(); }));
        sandbox().clearRequests();
        return page;
    }

    // The payment dialog once its pay ways are in; null when it did not come.
    RetailPayWidget *payDialog() const
    {
        DialogSheet *sheet = widgets->topSheet();
        auto *pay = sheet ? sheet->findChild<RetailPayWidget *>() : nullptr;
        return pay && pay->field(2) ? pay : nullptr;
    }

    static void press(Qt::Key key)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
    }
};

TEST_F(RetailPayDialogTest, ASplitPaymentIsTakenAndSavedOnceTheDialogShownWhole)
{
    for (const Widths &size : kWidths) {
        SCOPED_TRACE(size.width);
        auto page = openWithOneLine(size);
        press(Qt::Key_F9);
        ASSERT_TRUE(waitFor([&] { return payDialog() != nullptr; }));
        DialogSheet *sheet = widgets->topSheet();
        RetailPayWidget *pay = payDialog();
        // Every pay way in sight, none scrolled away, once their layout has settled.
        auto *lines = pay->findChild<QScrollArea *>();
        ASSERT_NE(lines, nullptr);
        const auto inSight = [&](int i) {
            const QRect at(pay->field(i)->mapTo(lines->viewport(), QPoint(0, 0)), pay->field(i)->size());
            return lines->viewport()->rect().contains(at);
        };
        waitFor([&] { return dialogcheck::showsWhole(sheet) && inSight(0) && inSight(1) && inSight(2); });
        EXPECT_TRUE(dialogcheck::showsWhole(sheet));
        EXPECT_TRUE(pay->summaryLabel()->isVisible());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(inSight(i)) << i;
        testsupport::saveScreenshot(page.get(), QStringLiteral("retail_pay_dialog_%1").arg(size.width));

        // 现金 starts with the whole amount; 微信 10 and 支付宝 20 take part of it.
        const QString title = sheet->titleLabel()->text();
        ASSERT_TRUE(title.startsWith(QStringLiteral("结算金额")));
        const Decimal amount = *Decimal::parse(QStringView(title).mid(4));
        EXPECT_EQ(pay->field(0)->text(), title.mid(4));
        // A click on a pay way's name puts the cursor in its field.
        for (int i : {2, 1, 0}) {
            QLabel *label = nullptr;
            for (QLabel *l : pay->findChildren<QLabel *>())
                if (l->buddy() == pay->field(i))
                    label = l;
            ASSERT_NE(label, nullptr) << i;
            uitest::click(label);
            EXPECT_TRUE(pay->field(i)->hasFocus()) << label->text().toStdString();
        }
        uitest::click(pay->field(1));
        QTest::keyClicks(pay->field(1), QStringLiteral("10"));
        uitest::click(pay->field(2));
        QTest::keyClicks(pay->field(2), QStringLiteral("20"));
        uitest::click(pay->field(0));
        QTest::keyClick(pay->field(0), Qt::Key_A, Qt::ControlModifier);
        const QString cash = QString::fromStdString((amount - *Decimal::parse(std::string_view("30"))).toStdString());
        QTest::keyClicks(pay->field(0), cash);
        EXPECT_EQ(pay->summaryLabel()->text(), QStringLiteral("支付%1元，找零0元").arg(title.mid(4)));
        press(Qt::Key_Return);

        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() && widgets->topSheet() != sheet; }));
        DialogSheet *info = widgets->topSheet();
        EXPECT_EQ(info->titleLabel()->text(), QStringLiteral("支付信息"));
        waitFor([&] { return bool(dialogcheck::showsWhole(info)); });
        EXPECT_TRUE(dialogcheck::showsWhole(info));
        press(Qt::Key_Return);

        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; })) << "the payment dialog stays after 支付信息";
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->id.isEmpty() && !page->state()->loading; }));
        testsupport::spin(100);
        const auto saved = bodies("shop_retailsale.add");
        ASSERT_EQ(saved.size(), 1u);
        const json expected = json::parse(QStringLiteral(R"([{"id":"1","amount":%1,"balance":0},{"id":"2","amount":10,"balance":0},
                                                             {"id":"3","amount":20,"balance":0}])")
                                              .arg(cash)
                                              .toStdString());
        EXPECT_EQ(saved[0]["data"].value("pay_datas", json()), expected);
        // The bar went with the saved bill: the cursor rests on the goods, and Enter leaves nothing.
        EXPECT_SOON_EQ(QApplication::focusWidget(), page->restingFocus());
        EXPECT_FALSE(page->appBar()->isAncestorOf(QApplication::focusWidget()));

        // 支付信息 (F8) of the saved bill shows the three ways read only; Enter closes it.
        testsupport::spin(1100);
        press(Qt::Key_F8);
        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() && widgets->topSheet()->findChild<RetailPayWidget *>(); }));
        RetailPayWidget *shown = widgets->topSheet()->findChild<RetailPayWidget *>();
        ASSERT_TRUE(waitFor([&] { return shown->field(2) != nullptr; }));
        waitFor([&] { return bool(dialogcheck::showsWhole(widgets->topSheet())); });
        EXPECT_TRUE(dialogcheck::showsWhole(widgets->topSheet()));
        EXPECT_TRUE(shown->field(0)->isReadOnly());
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; }));
        EXPECT_SOON_EQ(QApplication::focusWidget(), page->restingFocus());
        EXPECT_EQ(bodies("shop_retailsale.add").size(), 1u);
        EXPECT_TRUE(bodies("shop_retailsale.set").empty());
    }
}

TEST_F(RetailPayDialogTest, CancelAndEscapeCloseTheDialogWithoutAPaymentOrASave)
{
    struct Case {
        const char *name;
        bool escape; // else 取消 is clicked
    };
    for (const Case &c : {Case{"取消", false}, Case{"Esc", true}}) {
        for (const Widths &size : kWidths) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.width));
            auto page = openWithOneLine(size);
            press(Qt::Key_F9);
            ASSERT_TRUE(waitFor([&] { return payDialog() != nullptr; }));
            waitFor([&] { return bool(dialogcheck::showsWhole(widgets->topSheet())); });
            EXPECT_TRUE(dialogcheck::showsWhole(widgets->topSheet()));
            if (c.escape)
                press(Qt::Key_Escape);
            else
                uitest::click(payDialog()->cancelButton());
            ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; }));
            testsupport::spin(200);
            EXPECT_TRUE(bodies("shop_retailsale.add").empty());
            EXPECT_TRUE(page->state()->editable);
            EXPECT_EQ(page->state()->goods.lines().size(), 1);
            // Back in the barcode bar, where F9 was pressed.
            EXPECT_SOON_EQ(QApplication::focusWidget(), page->barcodeInput());
        }
    }
}
