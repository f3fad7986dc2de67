// The retail payment dialog: title, prefill, balancing, summary, refusal and result lines as case
// tables over its state, and the widget driven with the keyboard against the sandbox.
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "mixins/retail_pay_state.h"
#include "widgets/bill/retail_pay_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

using json = nlohmann::ordered_json;

namespace {

// 现金 is the default method, 储值 the change line, 微信 neither.
json methods()
{
    // The fields in these tests go by position: 0 is 现金, 1 is 微信 and 2 is 储值, each one less than
    // its id.
    return json::array({json{{"id", "1"}, {"name", "现金"}, {"is_default", true}, {"return_change", false}},
                        json{{"id", "2"}, {"name", "微信"}, {"is_default", false}, {"return_change", false}},
                        json{{"id", "3"}, {"name", "储值"}, {"is_default", false}, {"return_change", true}}});
}

// The methods are set first because they make the lines that fillAmounts then matches by id. With
// no stored amounts and editable true, the state starts with the whole bill on 现金.
RetailPayWidgetState state(const char *bill, json payDatas, bool editable = true)
{
    // The parse result is dereferenced unchecked, so bill must be a well-formed decimal.
    RetailPayWidgetState s(*Decimal::parse(std::string_view(bill)), editable);
    s.setPaymentMethods(methods());
    s.fillAmounts(payDatas);
    return s;
}

// The raw field texts in line order, so an empty field shows as "" and junk shows as it was typed.
QStringList texts(const RetailPayWidgetState &s)
{
    QStringList out;
    for (const auto &l : s.lines())
        out << l.text;
    return out;
}

} // namespace

TEST(RetailPayState, Prefill)
{
    // In the third row neither entry counts: id 9 matches no method and the amount for id 2 is 0.
    // The default therefore still gets the 20, as if nothing had been stored.
    struct Case {
        const char *name;
        const char *bill;
        json payDatas;
        bool editable;
        QStringList expected;
    } cases[] = {
        {"new bill: the default gets the amount", "128.0", json::array(), true, {"128", "", ""}},
        {"stored amounts win over the default", "150", json::array({json{{"id", "2"}, {"amount", 150.0}}}), true, {"", "150", ""}},
        {"unknown ids ignored, 0 shown empty", "20", json::array({json{{"id", "9"}, {"amount", 5}}, json{{"id", "2"}, {"amount", 0}}}), true, {"20", "", ""}},
        {"read-only: nothing prefilled", "20", json::array(), false, {"", "", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(texts(state(c.bill, c.payDatas, c.editable)), c.expected) << c.name;
    // The trailing zero goes, so a whole amount is written without a decimal point.
    EXPECT_EQ(RetailPayWidgetState::numberText(*Decimal::parse(std::string_view("128.0"))), "128");
}

TEST(RetailPayState, LeavingAFieldBalancesAndNormalises)
{
    // `typed` is what the cashier typed into each field (null: she typed nothing there), over
    // what the fields `held` before.
    struct Case {
        // Worked through for the first row: the bill is 150 and 30 is typed into the second field,
        // so leaving it sets the first to 150 - 30 = 120. Leaving the first field moves the rest
        // to the second in the same way, 150 - 100 = 50. In the summary a junk line counts as 0.
        const char *name;
        const char *bill;
        QStringList held;
        std::array<const char *, 3> typed;
        int left;
        QStringList expected;
        QString summary;
    } cases[] = {
        {"second left: the first takes the shortfall", "150", {"100", "", ""}, {nullptr, "30", nullptr}, 1, {"120", "30", ""}, "支付150元，找零0元"},
        {"first left: the second takes it", "150", {"150", "", ""}, {"100", nullptr, nullptr}, 0, {"100", "50", ""}, "支付150元，找零0元"},
        {"the change line is not balanced", "150", {"100", "", ""}, {nullptr, nullptr, "20"}, 2, {"100", "", "20"}, "支付120元，还差30元"},
        {"normalised text", "50", {"", "", ""}, {"050", nullptr, nullptr}, 0, {"50", "", ""}, "支付50元，找零0元"},
        // What is no amount stays as typed (it once became "" and the shortfall went elsewhere).
        {"junk stays as typed, nothing balanced", "10", {"", "", ""}, {"abc", nullptr, nullptr}, 0, {"abc", "", ""}, "支付0元，还差10元"},
        {"nothing balanced while a line holds junk", "150", {"", "", ""}, {"100", nullptr, "1e12"}, 0, {"100", "", "1e12"}, "支付100元，还差50元"},
        {"exact decimals: 0.1 + 0.7 pays 0.8", "0.8", {"0.1", "", ""}, {nullptr, "0.70", nullptr}, 1, {"0.1", "0.7", ""}, "支付0.8元，找零0元"},
        {"12.50 written 12.5", "12.5", {"", "", ""}, {"12.50", nullptr, nullptr}, 0, {"12.5", "", ""}, "支付12.5元，找零0元"},
        // A field only passed through is no payment: its leaving moves nothing (the shortfall once
        // went into the first line and came back as change nobody was owed).
        {"an empty field passed through", "228", {"100", "", ""}, {nullptr, nullptr, nullptr}, 1, {"100", "", ""}, "支付100元，还差128元"},
        {"a held amount passed through", "150", {"100", "30", ""}, {nullptr, nullptr, nullptr}, 0, {"100", "30", ""}, "支付130元，还差20元"},
        {"passed through, still normalised", "150", {"100", "030", ""}, {nullptr, nullptr, nullptr}, 1, {"100", "30", ""}, "支付130元，还差20元"},
        // Clearing a field is changing it.
        {"a field typed empty balances", "150", {"100", "50", ""}, {nullptr, "", nullptr}, 1, {"150", "", ""}, "支付150元，找零0元"},
    };
    for (const Case &c : cases) {
        // The texts that fillAmounts leaves here do not matter, as all three are overwritten with
        // held before anything is typed.
        RetailPayWidgetState s = state(c.bill, json::array({json{{"id", "2"}, {"amount", 0.0001}}}));
        // Writing the text directly does not count as typing, which is what lets a row describe a
        // field that holds an amount but was merely passed through.
        for (int i = 0; i < 3; ++i)
            s.lines()[size_t(i)].text = c.held[i];
        // A null pointer and "" mean different things: null skips typeInto, while "" goes through
        // it as a cleared field, which does balance.
        for (int i = 0; i < 3; ++i)
            if (c.typed[size_t(i)])
                s.typeInto(i, QString::fromUtf8(c.typed[size_t(i)]));
        // All typing is done before this one leave, so a row sees a single balancing, made from
        // the final texts.
        s.leaveField(c.left);
        EXPECT_EQ(texts(s), c.expected) << c.name;
        EXPECT_EQ(s.summary(), c.summary) << c.name;
    }

    // Typed and left once, the field has paid: left again untyped it moves nothing more.
    RetailPayWidgetState twice = state("150", json::array({json{{"id", "2"}, {"amount", 0.0001}}}));
    twice.typeInto(0, QStringLiteral("100"));
    twice.leaveField(0);
    EXPECT_EQ(texts(twice), (QStringList{"100", "50", ""}));
    // Cleared directly, not through typeInto, so 50 is missing again while no field counts as
    // changed. If the second leave balanced, this line would read 50 again.
    twice.lines()[1].text.clear();
    twice.leaveField(0);
    EXPECT_EQ(texts(twice), (QStringList{"100", "", ""}));
}

TEST(RetailPayState, ResultLinesAndPaymentText)
{
    // The 100 is prefilled on 现金. The two empty lines are left out of the results, as no change is
    // due.
    RetailPayWidgetState exact = state("100", json::array());
    EXPECT_EQ(exact.getPayResults(), json::parse(R"([{"id":"1","amount":100,"balance":0}])"));
    EXPECT_EQ(exact.getPayResultsStr(), "现金100元");

    RetailPayWidgetState change = state("100", json::array());
    // 80 + 40 = 120 against a bill of 100 leaves 20 to give back. That 20 is the balance of the 现金
    // line, and the empty 储值 line now appears too, with amount 0.
    change.lines()[0].text = "80";
    change.lines()[1].text = "40";
    EXPECT_EQ(change.getPayResultsStr(), "现金80元,微信40元,找零20元");
    EXPECT_EQ(change.getPayResults(), json::parse(R"([{"id":"1","amount":80,"balance":20},{"id":"2","amount":40,"balance":0},
                                                      {"id":"3","amount":0,"balance":0}])"));

    // In binary floating point 0.1 + 0.7 comes out just below 0.8, which would turn an exact
    // payment into a small shortfall. The sum has to stay in Decimal up to the result lines.
    RetailPayWidgetState decimals = state("0.8", json::array());
    decimals.lines()[0].text = "0.1";
    decimals.lines()[1].text = "0.7";
    EXPECT_FALSE(decimals.returnChangeAmount().isNegative());
    EXPECT_EQ(decimals.getPayResults(), json::parse(R"([{"id":"1","amount":0.1,"balance":0},{"id":"2","amount":0.7,"balance":0}])"));
}

class RetailPayWidgetTest : public SandboxTest
{
protected:
    RecordingUi ui;
};

TEST_F(RetailPayWidgetTest, TabBalancesConfirmRefusesAnUnderpaymentThenReturnsTheLines)
{
    signInAndSelect();
    // Has to be set before the widget is made, since the widget asks the server for the methods
    // itself.
    sandbox().setConfig("retailpayment.list", methods());
    RetailPayWidget w(*Decimal::parse(std::string_view("150")), json::array(), true);
    w.resize(260, 300);
    w.show();
    // The fields do not exist until the methods have arrived; the third one being there means that
    // all of them can be used.
    ASSERT_TRUE(uitest::waitUntil([&] { return w.field(2) != nullptr; }));
    EXPECT_EQ(sandbox().requests("retailpayment.list").size(), 1u);
    EXPECT_EQ(w.field(0)->text(), "150");
    EXPECT_EQ(w.summaryLabel()->text(), "支付150元，找零0元");

    w.field(0)->setFocus();
    // Typed keys go in at the cursor, so the old 150 must be selected for the new text to replace
    // it.
    w.field(0)->selectAll();
    QTest::keyClicks(w.field(0), "100");
    // The summary follows the typing at once, while balancing waits until the field is left: 150 -
    // 100 = 50 is still shown as missing.
    EXPECT_EQ(w.summaryLabel()->text(), "支付100元，还差50元");
    // Tab moves the focus on, and that is what leaves the field and puts the missing 50 into the
    // second one.
    QTest::keyClick(w.field(0), Qt::Key_Tab);
    ASSERT_TRUE(uitest::waitUntil([&] { return w.field(1)->text() == "50"; }));
    EXPECT_EQ(w.summaryLabel()->text(), "支付150元，找零0元");

    // An underpayment not yet balanced is refused and the dialog stays.
    w.field(0)->selectAll();
    // 10 + 50 = 60, so 90 is missing. The focus stays in this field, so no balancing covers the
    // gap before confirm() runs.
    QTest::keyClicks(w.field(0), "10");
    EXPECT_EQ(w.summaryLabel()->text(), "支付60元，还差90元");
    std::optional<Row> result;
    // onDone is the way the lines get out of the dialog; result staying empty shows that a refusal
    // does not call it.
    w.onDone = [&](std::optional<Row> r) { result = std::move(r); };
    testsupport::runTask(w.confirm());
    EXPECT_FALSE(result.has_value());
    // Must stop the test when the list is empty, because back() on an empty list is undefined.
    ASSERT_FALSE(ui.dialogs.calls().empty());
    EXPECT_EQ(ui.dialogs.calls().back().text, "支付金额不能小于单据金额");

    w.field(0)->selectAll();
    QTest::keyClicks(w.field(0), "100");
    // Moving the focus leaves the first field, which balances: 150 - 100 = 50, the amount the
    // second field already holds.
    w.field(2)->setFocus();
    QTest::keyClicks(w.field(2), "60");
    // confirm() asks the cashier before it finishes, so the answer has to be waiting before the
    // call.
    ui.dialogs.script(DialogAnswer::okay());
    testsupport::runTask(w.confirm());
    EXPECT_EQ(ui.dialogs.calls().back().title, "支付信息");
    // 100 + 50 + 60 = 210 against 150 gives 60 back. The sum shown as change is then the balance
    // of the 现金 line, not of the 储值 line that took the 60.
    EXPECT_EQ(ui.dialogs.calls().back().text, "现金100元,微信50元,储值60元,找零60元");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, json::parse(R"([{"id":"1","amount":100,"balance":60},{"id":"2","amount":50,"balance":0},
                                       {"id":"3","amount":60,"balance":0}])"));
    testsupport::saveScreenshot(&w, QStringLiteral("retail_pay_widget"));
}

TEST_F(RetailPayWidgetTest, ReadOnlyShowsStoredLinesAndConfirmsWithTrue)
{
    signInAndSelect();
    sandbox().setConfig("retailpayment.list", methods());
    // The stored 99.5 lies on 微信, so the line with an amount is not the default one.
    RetailPayWidget w(*Decimal::parse(std::string_view("99.5")), json::array({json{{"id", "2"}, {"amount", 99.5}}}), false);
    w.show();
    ASSERT_TRUE(uitest::waitUntil([&] { return w.field(1) != nullptr; }));
    // Read-only, a method without a stored amount gets no field, so null here is the expected
    // answer and not a sign that loading is still going on.
    EXPECT_EQ(w.field(0), nullptr);
    EXPECT_TRUE(w.field(1)->isReadOnly());
    EXPECT_EQ(w.cancelButton(), nullptr);
    std::optional<Row> result;
    w.onDone = [&](std::optional<Row> r) { result = std::move(r); };
    QTest::mouseClick(w.okButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return result.has_value(); }));
    // With nothing to edit, the caller is given a plain true in place of the payment lines.
    EXPECT_EQ(*result, Row(true));

    // The dialog's title writes whole amounts without decimals.
    ui.dialogs.onOpen = [](const RecordingDialogs::Call &c) { EXPECT_EQ(c.title, "结算金额128"); };
    // No answer is scripted for this dialog, and the call comes back without a value.
    EXPECT_FALSE(testsupport::runTask(showRetailPayDialog(*Decimal::parse(std::string_view("128.0")), true, json::array())).has_value());
}
