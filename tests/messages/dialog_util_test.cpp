// DialogUtil's own rules, through the recording dialogs: the composite dialogs, the policy
// links, the batch-input rules, and the change of password against the sandbox server.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "utils/messages/dialog_util.h"
#include "utils/util.h"

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

// The tests that build a RecordingUi script the user's answers first, run a DialogUtil coroutine
// to its end with runTask, and then read what the recorder kept. Scripting has to come first,
// because the coroutine takes its answers while it runs. Besides the returned bool they check how
// many dialogs opened, which texts they carried and what reached the caller's action.
// BatchInputRule opens no dialog: it feeds typed text straight to the rule an item yields.
// ChangePassword adds a sandbox server, so the request sent can be compared as well.
TEST(DialogUtilRecorded, PlainDialogsAndTheirAnswers)
{
    RecordingUi ui;
    // Answers are used up in call order: the confirmation takes okay, the text dialog takes
    // cancel, and the third dialog finds none left.
    ui.dialogs.script(DialogAnswer::okay());
    ui.dialogs.script(DialogAnswer::cancel());
    EXPECT_TRUE(runTask(DialogUtil::showConfirmDialog(QStringLiteral("确定要删除[A1]吗？"))));
    EXPECT_FALSE(runTask(DialogUtil::showTextDialog(QStringLiteral("支付金额不能小于单据金额"))));
    // Unscripted: closed without OK.
    EXPECT_FALSE(runTask(DialogUtil::showOnlyTextDialog(QStringLiteral("state:1"))));
    // An ASSERT, because the lines below index up to calls()[2] and a shorter list would be read
    // out of range.
    ASSERT_EQ(ui.dialogs.kinds(), (std::vector<QString>{QStringLiteral("confirm"), QStringLiteral("text"), QStringLiteral("onlyText")}));
    EXPECT_EQ(ui.dialogs.calls()[0].text, QStringLiteral("确定要删除[A1]吗？"));
    // The test passed neither a title nor a button text, so these are the defaults DialogUtil
    // fills in.
    EXPECT_EQ(ui.dialogs.calls()[1].title, QStringLiteral("提示信息"));
    EXPECT_EQ(ui.dialogs.calls()[1].okText, QStringLiteral("确定"));
    EXPECT_TRUE(ui.dialogs.calls()[2].barrierDismissible);
}

TEST(DialogUtilRecorded, WithoutDialogsInstalledEveryDialogAnswersFalse)
{
    // Holds only while no earlier test has left its dialogs installed; otherwise the calls below
    // would reach that instance instead of showing what happens with none.
    ASSERT_EQ(Dialogs::instance(), nullptr);
    EXPECT_FALSE(runTask(DialogUtil::showConfirmDialog(QStringLiteral("确定？"))));
    EXPECT_FALSE(runTask(DialogUtil::showChangePasswordDialog()));
}

TEST(DialogUtilRecorded, InputKeepsOpenUntilTheActionAgrees)
{
    RecordingUi ui;
    // Both inputs go to one dialog: the action refuses the empty text, so the dialog stays open
    // and takes the second, which the action accepts.
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("")));
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("张三")));
    QStringList seen;
    const bool ok = runTask(DialogUtil::showInputDialog(
        QStringLiteral("李四"),
        [&](QString text, WaitSteps) -> QCoro::Task<bool> {
            // Noted before the verdict, so the refused try is in the list too.
            seen << text;
            co_return !text.isEmpty();
        },
        QStringLiteral("输入姓名")));
    EXPECT_TRUE(ok);
    // QString() matches the scripted "" because Qt compares a null and an empty string as equal.
    EXPECT_EQ(seen, (QStringList{QString(), QStringLiteral("张三")}));
    // One dialog for two presses of OK: a refusal must not open a second one. The two tries show
    // up in okValues instead.
    ASSERT_EQ(ui.dialogs.calls().size(), 1u);
    EXPECT_EQ(ui.dialogs.calls()[0].text, QStringLiteral("李四"));
    EXPECT_EQ(ui.dialogs.calls()[0].okValues.size(), 2u);
}

TEST(DialogUtilRecorded, VersionLogIsOneNoteOfTheChangeLogLines)
{
    RecordingUi ui;
    // Scripted for the first call only; the second closes unanswered and yields false, but its
    // content is still recorded.
    ui.dialogs.script(DialogAnswer::okay());
    EXPECT_TRUE(runTask(DialogUtil::showVersionLogDialog(QStringLiteral("2.3.0"), QStringLiteral("2024-05-01"), QStringLiteral("修复\n新增"))));
    EXPECT_FALSE(runTask(DialogUtil::showVersionLogDialog(QStringLiteral("2.3.1"), std::nullopt, QStringLiteral("一行"))));
    ASSERT_EQ(ui.dialogs.calls().size(), 2u);
    EXPECT_EQ(ui.dialogs.calls()[0].kind, QStringLiteral("releaseNote"));
    // "修复\n新增" is split at the line break into two items of a single untitled group, and the
    // version and date are joined by one blank.
    EXPECT_EQ(Row(ui.dialogs.calls()[0].items),
              Row::parse(R"([{"version":"2.3.0 2024-05-01","items":[{"title":"","items":["修复","新增"]}]}])"));
    // Without a date the joining blank remains, hence "2.3.1 " with its trailing space.
    EXPECT_EQ(Row(ui.dialogs.calls()[1].items), Row::parse(R"([{"version":"2.3.1 ","items":[{"title":"","items":["一行"]}]}])"));
}

TEST(DialogUtilRecorded, PolicyLinksOpenTheMarkdownPage)
{
    RecordingUi ui;
    RecordingNavigator navigator;
    HttpUtil::setTenantBaseUrl(QStringLiteral("http://tenant.example/"));
    // Following a link does not answer the dialog: it opens the page, and the dialog then takes
    // the okay scripted next, so the result is true.
    ui.dialogs.script(DialogAnswer::followLink(QStringLiteral("privacy")));
    ui.dialogs.script(DialogAnswer::okay());
    EXPECT_TRUE(runTask(DialogUtil::showPrivacyPolicyDialog()));
    ASSERT_EQ(navigator.calls().size(), 1u);
    EXPECT_EQ(navigator.calls()[0].route, QStringLiteral("/markdown"));
    EXPECT_EQ(navigator.calls()[0].args, Row::parse(R"({"url":"http://tenant.example/docs/privacy_policy.md","title":"隐私政策"})"));
    // The base URL is set through a static call and outlasts this test, so later tests would go on
    // using tenant.example.
    HttpUtil::setTenantBaseUrl(QStringLiteral(CORVANE_TENANT_BASE_URL));
}

TEST(DialogUtilRecorded, BatchInputHandsTheChosenIdAndText)
{
    RecordingUi ui;
    Rows items;
    items.push_back(Row::parse(R"({"id":"price","name":"批量修改价格","type":"numeric2"})"));
    items.push_back(Row::parse(R"({"id":"discount","name":"批量修改折扣","type":"numeric2"})"));
    // The index counts from 0, so 1 picks the discount item.
    ui.dialogs.script(DialogAnswer::choose(1, QStringLiteral("0.85")));
    Row handed;
    EXPECT_TRUE(runTask(DialogUtil::showDropdownDialog(items, [&](Row value, WaitSteps) -> QCoro::Task<bool> {
        handed = value;
        co_return true;
    })));
    // Only the id and the text are handed over, without name or type, and the value stays the
    // string "0.85".
    EXPECT_EQ(handed, Row::parse(R"({"id":"discount","value":"0.85"})"));
    // An empty list opens nothing.
    EXPECT_FALSE(runTask(DialogUtil::showDropdownDialog({}, {})));
    EXPECT_EQ(ui.dialogs.calls().size(), 1u);
}

TEST(DialogUtilRecorded, MultiCheckTapsStayInTheCallersItems)
{
    RecordingUi ui;
    Rows items;
    items.push_back(Row::parse(R"({"name":"a","checked":true})"));
    items.push_back(Row::parse(R"({"name":"b"})"));
    // Each tap flips its item, and the false closes the dialog without OK. Item 0 goes from
    // checked to unchecked; item 1, which has no "checked" key, becomes checked. Both changes
    // outlive the cancelled dialog.
    ui.dialogs.script(DialogAnswer::tap({0, 1}, false));
    EXPECT_FALSE(runTask(DialogUtil::showMultiCheckListDialog(items, {})));
    EXPECT_FALSE(rowIsTrue(items[0], "checked"));
    EXPECT_TRUE(rowIsTrue(items[1], "checked"));
}

// The figure rule and keyboard of every batch-input type, by what each makes of a whole text typed
// ("=" and the figure taken, or the reason; no rule: any text stands). The text is never filtered
// into another figure: "1e12" once became 112, "0.855" 0.85, "1e2" 12.
TEST(BatchInputRule, EveryType)
{
    struct Case {
        const char *item;
        KeyboardType keyboard;
        const char *typed;
        const char *outcome; // nullptr: the item reads no figures
    };
    // The integer types differ over the minus: int refuses it, int2 takes it, and int3 refuses it
    // though its keyboard is signed. A text item brings its own limits: with digit 1 and
    // isNegative true, "-1.25" fails for its two decimals, not for its sign.
    const Case cases[] = {
        {R"({"type":"int"})", KeyboardType::Number, "12", "=12"},
        {R"({"type":"int"})", KeyboardType::Number, "-3", "数字不能小于0"},
        {R"({"type":"int"})", KeyboardType::Number, "1.5", "数字只能是整数，“1.5”有小数"},
        {R"({"type":"int2"})", KeyboardType::NumberSigned, "-3", "=-3"},
        {R"({"type":"int2"})", KeyboardType::NumberSigned, "1e2", "“1e2”不是数字，只能输入整数"},
        {R"({"type":"int2"})", KeyboardType::NumberSigned, "1234567890", "数字最多9位数"},
        {R"({"type":"int3"})", KeyboardType::NumberSigned, "-3", "数字不能小于0"},
        {R"({"type":"numeric"})", KeyboardType::NumberDecimal, "5.555", "=5.555"},
        {R"({"type":"numeric2"})", KeyboardType::NumberDecimal, "0.85", "=0.85"},
        {R"({"type":"numeric2"})", KeyboardType::NumberDecimal, "0.855", "数字最多2位小数，“0.855”有3位"},
        {R"({"type":"numeric2"})", KeyboardType::NumberDecimal, "1e12", "“1e12”不是数字"},
        {R"({"type":"numeric2"})", KeyboardType::NumberDecimal, "-1", "数字不能小于0"},
        {R"({"type":"date"})", KeyboardType::Datetime, "2024-01-01 x", nullptr},
        {R"({"type":"text","keyboardType":"number","inputFormatters":{"digit":1,"isNegative":true}})", KeyboardType::Number, "-1.25",
         "数字最多1位小数，“-1.25”有2位"},
        {R"({"type":"text","inputFormatters":[{"inputScope":"0123"}]})", KeyboardType::Text, "1.5", "数字只能是整数，“1.5”有小数"},
        {R"({"type":"memo"})", KeyboardType::Text, "任何文字", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.typed);
        const DialogUtil::BatchInputRule rule = DialogUtil::batchInputRule(Row::parse(c.item));
        EXPECT_EQ(rule.keyboard, c.keyboard);
        // An ASSERT, since the rule's figure is dereferenced below; a mismatch ends the whole
        // table, not just this row.
        ASSERT_EQ(rule.figure.has_value(), c.outcome != nullptr);
        if (!c.outcome)
            continue;
        const TypedNumber read = readTypedNumber(QString::fromUtf8(c.typed), *rule.figure);
        if (c.outcome[0] == '=') {
            ASSERT_TRUE(read.taken()) << read.refusal.toStdString();
            // Skips the "=" mark: "=5.555" expects the figure to print as "5.555".
            EXPECT_EQ(read.value->toString(), QString::fromUtf8(c.outcome + 1));
        } else {
            EXPECT_EQ(read.refusal, QString::fromUtf8(c.outcome));
        }
    }
}

// The recorder is a member, so each test gets a fresh one, built after the sandbox base and
// destroyed before it.
class ChangePassword : public SandboxTest
{
protected:
    RecordingUi ui;
};

// The digest goes under the wait every write has, its words "正在修改密码…"; done, it is said and
// the dialog closes; refused, the reason is said in a dialog and the input dialog stays for another
// try (the user closes it here).
TEST_F(ChangePassword, PostsTheDigestUnderAWritesWaitAndClosesOnlyOnceDone)
{
    signIn();
    sandbox().setTenantConfig("passwd.reset", sandbox::json());
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("n3w 密码")));
    EXPECT_TRUE(runTask(DialogUtil::showChangePasswordDialog()));

    ASSERT_EQ(ui.dialogs.calls().size(), 1u);
    const auto &dialog = ui.dialogs.calls()[0];
    EXPECT_EQ(dialog.kind, QStringLiteral("input"));
    EXPECT_EQ(dialog.title, QStringLiteral("修改密码"));
    EXPECT_EQ(dialog.text, QString());
    EXPECT_TRUE(dialog.barrierDismissible);
    EXPECT_TRUE(dialog.input.obscureText);
    EXPECT_EQ(dialog.input.keyboardType, KeyboardType::VisiblePassword);

    const auto requests = sandbox().requests("passwd.reset");
    ASSERT_EQ(requests.size(), 1u);
    sandbox::json expected;
    expected["appkey"] = "corvane";
    // The body is compared whole, so sending the typed text itself or an additional key would
    // fail.
    expected["password"] = Util::generateMd5(QStringLiteral("n3w 密码")).toStdString();
    EXPECT_EQ(requests[0].jsonBody(), expected);
    EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("密码修改成功")});
    QStringList waits;
    // The overlay also records other kinds of call, such as toasts; only the waits count here, and
    // there must be exactly one.
    for (const auto &c : ui.overlay.calls())
        if (c.kind == QLatin1String("showLoading"))
            waits << c.text;
    EXPECT_EQ(waits, QStringList{QStringLiteral("正在修改密码…")});

    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "密码不符合要求";
    sandbox().setFault(sandbox::Server::Tenant, "passwd.reset", refused);
    // Restarts the dialog count for the second half. The overlay's record is kept, so the last
    // check can show that the refusal added no second success toast.
    ui.dialogs.clear();
    // One answer for each step: the input sends "x", the okay closes the dialog giving the reason,
    // and the cancel leaves the input dialog that is still open.
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("x")));
    ui.dialogs.script(DialogAnswer::okay());
    ui.dialogs.script(DialogAnswer::cancel());
    EXPECT_FALSE(runTask(DialogUtil::showChangePasswordDialog())) << "the dialog closed by itself after the refusal";
    // The input dialog and the reason, nothing more: the input dialog stays open after the refusal
    // and is not shown anew.
    ASSERT_EQ(ui.dialogs.calls().size(), 2u);
    EXPECT_EQ(ui.dialogs.calls()[1].kind, QStringLiteral("text"));
    EXPECT_EQ(ui.dialogs.calls()[1].text, QStringLiteral("密码不符合要求"));
    EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("密码修改成功")});
}

} // namespace
