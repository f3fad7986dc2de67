// The one reader of typed amounts, prices and quantities: each text as the field takes it, or the
// reason it is refused, never another number made of it.
#include "qt_print.h"
#include "utils/text/typed_number.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TypedNumberRule required(TypedNumberRule rule)
{
    rule.required = true;
    return rule;
}

NumberInputRule limit(const char *scope, std::optional<int> digit, bool negative)
{
    NumberInputRule r;
    r.inputScope = QString::fromLatin1(scope);
    r.digit = digit;
    r.isNegative = negative;
    return r;
}

struct ReadCase {
    const char *text;
    const char *taken; // the figure taken, or nullptr
    const char *reason;
};
struct RuleCases {
    const char *name;
    TypedNumberRule rule;
    std::vector<ReadCase> cases;
};

// Each text read by its rule: the reason, the figure taken, and whether it is nothing typed.
void expectEachRead(const std::vector<RuleCases> &rules)
{
    for (const RuleCases &r : rules) {
        for (const ReadCase &c : r.cases) {
            SCOPED_TRACE(std::string(r.name) + " \"" + c.text + "\"");
            const TypedNumber t = readTypedNumber(QString::fromUtf8(c.text), r.rule);
            EXPECT_EQ(t.refusal, QString::fromUtf8(c.reason));
            ASSERT_EQ(t.taken(), c.taken != nullptr);
            if (c.taken) {
                EXPECT_EQ(t.value->toString(), QString::fromUtf8(c.taken));
            }
            EXPECT_EQ(t.blank, QString::fromUtf8(c.text).trimmed().isEmpty());
        }
    }
}

} // namespace

TEST(TypedNumber, EachTextIsTakenAsWrittenOrRefusedWithItsReason)
{
    expectEachRead({
        {"money", TypedNumberRule::money(true),
         {{"500", "500", ""}, {"500.00", "500", ""}, {" 12.5 ", "12.5", ""}, {"0.1", "0.1", ""}, {"007.10", "7.1", ""},
          {"5.", "5", ""}, {".5", "0.5", ""}, {"-5", "-5", ""}, {"-0.01", "-0.01", ""}, {"9999999999.99", "9999999999.99", ""},
          // Nothing typed is 0; a lone minus or point is no figure, like any other text that is none
          // (it was taken as nothing typed: saved as no amount, or as null where the field held one).
          {"", "0", ""}, {"-", nullptr, "“-”不是金额"}, {".", nullptr, "“.”不是金额"}, {"-.", nullptr, "“-.”不是金额"},
          {" - ", nullptr, "“-”不是金额"}, {"－", nullptr, "“－”不是金额"}, {"．", nullptr, "“．”不是金额"},
          {"abc", nullptr, "“abc”不是金额"}, {"1e12", nullptr, "“1e12”不是金额"}, {"1,000", nullptr, "“1,000”不是金额"},
          {"+5", nullptr, "“+5”不是金额"}, {"1.2.3", nullptr, "“1.2.3”不是金额"}, {"0.1+0.2", nullptr, "“0.1+0.2”不是金额"},
          // A Chinese input method's full-width digits, point and minus are the figure's; its
          // comma, plus and letters are no more a figure than the ASCII ones.
          {"５", "5", ""}, {"１２", "12", ""}, {"１２．５", "12.5", ""}, {"－５", "-5", ""}, {" －０．０１ ", "-0.01", ""},
          {"１，０００", nullptr, "“１，０００”不是金额"}, {"＋５", nullptr, "“＋５”不是金额"}, {"１ｅ１２", nullptr, "“１ｅ１２”不是金额"},
          {"１２．３４５", nullptr, "金额最多2位小数，“１２．３４５”有3位"},
          {"2.555", nullptr, "金额最多2位小数，“2.555”有3位"}, {"-12.345", nullptr, "金额最多2位小数，“-12.345”有3位"},
          {"10000000000", nullptr, "金额最多10位数"}}},
        {"money not below 0", TypedNumberRule::money(false), {{"-5", nullptr, "金额不能小于0"}, {"-0", "0", ""}}},
        {"price", TypedNumberRule::price(),
         {{"12.30", "12.3", ""}, {"-5", nullptr, "价格不能小于0"}, {"-12.345", nullptr, "价格最多2位小数，“-12.345”有3位"},
          {"abc", nullptr, "“abc”不是价格"}}},
        {"whole price", TypedNumberRule::price(true), {{"88.0", "88", ""}, {"9.6", nullptr, "价格只能是整数，“9.6”有小数"}}},
        {"pieces", TypedNumberRule::quantity(false),
         {{"12", "12", ""}, {"-3", "-3", ""}, {".", nullptr, "“.”不是数量，只能输入整数"}, {"-", nullptr, "“-”不是数量，只能输入整数"},
          {"2.5", nullptr, "数量只能是整数，“2.5”有小数"},
          {"1e12", nullptr, "“1e12”不是数量，只能输入整数"}, {"1000000000", nullptr, "数量最多9位数"}}},
        {"pieces not below 0", TypedNumberRule::quantity(true), {{"-3", nullptr, "数量不能小于0"}}},
        // A field that must hold a figure: nothing typed is refused, not taken as 0.
        {"required", required(TypedNumberRule::money(true)),
         {{"", nullptr, "金额不能为空"}, {" ", nullptr, "金额不能为空"}, {"-", nullptr, "“-”不是金额"}, {".", nullptr, "“.”不是金额"},
          {"-.", nullptr, "“-.”不是金额"}, {"0", "0", ""}}},
        // A server's input limit read as the rule of the whole text.
        {"limit of 2 decimals", TypedNumberRule::ofLimit(limit("-.0123456789", 2, false), "费用"),
         {{"12.5", "12.5", ""}, {"-5", nullptr, "费用不能小于0"}, {"2.555", nullptr, "费用最多2位小数，“2.555”有3位"},
          {"1e12", nullptr, "“1e12”不是费用"}}},
        {"limit of any decimals, minus allowed", TypedNumberRule::ofLimit(limit("-.0123456789", std::nullopt, true), "系数"),
         {{"2.555", "2.555", ""}, {"-0.125", "-0.125", ""}, {".", nullptr, "“.”不是系数"}, {"-", nullptr, "“-”不是系数"}}},
        {"limit without a point or minus in its characters", TypedNumberRule::ofLimit(limit("0123456789", 2, true), "件数"),
         {{"12", "12", ""}, {"2.5", nullptr, "件数只能是整数，“2.5”有小数"}, {"-3", nullptr, "件数不能小于0"}}},
        {"limit without a name", TypedNumberRule::ofLimit(limit("-.0123456789", 0, false), ""), {{"x", nullptr, "“x”不是金额，只能输入整数"}}},
        // A limit says nothing of size: a 19-digit card number is a whole figure.
        {"limit of digits only", TypedNumberRule::ofLimit(limit("0123456789", std::nullopt, false), "银行账号"),
         {{"6222020200112233445", "6222020200112233445", ""}, {"010020", "10020", ""}, {"6222 0202", nullptr, "“6222 0202”不是银行账号，只能输入整数"}}},
        // A bare number keyboard: any plain figure, of any size and decimals, below 0 too.
        {"figure", TypedNumberRule::figure(),
         {{"010020", "10020", ""}, {"6222020200112233445", "6222020200112233445", ""}, {"0.12345678901234567", "0.12345678901234567", ""},
          {"-5", "-5", ""}, {"０１００２０", "10020", ""}, {"", "0", ""}, {"abc", nullptr, "“abc”不是数字"}, {"1e12", nullptr, "“1e12”不是数字"},
          {"1,000", nullptr, "“1,000”不是数字"}, {"+5", nullptr, "“+5”不是数字"}}},
        {"figure named", TypedNumberRule::figure().named("邮政编码"), {{"01002O", nullptr, "“01002O”不是邮政编码"}}},
    });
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

// What a save sends: the figure as a JSON number (whole figures as integers), null for nothing
// typed, and a refused text as it stands.
TEST(TypedNumber, TheSavedValueIsTheFigureRead)
{
    struct Case {
        const char *text;
        const char *json;
    } cases[] = {{"12.50", "12.5"}, {" 500 ", "500"}, {"-0", "0"}, {"0.1", "0.1"}, {"9999999999.99", "9999999999.99"},
                 {"", "null"}, {" ", "null"}, {"-", "\"-\""}, {".", "\".\""}, {"abc", "\"abc\""}, {" 1e12 ", "\"1e12\""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Row value = typedNumberValue(QString::fromUtf8(c.text), TypedNumberRule::money(true));
        EXPECT_EQ(value, Row::parse(c.json));
        EXPECT_EQ(value.is_number_integer(), std::string(c.json) == "500" || std::string(c.json) == "0");
    }
}

// What a record's save sends for a figure field, which it takes as text: the text as typed (its
// leading zeros and every decimal), "" for nothing typed, the full-width characters as the ASCII
// ones read; never the number read.
TEST(TypedNumber, TheSavedTextIsTheTextTyped)
{
    struct Case {
        const char *text;
        const char *sent;
    } cases[] = {{" 010020 ", "010020"}, {"6222020200112233445", "6222020200112233445"}, {"0.12345678901234567", "0.12345678901234567"},
                 {"12.50", "12.50"}, {"", ""}, {"  ", ""}, {" - ", "-"}, {".", "."}, {"１２．５", "12.5"}, {"－５", "-5"}, {"abc", "abc"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(typedNumberText(QString::fromUtf8(c.text), TypedNumberRule::figure()), QString::fromUtf8(c.sent));
    }
}

// What a field's use bounds besides its digits: a divisor that is no 0, a factor or an addend that
// would carry a quantity past its nine digits; and two rules that both hold (a server's input
// limit over the page's own money rule): what one refuses is refused, the tighter of each wins.
TEST(TypedNumber, BoundsOfTheFieldsUseAndTwoRulesTogether)
{
    const auto decimal = [](const char *text) { return *Decimal::parse(std::string_view(text)); };
    TypedNumberRule divisor = TypedNumberRule::quantity(false).named(QStringLiteral("除数"));
    divisor.nonZero = true;
    TypedNumberRule factor = TypedNumberRule::quantity(false).named(QStringLiteral("倍数"));
    factor.least = decimal("-111");
    factor.most = decimal("111");
    factor.boundReason = QStringLiteral("数量最多9位数");
    TypedNumberRule addend = TypedNumberRule::quantity(false).named(QStringLiteral("数字"));
    addend.most = decimal("999999990");
    expectEachRead({
        {"divisor", divisor, {{"2", "2", ""}, {"-3", "-3", ""}, {"0", nullptr, "除数不能为0"}, {"000", nullptr, "除数不能为0"},
                              {"-0", nullptr, "除数不能为0"}, {"", "0", ""}}},
        {"factor", factor, {{"111", "111", ""}, {"-111", "-111", ""}, {"112", nullptr, "倍数不能大于111，数量最多9位数"},
                            {"-112", nullptr, "倍数不能小于-111，数量最多9位数"}, {"1e3", nullptr, "“1e3”不是倍数，只能输入整数"}}},
        {"addend", addend, {{"999999990", "999999990", ""}, {"999999991", nullptr, "数字不能大于999999990"}, {"-5", "-5", ""}}},
        // The server's limit {digit: 4} over money not below 0: cents and ten digits still.
        {"a limit of more decimals within money", TypedNumberRule::ofLimit(limit("-.0123456789", 4, false), "金额").within(TypedNumberRule::money(false)),
         {{"12.34", "12.34", ""}, {"12.345", nullptr, "金额最多2位小数，“12.345”有3位"}, {"12345678901234567890", nullptr, "金额最多10位数"},
          {"-5", nullptr, "金额不能小于0"}}},
        // The limit {digit: 1} is the tighter: one decimal.
        {"a limit of fewer decimals within money", TypedNumberRule::ofLimit(limit("-.0123456789", 1, true), "金额").within(TypedNumberRule::money(true)),
         {{"12.3", "12.3", ""}, {"12.35", nullptr, "金额最多1位小数，“12.35”有2位"}, {"-5", "-5", ""}}},
        // A minus only where both take one; whole figures where either does.
        {"a limit of whole figures within money below 0", TypedNumberRule::ofLimit(limit("0123456789", std::nullopt, false), "金额").within(TypedNumberRule::money(true)),
         {{"12", "12", ""}, {"12.5", nullptr, "金额只能是整数，“12.5”有小数"}, {"-5", nullptr, "金额不能小于0"}}},
    });
}
