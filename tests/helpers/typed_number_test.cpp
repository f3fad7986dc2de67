// The one reader of typed amounts, prices and quantities: each text as the field takes it, or the
// reason it is refused, never another number made of it.
#include "qt_print.h"
#include "utils/text/typed_number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TypedNumber, EachTextIsTakenAsWrittenOrRefusedWithItsReason)
{
    struct Case {
        const char *text;
        const char *taken; // the figure taken, or nullptr
        const char *reason;
    };
    struct Rule {
        const char *name;
        TypedNumberRule rule;
        std::vector<Case> cases;
    };
    const Rule rules[] = {
        {"money", TypedNumberRule::money(true),
         {{"500", "500", ""}, {"500.00", "500", ""}, {" 12.5 ", "12.5", ""}, {"0.1", "0.1", ""}, {"007.10", "7.1", ""},
          {"5.", "5", ""}, {".5", "0.5", ""}, {"-5", "-5", ""}, {"-0.01", "-0.01", ""}, {"9999999999.99", "9999999999.99", ""},
          {"", "0", ""}, {"-", "0", ""}, {".", "0", ""}, {"-.", "0", ""},
          {"abc", nullptr, "“abc”不是金额"}, {"1e12", nullptr, "“1e12”不是金额"}, {"1,000", nullptr, "“1,000”不是金额"},
          {"+5", nullptr, "“+5”不是金额"}, {"1.2.3", nullptr, "“1.2.3”不是金额"}, {"５", nullptr, "“５”不是金额"},
          {"2.555", nullptr, "金额最多2位小数，“2.555”有3位"}, {"-12.345", nullptr, "金额最多2位小数，“-12.345”有3位"},
          {"10000000000", nullptr, "金额最多10位数"}}},
        {"money not below 0", TypedNumberRule::money(false), {{"-5", nullptr, "金额不能小于0"}, {"-0", "0", ""}}},
        {"price", TypedNumberRule::price(),
         {{"12.30", "12.3", ""}, {"-5", nullptr, "价格不能小于0"}, {"-12.345", nullptr, "价格最多2位小数，“-12.345”有3位"},
          {"abc", nullptr, "“abc”不是价格"}}},
        {"whole price", TypedNumberRule::price(true), {{"88.0", "88", ""}, {"9.6", nullptr, "价格只能是整数，“9.6”有小数"}}},
        {"pieces", TypedNumberRule::quantity(false),
         {{"12", "12", ""}, {"-3", "-3", ""}, {".", nullptr, "“.”不是数量，只能输入整数"}, {"2.5", nullptr, "数量只能是整数，“2.5”有小数"},
          {"1e12", nullptr, "“1e12”不是数量，只能输入整数"}, {"1000000000", nullptr, "数量最多9位数"}}},
        {"pieces not below 0", TypedNumberRule::quantity(true), {{"-3", nullptr, "数量不能小于0"}}},
    };
    for (const Rule &r : rules) {
        for (const Case &c : r.cases) {
            SCOPED_TRACE(std::string(r.name) + " \"" + c.text + "\"");
            const TypedNumber t = readTypedNumber(QString::fromUtf8(c.text), r.rule);
            EXPECT_EQ(t.refusal, QString::fromUtf8(c.reason));
            ASSERT_EQ(t.taken(), c.taken != nullptr);
            if (c.taken) {
                EXPECT_EQ(t.value->toString(), QString::fromUtf8(c.taken));
            }
            const QString text = QString::fromUtf8(c.text).trimmed();
            EXPECT_EQ(t.blank, text.isEmpty() || text == "-" || (r.rule.decimals > 0 && (text == "." || text == "-.")));
        }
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
