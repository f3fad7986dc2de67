// The payment dialog moves a shortfall into another amount only when the cashier leaves a field
// she typed into (Tab, a click on another field), never when the program takes the focus: its
// own refusal of an underpayment, a sheet over the dialog. A sale of 228 on the demo (LY25001 99
// and LY25002 129) at 解放路店, paid by keys as the cashier pays it, and what the server stores.
#include "retail_pay_demo.h"

#include "common/dialog_checks.h"
#include "common/focus_checks.h"
#include "common/widget_test.h"
#include "utils/messages/dialog_util.h"
#include "utils/tasks.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include <vector>

namespace {

// The demo's retail pay ways in the dialog's order: 现金 (the default and the change line), 微信,
// 支付宝.
enum PayLine { Cash = 0, WeChat = 1, Alipay = 2 };

} // namespace

class RetailPayLeaveTest : public RetailPayDemoTest
{
protected:
    // The sale of 228 with its payment dialog opened by `key`, 现金 holding the whole amount,
    // selected.
    void openPayment(Qt::Key key)
    {
        ASSERT_NO_FATAL_FAILURE(openSale({"6900000000011", "6900000000021"}));
        m_pay = readyPayDialog(key);
        ASSERT_TRUE(m_pay);
        ASSERT_EQ(widgets->topSheet()->titleLabel()->text(), "结算金额228");
        ASSERT_EQ(m_pay->field(Cash)->selectedText(), "228");
    }
    // The payment dialog once it stands whole with the keyboard in its first amount, as the
    // cashier starts typing; null when it does not come.
    RetailPayWidget *readyPayDialog(Qt::Key key = Qt::Key_F8)
    {
        if (!payDialogOpens(key))
            return nullptr;
        // Every amount laid out in sight of the scrolling lines (a Tab before that skips the ones
        // not yet sized).
        const auto inSight = [](RetailPayWidget *pay, int i) {
            auto *lines = pay->findChild<QScrollArea *>();
            const QRect at(pay->field(i)->mapTo(lines->viewport(), QPoint(0, 0)), pay->field(i)->size());
            return !at.isEmpty() && lines->viewport()->rect().contains(at);
        };
        const bool ready = waitFor([&] {
            RetailPayWidget *pay = payDialog();
            return pay && dialogcheck::showsWhole(widgets->topSheet()) && pay->field(0)->hasFocus() && inSight(pay, Cash)
                   && inSight(pay, WeChat) && inSight(pay, Alipay);
        });
        return ready ? payDialog() : nullptr;
    }
    // What the amounts show, in the dialog's order (also under a sheet over it).
    QStringList amounts() const
    {
        QStringList out;
        for (int i = Cash; i <= Alipay; ++i)
            out << (m_pay && m_pay->field(i) ? m_pay->field(i)->text() : QStringLiteral("?"));
        return out;
    }
    QPointer<RetailPayWidget> m_pay;
    // The pay_datas the server stores for the one sale saved: each line's id, amount and change.
    sandbox::json storedPayment()
    {
        const auto adds = sandbox().requests("shop_retailsale.add");
        if (adds.size() != 1u) {
            ADD_FAILURE() << adds.size() << " sales posted";
            return {};
        }
        sandbox::json stored;
        for (const sandbox::json &row : sandbox().rows("shop_retailsale"))
            if (row.value("id", std::string()) == page->state()->id.toStdString())
                for (const sandbox::json &line : row.value("pay_datas", sandbox::json::array()))
                    stored.push_back({{"id", line.value("id", sandbox::json())},
                                      {"amount", line.value("amount", sandbox::json())},
                                      {"balance", line.value("balance", sandbox::json())}});
        return stored;
    }
};

// The Part's own balancing, by keys: 现金 (the change line) left moves nothing; 微信 typed and left
// by Tab or by a click fills 现金 up; with a first line that is not the change line, leaving it
// moves the shortfall into the second.
TEST_F(RetailPayLeaveTest, LeavingAFieldTheCashierTypedIntoMovesTheShortfall)
{
    struct Case {
        const char *name;
        bool defaultFirst;   // the account set lists 微信 first, as the default, 现金 second
        bool leaveByClick;   // 微信 left by a click on 支付宝, else by Tab
        bool typeSecond;     // 100 typed on the next field too, then left the same way
        QStringList shown;   // the amounts in the demo's order once the last field is left
        const char *summary; // and the summary
    };
    // The case that lists the pay ways otherwise comes last: the server keeps its list from then on.
    const Case cases[] = {
        {"现金 left: the change line balances nothing", false, false, false, {"100", "", ""}, "支付100元，还差128元"},
        {"微信 typed and left by Tab: 现金 takes the shortfall", false, false, true, {"128", "100", ""}, "支付228元，找零0元"},
        {"微信 typed and left by a click", false, true, true, {"128", "100", ""}, "支付228元，找零0元"},
        {"a first line that is no change line: the second takes it", true, false, false, {"128", "100", ""}, "支付228元，找零0元"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.defaultFirst)
            sandbox().setConfig("retailpayment.list", sandbox::json::parse(R"([
                {"id": "2", "name": "微信", "is_default": true, "return_change": false},
                {"id": "1", "name": "现金", "is_default": false, "return_change": true},
                {"id": "3", "name": "支付宝", "is_default": false, "return_change": false}])"));
        ASSERT_NO_FATAL_FAILURE(openSale({"6900000000011", "6900000000021"}));
        RetailPayWidget *pay = readyPayDialog();
        ASSERT_NE(pay, nullptr);
        // The first line holds the bill's amount, selected: typing replaces it.
        EXPECT_EQ(pay->field(0)->selectedText(), "228");
        QTest::keyClicks(pay->field(0), QStringLiteral("100"));
        press(Qt::Key_Tab);
        ASSERT_TRUE(waitFor([&] { return pay->field(1)->hasFocus(); }, 3000)) << focuscheck::chainOf(QApplication::focusWidget()).toStdString();
        if (c.typeSecond) {
            QTest::keyClicks(pay->field(1), QStringLiteral("100"));
            if (c.leaveByClick)
                uitest::click(pay->field(Alipay));
            else
                press(Qt::Key_Tab);
            ASSERT_TRUE(waitFor([&] { return !pay->field(1)->hasFocus(); }));
        }
        // Shown as the demo orders its pay ways: 现金 first.
        QStringList shown;
        for (int line : c.defaultFirst ? std::vector<int>{1, 0, 2} : std::vector<int>{0, 1, 2})
            shown << pay->field(line)->text();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(pay->summaryLabel()->text(), QString::fromUtf8(c.summary));
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; }));
        page.reset();
    }
}

// 现金 100, Tab, 微信 100, then 确定 (Enter, or a click on it) while 28 is owed: the refusal takes the
// focus and moves nothing (现金 once became 128 behind it). After it, 28 on 支付宝 pays the sale as
// typed, no change; 确定 again is refused again. What was stored and what 支付信息 says are read.
TEST_F(RetailPayLeaveTest, TheRefusalOfAnUnderpaymentMovesNothingAndTheSaleIsStoredAsTyped)
{
    struct Case {
        const char *name;
        bool clickOk;      // 确定 clicked (and 支付宝 after the refusal), else Enter in 微信 (and Tab)
        bool payTheRest;   // after the refusal: 28 on 支付宝 and 确定; else 确定 once more
    };
    const Case cases[] = {
        {"Enter, then 28 on 支付宝", false, true},
        {"Enter, then Enter again", false, false},
        {"确定 clicked, then 28 on 支付宝", true, true},
        {"确定 clicked, then clicked again", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 保存 (F9) asks for the payment and saves the sale with it.
        ASSERT_NO_FATAL_FAILURE(openPayment(Qt::Key_F9));
        RetailPayWidget *pay = m_pay;
        DialogSheet *sheet = widgets->topSheet();
        QTest::keyClick(pay->field(Cash), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pay->field(Cash), QStringLiteral("100"));
        press(Qt::Key_Tab);
        ASSERT_TRUE(waitFor([&] { return pay->field(WeChat)->hasFocus(); }));
        QTest::keyClicks(pay->field(WeChat), QStringLiteral("100"));
        EXPECT_EQ(pay->summaryLabel()->text(), "支付200元，还差28元");
        const auto confirm = [&] {
            if (c.clickOk)
                uitest::click(pay->okButton());
            else
                press(Qt::Key_Return);
        };
        const auto refused = [&]() -> ::testing::AssertionResult {
            if (!waitFor([&] { return widgets->topSheet() && widgets->topSheet() != sheet; }))
                return ::testing::AssertionFailure() << "no refusal";
            DialogSheet *refusal = widgets->topSheet();
            if (!sheetTexts(refusal).contains(QStringLiteral("支付金额不能小于单据金额")))
                return ::testing::AssertionFailure() << sheetTexts(refusal).join('|').toStdString();
            waitFor([&] { return bool(dialogcheck::showsWhole(refusal)); });
            if (::testing::AssertionResult whole = dialogcheck::showsWhole(refusal); !whole)
                return whole;
            // Behind it the amounts stand as typed.
            if (amounts() != QStringList{"100", "100", ""} || pay->summaryLabel()->text() != QStringLiteral("支付200元，还差28元"))
                return ::testing::AssertionFailure() << amounts().join('|').toStdString() << " " << pay->summaryLabel()->text().toStdString();
            press(Qt::Key_Return);
            // The keyboard is back where it was: in 微信, or on 确定 that was clicked.
            QWidget *back = c.clickOk ? static_cast<QWidget *>(pay->okButton()) : pay->field(WeChat);
            if (!waitFor([&] { return widgets->topSheet() == sheet && back->hasFocus(); }))
                return ::testing::AssertionFailure() << "the keyboard went to "
                                                     << focuscheck::chainOf(QApplication::focusWidget()).toStdString();
            return ::testing::AssertionSuccess();
        };
        confirm();
        ASSERT_TRUE(refused());
        EXPECT_EQ(amounts(), (QStringList{"100", "100", ""}));

        if (!c.payTheRest) {
            confirm();
            ASSERT_TRUE(refused());
            EXPECT_EQ(amounts(), (QStringList{"100", "100", ""}));
            press(Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; }));
            testsupport::spin(100);
            EXPECT_TRUE(sandbox().requests("shop_retailsale.add").empty());
            page.reset();
            continue;
        }
        // Passing through 微信 after the refusal moves nothing either: the cashier confirmed it.
        if (c.clickOk)
            uitest::click(pay->field(Alipay));
        else
            press(Qt::Key_Tab);
        ASSERT_TRUE(waitFor([&] { return pay->field(Alipay)->hasFocus(); }));
        EXPECT_EQ(amounts(), (QStringList{"100", "100", ""}));
        QTest::keyClicks(pay->field(Alipay), QStringLiteral("28"));
        EXPECT_EQ(pay->summaryLabel()->text(), "支付228元，找零0元");
        confirm();
        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() && widgets->topSheet()->titleLabel()->text() == "支付信息"; }));
        EXPECT_TRUE(sheetTexts(widgets->topSheet()).contains(QStringLiteral("现金100元,微信100元,支付宝28元")))
            << sheetTexts(widgets->topSheet()).join('|').toStdString();
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->id.isEmpty() && !page->state()->loading; }));
        EXPECT_EQ(storedPayment(), sandbox::json::parse(R"([{"id": "1", "amount": 100, "balance": 0},
            {"id": "2", "amount": 100, "balance": 0}, {"id": "3", "amount": 28, "balance": 0}])"));
        // 支付信息 of the saved sale shows the three ways as paid.
        testsupport::spin(1100); // past the save's debounce
        press(Qt::Key_F8);
        RetailPayWidget *shown = nullptr;
        ASSERT_TRUE(waitFor([&] {
            shown = widgets->topSheet() ? widgets->topSheet()->findChild<RetailPayWidget *>() : nullptr;
            return shown && shown->field(Alipay) != nullptr;
        }));
        EXPECT_EQ(shown->field(Cash)->text(), "100");
        EXPECT_EQ(shown->field(WeChat)->text(), "100");
        EXPECT_EQ(shown->field(Alipay)->text(), "28");
        EXPECT_EQ(shown->summaryLabel()->text(), "支付228元，找零0元");
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; }));
        page.reset();
    }
}

// A sheet the program puts over the dialog while the cashier types (a notice of the session, a
// question of another part) takes the focus without her leaving the field: nothing moves. Once it
// has gone and she leaves the field herself, the shortfall moves as the Part says.
TEST_F(RetailPayLeaveTest, ASheetOverTheDialogMovesNothingUntilTheCashierLeavesTheField)
{
    ASSERT_NO_FATAL_FAILURE(openPayment(Qt::Key_F8));
    RetailPayWidget *pay = m_pay;
    DialogSheet *sheet = widgets->topSheet();
    QTest::keyClicks(pay->field(Cash), QStringLiteral("100"));
    press(Qt::Key_Tab);
    ASSERT_TRUE(waitFor([&] { return pay->field(WeChat)->hasFocus(); }));
    QTest::keyClicks(pay->field(WeChat), QStringLiteral("100"));
    Tasks::detach(DialogUtil::showTextDialog(QStringLiteral("服务器将在30秒后结束本次登录")));
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() && widgets->topSheet() != sheet; }));
    ASSERT_FALSE(pay->field(WeChat)->hasFocus());
    EXPECT_EQ(amounts(), (QStringList{"100", "100", ""}));
    EXPECT_EQ(pay->summaryLabel()->text(), "支付200元，还差28元");
    // Come as she typed, it takes no key before she has seen it.
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet()->openedOnItsOwn() && widgets->topSheet()->takesAnswers(); }));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == sheet && pay->field(WeChat)->hasFocus(); }));
    EXPECT_EQ(amounts(), (QStringList{"100", "100", ""}));
    press(Qt::Key_Tab);
    ASSERT_TRUE(waitFor([&] { return pay->field(Alipay)->hasFocus(); }));
    EXPECT_EQ(amounts(), (QStringList{"128", "100", ""}));
    EXPECT_EQ(pay->summaryLabel()->text(), "支付228元，找零0元");
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return widgets->topSheet() == nullptr; }));
}
