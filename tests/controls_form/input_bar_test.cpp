// The search and input bars: what they submit, when (the auto-submit delay and Enter), and the
// search modes.
#include "common/widget_test.h"
#include "widgets/controls/common_input_bar.h"
#include "utils/session/option_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/popup_menu_button_ex.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the search bar and the plain input with simulated keys and clicks and compares what
// reaches their submit callbacks. The fixtures connect each callback to a list, shorten the delay
// and show the window; a test then types, lets the event loop run for longer than the delay and
// looks at the list. The long wait is what proves that no second submission follows. Further tests
// cover the search modes, the option the delay is read from, the search box of the app bar and the
// card colour that marks focus.
constexpr int kDelay = 120; // a short auto-submit delay keeps the tests quick

class InputBarTest : public WidgetTest
{
protected:
    // Gives a shown bar whose submissions land in the fixture's lists. Modes and hint are moved
    // into the options, so without arguments the bar has no modes.
    CommonInputBar *makeBar(QList<MenuItemType> modes = {}, QString hint = QStringLiteral("搜索"))
    {
        CommonInputBarOptions o;
        o.itemTypes = std::move(modes);
        o.hintText = std::move(hint);
        o.onSubmitted = [this](const CommonInputBarResult &r) {
            submitted.append(r);
            // Milliseconds since the clock was started at the end of makeBar(), so a test can
            // compare this with its own reading of the same clock.
            submittedAt.append(clock.elapsed());
        };
        auto *bar = add(new CommonInputBar(o));
        bar->autoSubmitTimer()->setDelayMs(kDelay);
        show();
        clock.start();
        return bar;
    }

    QList<CommonInputBarResult> submitted;
    // Runs parallel to submitted: the same index means the same submission. Clearing only one of
    // the two lists breaks that pairing.
    QList<qint64> submittedAt;
    QElapsedTimer clock;
};

TEST_F(InputBarTest, TypingSubmitsOnceAfterTheDelayFromTheLastKey)
{
    CommonInputBar *bar = makeBar();
    bar->lineEdit()->setFocus();
    QTest::keyClicks(bar->lineEdit(), QStringLiteral("ab"));
    // Read after the last key has been handled, so the bar's timer is already running by now and
    // the measured gap can come out slightly short of the delay.
    const qint64 lastKey = clock.elapsed();
    // Three delays, 360 ms, leave room for a second submission to show up if the first key had
    // started a timer of its own.
    testsupport::spin(kDelay * 3);
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted[0].text, QStringLiteral("ab"));
    EXPECT_FALSE(submitted[0].itemType.has_value());
    // The 10 ms of slack cover that late reading: with a delay of 120, anything from 110 up
    // passes.
    EXPECT_GE(submittedAt[0] - lastKey, kDelay - 10) << "nothing before the delay has passed";
    EXPECT_TRUE(bar->lineEdit()->hasFocus()) << "an auto-submission leaves the focus where it is";
}

TEST_F(InputBarTest, EnterWithinTheDelaySubmitsOnceAndDropsTheFocus)
{
    CommonInputBar *bar = makeBar();
    bar->lineEdit()->setFocus();
    QTest::keyClicks(bar->lineEdit(), QStringLiteral("shirt"));
    QTest::keyClick(bar->lineEdit(), Qt::Key_Return);
    // Enter has already submitted; waiting past the delay shows that the timer started by the
    // typing adds nothing.
    testsupport::spin(kDelay * 3);
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted[0].text, QStringLiteral("shirt"));
    EXPECT_FALSE(bar->lineEdit()->hasFocus());
}

TEST_F(InputBarTest, AHandHeldScannerTypingIntoTheBarGivesOneSearch)
{
    // A scanner is a keyboard: digits in a burst, then Enter.
    CommonInputBar *bar = makeBar(MenuItemType::goodsSearchTypes());
    // Called without an argument this chooses the barcode mode, although the list starts with
    // another one; the expected result below depends on it.
    bar->selectItemType();
    bar->lineEdit()->setFocus();
    // Thirteen digits at 2 ms each take about 26 ms plus handling, well inside the 120 ms delay,
    // so no partial code is submitted during the burst.
    QTest::keyClicks(bar->lineEdit(), QStringLiteral("6901234567892"), Qt::NoModifier, 2);
    // This is the keypad key, while the other tests send Key_Return; both have to submit.
    QTest::keyClick(bar->lineEdit(), Qt::Key_Enter);
    testsupport::spin(kDelay * 3);
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted[0].toString(), QStringLiteral("barcode = 6901234567892"));
    EXPECT_EQ(submitted[0].filterKey(), QStringLiteral("barcode"));
}

TEST_F(InputBarTest, ClearIconFollowsTheTextAndSubmitsAnEmptyTextAfterTheDelay)
{
    CommonInputBar *bar = makeBar();
    EXPECT_FALSE(bar->clearButton()->isVisible());
    bar->lineEdit()->setFocus();
    QTest::keyClicks(bar->lineEdit(), QStringLiteral("x"));
    EXPECT_TRUE(bar->clearButton()->isVisible());
    testsupport::spin(kDelay * 2);
    // Drops the submission caused by typing the x, so that what follows counts only the click on
    // the clear button.
    submitted.clear();
    click(bar->clearButton());
    EXPECT_TRUE(bar->lineEdit()->text().isEmpty());
    EXPECT_TRUE(bar->controller()->text().isEmpty());
    EXPECT_FALSE(bar->clearButton()->isVisible());
    // The click empties the field but submits nothing by itself; the empty text comes only after
    // the delay, as it does for typing.
    EXPECT_TRUE(submitted.isEmpty());
    testsupport::spin(kDelay * 2);
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted[0].text, QString());
}

TEST_F(InputBarTest, ModesShowTheirLabelAndHintAndAChangeSearchesTheTextAgain)
{
    CommonInputBar *bar = makeBar(MenuItemType::goodsSearchTypes());
    bar->autoSubmitTimer()->setDelayMs(1000); // room for the menu clicks below
    EXPECT_EQ(bar->modeLabel()->text(), QStringLiteral("货号"));
    EXPECT_EQ(bar->lineEdit()->placeholderText(), QStringLiteral("货号模糊查询"));

    bar->lineEdit()->setFocus();
    QTest::keyClicks(bar->lineEdit(), QStringLiteral("A12"));
    // Choose 通用查询 from the drop-down while the submission is pending: the text is searched in
    // the new mode at once, and the pending search of the old mode is dropped.
    PopupMenuEx *menu = bar->modeButton()->showMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->rows().size(), 3);
    EXPECT_EQ(menu->rows()[0]->item().icon, QStringLiteral("check")) << "the current mode carries the tick";
    EXPECT_TRUE(menu->rows()[2]->item().icon.isEmpty());
    click(menu->rows()[2]);
    QApplication::processEvents();
    EXPECT_EQ(bar->modeLabel()->text(), QStringLiteral("通用查询"));
    EXPECT_EQ(bar->lineEdit()->placeholderText(), QStringLiteral("货号、品名"));
    // Checked right after the click, long before the 1000 ms are over, so this one submission can
    // only come from the change of mode.
    ASSERT_EQ(submitted.size(), 1) << "the mode change did not search again";
    EXPECT_EQ(submitted[0].toString(), QStringLiteral("keywords = A12"));
    // Longer than the 1000 ms set above, so a search still pending from the typing would have
    // arrived by now.
    testsupport::spin(1200);
    EXPECT_EQ(submitted.size(), 1) << "the old mode's search still ran";

    // The mode already chosen, or an empty field, searches nothing more.
    menu = bar->modeButton()->showMenu();
    ASSERT_NE(menu, nullptr);
    // Picks the row that is already current, so the count has to stay at one.
    click(menu->rows()[2]);
    QApplication::processEvents();
    EXPECT_EQ(submitted.size(), 1);
}

TEST_F(InputBarTest, AfterAScanTheBarSearchesByBarcode)
{
    CommonInputBar *bar = makeBar(MenuItemType::goodsSearchTypes());
    bar->controller()->setText(QStringLiteral("6901"));
    // Unlike a choice from the menu, this sends no search although the field has text: the single
    // submission expected below is the one from doSubmitted().
    bar->selectItemType();
    bar->doSubmitted(QStringLiteral("6901"));
    EXPECT_EQ(bar->lineEdit()->text(), QStringLiteral("6901"));
    EXPECT_EQ(bar->modeLabel()->text(), QStringLiteral("货品条码"));
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted[0].toString(), QStringLiteral("barcode = 6901"));
    testsupport::spin(kDelay * 2);
    EXPECT_EQ(submitted.size(), 1) << "writing the controller is no typing";
}

TEST_F(InputBarTest, WithoutModesASearchIconAndTheHintText)
{
    CommonInputBar *bar = makeBar({}, QStringLiteral("客户名称"));
    EXPECT_EQ(bar->modeButton(), nullptr);
    EXPECT_EQ(bar->lineEdit()->placeholderText(), QStringLiteral("客户名称"));
    EXPECT_NE(bar->findChild<QLabel *>(QStringLiteral("searchIcon")), nullptr);
    // Without a mode the result is written as the bare text, with no "key = " before it, and its
    // filter key falls back to keywords.
    EXPECT_EQ((CommonInputBarResult{std::nullopt, QStringLiteral("abc")}.toString()), QStringLiteral("abc"));
    EXPECT_EQ((CommonInputBarResult{std::nullopt, QStringLiteral("abc")}.filterKey()), QStringLiteral("keywords"));
}

TEST(MenuItemTypes, TheTwoGoodsModeLists)
{
    const auto goods = MenuItemType::goodsSearchTypes();
    ASSERT_EQ(goods.size(), 3);
    // The position matters as well as the content, since the menu shows its rows by index.
    EXPECT_EQ(goods[1], (MenuItemType{QStringLiteral("barcode"), QStringLiteral("货品条码"), QStringLiteral("条形码精确查询")}));
    const auto stock = MenuItemType::goodsStockReportSearchTypes();
    ASSERT_EQ(stock.size(), 3);
    EXPECT_EQ(stock[0].key, QStringLiteral("keywords"));
    EXPECT_EQ(stock[0].label, QStringLiteral("通用"));
    EXPECT_EQ(stock[2].label, QStringLiteral("条码"));
}

// ---------------------------------------------------------------- CommonInput

class CommonInputTest : public WidgetTest
{
protected:
    // The options are taken by value and their onSubmitted is replaced, so a callback set by a
    // test would be lost. The other options pass through unchanged.
    CommonInput *makeInput(CommonInputOptions o)
    {
        o.onSubmitted = [this](const QString &t) { submitted.append(t); };
        auto *input = add(new CommonInput(o));
        input->autoSubmitTimer()->setDelayMs(kDelay);
        show();
        // Comes after show(), because a widget in a hidden window cannot hold the keyboard focus.
        input->requestFocus();
        return input;
    }
    QStringList submitted;
};

TEST_F(CommonInputTest, PlainInputSubmitsOnlyOnEnter)
{
    CommonInput *input = makeInput({});
    QTest::keyClicks(input->lineEdit(), QStringLiteral("abc"));
    testsupport::spin(kDelay * 3);
    EXPECT_TRUE(submitted.isEmpty());
    EXPECT_FALSE(input->clearButton()->isVisible()) << "not clearable";
    QTest::keyClick(input->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("abc")});
    // Submitting leaves the text in place unless clearAfterSubmit is set.
    EXPECT_EQ(input->currentText(), QStringLiteral("abc"));
    EXPECT_TRUE(input->lineEdit()->hasFocus()) << "the plain input keeps the focus";
}

TEST_F(CommonInputTest, ListSearchBoxAutoSubmitsAndClears)
{
    CommonInputOptions o;
    o.autoSubmit = true;
    o.clearable = true;
    o.label = QStringLiteral("请输入关键字");
    CommonInput *input = makeInput(o);
    EXPECT_EQ(input->lineEdit()->placeholderText(), QStringLiteral("请输入关键字"));
    // QTest::keyClicks works with Latin-1 characters, so Chinese text goes in through typeText.
    // The two characters arrive within one delay and must give a single submission of both.
    typeText(input->lineEdit(), QStringLiteral("红"));
    EXPECT_TRUE(input->clearButton()->isVisible());
    typeText(input->lineEdit(), QStringLiteral("色"));
    testsupport::spin(kDelay * 3);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("红色")});
    click(input->clearButton());
    testsupport::spin(kDelay * 3);
    EXPECT_EQ(submitted, (QStringList{QStringLiteral("红色"), QString()}));
    EXPECT_FALSE(input->clearButton()->isVisible());
}

TEST_F(CommonInputTest, BarcodeEntryTakesScanAfterScanAndIsEmptyAfterEach)
{
    CommonInputOptions o;
    o.clearAfterSubmit = true;
    o.label = QStringLiteral("输入条形码");
    o.enableSuggestions = false;
    CommonInput *input = makeInput(o);
    // The field is neither cleared nor focused again between the codes. If the first one stayed in
    // it, the second submission would be both codes joined together.
    for (const QString &code : {QStringLiteral("6901234567892"), QStringLiteral("6901234567908")}) {
        QTest::keyClicks(input->lineEdit(), code, Qt::NoModifier, 1);
        QTest::keyClick(input->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(input->lineEdit()->text().isEmpty());
        EXPECT_TRUE(input->controller()->text().isEmpty());
    }
    EXPECT_EQ(submitted, (QStringList{QStringLiteral("6901234567892"), QStringLiteral("6901234567908")}));
}

TEST_F(CommonInputTest, EnterCancelsThePendingAutoSubmission)
{
    CommonInputOptions o;
    o.autoSubmit = true;
    bool focused = false;
    o.onFocusChange = [&focused](bool f) { focused = f; };
    CommonInput *input = makeInput(o);
    // Already true, because makeInput() asks for the focus.
    EXPECT_TRUE(focused);
    QTest::keyClicks(input->lineEdit(), QStringLiteral("T01"));
    // Submits from code instead of by key, and has to stop the pending timer just as Enter does;
    // otherwise T01 would appear twice.
    input->doSubmit();
    testsupport::spin(kDelay * 3);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("T01")});
    input->lineEdit()->clearFocus();
    EXPECT_FALSE(focused);
}

TEST_F(InputBarTest, TheDelayComesFromTheOption)
{
    // No account set selected and nothing read yet: the default.
    OptionUtil::_options.remove(QStringLiteral("auto_submit_milliseconds"));
    auto *fresh = add(new CommonInput({}));
    // Gives the event loop a short turn before the delay is read, so that the control has had time
    // to take it from the options.
    testsupport::spin(20);
    EXPECT_EQ(fresh->autoSubmitTimer()->delayMs(), 500);
    // The account's options hold 10: the minimum 50 applies.
    OptionUtil::_options.insert(QStringLiteral("auto_submit_milliseconds"), Row(10));
    auto *input = add(new CommonInput({}));
    auto *bar = add(new CommonInputBar({}));
    testsupport::spin(20);
    EXPECT_EQ(input->autoSubmitTimer()->delayMs(), 50);
    EXPECT_EQ(bar->autoSubmitTimer()->delayMs(), 50);
    // A string this time, where the entry before was a number; both forms have to be understood.
    OptionUtil::_options.insert(QStringLiteral("auto_submit_milliseconds"), Row("800"));
    auto *slow = add(new CommonInput({}));
    testsupport::spin(20);
    EXPECT_EQ(slow->autoSubmitTimer()->delayMs(), 800);
    // The options are static and outlive this test, so the entry is removed to keep 800 from
    // reaching later tests.
    OptionUtil::_options.remove(QStringLiteral("auto_submit_milliseconds"));
}

TEST_F(InputBarTest, SearchAppBarBoxRunsItsAction)
{
    int taps = 0;
    QWidget *bar = add(WidgetUtil::commonSearchAppBar(nullptr, [&taps] { ++taps; }, nullptr));
    show();
    // Found by object name, so renaming the widget breaks this test.
    auto *box = bar->findChild<QWidget *>(QStringLiteral("searchBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(bar->findChild<QLabel *>(QStringLiteral("searchBoxText"))->text(), QStringLiteral("搜索功能应用"));
    click(box);
    EXPECT_EQ(taps, 1);
}

} // namespace

namespace {

// The search bar and the plain input beside a button: the card round each field reads the
// primary colour while the field has the keyboard, reached by Tab and left again, and the border
// colour otherwise (a blinking caret alone is out of sight half of the time).
class InputFocusLookTest : public WidgetTest
{
};

TEST_F(InputFocusLookTest, TheCardRoundAFieldShowsItsFocusInThePrimaryColour)
{
    CommonInputBarOptions barOptions;
    barOptions.hintText = QStringLiteral("搜索");
    auto *bar = add(new CommonInputBar(barOptions));
    auto *input = add(new CommonInput(CommonInputOptions{}));
    auto *button = add(new QPushButton(QStringLiteral("确定")));
    show();
    // Pairs the object name of a card with the field inside it, so both controls go through the
    // same steps.
    struct Case {
        const char *card;
        QLineEdit *edit;
    };
    for (const Case &c : {Case{"inputBarCard", bar->lineEdit()}, Case{"commonInputCard", input->lineEdit()}}) {
        SCOPED_TRACE(c.card);
        auto *card = window->findChild<QWidget *>(QString::fromLatin1(c.card));
        ASSERT_NE(card, nullptr);
        // The middle of the top edge, where the border is drawn, away from the corners.
        const QPoint top(card->width() / 2, 0);
        // Takes the focus away from both fields first, so that the colour read next is the resting
        // one.
        button->setFocus(Qt::TabFocusReason);
        const QColor plain = uitest::colorAt(card, top);
        EXPECT_NE(plain, ctl::primaryColor());
        // The number of stops between the button and the field is not fixed, so Tab goes to
        // whichever widget has the focus. The limit of four ends the loop if the field is never
        // reached.
        for (int i = 0; i < 4 && !c.edit->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(c.edit->hasFocus());
        EXPECT_EQ(uitest::colorAt(card, top), ctl::primaryColor());
        QTest::keyClick(c.edit, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_FALSE(c.edit->hasFocus());
        // Compared with the colour measured before, which shows that the border returns to exactly
        // its resting state.
        EXPECT_EQ(uitest::colorAt(card, top), plain);
    }
}

} // namespace
