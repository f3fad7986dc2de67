// The integer stepper of the goods entry panel.
#include "common/recording_ui.h"
#include "common/widget_test.h"
#include "utils/text/number_stepper.h"
#include "widgets/controls/number_input.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

// Exercises the integer stepper through its buttons, its text field and its setter, and checks
// both the number shown and the numbers reported. The fixture collects each reported number in a
// list, so the order and the count of reports are tested together. Typed text counts once it is
// submitted by Enter or by loss of focus, and later steps start from it. The last test checks the
// parser for field text on its own.
class NumberInputTest : public WidgetTest
{
protected:
    NumberInput *make(int quantity)
    {
        NumberInputOptions o;
        o.quantity = quantity;
        o.onChanged = [this](int n) { reported.append(n); };
        auto *input = add(new NumberInput(o));
        show();
        return input;
    }
    QList<int> reported;
};

TEST_F(NumberInputTest, StepsCountFromTheShownNumberAndReportEachOne)
{
    NumberInput *input = make(3);
    EXPECT_EQ(input->width(), 120);
    EXPECT_EQ(input->lineEdit()->text(), QStringLiteral("3"));
    click(input->plusButton());
    EXPECT_EQ(input->lineEdit()->text(), QStringLiteral("4"));
    click(input->minusButton());
    click(input->minusButton());
    EXPECT_EQ(input->lineEdit()->text(), QStringLiteral("2"));
    // From 3, one plus and two minus clicks pass through 4 and 3 to 2, with one report for each
    // click.
    EXPECT_EQ(reported, (QList<int>{4, 3, 2}));
}

TEST_F(NumberInputTest, EachStepBeepsOnceTypingDoesNot)
{
    // Created before the first click, so that it catches the sounds of both steps.
    RecordingSounds sounds;
    NumberInput *input = make(0);
    click(input->plusButton());
    click(input->minusButton());
    input->lineEdit()->setFocus();
    QTest::keyClicks(input->lineEdit(), QStringLiteral("5"));
    QTest::keyClick(input->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(sounds.count(Sounds::Sound::ScanShort), 2);
    // The total equals the count of short beeps, so typing and Enter played no sound of any kind.
    EXPECT_EQ(sounds.plays().size(), 2u);
}

TEST_F(NumberInputTest, MinusAtZeroGoesNegative)
{
    NumberInput *input = make(0);
    // Zero is no lower limit for the buttons.
    click(input->minusButton());
    EXPECT_EQ(input->lineEdit()->text(), QStringLiteral("-1"));
    EXPECT_EQ(reported, QList<int>{-1});
}

TEST_F(NumberInputTest, ATypedAndSubmittedNumberBecomesTheOneStepsCountFrom)
{
    NumberInput *input = make(3);
    input->lineEdit()->setFocus();
    input->lineEdit()->selectAll();
    QTest::keyClicks(input->lineEdit(), QStringLiteral("10"));
    QTest::keyClick(input->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(reported, QList<int>{10});
    EXPECT_EQ(input->currentNumber(), 10);
    click(input->plusButton());
    EXPECT_EQ(input->lineEdit()->text(), QStringLiteral("11")) << "not 4: the typed number counts";
    EXPECT_EQ(reported, (QList<int>{10, 11}));
}

TEST_F(NumberInputTest, ClickingAStepAfterTypingFirstTakesTheTypedNumber)
{
    NumberInput *input = make(1);
    input->lineEdit()->setFocus();
    input->lineEdit()->selectAll();
    QTest::keyClicks(input->lineEdit(), QStringLiteral("20"));
    click(input->plusButton()); // the field loses the focus to the button first
    // The loss of focus submits 20 first, and the step then counts from it, so one click gives two
    // reports.
    EXPECT_EQ(reported, (QList<int>{20, 21}));
    EXPECT_EQ(input->lineEdit()->text(), QStringLiteral("21"));
}

TEST_F(NumberInputTest, EmptyOrMinusOnlySubmitsZero)
{
    NumberInput *input = make(5);
    input->lineEdit()->setFocus();
    input->lineEdit()->selectAll();
    QTest::keyClick(input->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(input->lineEdit(), Qt::Key_Return);
    QTest::keyClicks(input->lineEdit(), QStringLiteral("-"));
    QTest::keyClick(input->lineEdit(), Qt::Key_Return);
    // Each Enter reports, even when the number is the same as before.
    EXPECT_EQ(reported, (QList<int>{0, 0}));
    // Gives 1 and not 6: the empty submission replaced the starting 5.
    click(input->plusButton());
    EXPECT_EQ(reported.last(), 1);
}

TEST_F(NumberInputTest, TheFieldTakesAtMostFiveCharactersOfAWholeNumber)
{
    NumberInput *input = make(0);
    input->lineEdit()->setFocus();
    input->lineEdit()->selectAll();
    // The letter is refused, and the minus sign counts towards the five characters, so 5 and 6 no
    // longer fit.
    QTest::keyClicks(input->lineEdit(), QStringLiteral("-12a3456"));
    EXPECT_EQ(input->lineEdit()->text(), QStringLiteral("-1234"));
    input->lineEdit()->selectAll();
    QTest::keyClicks(input->lineEdit(), QStringLiteral("05"));
    EXPECT_EQ(input->lineEdit()->text(), QStringLiteral("0")) << "no leading zero";
    input->lineEdit()->selectAll();
    // The point is accepted but no digit after it, so the field can hold "1.", a text the parser
    // below has to cope with.
    QTest::keyClicks(input->lineEdit(), QStringLiteral("1.5"));
    EXPECT_EQ(input->lineEdit()->text(), QStringLiteral("1.")) << "no decimals";
}

TEST_F(NumberInputTest, SetNumberDataShowsAndReportsWhenAsked)
{
    NumberInput *input = make(4);
    // With false the number changes silently; the call with 7 leaves the argument out and does
    // report.
    input->setNumberData(0, false);
    EXPECT_EQ(input->lineEdit()->text(), QStringLiteral("0"));
    EXPECT_TRUE(reported.isEmpty());
    input->setNumberData(7);
    EXPECT_EQ(input->lineEdit()->text(), QStringLiteral("7"));
    EXPECT_EQ(reported, QList<int>{7});
    click(input->plusButton());
    EXPECT_EQ(reported.last(), 8);
}

TEST(NumberStepper, ParsesTheFieldLeniently)
{
    struct Case {
        const char *text;
        int number;
    };
    // Text that is not a whole number gives 0, which covers the unfinished "-" and "1." as well as
    // a value too large for an int. Spaces around a number are ignored.
    const Case cases[] = {{"", 0}, {"-", 0}, {"12", 12}, {"-7", -7}, {"1.", 0}, {"99999999999", 0}, {" 5 ", 5}};
    for (const Case &c : cases)
        EXPECT_EQ(NumberStepper::parseFieldNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

} // namespace
