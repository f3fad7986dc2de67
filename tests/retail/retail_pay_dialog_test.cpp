// The payment dialog as the cashier meets it in the retail editor, through the real dialog widgets
// at three window widths: F9 opens it whole (every pay way, the summary and both buttons in
// sight), a split over three pay ways is typed and confirmed, 支付信息 is answered, the dialog closes
// and the bill is saved once with that payment; 取消 and Esc close it without one, and the cursor
// is back where the cashier left it.
#include "retail_fixture.h"

#include "common/dialog_checks.h"
#include "common/focus_checks.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/retail_pay_widget.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/page.h"

#include <QClipboard>
#include <QGuiApplication>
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

    // The editor at the size with the real payment dialog over it, one goods line scanned in (the
    // shop of the route, or one picked from the shop list before the scan).
    std::unique_ptr<BillGoodsEditorPage> openWithOneLine(const Widths &size, const char *pickedShop = nullptr)
    {
        auto page = openPage(true, pickedShop ? Row::object() : Row::parse(R"({"shop_id": "7", "shop_name": "解放路店"})"), size.width);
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
        // The header is built anew once the page's reads are in: click the field that stays.
        EXPECT_TRUE(waitFor([&] { return page->state()->editable && !page->rebuildPending(); }));
        if (pickedShop) {
            nav.scriptResult(Row::parse(pickedShop));
            uitest::click(page->headerControl("shop_id"));
            EXPECT_TRUE(waitFor([&] { return !rowText(page->state()->dataItem, "shop_id").isEmpty(); }));
        }
        if (!page->barcodeBar()->isVisible())
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.get(), Qt::Key_F2);
        uitest::click(page->barcodeInput());
        QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900001"));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return page->state()->goods.lines().size() == 1 && !page->state()->goods.barcodeBusy(); }));
        sandbox().clearRequests();
        return page;
    }

    // The saved sale `id` with the real payment dialog over it, switched to editing by 编辑.
    std::unique_ptr<BillGoodsEditorPage> openToEdit(const char *id)
    {
        auto page = openPage(true, Row::parse(QStringLiteral(R"({"id": "%1"})").arg(QLatin1String(id)).toStdString()), 1000);
        static_cast<ShopRetailSaleDetailPageState *>(page->state())->payDialog = [](Decimal amount, bool editable, Row payDatas) {
            return showRetailPayDialog(std::move(amount), editable, std::move(payDatas));
        };
        widgets = new WidgetDialogs(page.get()); // goes with the page
        Dialogs::install(widgets);
        page->activateWindow();
        QApplication::setActiveWindow(page.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        EXPECT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
        Util::debounceReset(); // the opening is no double tap of 编辑
        uitest::click(page->actionButton("edit"));
        EXPECT_TRUE(waitFor([&] { return page->state()->editable && page->actionButton("save") != nullptr; }));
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

// A sale of 120 paid by keys alone: 现金 100 (the change line), Tab, Tab past the empty 微信, 支付宝
// 20, Enter. Passing through 微信 pays nothing with it and moves nothing: leaving it once filled
// 现金 up to 120, and the sale was saved paid 140 with 找零 20 that nobody was owed.
TEST_F(RetailPayDialogTest, AFieldPassedThroughByTabBalancesNothing)
{
    for (const Widths &size : {kWidths[0], kWidths[1]}) {
        SCOPED_TRACE(size.width);
        auto page = openWithOneLine(size);
        press(Qt::Key_F9);
        ASSERT_TRUE(waitFor([&] { return payDialog() != nullptr && payDialog()->field(0)->hasFocus(); }));
        RetailPayWidget *pay = payDialog();
        DialogSheet *sheet = widgets->topSheet();
        // The cashier types once the dialog stands whole, every amount in sight.
        auto *lines = pay->findChild<QScrollArea *>();
        ASSERT_NE(lines, nullptr);
        const auto inSight = [&](int i) {
            const QRect at(pay->field(i)->mapTo(lines->viewport(), QPoint(0, 0)), pay->field(i)->size());
            return lines->viewport()->rect().contains(at);
        };
        ASSERT_TRUE(waitFor([&] { return dialogcheck::showsWhole(sheet) && inSight(0) && inSight(1) && inSight(2); }));
        EXPECT_EQ(pay->field(0)->selectedText(), "120");
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
        press(Qt::Key_Tab);
        ASSERT_TRUE(waitFor([&] { return pay->field(1)->hasFocus(); })) << focuscheck::chainOf(QApplication::focusWidget()).toStdString();
        press(Qt::Key_Tab);
        ASSERT_TRUE(waitFor([&] { return pay->field(2)->hasFocus(); })) << focuscheck::chainOf(QApplication::focusWidget()).toStdString();
        EXPECT_EQ(pay->field(0)->text(), "100");
        EXPECT_EQ(pay->field(1)->text(), "");
        EXPECT_EQ(pay->summaryLabel()->text(), "支付100元，还差20元");
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20"));
        EXPECT_EQ(pay->summaryLabel()->text(), "支付120元，找零0元");
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() && widgets->topSheet() != sheet; }));
        DialogSheet *info = widgets->topSheet();
        EXPECT_EQ(info->titleLabel()->text(), QStringLiteral("支付信息"));
        QStringList texts;
        for (QLabel *l : info->findChildren<QLabel *>())
            texts << l->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("现金100元,支付宝20元"))) << texts.join('|').toStdString();
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->id.isEmpty() && !page->state()->loading; }));
        const auto saved = bodies("shop_retailsale.add");
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0]["data"]["pay_datas"],
                  json::parse(R"([{"id":"1","amount":100,"balance":0},{"id":"3","amount":20,"balance":0}])"));
    }
}

// F9 pressed long after the cashier's last act (the scan's Enter, then a pause) opens 结算金额 at
// her shortcut: the keys she types at once are the dialog's, as after a click. 100 on 现金, Tab, 10
// on 微信 and Enter: the sum is short of the sale's 120 and is refused in words, the amounts staying
// as typed; Enter alone takes the cash as filled in, 支付信息 takes her next Enter, and the sale is
// saved paid so. (Her F9 was once taken for no act: the dialog came as if by itself, and its Enter
// did nothing and said nothing.)
TEST_F(RetailPayDialogTest, AnF9LongAfterTheLastActTakesTheKeysTypedAtOnce)
{
    struct Case {
        const char *name;
        bool split; // 100 on 现金 and 10 on 微信 typed before the Enter
    };
    for (const Case &c : {Case{"a split short of the sale", true}, Case{"the cash as filled in", false}}) {
        SCOPED_TRACE(c.name);
        auto page = openWithOneLine(kWidths[1]);
        // She looks the sale over before she pays it.
        testsupport::spin(1200);
        press(Qt::Key_F9);
        ASSERT_TRUE(waitFor([&] { return payDialog() != nullptr && payDialog()->field(0)->hasFocus(); }));
        RetailPayWidget *pay = payDialog();
        DialogSheet *sheet = widgets->topSheet();
        EXPECT_FALSE(sheet->openedOnItsOwn());
        if (c.split) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
            press(Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
        }
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() && widgets->topSheet() != sheet; })) << "the Enter answered nothing";
        DialogSheet *next = widgets->topSheet();
        QStringList said;
        for (QLabel *l : next->findChildren<QLabel *>())
            said << l->text();
        if (c.split) {
            EXPECT_TRUE(said.contains(QStringLiteral("支付金额不能小于单据金额"))) << said.join('|').toStdString();
            EXPECT_EQ(pay->field(0)->text(), "100");
            EXPECT_EQ(pay->field(1)->text(), "10");
            press(Qt::Key_Return);
            ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == sheet; }));
            EXPECT_TRUE(bodies("shop_retailsale.add").empty());
            continue;
        }
        EXPECT_EQ(next->titleLabel()->text(), QStringLiteral("支付信息"));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->id.isEmpty() && !page->state()->loading; }))
            << "支付信息 stays: " << said.join('|').toStdString();
        const auto saved = bodies("shop_retailsale.add");
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0]["data"]["pay_datas"], json::parse(R"([{"id":"1","amount":120,"balance":0}])"));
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

// What cannot be an amount stays in its field as typed, counts nothing and is refused with its
// reason: a minus on a bill above 0, letters, an exponent, a third decimal ("-5" once read 5,
// "1e12" 112). Enter on it says why and takes no payment. The card takes the pay ways the moment
// they show and keeps them whole while the reason comes and goes: at every turn of the event
// loop, as a loaded machine draws it between the steps of the layout (it once showed them
// squeezed to 13 px).
TEST_F(RetailPayDialogTest, AnAmountThatIsNoAmountIsKeptAsTypedAndRefusedWithItsReason)
{
    auto page = openWithOneLine(kWidths[0]);
    RetailPayWidget *pay = nullptr;
    dialogcheck::EveryTurn turns([&] {
        DialogSheet *sheet = widgets->topSheet();
        pay = sheet ? sheet->findChild<RetailPayWidget *>() : nullptr;
        const bool shown = pay && pay->field(2) && pay->field(2)->isVisible();
        return shown ? dialogcheck::faults(sheet, sheet->panel()) : QStringList();
    });
    press(Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return payDialog() != nullptr && payDialog()->field(2)->isVisible(); }));
    pay = payDialog();
    DialogSheet *sheet = widgets->topSheet();
    testsupport::spin(50);
    EXPECT_EQ(pay->field(0)->text(), "120");
    EXPECT_TRUE(pay->refusalLabel()->text().isEmpty());
    uitest::click(pay->field(1));
    struct Typed {
        const char *typed;
        const char *refusal; // under the summary; empty: taken
        const char *summary;
    };
    const Typed typed[] = {
        {"-5", "微信：金额不能小于0", "支付120元，找零0元"},
        {"5a", "微信：“5a”不是金额", "支付120元，找零0元"},
        {"1e12", "微信：“1e12”不是金额", "支付120元，找零0元"},
        {"5.349", "微信：金额最多2位小数，“5.349”有3位", "支付120元，找零0元"},
        {"5.34", "", "支付125.34元，找零5.34元"},
    };
    for (const Typed &t : typed) {
        SCOPED_TRACE(t.typed);
        QTest::keyClick(pay->field(1), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pay->field(1), QString::fromLatin1(t.typed));
        EXPECT_EQ(pay->field(1)->text(), QString::fromLatin1(t.typed));
        EXPECT_EQ(pay->refusalLabel()->text(), QString::fromUtf8(t.refusal));
        EXPECT_EQ(pay->summaryLabel()->text(), QString::fromUtf8(t.summary));
        testsupport::spin(5);
    }
    // A paste is kept as it lands, and refused the same way.
    uitest::click(pay->field(2));
    QTest::keyClicks(pay->field(2), QStringLiteral("1"));
    testsupport::spin(5);
    EXPECT_TRUE(pay->refusalLabel()->text().isEmpty());
    QGuiApplication::clipboard()->setText(QStringLiteral("-2.345"));
    QTest::keyClick(pay->field(2), Qt::Key_V, Qt::ControlModifier);
    testsupport::spin(5);
    EXPECT_EQ(pay->field(2)->text(), "1-2.345");
    EXPECT_EQ(pay->refusalLabel()->text(), "支付宝：“1-2.345”不是金额");
    testsupport::saveScreenshot(page.get(), QStringLiteral("retail_pay_refused_420"));
    // Leaving the field changes nothing of it and balances nothing against it.
    uitest::click(pay->field(0));
    EXPECT_EQ(pay->field(2)->text(), "1-2.345");
    EXPECT_EQ(pay->field(0)->text(), "120");
    // Enter says why, and no payment is taken: the dialog stays for the amount to be put right.
    dialogs.clear();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() && widgets->topSheet() != sheet; }));
    EXPECT_NE(widgets->topSheet()->findChild<QLabel *>(), nullptr);
    QStringList texts;
    for (QLabel *l : widgets->topSheet()->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("支付宝：“1-2.345”不是金额"))) << texts.join('|').toStdString();
    EXPECT_NE(widgets->topSheet()->titleLabel()->text(), QStringLiteral("支付信息"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == sheet; }));
    EXPECT_TRUE(bodies("shop_retailsale.add").empty());
    EXPECT_TRUE(turns.faults().isEmpty()) << turns.faults().join(QStringLiteral("\n  ")).toStdString();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; }));
}

// A saved sale of 188 (paid 200, 找零 12) edited to 308: the payment offered is the new total, not
// the old 200; unchanged, the old payment stands.
TEST_F(RetailPayDialogTest, AnEditedSaleOffersItsNewTotalNotTheOldPayment)
{
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "unchanged");
        auto page = openToEdit("1");
        ASSERT_TRUE(page->state()->editable);
        if (changed) {
            if (!page->barcodeBar()->isVisible())
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.get(), Qt::Key_F2);
            uitest::click(page->barcodeInput());
            QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900001"));
            QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
            ASSERT_TRUE(waitFor([&] { return page->state()->goods.lines().size() == 2 && !page->state()->goods.barcodeBusy(); }));
        }
        Util::debounceReset();
        ASSERT_TRUE(waitFor([&] { return page->actionButton("save") != nullptr; }));
        uitest::click(page->actionButton("save"));
        ASSERT_TRUE(waitFor([&] { return payDialog() != nullptr; })) << overlay.toasts().join(",").toStdString();
        EXPECT_EQ(widgets->topSheet()->titleLabel()->text(), changed ? "结算金额308" : "结算金额188");
        EXPECT_EQ(payDialog()->field(0)->text(), changed ? "308" : "200");
        EXPECT_EQ(payDialog()->summaryLabel()->text(), changed ? "支付308元，找零0元" : "支付200元，找零12元");
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() && widgets->topSheet()->titleLabel()->text() == "支付信息"; }));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
        const auto saved = bodies("shop_retailsale.set");
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(saved.back()["data"]["pay_datas"], changed ? json::parse(R"([{"id":"1","amount":308,"balance":0}])")
                                                              : json::parse(R"([{"id":"1","amount":200,"balance":12},
                                                                  {"id":"2","amount":0,"balance":0},{"id":"3","amount":0,"balance":0}])"));
        // The unchanged save stored the same goods and payment: the next round starts alike.
        sandbox().clearRequests();
    }
}

// 支付 (F8) confirmed, then 保存 (F9): the payment is not asked for again; after a change to the
// bill it is. 新增 after the save starts the next sale in the shop picked for the last one.
TEST_F(RetailPayDialogTest, APaymentTakenByF8IsNotAskedAgainByF9AndTheNextSaleKeepsTheShop)
{
    auto page = openWithOneLine(kWidths[2], R"({"id": "7", "code": "MD01", "name": "解放路店", "discount": 1})");
    ASSERT_EQ(rowText(page->state()->dataItem, "shop_name"), "解放路店");
    auto payOnce = [&] {
        ASSERT_TRUE(waitFor([&] { return payDialog() != nullptr; }));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() && widgets->topSheet()->titleLabel()->text() == "支付信息"; }));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; }));
    };
    press(Qt::Key_F8);
    ASSERT_NO_FATAL_FAILURE(payOnce());
    EXPECT_EQ(rowValue(page->state()->dataItem, "pay_datas"), json::parse(R"([{"id":"1","amount":120,"balance":0}])"));
    Util::debounceReset();
    press(Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->id.isEmpty() && !page->state()->loading; }))
        << "saved without a second payment dialog";
    const auto saved = bodies("shop_retailsale.add");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["data"]["pay_datas"], json::parse(R"([{"id":"1","amount":120,"balance":0}])"));

    // The next sale: the same shop, so a scan is taken at once; paid by F8, then changed: F9 asks.
    testsupport::spin(1100);
    uitest::click(page->actionButton("add"));
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->state()->id.isEmpty(); }));
    EXPECT_EQ(rowText(page->state()->dataItem, "shop_id"), "7");
    EXPECT_EQ(rowText(page->state()->dataItem, "shop_name"), "解放路店");
    auto scan = [&](const char *code, int lines) {
        uitest::click(page->barcodeInput());
        QTest::keyClicks(page->barcodeInput(), QString::fromLatin1(code));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return page->state()->goods.lines().size() == lines && !page->state()->goods.barcodeBusy(); }))
            << overlay.toasts().join(",").toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(scan("6900001", 1));
    EXPECT_FALSE(overlay.toasts().contains(QStringLiteral("选择店铺后才能录入货品")));
    press(Qt::Key_F8);
    ASSERT_NO_FATAL_FAILURE(payOnce());
    ASSERT_NO_FATAL_FAILURE(scan("6900003", 2));
    Util::debounceReset();
    press(Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return payDialog() != nullptr; })) << "the bill changed after 支付: asked again";
    EXPECT_EQ(widgets->topSheet()->titleLabel()->text(), "结算金额209.5");
    press(Qt::Key_Escape);
}

// A counter sale that takes back more than it sells totals below zero: its payment takes that
// amount, paid out over two ways as the cashier types it (the amount fields once refused every
// minus: "-100" became 100), and the bill is saved with it.
TEST_F(RetailPayDialogTest, ASaleThatTakesBackMoreThanItSellsPaysOutItsAmount)
{
    sandbox::json rows = sandbox().rows("shop_retailsale");
    sandbox::json sale = rows[0];
    sale["id"] = "2";
    sale["code"] = "LS0002";
    sale["pay_datas"] = sandbox::json::array();
    // One black M sold at 94, three black L taken back at 94: 94 - 282.
    sale["detail"][0]["detail"] = sandbox::json::parse(R"([
        {"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 1, "size_ordidx": 2},
        {"color_id": "1", "color_name": "黑色", "size_id": "L", "size_name": "L", "quantity": -3, "size_ordidx": 3}])");
    rows.push_back(sale);
    sandbox().setRows("shop_retailsale", rows);
    auto page = openToEdit("2");
    ASSERT_TRUE(page->state()->editable && page->actionButton("save") != nullptr);
    Util::debounceReset();
    uitest::click(page->actionButton("save"));
    ASSERT_TRUE(waitFor([&] { return payDialog() != nullptr; })) << overlay.toasts().join(",").toStdString();
    RetailPayWidget *pay = payDialog();
    EXPECT_EQ(widgets->topSheet()->titleLabel()->text(), "结算金额-188");
    EXPECT_EQ(pay->field(0)->text(), "-188");
    EXPECT_EQ(pay->summaryLabel()->text(), "支付-188元，找零0元");
    // 100 out in cash, 88 by WeChat.
    ASSERT_TRUE(waitFor([&] { return pay->field(0)->hasFocus(); }));
    QTest::keyClick(pay->field(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pay->field(0), QStringLiteral("-100"));
    uitest::click(pay->field(1));
    QTest::keyClicks(pay->field(1), QStringLiteral("-88"));
    EXPECT_EQ(pay->field(0)->text(), "-100");
    EXPECT_EQ(pay->field(1)->text(), "-88");
    EXPECT_EQ(pay->summaryLabel()->text(), "支付-188元，找零0元");
    EXPECT_TRUE(pay->refusalLabel()->text().isEmpty());
    testsupport::saveScreenshot(page.get(), QStringLiteral("retail_pay_below_zero_1000"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() && widgets->topSheet()->titleLabel()->text() == "支付信息"; }));
    QStringList texts;
    for (QLabel *l : widgets->topSheet()->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("现金-100元,微信-88元"))) << texts.join('|').toStdString();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
    const auto saved = bodies("shop_retailsale.set");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back()["data"]["pay_datas"],
              json::parse(R"([{"id":"1","amount":-100,"balance":0},{"id":"2","amount":-88,"balance":0}])"));
}
