// The one reader of typed amounts, prices and quantities: each text as the field takes it, or the
// reason it is refused, never another number made of it.
#include "qt_print.h"
#include "utils/text/typed_number.h"

#include <gtest/gtest.h>

TEST(TypedNumber, EachTextIsTakenAsWrittenOrRefusedWithItsReason)
{
    struct Case {
        const char *text;
        const char *rule;  // "money", "money+" (not below 0), "price", "whole price", "pieces", "pieces+"
        const char *taken; // the figure taken, or nullptr
        const char *reason;
    };
    const Case cases[] = {
        {"500", "money", "500", ""},
        {"500.00", "money", "500", ""},
        {" 12.5 ", "money", "12.5", ""},
        {"0.1", "money", "0.1", ""},
        {"007.10", "money", "7.1", ""},
        {"5.", "money", "5", ""},
        {".5", "money", "0.5", ""},
        {"-5", "money", "-5", ""},
        {"-0.01", "money", "-0.01", ""},
        {"9999999999.99", "money", "9999999999.99", ""},
        {"", "money", "0", ""},
        {"-", "money", "0", ""},
        {"abc", "money", nullptr, "“abc”不是金额"},
        {"1e12", "money", nullptr, "“1e12”不是金额"},
        {"1,000", "money", nullptr, "“1,000”不是金额"},
        {"+5", "money", nullptr, "“+5”不是金额"},
        {".", "money", "0", ""},
        {"-.", "money", "0", ""},
        {".", "pieces", nullptr, "“.”不是数量，只能输入整数"},
        {"1.2.3", "money", nullptr, "“1.2.3”不是金额"},
        {"５", "money", nullptr, "“５”不是金额"},
        {"2.555", "money", nullptr, "金额最多2位小数，“2.555”有3位"},
        {"-12.345", "money", nullptr, "金额最多2位小数，“-12.345”有3位"},
        {"10000000000", "money", nullptr, "金额最多10位数"},
        {"-5", "money+", nullptr, "金额不能小于0"},
        {"-0", "money+", "0", ""},
        {"12.30", "price", "12.3", ""},
        {"-5", "price", nullptr, "价格不能小于0"},
        {"-12.345", "price", nullptr, "价格最多2位小数，“-12.345”有3位"},
        {"abc", "price", nullptr, "“abc”不是价格"},
        {"88.0", "whole price", "88", ""},
        {"9.6", "whole price", nullptr, "价格只能是整数，“9.6”有小数"},
        {"12", "pieces", "12", ""},
        {"-3", "pieces", "-3", ""},
        {"2.5", "pieces", nullptr, "数量只能是整数，“2.5”有小数"},
        {"1e12", "pieces", nullptr, "“1e12”不是数量，只能输入整数"},
        {"1000000000", "pieces", nullptr, "数量最多9位数"},
        {"-3", "pieces+", nullptr, "数量不能小于0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " \"" + c.text + "\"");
        const std::string rule = c.rule;
        const TypedNumberRule r = rule == "money"         ? TypedNumberRule::money(true)
                                  : rule == "money+"      ? TypedNumberRule::money(false)
                                  : rule == "price"       ? TypedNumberRule::price()
                                  : rule == "whole price" ? TypedNumberRule::price(true)
                                  : rule == "pieces"      ? TypedNumberRule::quantity(false)
                                                          : TypedNumberRule::quantity(true);
        const TypedNumber t = readTypedNumber(QString::fromUtf8(c.text), r);
        EXPECT_EQ(t.refusal, QString::fromUtf8(c.reason));
        ASSERT_EQ(t.taken(), c.taken != nullptr);
        if (c.taken) {
            EXPECT_EQ(t.value->toString(), QString::fromUtf8(c.taken));
        }
        const QString text = QString::fromUtf8(c.text).trimmed();
        EXPECT_EQ(t.blank, text.isEmpty() || text == "-" || (r.decimals > 0 && (text == "." || text == "-.")));
    }
}

// A line edit keeps every text as typed; only what is taken is Acceptable, so Enter and leaving the
// field submit nothing else.
TEST(TypedNumber, TheValidatorKeepsTheTextAndAcceptsOnlyWhatIsTaken)
{
    TypedNumberValidator v(TypedNumberRule::money(false));
    struct Case {
        const char *text;
        QValidator::State state;
    } cases[] = {{"12.5", QValidator::Acceptable}, {"", QValidator::Acceptable}, {"1e12", QValidator::Intermediate},
                 {"-5", QValidator::Intermediate}, {"2.555", QValidator::Intermediate}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text);
        int pos = int(text.size());
        EXPECT_EQ(v.validate(text, pos), c.state);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}
