// Every dialog through the real widgets, driven as a person would: read what is shown, type,
// click the buttons or beside the dialog, and take the result. Screenshots go to test-output.
#include "common/dialog_checks.h"
#include "common/recording_navigator.h"
#include "common/test_support.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/loading_pause.h"
#include "utils/http/http_util.h"
#include "utils/page_life.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/messages/widget_overlay.h"
#include "widgets/page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QCoroSignal>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using testsupport::runTask;
using testsupport::saveScreenshot;
using testsupport::spin;

namespace {

struct WidgetDialogTest : ::testing::Test {
    QWidget host;
    WidgetDialogs *dialogs = nullptr;
    WidgetOverlay *overlay = nullptr;

    void SetUp() override
    {
        host.resize(800, 600);
        host.setWindowTitle(QStringLiteral("host"));
        auto *page = new QLabel(QStringLiteral("页面内容"), &host);
        page->setGeometry(20, 20, 300, 30);
        dialogs = new WidgetDialogs(&host);
        overlay = new WidgetOverlay(&host);
        Dialogs::install(dialogs);
        Overlay::install(overlay);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    void TearDown() override
    {
        Dialogs::install(nullptr);
        Overlay::install(nullptr);
    }

    // The dialog on top; every dialog a test reads or answers is checked to show its whole content.
    DialogSheet *sheet() const
    {
        DialogSheet *top = dialogs->topSheet();
        if (top) {
            EXPECT_TRUE(dialogcheck::showsWhole(top));
        }
        return top;
    }

    // Clicks a button and lets the dialog's coroutine take the answer.
    static void click(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        spin(10);
    }
    void clickBeside()
    {
        QTest::mouseClick(sheet(), Qt::LeftButton, {}, QPoint(5, 5));
        spin(10);
    }
    static QStringList labelTexts(QWidget *root)
    {
        QStringList texts;
        for (QLabel *l : root->findChildren<QLabel *>())
            texts << l->text();
        return texts;
    }
};

// Where the words `anchor` of a rich-text label are drawn (the middle of their first character).
QPoint linkPoint(QLabel *label, const QString &anchor)
{
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    doc.setDocumentMargin(0);
    doc.setHtml(label->text());
    doc.setTextWidth(label->contentsRect().width());
    doc.size(); // lays the document out
    const QTextCursor found = doc.find(anchor);
    const QTextBlock block = found.block();
    const int pos = found.selectionStart() - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(pos);
    if (!line.isValid())
        return {};
    const QPointF blockTop = doc.documentLayout()->blockBoundingRect(block).topLeft();
    const QFontMetrics fm(label->font());
    const QPointF inDoc = blockTop + QPointF(line.cursorToX(pos) + fm.horizontalAdvance(anchor.left(1)) / 2.0, line.y() + line.height() / 2);
    return label->contentsRect().topLeft() + inDoc.toPoint();
}

// A task that the test resolves by hand, to hold an OK action open.
struct Pending {
    std::coroutine_handle<> waiting;
    bool value = false;
    bool done = false;
    auto wait()
    {
        struct Awaiter {
            Pending *p;
            bool await_ready() const { return p->done; }
            void await_suspend(std::coroutine_handle<> h) { p->waiting = h; }
            bool await_resume() const { return p->value; }
        };
        return Awaiter{this};
    }
    void resolve(bool v)
    {
        value = v;
        done = true;
        if (auto h = std::exchange(waiting, {}))
            h.resume();
    }
};

// An input dialog whose OK saves behind a wait until `pending` is resolved.
QCoro::Task<bool> quantityDialogSavingUntil(Pending &pending)
{
    return DialogUtil::showInputDialog(
        QStringLiteral("12"),
        [&pending](QString, WaitSteps) -> QCoro::Task<bool> {
            LoadingScope saving(WaitKind::LocalWork(), "正在保存...");
            co_return co_await pending.wait();
        },
        QStringLiteral("数量"));
}

TEST_F(WidgetDialogTest, ConfirmAnswersOnlyItsButtons)
{
    auto task = DialogUtil::showConfirmDialog(QStringLiteral("确定要删除[A1]吗？"));
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->titleLabel()->text(), QStringLiteral("提示信息"));
    EXPECT_TRUE(labelTexts(sheet()->panel()).contains(QStringLiteral("确定要删除[A1]吗？")));
    EXPECT_EQ(sheet()->cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(sheet()->okButton()->text(), QStringLiteral("确定"));
    // Cancel lies left of OK.
    EXPECT_LT(sheet()->cancelButton()->x(), sheet()->okButton()->x());
    saveScreenshot(&host, QStringLiteral("dialog_confirm"));
    clickBeside();
    ASSERT_NE(sheet(), nullptr) << "a click beside a confirmation must not close it";
    click(sheet()->okButton());
    EXPECT_TRUE(runTask(std::move(task)));
    EXPECT_EQ(sheet(), nullptr);

    auto second = DialogUtil::showConfirmDialog(QStringLiteral("确定要审核[B2]吗？"));
    click(sheet()->cancelButton());
    EXPECT_FALSE(runTask(std::move(second)));

    auto third = DialogUtil::showConfirmDialog(QStringLiteral("数据还没有保存，确定要退出吗？"));
    QTest::keyClick(sheet(), Qt::Key_Escape);
    spin(10);
    EXPECT_FALSE(runTask(std::move(third)));
}

// A delete's question: Enter, pressed in haste, keeps the record; the first focus is on 取消.
TEST_F(WidgetDialogTest, AQuestionThatCannotBeUndoneIsLeftByEnter)
{
    auto task = DialogUtil::showRiskyConfirmDialog(QStringLiteral("确定要删除[A1]吗？"));
    ASSERT_NE(sheet(), nullptr);
    spin(10);
    EXPECT_TRUE(sheet()->cancelButton()->isDefault());
    EXPECT_FALSE(sheet()->okButton()->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), sheet()->cancelButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(runTask(std::move(task)));
    // 确定 still answers when clicked.
    auto again = DialogUtil::showRiskyConfirmDialog(QStringLiteral("确定要删除[A1]吗？"));
    click(sheet()->okButton());
    EXPECT_TRUE(runTask(std::move(again)));
}

// A question that cannot be undone, asked while a wait's mask is up (a delete asked as a list
// reloads): the wait steps aside as it does for every other question, the question takes the
// keyboard, and Enter answers 取消 there rather than reaching the page beneath.
TEST_F(WidgetDialogTest, AQuestionThatCannotBeUndoneStandsAboveAWaitAndEnterKeepsTheRecord)
{
    std::optional<LoadingScope> reload(std::in_place, WaitKind::LocalWork(), WaitText("正在刷新..."));
    spin(20);
    ASSERT_TRUE(overlay->isLoadingVisible());
    auto task = DialogUtil::showRiskyConfirmDialog(QStringLiteral("确定要删除[A1]吗？"));
    DialogSheet *question = sheet();
    ASSERT_NE(question, nullptr);
    spin(20);
    EXPECT_FALSE(overlay->isLoadingVisible()) << "the wait's mask stayed over the question";
    const QPoint cancelCentre = question->cancelButton()->mapTo(&host, question->cancelButton()->rect().center());
    EXPECT_TRUE(question->isAncestorOf(host.childAt(cancelCentre))) << "the mask covers the question";
    QWidget *focus = QApplication::focusWidget();
    ASSERT_EQ(focus, question->cancelButton()) << "the keyboard is not on 取消";
    saveScreenshot(&host, QStringLiteral("dialog_risky_question_over_a_wait"));
    QTest::keyClick(focus, Qt::Key_Return);
    spin(20);
    EXPECT_FALSE(runTask(std::move(task))) << "Enter answered 确定";
    // The wait shows again once the question is answered.
    EXPECT_TRUE(overlay->isLoadingVisible());
    reload.reset();
}

// A question whose 确定 is the risky answer (save over differences) is left by 取消: Enter from
// anywhere in the dialog and the first focus take it; the OK button still answers when clicked.
TEST_F(WidgetDialogTest, AQuestionCanBeLeftByCancelOnEnter)
{
    BaseDialogOptions options;
    options.canCancel = true;
    options.cancelIsDefault = true;
    auto task = DialogUtil::showBaseDialog(DialogContent::fromText(QStringLiteral("明细不一致")), QStringLiteral("继续保存"),
                                           QStringLiteral("收货明细和采购明细不一致"), options);
    ASSERT_NE(sheet(), nullptr);
    spin(10);
    EXPECT_TRUE(sheet()->cancelButton()->isDefault());
    EXPECT_FALSE(sheet()->okButton()->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), sheet()->cancelButton());
    QTest::keyClick(sheet(), Qt::Key_Return);
    spin(10);
    EXPECT_FALSE(runTask(std::move(task)));

    auto clicked = DialogUtil::showBaseDialog(DialogContent::fromText(QStringLiteral("明细不一致")), QStringLiteral("继续保存"),
                                              QStringLiteral("收货明细和采购明细不一致"), options);
    click(sheet()->okButton());
    EXPECT_TRUE(runTask(std::move(clicked)));
}

TEST_F(WidgetDialogTest, TextDialogsShowTitleAndButtonOnlyWhenGiven)
{
    auto task = DialogUtil::showTextDialog(QStringLiteral("支付金额不能小于单据金额"));
    EXPECT_EQ(sheet()->titleLabel()->text(), QStringLiteral("提示信息"));
    EXPECT_EQ(sheet()->okButton()->text(), QStringLiteral("确定"));
    EXPECT_EQ(sheet()->cancelButton(), nullptr);
    saveScreenshot(&host, QStringLiteral("dialog_text"));
    clickBeside();
    ASSERT_NE(sheet(), nullptr);
    // The one button has the focus: Enter closes it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    spin(10);
    EXPECT_TRUE(runTask(std::move(task)));

    TextDialogOptions noTitle;
    noTitle.title = QString();
    auto untitled = DialogUtil::showTextDialog(QStringLiteral("无标题"), noTitle);
    EXPECT_EQ(sheet()->titleLabel(), nullptr);
    click(sheet()->okButton());
    EXPECT_TRUE(runTask(std::move(untitled)));

    auto only = DialogUtil::showOnlyTextDialog(QStringLiteral("其他隐藏条件: state:1"));
    EXPECT_EQ(sheet()->titleLabel(), nullptr);
    EXPECT_EQ(sheet()->okButton(), nullptr);
    EXPECT_EQ(sheet()->cancelButton(), nullptr);
    EXPECT_TRUE(labelTexts(sheet()->panel()).contains(QStringLiteral("其他隐藏条件: state:1")));
    saveScreenshot(&host, QStringLiteral("dialog_only_text"));
    // A click on the dialog itself keeps it; a click beside it closes it with false.
    QTest::mouseClick(sheet()->panel(), Qt::LeftButton);
    spin(10);
    ASSERT_NE(sheet(), nullptr);
    clickBeside();
    EXPECT_FALSE(runTask(std::move(only)));
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(WidgetDialogTest, TextIsShownAsTextNeverAsMarkup)
{
    auto task = DialogUtil::showTextDialog(QStringLiteral("<b>粗体</b><img src=x>"));
    QLabel *text = nullptr;
    for (QLabel *l : sheet()->panel()->findChildren<QLabel *>())
        if (l->text().contains(QStringLiteral("粗体")))
            text = l;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    click(sheet()->okButton());
    EXPECT_TRUE(runTask(std::move(task)));
}

TEST_F(WidgetDialogTest, BaseDialogWithAViewAndPaddings)
{
    BaseDialogOptions options;
    options.barrierDismissible = true;
    options.titlePadding = QMargins(16, 10, 16, 10);
    options.contentPadding = QMargins(10, 0, 10, 0);
    auto task = DialogUtil::showBaseDialog(DialogContent::fromView([] {
                                               auto *l = new QLabel(QStringLiteral("明细表格"));
                                               l->setObjectName(QStringLiteral("detailView"));
                                               return l;
                                           }),
                                           QStringLiteral("确定"), QStringLiteral("明细数据"), options);
    ASSERT_NE(sheet()->panel()->findChild<QLabel *>(QStringLiteral("detailView")), nullptr);
    EXPECT_EQ(sheet()->titleLabel()->contentsMargins(), QMargins(16, 10, 16, 10));
    EXPECT_EQ(sheet()->cancelButton(), nullptr);
    clickBeside();
    EXPECT_FALSE(runTask(std::move(task)));
}

TEST_F(WidgetDialogTest, InputStartsSelectedAndClosesOnlyWhenTheActionAgrees)
{
    QStringList seen;
    Pending pending;
    auto task = DialogUtil::showInputDialog(
        QStringLiteral("88.0"),
        [&](QString text, WaitSteps) -> QCoro::Task<bool> {
            seen << text;
            co_return co_await pending.wait();
        },
        QStringLiteral("输入新价格"));
    auto *edit = sheet()->panel()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(sheet()->titleLabel()->text(), QStringLiteral("输入新价格"));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("88.0"));
    saveScreenshot(&host, QStringLiteral("dialog_input"));
    QTest::keyClicks(edit, QStringLiteral("95"));
    EXPECT_EQ(edit->text(), QStringLiteral("95"));
    click(sheet()->okButton());
    // While the action runs the dialog waits, its buttons off, and nothing closes it.
    EXPECT_EQ(seen, QStringList{QStringLiteral("95")});
    EXPECT_FALSE(sheet()->okButton()->isEnabled());
    QTest::keyClick(edit, Qt::Key_Escape);
    spin(10);
    ASSERT_NE(sheet(), nullptr);
    pending.resolve(false);
    spin(10);
    ASSERT_NE(sheet(), nullptr) << "an action that yields false keeps the dialog";
    EXPECT_EQ(edit->text(), QStringLiteral("95"));
    EXPECT_TRUE(sheet()->okButton()->isEnabled());

    pending = Pending();
    pending.done = true;
    pending.value = true;
    QTest::keyClick(edit, Qt::Key_Return);
    spin(10);
    EXPECT_TRUE(runTask(std::move(task)));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("95"), QStringLiteral("95")}));
    EXPECT_EQ(sheet(), nullptr);
}

// The page goes while the OK of its dialog waits (a forced logout, the window replacing its
// pages): the action ends there and runs no further, the dialog's wait ends as cancelled, and the
// dialog goes with the page instead of standing over the next one with its buttons off.
TEST_F(WidgetDialogTest, ADialogWhoseActionWaitsGoesWithItsPage)
{
    auto *page = new Page(&host);
    page->setGeometry(host.rect());
    page->show();
    QObject never; // what the action waits for: it never comes
    bool ranOn = false;
    TextOkAction onOk = [life = page->life, &never, &ranOn](QString, WaitSteps) -> QCoro::Task<bool> {
        co_await life(qCoro(&never, &QObject::objectNameChanged));
        ranOn = true;
        co_return true;
    };
    struct Outcome {
        bool ended = false;
        bool cancelled = false;
    } outcome;
    auto asking = [](QCoro::Task<bool> dialog, Outcome *out) -> QCoro::Task<void> {
        try {
            co_await ownerless(std::move(dialog));
        } catch (const AppError &e) {
            out->cancelled = e.isCancelled();
        }
        out->ended = true;
    };
    auto run = asking(DialogUtil::showInputDialog(QStringLiteral("林晓岚"), onOk, QStringLiteral("输入姓名")), &outcome);
    ASSERT_NE(sheet(), nullptr);
    click(sheet()->okButton());
    ASSERT_NE(sheet(), nullptr);
    EXPECT_FALSE(sheet()->okButton()->isEnabled()) << "the action waits";

    // The page goes as the root window lets a page go.
    Page::endLives(page);
    page->deleteLater();
    EXPECT_TRUE(testsupport::waitUntil([&] { return host.findChildren<DialogSheet *>().isEmpty(); }, 3000))
        << "the dialog stays over a page that went";
    // What the action waited for comes after all: it still runs no further (and its wait ends).
    never.setObjectName(QStringLiteral("came"));
    testsupport::spin(50);
    EXPECT_FALSE(ranOn) << "the action ran on after its page went";
    EXPECT_TRUE(outcome.ended);
    EXPECT_TRUE(outcome.cancelled) << "the dialog's wait ends as its page's did";
}

TEST_F(WidgetDialogTest, InputCancelAndItsOwnButtonTexts)
{
    InputDialogOptions options;
    options.cancelText = QStringLiteral("退出");
    options.okText = QStringLiteral("确定并新增");
    options.barrierDismissible = true;
    bool called = false;
    auto task = DialogUtil::showInputDialog(
        QString(), [&](QString, WaitSteps) -> QCoro::Task<bool> { called = true; co_return true; }, QStringLiteral("新增尺码"), options);
    EXPECT_EQ(sheet()->cancelButton()->text(), QStringLiteral("退出"));
    EXPECT_EQ(sheet()->okButton()->text(), QStringLiteral("确定并新增"));
    clickBeside();
    EXPECT_FALSE(runTask(std::move(task)));
    EXPECT_FALSE(called);
}

TEST_F(WidgetDialogTest, ChangePasswordAsksTwiceHidesTheTextAndSendsOnlyWhenBothAgree)
{
    HttpUtil::setTenantBaseUrl(QStringLiteral("http://127.0.0.1:9/")); // nothing listens there
    auto task = DialogUtil::showChangePasswordDialog();
    EXPECT_EQ(sheet()->titleLabel()->text(), QStringLiteral("修改密码"));
    QList<QLineEdit *> edits = sheet()->panel()->findChildren<QLineEdit *>();
    ASSERT_EQ(edits.size(), 2);
    // Each field has its label, and a click on a label puts the cursor in its field.
    QStringList labels;
    for (QLineEdit *edit : edits) {
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        QLabel *label = nullptr;
        for (QLabel *l : sheet()->panel()->findChildren<QLabel *>())
            if (l->buddy() == edit)
                label = l;
        ASSERT_NE(label, nullptr);
        labels << label->text();
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), edit) << label->text().toStdString();
    }
    EXPECT_EQ(labels, (QStringList{QStringLiteral("新密码"), QStringLiteral("确认新密码")}));
    EXPECT_TRUE(dialogcheck::showsWhole(sheet()));
    edits[0]->setFocus();
    QTest::keyClicks(edits[0], QStringLiteral("s3cret!"));
    EXPECT_EQ(edits[0]->displayText().contains(QStringLiteral("s3cret")), false);
    // Enter in the first field goes on to the second.
    QTest::keyClick(edits[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edits[1]);
    QTest::keyClicks(edits[1], QStringLiteral("s3cret?"));
    saveScreenshot(&host, QStringLiteral("dialog_change_password"));
    click(sheet()->okButton());
    ASSERT_TRUE(testsupport::waitUntil([&] { return overlay->isToastVisible(); }));
    EXPECT_EQ(overlay->toastText(), QStringLiteral("两次输入的密码不一致"));
    spin(50);
    ASSERT_NE(sheet(), nullptr) << "a mismatch closed the dialog";
    // Corrected, it is sent: the request fails (nothing listens), the failure is said in a dialog
    // over it, and the dialog stays with what was typed until the user closes it.
    edits[1]->clear();
    QTest::keyClicks(edits[1], QStringLiteral("s3cret!"));
    DialogSheet *asked = sheet();
    QTest::keyClick(edits[1], Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet() != nullptr && sheet() != asked; }));
    EXPECT_FALSE(overlay->isLoadingVisible());
    QStringList said;
    for (QLabel *l : sheet()->findChildren<QLabel *>())
        said << l->text();
    EXPECT_FALSE(said.join(QLatin1Char('|')).isEmpty());
    EXPECT_FALSE(said.contains(QStringLiteral("两次输入的密码不一致")));
    click(sheet()->okButton());
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet() == asked; }));
    EXPECT_EQ(edits[0]->text(), QStringLiteral("s3cret!"));
    EXPECT_EQ(edits[1]->text(), QStringLiteral("s3cret!"));
    click(sheet()->cancelButton());
    EXPECT_FALSE(runTask(std::move(task)));
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(WidgetDialogTest, PrivacyPolicyLinksOpenTheDocumentsOverTheDialog)
{
    RecordingNavigator navigator;
    HttpUtil::setTenantBaseUrl(QStringLiteral("http://tenant.example:8080/"));
    bool sheetHiddenDuringPush = false;
    navigator.onPush = [&](const RecordingNavigator::Call &) { sheetHiddenDuringPush = dialogs->topSheet() == nullptr; };
    auto task = DialogUtil::showPrivacyPolicyDialog();
    EXPECT_EQ(sheet()->titleLabel()->text(), QStringLiteral("用户协议与隐私政策"));
    EXPECT_EQ(sheet()->cancelButton()->text(), QStringLiteral("不同意"));
    EXPECT_EQ(sheet()->okButton()->text(), QStringLiteral("同意"));
    QLabel *text = sheet()->panel()->findChildren<QLabel *>().last();
    EXPECT_TRUE(text->text().contains(QStringLiteral("用户协议")));
    saveScreenshot(&host, QStringLiteral("dialog_privacy_policy"));
    // A person clicks the agreement link, then the policy link.
    QTest::mouseClick(text, Qt::LeftButton, {}, linkPoint(text, QStringLiteral("用户协议")));
    spin(20);
    ASSERT_NE(sheet(), nullptr);
    QTest::mouseClick(text, Qt::LeftButton, {}, linkPoint(text, QStringLiteral("隐私政策")));
    spin(20);
    ASSERT_EQ(navigator.calls().size(), 2u);
    EXPECT_EQ(navigator.calls()[0].route, QStringLiteral("/markdown"));
    EXPECT_EQ(rowText(navigator.calls()[0].args, "url"), QStringLiteral("http://tenant.example:8080/docs/terms_and_conditions.md"));
    EXPECT_EQ(rowText(navigator.calls()[0].args, "title"), QStringLiteral("用户协议"));
    EXPECT_EQ(rowText(navigator.calls()[1].args, "url"), QStringLiteral("http://tenant.example:8080/docs/privacy_policy.md"));
    EXPECT_EQ(rowText(navigator.calls()[1].args, "title"), QStringLiteral("隐私政策"));
    EXPECT_TRUE(sheetHiddenDuringPush);
    ASSERT_NE(sheet(), nullptr) << "the dialog comes back when the document closes";
    click(sheet()->okButton());
    EXPECT_TRUE(runTask(std::move(task)));

    auto refused = DialogUtil::showPrivacyPolicyDialog();
    clickBeside();
    ASSERT_NE(sheet(), nullptr);
    click(sheet()->cancelButton());
    EXPECT_FALSE(runTask(std::move(refused)));
}

TEST_F(WidgetDialogTest, VersionLogShowsVersionDateAndLines)
{
    auto task = DialogUtil::showVersionLogDialog(QStringLiteral("2.3.0"), std::nullopt, QStringLiteral("修复打印问题\n新增批量修改"));
    EXPECT_EQ(sheet()->titleLabel()->text(), QStringLiteral("发现新版本"));
    EXPECT_EQ(sheet()->cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(sheet()->okButton()->text(), QStringLiteral("更新"));
    QWidget *notes = sheet()->panel()->findChild<QWidget *>(QStringLiteral("releaseNotes"));
    ASSERT_NE(notes, nullptr);
    QStringList lines;
    for (QLabel *l : notes->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        lines << l->text();
    // Without a date the version is followed by one blank; the group has an empty title line.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("2.3.0 "), QString(), QStringLiteral("修复打印问题"), QStringLiteral("新增批量修改")}));
    saveScreenshot(&host, QStringLiteral("dialog_version_log"));
    clickBeside();
    ASSERT_NE(sheet(), nullptr);
    click(sheet()->okButton());
    EXPECT_TRUE(runTask(std::move(task)));
}

TEST_F(WidgetDialogTest, ReleaseNotesOfSeveralVersions)
{
    Rows notes;
    notes.push_back(Row::parse(R"({"version":"2.3.0 2024-05-01","items":[{"title":"新功能","items":["批量修改价格"]},{"items":["a"]}]})"));
    notes.push_back(Row::parse(R"({"items":[]})"));
    notes.push_back(Row::parse(R"({"version":"2.2.9"})"));
    auto task = DialogUtil::showReleaseNoteDialog(notes);
    QWidget *column = sheet()->panel()->findChild<QWidget *>(QStringLiteral("releaseNotes"));
    QStringList lines;
    for (QLabel *l : column->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        lines << l->text();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("2.3.0 2024-05-01"), QStringLiteral("新功能"), QStringLiteral("批量修改价格"), QString(),
                                  QStringLiteral("a"), QString(), QStringLiteral("2.2.9")}));
    saveScreenshot(&host, QStringLiteral("dialog_release_notes"));
    click(sheet()->cancelButton());
    EXPECT_FALSE(runTask(std::move(task)));
}

TEST_F(WidgetDialogTest, BatchInputKeepsTheTextAndFollowsTheChosenRule)
{
    Rows items;
    items.push_back(Row::parse(R"({"id":"price","name":"批量修改价格","type":"numeric2","value":"12"})"));
    items.push_back(Row::parse(R"({"id":"qty","name":"批量修改数量","type":"int2"})"));
    std::vector<Row> values;
    auto task = DialogUtil::showDropdownDialog(items, [&](Row value, WaitSteps) -> QCoro::Task<bool> {
        values.push_back(value);
        co_return true;
    });
    EXPECT_EQ(sheet()->titleLabel()->text(), QStringLiteral("批量修改数据"));
    auto *button = sheet()->panel()->findChild<QAbstractButton *>(QStringLiteral("batchItemButton"));
    auto *edit = sheet()->panel()->findChild<QLineEdit *>(QStringLiteral("batchValueEdit"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("批量修改价格"));
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_TRUE(edit->hasFocus());
    saveScreenshot(&host, QStringLiteral("dialog_batch_input"));

    // numeric2: the text stays as typed and is read whole, its reason under the field; 确定 and
    // Enter leave it (a key filter once made "12.255" into 12.25 and dropped the minus).
    auto *reason = sheet()->panel()->findChild<QLabel *>(QStringLiteral("inputRefusal"));
    ASSERT_NE(reason, nullptr);
    EXPECT_FALSE(reason->isVisibleTo(sheet()));
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral(".255"));
    EXPECT_EQ(edit->text(), QStringLiteral("12.255"));
    EXPECT_TRUE(reason->isVisibleTo(sheet()));
    EXPECT_EQ(reason->text(), QStringLiteral("数字最多2位小数，“12.255”有3位"));
    EXPECT_GE(reason->geometry().top(), edit->geometry().bottom()) << "under the field";
    saveScreenshot(&host, QStringLiteral("dialog_batch_input_refused"));
    click(sheet()->okButton());
    QTest::keyClick(edit, Qt::Key_Return);
    spin(20);
    ASSERT_NE(sheet(), nullptr) << "the dialog stays open";
    EXPECT_TRUE(values.empty());
    edit->home(false);
    QTest::keyClicks(edit, QStringLiteral("-"));
    EXPECT_EQ(edit->text(), QStringLiteral("-12.255"));
    EXPECT_EQ(reason->text(), QStringLiteral("数字最多2位小数，“-12.255”有3位"));

    // Open the menu and choose the second item as a person would.
    QTest::mouseClick(button, Qt::LeftButton);
    spin(20);
    auto *menu = button->findChild<QMenu *>(QStringLiteral("batchItemMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 2);
    saveScreenshot(menu, QStringLiteral("dialog_batch_input_menu"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[1]).center());
    spin(20);
    EXPECT_EQ(button->text(), QStringLiteral("批量修改数量"));
    EXPECT_EQ(edit->text(), QStringLiteral("-12.255")) << "the typed text stays";
    // int2: judged anew by its own rule at once, a minus allowed, whole numbers only.
    EXPECT_EQ(reason->text(), QStringLiteral("数字只能是整数，“-12.255”有小数"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("1e2"));
    EXPECT_EQ(edit->text(), QStringLiteral("1e2"));
    EXPECT_EQ(reason->text(), QStringLiteral("“1e2”不是数字，只能输入整数"));
    click(sheet()->okButton());
    spin(20);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(values.empty());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("-3"));
    EXPECT_FALSE(reason->isVisibleTo(sheet()));

    click(sheet()->okButton());
    EXPECT_TRUE(runTask(std::move(task)));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], Row::parse(R"({"id":"qty","value":"-3"})"));
}

TEST_F(WidgetDialogTest, BatchInputWaitsForItsActionAndCancels)
{
    Rows items;
    items.push_back(Row::parse(R"({"id":"discount","name":"批量修改折扣","type":"numeric2"})"));
    int calls = 0;
    auto task = DialogUtil::showDropdownDialog(items, [&](Row, WaitSteps) -> QCoro::Task<bool> {
        ++calls;
        co_return false;
    });
    auto *edit = sheet()->panel()->findChild<QLineEdit *>(QStringLiteral("batchValueEdit"));
    EXPECT_EQ(edit->text(), QString());
    QTest::keyClicks(edit, QStringLiteral("9.5"));
    click(sheet()->okButton());
    EXPECT_EQ(calls, 1);
    ASSERT_NE(sheet(), nullptr);
    clickBeside();
    ASSERT_NE(sheet(), nullptr);
    click(sheet()->cancelButton());
    EXPECT_FALSE(runTask(std::move(task)));
    EXPECT_EQ(calls, 1);
}

TEST_F(WidgetDialogTest, MultiCheckWritesTapsIntoTheCallersItems)
{
    Rows items;
    items.push_back(Row::parse(R"({"id":1,"name":"零售","checked":true})"));
    items.push_back(Row::parse(R"({"id":2,"name":"批发"})"));
    items.push_back(Row::parse(R"({"id":3,"name":"订货","checked":false})"));
    std::vector<Rows> handed;
    auto task = DialogUtil::showMultiCheckListDialog(items, [&](Rows checked, WaitSteps) -> QCoro::Task<bool> {
        handed.push_back(checked);
        co_return true;
    });
    EXPECT_EQ(sheet()->titleLabel(), nullptr);
    const QList<QCheckBox *> rows = sheet()->panel()->findChildren<QCheckBox *>();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0]->isChecked());
    EXPECT_FALSE(rows[1]->isChecked()) << "an item without \"checked\" shows unchecked";
    saveScreenshot(&host, QStringLiteral("dialog_multi_check"));
    click(rows[1]);
    click(rows[0]);
    EXPECT_TRUE(rowIsTrue(items[1], "checked"));
    EXPECT_FALSE(rowIsTrue(items[0], "checked"));
    click(sheet()->okButton());
    EXPECT_TRUE(runTask(std::move(task)));
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_EQ(handed[0].size(), 1u);
    EXPECT_EQ(rowInt(handed[0][0], "id"), 2);

    // Cancelling keeps the taps in the caller's items.
    auto cancelled = DialogUtil::showMultiCheckListDialog(items, [](Rows, WaitSteps) -> QCoro::Task<bool> { co_return true; });
    click(sheet()->panel()->findChildren<QCheckBox *>()[2]);
    click(sheet()->cancelButton());
    EXPECT_FALSE(runTask(std::move(cancelled)));
    EXPECT_TRUE(rowIsTrue(items[2], "checked"));
}

TEST_F(WidgetDialogTest, ErrDialogOpensWithoutWaitingAndTheLoadingIsGone)
{
    Util::ExecOptions options;
    options.errDialog = true;
    auto failing = []() -> QCoro::Task<int> {
        throw AppError::server(5, QStringLiteral("单据已被删除"));
        co_return 0;
    };
    EXPECT_EQ(runTask(Util::execFuture(failing(), options)), std::nullopt);
    ASSERT_NE(sheet(), nullptr) << "execFuture returns while its dialog is still open";
    EXPECT_FALSE(overlay->isLoadingVisible());
    EXPECT_TRUE(labelTexts(sheet()->panel()).contains(QStringLiteral("单据已被删除")));
    click(sheet()->okButton());
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(WidgetDialogTest, ClosingTheWindowAnswersFalse)
{
    auto *window = new QWidget;
    window->resize(400, 300);
    window->show();
    auto *own = new WidgetDialogs(window); // goes with the window
    auto task = own->showConfirmDialog(QStringLiteral("确定？"));
    delete window;
    EXPECT_FALSE(runTask(std::move(task)));
}

} // namespace

// A wait that starts after a question opened (a list reloading under its mask once the user is
// back on it) covers the page, not the question: the question stays in view above the mask, keeps
// the keyboard and takes its Enter, also when the wait's text changes. A question whose own OK
// runs is what the wait is for: the mask covers it.
TEST_F(WidgetDialogTest, AQuestionStaysAboveAWaitThatStartedAfterIt)
{
    auto task = DialogUtil::showConfirmDialog(QStringLiteral("您确定要退出登录吗？"));
    DialogSheet *question = sheet();
    ASSERT_NE(question, nullptr);
    spin(20);
    std::optional<LoadingScope> reload(std::in_place, WaitKind::LocalWork(), WaitText("正在查询…"));
    spin(20);
    ASSERT_TRUE(overlay->isLoadingVisible());
    const QPoint okCentre = question->okButton()->mapTo(&host, question->okButton()->rect().center());
    EXPECT_TRUE(question->isAncestorOf(host.childAt(okCentre))) << "the mask covers the question";
    const QObjectList stacking = host.children();
    EXPECT_LT(stacking.indexOf(overlay->loadingWidget()), stacking.indexOf(question));
    EXPECT_GT(stacking.indexOf(overlay->loadingWidget()), stacking.indexOf(host.findChild<QLabel *>()))
        << "the mask does not cover the page";
    reload->setText("正在刷新...");
    spin(20);
    EXPECT_TRUE(question->isAncestorOf(host.childAt(okCentre))) << "a new text raised the mask over the question";
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && question->isAncestorOf(focus)) << "the keyboard went to the mask";
    saveScreenshot(&host, QStringLiteral("dialog_question_over_a_wait"));
    QTest::keyClick(focus, Qt::Key_Return);
    spin(20);
    EXPECT_TRUE(runTask(std::move(task))) << "Enter did not answer the question";
    reload.reset();

    // The question's own OK runs behind the mask.
    Pending pending;
    auto input = quantityDialogSavingUntil(pending);
    ASSERT_NE(sheet(), nullptr);
    DialogSheet *busy = sheet();
    click(busy->okButton());
    ASSERT_TRUE(overlay->isLoadingVisible());
    const QPoint busyCentre = busy->panel()->mapTo(&host, busy->panel()->rect().center());
    EXPECT_TRUE(overlay->loadingWidget()->isAncestorOf(host.childAt(busyCentre)) || host.childAt(busyCentre) == overlay->loadingWidget());
    pending.resolve(true);
    EXPECT_TRUE(runTask(std::move(input)));
}

// A read begun on a sheet, by a part of its own (the entry panel's 出货记录 link), is the sheet's:
// the mask covers the sheet as it covers a sheet whose OK runs, so the user sees what is waited for
// and may leave it with Esc. A read of anything else (the page beneath) leaves the sheet above the
// mask.
TEST_F(WidgetDialogTest, AReadBegunOnASheetCoversTheSheetAndAReadOfThePageDoesNot)
{
    auto task = DialogUtil::showConfirmDialog(QStringLiteral("确定要审核[XS0001]吗？"));
    DialogSheet *question = sheet();
    ASSERT_NE(question, nullptr);
    spin(20);
    const QPoint okCentre = question->okButton()->mapTo(&host, question->okButton()->rect().center());
    auto *link = new QLabel(QStringLiteral("出货记录"), question->panel());
    QObject pageState(&host);
    struct Case {
        const char *name;
        const QObject *readOf;
        bool covered;
    } cases[] = {
        {"a read of a part of the sheet", link, true},
        {"a read of the page beneath", &pageState, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PageLife life(c.readOf);
        std::optional<LoadingScope> read(std::in_place, WaitText("正在读取出货记录…"), life);
        spin(20);
        ASSERT_TRUE(overlay->isLoadingVisible());
        QWidget *atOk = host.childAt(okCentre);
        const bool underTheMask = atOk == overlay->loadingWidget() || overlay->loadingWidget()->isAncestorOf(atOk);
        EXPECT_EQ(underTheMask, c.covered);
        EXPECT_EQ(question->isAncestorOf(atOk), !c.covered);
        read.reset();
        spin(20);
    }

    // Esc over the sheet's own read leaves the sheet, as Esc on it does, and the read with it.
    {
        const PageLife life(link);
        std::optional<LoadingScope> read(std::in_place, WaitText("正在读取出货记录…"), life);
        spin(20);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == overlay->loadingWidget()) << "the mask over the sheet has not the keyboard";
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(runTask(std::move(task))) << "Esc did not leave the sheet";
        EXPECT_TRUE(testsupport::waitUntil([&] { return !life.alive() && !overlay->isLoadingVisible(); }, 3000))
            << "the sheet's read outlived the sheet";
    }
}

// Waits and questions are one record, in the order they began, that the message layer and the
// window both read: a question without a sheet (a scripted dialog, a payment asked in the middle
// of a save) sets aside the wait begun before it and lets one begun after it show; a sheet stands
// above the page until its OK runs, and the window then covers it with that OK's wait.
TEST_F(WidgetDialogTest, QuestionsAndWaitsAreOneRecordInTheOrderTheyBegan)
{
    std::optional<LoadingScope> saving(std::in_place, WaitKind::LocalWork(), WaitText("正在保存..."));
    EXPECT_TRUE(overlay->isLoadingVisible());
    std::optional<LoadingPause> asked(std::in_place);
    EXPECT_FALSE(overlay->isLoadingVisible()) << "the wait stayed over the question asked in its middle";
    std::optional<LoadingScope> reload(std::in_place, WaitKind::LocalWork(), WaitText("正在刷新..."));
    EXPECT_TRUE(overlay->isLoadingVisible()) << "a wait begun after the question was set aside";
    EXPECT_EQ(overlay->loadingText(), QStringLiteral("正在刷新..."));
    reload.reset();
    EXPECT_FALSE(overlay->isLoadingVisible()) << "the wait begun before the question came back while it was open";
    asked.reset();
    EXPECT_TRUE(overlay->isLoadingVisible());
    EXPECT_EQ(overlay->loadingText(), QStringLiteral("正在保存..."));
    saving.reset();
    EXPECT_FALSE(overlay->isLoadingVisible());

    Pending pending;
    auto input = quantityDialogSavingUntil(pending);
    DialogSheet *question = sheet();
    ASSERT_NE(question, nullptr);
    const QPoint centre = question->panel()->mapTo(&host, question->panel()->rect().center());
    EXPECT_FALSE(overlay->isLoadingVisible());
    EXPECT_TRUE(question->isAncestorOf(host.childAt(centre))) << "the question is not in view";
    click(question->okButton());
    ASSERT_TRUE(overlay->isLoadingVisible());
    EXPECT_EQ(overlay->loadingText(), QStringLiteral("正在保存..."));
    EXPECT_FALSE(question->isAncestorOf(host.childAt(centre))) << "the busy question stands above its own wait";
    pending.resolve(true);
    EXPECT_TRUE(runTask(std::move(input)));
    EXPECT_FALSE(overlay->isLoadingVisible());
    EXPECT_EQ(sheet(), nullptr);

    // Nothing of them stays in the record: a wait begun now shows, and a question after it sets
    // it aside.
    std::optional<LoadingScope> later(std::in_place, WaitKind::LocalWork(), WaitText("正在加载..."));
    EXPECT_TRUE(overlay->isLoadingVisible());
    std::optional<LoadingPause> laterAsked(std::in_place);
    EXPECT_FALSE(overlay->isLoadingVisible());
    laterAsked.reset();
    EXPECT_TRUE(overlay->isLoadingVisible());
    later.reset();
    EXPECT_FALSE(overlay->isLoadingVisible());
}

// The sign-in over the page: the reason, the user code filled in and the password focused; Enter
// in the password signs in, and the dialog stays until the sign-in succeeds.
TEST_F(WidgetDialogTest, TheSignInOverThePageKeepsTheUserCodeAndWaitsForASuccess)
{
    QStringList tried;
    auto task = dialogs->showSignInDialog(QStringLiteral("demo01"), QStringLiteral("登录已失效，请重新登录。"),
                                          [&tried](QString code, QString password) -> QCoro::Task<bool> {
                                              tried << code + QLatin1Char('/') + password;
                                              co_return password == QLatin1String("123456");
                                          });
    ASSERT_NE(sheet(), nullptr);
    spin(20);
    EXPECT_EQ(sheet()->titleLabel()->text(), QStringLiteral("重新登录"));
    EXPECT_TRUE(labelTexts(sheet()->panel()).contains(QStringLiteral("登录已失效，请重新登录。")));
    auto *user = sheet()->findChild<QLineEdit *>(QStringLiteral("signInUserCode"));
    auto *password = sheet()->findChild<QLineEdit *>(QStringLiteral("signInPassword"));
    ASSERT_TRUE(user && password);
    EXPECT_EQ(user->text(), QStringLiteral("demo01"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(QApplication::focusWidget(), password);
    saveScreenshot(&host, QStringLiteral("dialog_sign_in"));
    QTest::keyClicks(password, QStringLiteral("111"));
    QTest::keyClick(password, Qt::Key_Return);
    spin(30);
    ASSERT_NE(sheet(), nullptr) << "a failed sign-in closed the dialog";
    password->clear();
    QTest::keyClicks(password, QStringLiteral("123456"));
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_TRUE(runTask(std::move(task)));
    EXPECT_EQ(tried, (QStringList{QStringLiteral("demo01/111"), QStringLiteral("demo01/123456")}));
}

// The session the sign-in would renew ends (a logout began): the dialog closes as declined, at
// once while nobody signs in, and once the sign-in running then has failed otherwise; a sign-in
// that succeeds meanwhile is kept.
TEST_F(WidgetDialogTest, TheSignInOverThePageClosesWhenTheSessionItWouldRenewEnds)
{
    struct Case {
        const char *name;
        bool signingIn;           // Enter pressed first, the sign-in held
        std::optional<bool> then; // what the held sign-in answers once the session ended
        bool answer;              // what the dialog answers
    };
    const Case cases[] = {
        {"nobody signs in", false, std::nullopt, false},
        {"a sign-in running fails", true, false, false},
        {"a sign-in running succeeds", true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pending pending;
        const CancelToken until;
        auto task = dialogs->showSignInDialog(
            QStringLiteral("demo01"), QStringLiteral("登录已失效，请重新登录。"),
            [&pending](QString, QString) -> QCoro::Task<bool> { co_return co_await pending.wait(); }, until);
        ASSERT_NE(sheet(), nullptr);
        auto *password = sheet()->findChild<QLineEdit *>(QStringLiteral("signInPassword"));
        ASSERT_NE(password, nullptr);
        if (c.signingIn) {
            QTest::keyClicks(password, QStringLiteral("123456"));
            QTest::keyClick(password, Qt::Key_Return);
            ASSERT_TRUE(testsupport::waitUntil([&] { return sheet() && sheet()->isBusy(); }));
        }
        until.cancel();
        if (c.signingIn) {
            spin(20);
            EXPECT_TRUE(sheet() && sheet()->isBusy()) << "closed under the sign-in running";
            pending.resolve(*c.then);
        }
        EXPECT_EQ(runTask(std::move(task)), c.answer);
        EXPECT_TRUE(testsupport::waitUntil([&] { return sheet() == nullptr; }));
    }
}

