/*
 * Checks which edits a number field accepts, given a rule on sign, decimals and allowed
 * characters. Most tests are tables of single edits: applyEdit builds the text before and after,
 * NumberInputLimit picks one of the two, and runCases compares the choice with the expected text.
 * An edit is taken whole or refused whole, so a refused paste leaves the old text and is never
 * trimmed to fit. The rest cover the cursor, the JSON form of a rule, and a real QLineEdit where
 * the limit works as validator and has to follow the text between edits.
 */
#include "qt_print.h"
#include "utils/text/number_input_limit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The state of a field at one moment. formatEditUpdate takes one before and one after the edit,
// and its result is read in the same form.
struct Edit {
    QString text;
    int cursor = 0;
};

// The text a field shows after replacing old[from, to) by `piece` (a keystroke when from == to
// and the piece is one character, a paste or a replaced selection otherwise).
QString applyEdit(const NumberInputRule &rule, const QString &old, int from, int to, const QString &piece)
{
    const NumberInputLimit limit(rule);
    // The cursor stands at the end of the replaced range before the edit and behind the inserted
    // piece after it. Replacing [0, 2) of "12.5" with "7" gives "7.5" with the cursor at 1.
    const Edit before{old, to};
    const Edit after{old.left(from) + piece + old.mid(to), int(from + piece.size())};
    return limit.formatEditUpdate(before, after).text;
}

// With no arguments this is the strictest sign rule and the loosest decimal rule: no minus, any
// number of decimals. The default scope does contain '-', so it is isNegative that refuses the
// minus.
NumberInputRule rule(bool negative = false, std::optional<int> digit = std::nullopt,
                     QString scope = NumberInputRule::defaultInputScope())
{
    NumberInputRule r;
    r.isNegative = negative;
    r.digit = digit;
    r.inputScope = std::move(scope);
    return r;
}

// One edit and its outcome. `from` and `to` count UTF-16 units and `to` is exclusive; equal values
// insert, an empty piece removes.
struct EditCase {
    const char *what;
    NumberInputRule rule;
    const char16_t *old;
    int from, to;
    const char16_t *piece;
    const char16_t *expected; // the old text when the edit is refused
};

void runCases(const std::vector<EditCase> &cases)
{
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(applyEdit(c.rule, QString::fromUtf16(c.old), c.from, c.to, QString::fromUtf16(c.piece)),
                  QString::fromUtf16(c.expected));
    }
}

} // namespace

TEST(NumberInputLimit, TypingWithTheDefaults)
{
    // A leading zero may only stand before a point or alone. "0" then "5" is refused, not turned
    // into "5", and a zero before "5.5" would leave "05.5". Before ".5" it is accepted, giving
    // "0.5". Half-typed texts such as "." and "12." must pass, or the user could never reach
    // "12.5".
    const NumberInputRule d = rule();
    runCases({
        {"first digit", d, u"", 0, 0, u"1", u"1"},
        {"second digit", d, u"1", 1, 1, u"2", u"12"},
        {"point", d, u"12", 2, 2, u".", u"12."},
        {"decimal", d, u"12.", 3, 3, u"5", u"12.5"},
        {"second point", d, u"12.5", 4, 4, u".", u"12.5"},
        {"point in front of a point", d, u"12.5", 0, 0, u".", u"12.5"},
        {"minus in front", d, u"12.5", 0, 0, u"-", u"12.5"},
        {"minus inside", d, u"12", 1, 1, u"-", u"12"},
        {"minus into empty", d, u"", 0, 0, u"-", u""},
        {"letter", d, u"12", 2, 2, u"a", u"12"},
        {"letter into empty", d, u"", 0, 0, u"x", u""},
        {"00", d, u"0", 1, 1, u"0", u"0"},
        {"05", d, u"0", 1, 1, u"5", u"0"},
        {"0.", d, u"0", 1, 1, u".", u"0."},
        {"0.5", d, u"0.", 2, 2, u"5", u"0.5"},
        {"zero in front of 12", d, u"12", 0, 0, u"0", u"12"},
        {"zero in front of 5.5", d, u"5.5", 0, 0, u"0", u"5.5"},
        {"zero in front of .5", d, u".5", 0, 0, u"0", u"0.5"},
        {"point into empty", d, u"", 0, 0, u".", u"."},
        {"zero after the first digit", d, u"1.5", 1, 1, u"0", u"10.5"},
        {"digit in front of 0.5", d, u"0.5", 0, 0, u"1", u"10.5"},
        {"digit in front of 0", d, u"0", 0, 0, u"7", u"70"},
        {"many decimals without a limit", d, u"1.2345", 6, 6, u"6", u"1.23456"},
    });
}

TEST(NumberInputLimit, NegativeNumbers)
{
    // The minus may only come first and only once, so "-" alone must be accepted as a start. The
    // zero rule applies behind it as it does without a sign: "-0" may go on to "-0." but not to
    // "-05", and a zero typed into "-1.5" would leave "-01.5".
    const NumberInputRule n = rule(true);
    runCases({
        {"minus into empty", n, u"", 0, 0, u"-", u"-"},
        {"digit after minus", n, u"-", 1, 1, u"5", u"-5"},
        {"second minus", n, u"-5", 2, 2, u"-", u"-5"},
        {"minus in front of minus", n, u"-5", 0, 0, u"-", u"-5"},
        {"-0", n, u"-", 1, 1, u"0", u"-0"},
        {"-05", n, u"-0", 2, 2, u"5", u"-0"},
        {"-00", n, u"-0", 2, 2, u"0", u"-0"},
        {"-0.", n, u"-0", 2, 2, u".", u"-0."},
        {"-.", n, u"-", 1, 1, u".", u"-."},
        {"zero in -.5", n, u"-.5", 1, 1, u"0", u"-0.5"},
        {"zero in -1.5", n, u"-1.5", 1, 1, u"0", u"-1.5"},
        {"digit in front of minus", n, u"-5", 0, 0, u"1", u"-5"},
        {"minus in front of 12", n, u"12", 0, 0, u"-", u"-12"},
        {"minus inside 12", n, u"12", 1, 1, u"-", u"12"},
        {"minus after 0", n, u"0", 1, 1, u"-", u"0"},
        {"minus in front of 0", n, u"0", 0, 0, u"-", u"-0"},
        {"second point", n, u"-1.5", 4, 4, u".", u"-1.5"},
    });
}

TEST(NumberInputLimit, DecimalLimits)
{
    const NumberInputRule two = rule(false, 2);
    // Zero decimals still lets the point in: "12." has none behind it and passes, and only the
    // next digit is refused. To keep the point out as well, it has to be missing from the scope,
    // as in the next rule.
    const NumberInputRule none = rule(false, 0);
    // Negative numbers are allowed here but '-' is not in the scope, and the minus is refused.
    // Both settings must permit it.
    const NumberInputRule ints = rule(true, std::nullopt, QStringLiteral("0123456789"));
    // The limit counts what the whole new text has behind its point, wherever the edit is. A point
    // put into "125" after the 1 leaves two decimals and passes; in "1255" it leaves three and is
    // refused. Digits before the point are not counted.
    runCases({
        {"third decimal", two, u"1.25", 4, 4, u"1", u"1.25"},
        {"digit before the point", two, u"1.25", 0, 0, u"1", u"11.25"},
        {"second decimal", two, u"1.2", 3, 3, u"5", u"1.25"},
        {"point leaving two decimals", two, u"125", 1, 1, u".", u"1.25"},
        {"point leaving three decimals", two, u"1255", 1, 1, u".", u"1255"},
        {"paste of too many decimals", two, u"", 0, 0, u"3.14159", u""},
        {"no decimals: point", none, u"12", 2, 2, u".", u"12."},
        {"no decimals: digit after point", none, u"12.", 3, 3, u"5", u"12."},
        {"scope without point", ints, u"12", 2, 2, u".", u"12"},
        {"scope without minus", ints, u"12", 0, 0, u"-", u"12"},
        {"scope digits", ints, u"12", 2, 2, u"3", u"123"},
    });
}

// Replacing a selection and pasting are judged on the whole text they leave, like typing.
TEST(NumberInputLimit, ReplacingAndPasting)
{
    const NumberInputRule d = rule();
    const NumberInputRule two = rule(false, 2);
    // A refused replacement brings the selected text back and does not just delete it: a letter
    // over "1" leaves "1". Replacing the 1 of "15" with a zero would leave "05" and is refused,
    // while a zero over a lone "5" is fine. "-3" pasted inside "12" would give "1-32".
    runCases({
        {"letter over the only digit", d, u"1", 0, 1, u"a", u"1"},
        {"letter over two digits", d, u"123", 1, 3, u"x", u"123"},
        {"100 pasted over 1", d, u"1", 0, 1, u"100", u"100"},
        {"12 pasted into empty", d, u"", 0, 0, u"12", u"12"},
        {"21 pasted into empty", d, u"", 0, 0, u"21", u"21"},
        {"paste with a letter", d, u"", 0, 0, u"1a", u""},
        {"paste with two points", d, u"", 0, 0, u"1.2.3", u""},
        {"paste of a negative where none is allowed", d, u"", 0, 0, u"-5", u""},
        {"paste of leading zeros", d, u"", 0, 0, u"007", u""},
        {"paste making a second point", d, u"1.5", 3, 3, u"2.5", u"1.5"},
        {"selection replaced by a digit", d, u"12.5", 0, 2, u"7", u"7.5"},
        {"selection replaced by zero before a digit", d, u"15", 0, 1, u"0", u"15"},
        {"selection replaced by zero", d, u"5", 0, 1, u"0", u"0"},
        {"replacement leaving too many decimals", two, u"12.5", 3, 4, u"555", u"12.5"},
        {"replacement within the limit", two, u"12.5", 3, 4, u"55", u"12.55"},
        {"negative pasted where allowed", rule(true), u"", 0, 0, u"-12.5", u"-12.5"},
        {"minus pasted inside", rule(true), u"12", 1, 1, u"-3", u"12"},
    });
}

TEST(NumberInputLimit, RemovingIsAlwaysAllowed)
{
    const NumberInputRule d = rule();
    // Removing may leave a text that typing could not produce, such as "00", or "-" where
    // negatives are off; otherwise a user could be stuck unable to delete. The freedom ends with
    // the removal: a 5 typed after "00" is refused. A shorter text alone is not a removal, since
    // "123" with two digits replaced by a letter is refused above.
    runCases({
        {"leaves 00", d, u"100", 0, 1, u"", u"00"},
        {"leaves -", d, u"-5", 1, 2, u"", u"-"},
        {"removes the point", d, u"12.5", 2, 3, u"", u"125"},
        {"removes a selection", d, u"12345", 1, 4, u"", u"15"},
        {"clears the field", d, u"-0.5", 0, 4, u"", u""},
        {"digit typed after leftover zeros", d, u"00", 2, 2, u"5", u"00"},
    });
}

TEST(NumberInputLimit, KeepsTheCursorOfTheChosenValue)
{
    // Text and cursor are chosen together. A refused letter puts the cursor back to 2; keeping 3
    // would place it beyond the end of "12".
    const NumberInputLimit limit;
    const Edit before{QStringLiteral("12"), 2};
    const Edit typed{QStringLiteral("12.5"), 4};
    const Edit refused{QStringLiteral("12a"), 3};
    const Edit accepted = limit.formatEditUpdate(before, typed);
    EXPECT_EQ(accepted.text, QStringLiteral("12.5"));
    EXPECT_EQ(accepted.cursor, 4);
    const Edit kept = limit.formatEditUpdate(before, refused);
    EXPECT_EQ(kept.text, QStringLiteral("12"));
    EXPECT_EQ(kept.cursor, 2);
}

TEST(NumberInputLimit, DecimalAfterLength)
{
    struct Case {
        const char16_t *text;
        int expected;
    };
    // Counts the characters from the first point up to the next point or the end, so "1.2.34"
    // gives 1. No point and a trailing point both give 0.
    const Case cases[] = {{u"", 0}, {u"12", 0}, {u"1.25", 2}, {u"1.", 0}, {u".5", 1}, {u"1.2.34", 1}, {u"-0.125", 3}};
    for (const Case &c : cases)
        EXPECT_EQ(NumberInputLimit::getDecimalAfterLength(QStringView(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

TEST(NumberInputLimit, JsonForm)
{
    struct Case {
        const char *json;
        QString scope;
        std::optional<int> digit;
        bool negative;
    };
    const QString def = NumberInputRule::defaultInputScope();
    // Loose input is read, not rejected: 2.9 is cut to 2, the text "3" counts as 3, -1 is raised
    // to 0 and the text "true" turns negatives on. A scope that is not text falls back to the
    // default, and a null document gives all defaults.
    const Case cases[] = {
        {"{}", def, std::nullopt, false},
        {R"({"inputScope":"0123456789","digit":2,"isNegative":true})", QStringLiteral("0123456789"), 2, true},
        {R"({"digit":2.9})", def, 2, false},
        {R"({"digit":"3"})", def, 3, false},
        {R"({"digit":null,"isNegative":false})", def, std::nullopt, false},
        {R"({"digit":-1})", def, 0, false},
        {R"({"isNegative":"true"})", def, std::nullopt, true},
        {R"({"inputScope":5,"other":1})", def, std::nullopt, false},
        {"null", def, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const NumberInputRule r = NumberInputRule::fromJson(Row::parse(c.json));
        EXPECT_EQ(r.inputScope, c.scope);
        EXPECT_EQ(r.digit, c.digit);
        EXPECT_EQ(r.isNegative, c.negative);
        // Written out and read again, a rule must equal itself, including one whose digit was
        // never set.
        EXPECT_EQ(NumberInputRule::fromJson(r.toJson()), r);
    }
    EXPECT_EQ(rule(true, 2).toJson().dump(), R"({"inputScope":"-.0123456789","digit":2,"isNegative":true})");
    // An unset digit is left out of the JSON. Writing 0 in its place would change the meaning from
    // no limit to no decimals.
    EXPECT_EQ(rule().toJson().dump(), R"({"inputScope":"-.0123456789","isNegative":false})");

    QObject owner;
    // The limit becomes a child of `owner`, which deletes it at the end of the test, so it must
    // not be deleted here.
    NumberInputLimit *limit = numberInputLimitFromJson(Row::parse(R"({"digit":1,"isNegative":true})"), &owner);
    EXPECT_EQ(limit->parent(), &owner);
    EXPECT_EQ(limit->digit(), 1);
    EXPECT_TRUE(limit->isNegative());
    EXPECT_EQ(limit->inputScope(), def);
}

// The validator on a real line edit, driven by keys and the clipboard as a person would.
TEST(NumberInputLimit, GuardsALineEdit)
{
    QLineEdit edit;
    NumberInputLimit limit(rule(false, 2));
    // A validator is given only the new text, but telling a removal from typing needs the old one
    // too. attachTo lets the limit follow the field, so both calls are needed.
    edit.setValidator(&limit);
    limit.attachTo(&edit);
    edit.show();

    // Traced key by key: "12.5" is accepted, the second point is refused, the 5 makes "12.55", and
    // then the letter and the minus are refused.
    QTest::keyClicks(&edit, QStringLiteral("12.5.5a-"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.55"));

    QTest::keyClick(&edit, Qt::Key_Home);
    // Would leave "012.55", so the zero is refused.
    QTest::keyClicks(&edit, QStringLiteral("0"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.55"));

    edit.selectAll();
    // With everything selected, the refused letter must not clear the field either.
    QTest::keyClicks(&edit, QStringLiteral("a"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.55"));

    // setText prepares the field for a paste over the whole selection. The result "100" is judged
    // as one text and not character by character.
    edit.setText(QStringLiteral("1"));
    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("100"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("100"));

    // Removing the leading digit leaves "00", which stays; a digit after it is still refused.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("00"));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, QStringLiteral("5"));
    EXPECT_EQ(edit.text(), QStringLiteral("00"));

    // A text the program sets is followed too: removing from it counts as removing.
    edit.setText(QStringLiteral("-5"));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("-"));
}
