// The payment dialog's body driven from the keyboard against the sandbox's payment methods: the
// default amount starts selected, typing replaces it, Enter confirms, an exact payment is taken.
#include "retail_fixture.h"

#include "widgets/bill/retail_pay_widget.h"

#include <QLineEdit>
#include <QPushButton>

TEST_F(RetailTest, PayDialogKeysAndExactAmounts)
{
    struct Case {
        const char *name;
        const char *bill;
        const char *typed;  // replaces the selected default amount; nullptr: Enter at once
        bool taken;         // Enter gives the payment lines
        const char *amount; // the default line's amount then
    };
    const Case cases[] = {
        {"the default amount as it stands", "359.9", nullptr, true, "359.9"},
        {"exactly the amount, typed", "0.8", "0.8", true, "0.8"},
        {"more than the amount: change", "98.5", "100", true, "100"},
        {"less than the amount is refused", "98.5", "98.49", false, nullptr},
    };
    for (const Case &c : cases) {
        dialogs.clear();
        std::optional<std::optional<Row>> result;
        RetailPayWidget pay(*Decimal::parse(std::string_view(c.bill)), Row::array(), true);
        pay.onDone = [&](std::optional<Row> r) { result = std::move(r); };
        pay.resize(240, 300);
        pay.show();
        QApplication::setActiveWindow(&pay);
        ASSERT_TRUE(waitFor([&] { return pay.field(0) != nullptr && pay.field(0)->hasFocus(); })) << c.name;
        QLineEdit *cash = pay.field(0);
        EXPECT_EQ(cash->selectedText(), QString::fromLatin1(c.bill)) << c.name;
        if (c.typed)
            QTest::keyClicks(cash, QString::fromLatin1(c.typed));
        // 支付信息 is confirmed by its 确定 (closed any other way, it takes no payment).
        if (c.taken)
            dialogs.script(DialogAnswer::okay());
        QTest::keyClick(cash, Qt::Key_Return);
        if (c.taken) {
            ASSERT_TRUE(waitFor([&] { return result.has_value(); })) << c.name;
            ASSERT_TRUE(result->has_value()) << c.name;
            EXPECT_EQ(Decimal::fromRow(rowValue((**result)[0], "amount")), *Decimal::parse(std::string_view(c.amount))) << c.name;
            EXPECT_EQ(dialogs.calls().back().title, "支付信息") << c.name;
        } else {
            ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); })) << c.name;
            EXPECT_EQ(dialogs.calls().back().text, "支付金额不能小于单据金额") << c.name;
            EXPECT_FALSE(result.has_value()) << c.name;
        }
    }
}
