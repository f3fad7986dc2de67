// A cashier at the demo window's 店铺零售, at a phone's width and a tablet's, with the program's own
// dialogs: 新增 on the sale just saved, then a scan typed at once as a scanner sends it (its digits
// and Enter with no pause, before the new sale is set up, and spread over its setting up), sale
// after sale: each scan lands whole in the new sale's barcode bar, which asks the server for the
// whole code alone and gets its line; nothing typed goes anywhere else. F9 right after Esc on the
// payment dialog opens the dialog again, and the amount typed next is the payment's.
#include "centre/demo_keys.h"
#include "common/focus_checks.h"

#include "widgets/bill/retail_pay_widget.h"

#include <QLineEdit>
#include <QTest>

using accounttest::waitUntil;
using focuscheck::chainOf;

// Named: the area's files are compiled as one.
namespace retailscan {

// 圆领纯棉T恤 黑色 M (goods 1, 99.00) and 宽松印花T恤 白色 S (goods 2): the sales take them in turn.
constexpr const char *kCodes[] = {"6900000000011", "6900000000021"};
constexpr const char *kGoodsOf[] = {"1", "2"};
constexpr int kSales = 20;
// A step that waits on the sandbox: on a busy machine far longer than alone.
constexpr int kServerWait = 60000;

class RetailScanKeysTest : public DemoKeysTest
{
protected:
    BillGoodsEditorPage *editor = nullptr;

    // The payment dialog once its pay ways are in, the keyboard in its first amount; null before.
    RetailPayWidget *payDialog() const
    {
        const QList<DialogSheet *> sheets = openSheets();
        auto *pay = sheets.isEmpty() ? nullptr : sheets.last()->findChild<RetailPayWidget *>();
        return pay && pay->field(0) && pay->field(0)->hasFocus() ? pay : nullptr;
    }
    bool saved() const
    {
        const BillCommonCore *s = editor->state();
        return !s->id.isEmpty() && !s->editable && !s->loading && !s->isBusy() && openSheets().isEmpty();
    }
    // The payment dialog open (F9), its amount taken by Enter and 支付信息 answered by Enter: the
    // sale is saved.
    void payAndSave()
    {
        ASSERT_TRUE(waitUntil([&] { return payDialog() != nullptr; }, kServerWait)) << sheetsSaying().toStdString();
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("支付信息")) || saved(); }, kServerWait))
            << sheetsSaying().toStdString();
        if (!openSheets().isEmpty())
            press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return saved(); }, kServerWait)) << sheetsSaying().toStdString();
    }

    void salesAfterSales(int width)
    {
        editor = openBillEditor(QStringLiteral("/client_shop_retailsale_detail"), width,
                                Row::parse(R"({"shop_id": "7", "shop_name": "解放路店"})"));
        ASSERT_NE(editor, nullptr);
        // A tablet shows the bar on request, and keeps it for the sales that follow.
        if (!editor->barcodeBar()->isVisible())
            press(Qt::Key_F2);
        ASSERT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
        QTest::keyClicks(focused(), QString::fromLatin1(kCodes[0]));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return editor->state()->goods.lines().size() == 1 && !editor->state()->goods.barcodeBusy(); },
                              kServerWait));

        {
            SCOPED_TRACE("F9 right after Esc on the payment dialog");
            press(Qt::Key_F9);
            ASSERT_TRUE(waitUntil([&] { return payDialog() != nullptr; }, kServerWait)) << sheetsSaying().toStdString();
            press(Qt::Key_Escape);
            // The dialog gone and the save it belonged to ended (its wait's mask down): F9 at once.
            ASSERT_TRUE(waitUntil([&] { return openSheets().isEmpty() && !app->overlay()->isLoadingVisible(); }));
            EXPECT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
            press(Qt::Key_F9);
            ASSERT_TRUE(waitUntil([&] { return payDialog() != nullptr; }, kServerWait))
                << "F9 opened nothing; the keyboard is on " << chainOf(focused()).toStdString();
            // The amount typed next is the payment's (99.00 asked): 100, one back.
            QTest::keyClicks(focused(), QStringLiteral("100"));
            EXPECT_EQ(payDialog()->field(0)->text(), QStringLiteral("100"));
            EXPECT_EQ(payDialog()->summaryLabel()->text(), QStringLiteral("支付100元，找零1元"));
            EXPECT_EQ(editor->barcodeInput()->text(), QString());
            testsupport::saveScreenshot(app.get(), QStringLiteral("retail_scan_keys_pay_again_%1").arg(width));
            ASSERT_NO_FATAL_FAILURE(payAndSave());
            const auto added = sandbox().requests("shop_retailsale.add");
            ASSERT_EQ(added.size(), 1u);
            EXPECT_EQ(added[0].jsonBody()["data"]["pay_datas"][0].value("amount", sandbox::json()), sandbox::json(100));
        }

        for (int sale = 0; sale < kSales; ++sale) {
            SCOPED_TRACE("sale " + std::to_string(sale + 2));
            const QString code = QString::fromLatin1(kCodes[sale % 2]);
            QAbstractButton *add = editor->actionButton(QStringLiteral("add"));
            ASSERT_NE(add, nullptr);
            const size_t asked = sandbox().requests("goods.get_by_barcode").size();
            const size_t adds = sandbox().requests("shop_retailsale.add").size();
            accounttest::click(add);
            // All at once, then spread over one, two, three turns of the event loop.
            typeScan(code, sale % 4);
            ASSERT_TRUE(waitUntil([&] {
                const BillCommonMixinEx *s = editor->state();
                return s->id.isEmpty() && s->editable && s->goods.lines().size() == 1 && !s->goods.barcodeBusy()
                    && !editor->rebuildPending();
            }, kServerWait)) << "lines " << editor->state()->goods.lines().size() << "; asked for " << lookedUp(asked).join(',').toStdString()
                             << "; toast " << app->overlay()->toastText().toStdString();
            // The whole code and nothing else was asked for, and its line is there; the bar is
            // empty and keeps the keyboard for the next scan.
            EXPECT_EQ(lookedUp(asked), QStringList{code});
            EXPECT_EQ(editor->state()->goods.lines().ids(), QStringList{QString::fromLatin1(kGoodsOf[sale % 2])});
            EXPECT_EQ(editor->barcodeInput()->text(), QString());
            EXPECT_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
            ASSERT_NE(editor->remarkInput(), nullptr);
            EXPECT_EQ(editor->remarkInput()->text(), QString());
            if (sale == 0)
                testsupport::saveScreenshot(app.get(), QStringLiteral("retail_scan_keys_new_sale_%1").arg(width));
            press(Qt::Key_F9);
            ASSERT_NO_FATAL_FAILURE(payAndSave());
            EXPECT_EQ(sandbox().requests("shop_retailsale.add").size(), adds + 1);
        }
        app.reset();
    }
};

} // namespace retailscan

using retailscan::RetailScanKeysTest;

TEST_F(RetailScanKeysTest, AtAPhonesWidthEachScanTypedAtOnceAfterNewLandsWholeAndF9AfterEscPaysAgain) { salesAfterSales(420); }

TEST_F(RetailScanKeysTest, AtATabletsWidthEachScanTypedAtOnceAfterNewLandsWholeAndF9AfterEscPaysAgain) { salesAfterSales(900); }
