// Questions whose 确定 cannot be undone, in the demo window with the program's own dialogs: each
// opens with the keyboard on 取消, and Enter pressed in haste keeps what was there (the account
// set's binding, the record being typed, the bill being written, the related bills of a 反审核).
#include "centre/app_centre_demo.h"
#include "centre/record_form_checks.h"
#include "common/focus_checks.h"

#include "pages/account_bind_list/account_bind_list_page.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/messages/widget_overlay.h"

#include <QTest>

using accounttest::waitUntil;
using focuscheck::describe;
using focuscheck::press;

class RiskyQuestionsTest : public AppCentreDemoTest
{
protected:
    // The program's own dialogs and loading mask in place of the recording ones.
    void useProgramDialogs()
    {
        ui.reset();
        Dialogs::install(new WidgetDialogs(app.get()));
        Overlay::install(app->findChild<WidgetOverlay *>());
    }
    void TearDown() override
    {
        Dialogs::install(nullptr);
        Overlay::install(nullptr);
        AppCentreDemoTest::TearDown();
    }
    DialogSheet *openSheet() const
    {
        for (DialogSheet *s : app->findChildren<DialogSheet *>())
            if (s->isVisible())
                return s;
        return nullptr;
    }
    // The question shown reads `text`, the keyboard is on its 取消, and Enter closes it.
    void enterOnQuestion(const QString &text)
    {
        DialogSheet *sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = openSheet()) != nullptr; })) << "no question";
        QStringList texts;
        for (QLabel *l : sheet->findChildren<QLabel *>())
            texts << l->text();
        EXPECT_TRUE(texts.contains(text)) << texts.join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == sheet->cancelButton(); }))
            << "the keyboard is on " << describe(QApplication::focusWidget()).toStdString();
        EXPECT_TRUE(sheet->cancelButton()->isDefault());
        // The sheet keeps the keyboard (taking it away to compare pictures would give it back at
        // once): the theme's ring stands over 取消.
        QAbstractButton *cancel = sheet->cancelButton();
        bool ringed = false;
        for (QWidget *ring : cancel->parentWidget()->findChildren<QWidget *>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly))
            ringed = ringed || (ring->isVisible() && ring->geometry() == cancel->geometry());
        EXPECT_TRUE(ringed) << "取消 shows no focus";
        static int shots = 0;
        testsupport::saveScreenshot(app.get(), QStringLiteral("risky_question_%1").arg(++shots));
        press(app.get(), Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return openSheet() == nullptr; }));
    }
};

TEST_F(RiskyQuestionsTest, EnterOnAQuestionThatCannotBeUndoneKeepsWhatWasThere)
{
    // 解绑账套: the binding stays.
    auto *binds = qobject_cast<AccountBindListPage *>(openOnDemoRoad(QStringLiteral("/account_bind_list"), 420));
    ASSERT_NE(binds, nullptr);
    useProgramDialogs();
    ASSERT_TRUE(waitUntil([&] { return binds->rowWidgets().size() == 2; }));
    sandbox().clearRequests();
    binds->rowWidgets().at(1)->actions().at(1)->trigger();
    enterOnQuestion(QStringLiteral("确定要解绑账套[LY000002]？"));
    testsupport::spin(100);
    EXPECT_TRUE(sandbox().requests("account.unbind").empty());
    EXPECT_EQ(binds->rowWidgets().size(), 2);

    // A new customer being typed: Esc asks, Enter stays with what was typed.
    Page *record = openOnDemoRoad(QStringLiteral("/client_customer_detail"), 420);
    ASSERT_NE(record, nullptr);
    FormTextField *name = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (name = recordtest::fieldLabelled(record, QStringLiteral("客户名称"))) != nullptr; }));
    name->input()->setFocus(Qt::TabFocusReason);
    accounttest::typeText(name->input(), QStringLiteral("钱塘服饰"));
    press(app.get(), Qt::Key_Escape);
    enterOnQuestion(QStringLiteral("数据还没有保存，确定要退出吗？"));
    EXPECT_EQ(app->currentPage(), record);
    EXPECT_EQ(recordtest::fieldLabelled(record, QStringLiteral("客户名称"))->text(), QStringLiteral("钱塘服饰"));

    // A sale being written: Esc asks, Enter keeps the bill as typed.
    auto *bill = qobject_cast<BillGoodsEditorPage *>(openOnDemoRoad(QStringLiteral("/client_sale_outbound_detail"), 420));
    ASSERT_NE(bill, nullptr);
    ASSERT_TRUE(waitUntil([&] { return bill->state()->editable && !bill->rebuildPending(); }));
    QLineEdit *remark = bill->remarkInput();
    ASSERT_NE(remark, nullptr);
    remark->setFocus(Qt::TabFocusReason);
    accounttest::typeText(remark, QStringLiteral("明早发货"));
    press(app.get(), Qt::Key_Escape);
    enterOnQuestion(QStringLiteral("当前处于编辑状态，确定要退出吗？"));
    EXPECT_EQ(app->currentPage(), bill);
    EXPECT_EQ(bill->remarkInput()->text(), QStringLiteral("明早发货"));
}

// 反审核 of a bill whose related bills it deletes: Enter keeps them (nothing is posted).
TEST_F(RiskyQuestionsTest, AnUnauditThatDeletesRelatedBillsIsLeftByEnter)
{
    // The demo's request FS0001 asks to un-audit XS0002, which two receipts and a fee follow.
    Page *saved = openOnDemoRoad(QStringLiteral("/client_unaudit_apply_detail"), 900, 760, Row::parse(R"({"id": "1"})"));
    ASSERT_NE(saved, nullptr);
    useProgramDialogs();
    QAbstractButton *unaudit = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (unaudit = uitest::shownButton(saved, QStringLiteral("反审核"))) != nullptr; }));
    sandbox().clearRequests();
    unaudit->setFocus(Qt::TabFocusReason);
    press(app.get(), Qt::Key_Return);
    enterOnQuestion(QStringLiteral("存在关联单据(回款单:[SK0007,SK0009]费用单:[FY0003])，反审核会删除关联单据，确定要反审核[销售出库单XS0002]吗？"));
    testsupport::spin(100);
    EXPECT_TRUE(sandbox().requests("unaudit_apply.state").empty());
}
