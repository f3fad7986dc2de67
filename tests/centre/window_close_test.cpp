// Closing the window (the title bar's close, Alt+F4) over the demo data: edits are never thrown
// away without the question the back key asks, for every editor family; the window stays open
// while the user says no, and closes at once when nothing is being edited.
#include "centre/app_centre_demo.h"

#include "mixins/bill_common_mixin.h"
#include "mixins/bill_common_mixin_ex.h"
#include "pages/bind_email/bind_email_page.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/detail/detail_page.h"
#include "widgets/form/form_util.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>

using accounttest::waitUntil;

namespace {

// Whether the page on top is open for editing, whatever its family.
bool pageEditing(Page *page)
{
    if (auto *goods = qobject_cast<BillGoodsEditorPage *>(page))
        return goods->state()->editable && !goods->state()->loading;
    if (auto *money = qobject_cast<BillMoneyEditorPage *>(page))
        return money->state()->editable;
    if (auto *record = qobject_cast<DetailPage *>(page))
        return record->state()->editable;
    return false;
}

// The text field of the page whose label reads `label` and that takes typing (the shop bills'
// remark is a bar of its own, a money bill's a header field).
QWidget *editableField(Page *page, const QString &label)
{
    if (auto *goods = qobject_cast<BillGoodsEditorPage *>(page); goods && label == QStringLiteral("备注"))
        if (QLineEdit *e = goods->remarkInput(); e && e->isVisible() && !e->isReadOnly())
            return e;
    // The money bills' header fields are named by their keys.
    if (label == QStringLiteral("备注"))
        if (auto *e = page->findChild<QLineEdit *>(QStringLiteral("header_remark")); e && e->isVisible() && !e->isReadOnly())
            return e;
    for (FormTextField *f : page->findChildren<FormTextField *>()) {
        if (!f->isVisible() || !f->label() || f->label()->text().trimmed() != label)
            continue;
        if (QLineEdit *e = f->lineEdit(); e && !e->isReadOnly())
            return e;
        if (QPlainTextEdit *e = f->plainTextEdit(); e && !e->isReadOnly())
            return e;
    }
    return nullptr;
}

// How a family's editor is brought to hold an edit.
enum class Edit {
    None,       // a new bill or record is being edited from the start
    TypeRemark, // a money bill or a purchase return counts as edited once something is typed
    ClickEdit,  // a saved record: 编辑, then typing
};

struct Family {
    const char *name;
    const char *route;
    const char *args;
    Edit edit;
    const char *field; // the field typed into (TypeRemark, ClickEdit)
    const char *question;
};

const char *const kBillQuestion = "当前处于编辑状态，确定要退出吗？";
const char *const kRecordQuestion = "数据还没有保存，确定要退出吗？";

const Family kFamilies[] = {
    {"销售出库", "/client_sale_outbound_detail", "{}", Edit::None, "", kBillQuestion},
    {"订货", "/client_order_detail", "{}", Edit::None, "", kBillQuestion},
    {"仓库调出", "/client_warehouse_moveout_detail", "{}", Edit::None, "", kBillQuestion},
    {"店铺调出", "/client_shop_moveout_detail", "{}", Edit::None, "", kBillQuestion},
    {"店铺调入", "/client_shop_movein_detail", "{}", Edit::None, "", kBillQuestion},
    {"配货", "/client_sale_distribute_detail", "{}", Edit::None, "", kBillQuestion},
    {"销售退货", "/client_sale_inbound_return_detail", "{}", Edit::None, "", kBillQuestion},
    {"退货通知", "/client_customer_return_notice_detail", "{}", Edit::None, "", kBillQuestion},
    {"采购订单", "/client_purchase_detail", "{}", Edit::None, "", kBillQuestion},
    {"采购收货", "/client_purchase_inbound_detail", "{}", Edit::None, "", kBillQuestion},
    {"采购退货", "/client_purchase_outbound_return_detail", "{}", Edit::TypeRemark, "备注", kRecordQuestion},
    {"仓库调入", "/client_warehouse_movein_detail", "{}", Edit::None, "", kBillQuestion},
    {"店铺零售", "/client_shop_retailsale_detail", "{}", Edit::None, "", kBillQuestion},
    {"店铺退货", "/client_shop_return_detail", "{}", Edit::None, "", kBillQuestion},
    {"门店收货", "/client_shop_receive_detail", "{}", Edit::None, "", kBillQuestion},
    {"店铺盘点", "/client_shop_pdstock_detail", "{}", Edit::None, "", kBillQuestion},
    {"门店采购收货", "/client_shop_purchase_inbound_detail", "{}", Edit::TypeRemark, "备注", kRecordQuestion},
    {"门店采购退货", "/client_shop_purchase_outbound_return_detail", "{}", Edit::TypeRemark, "备注", kRecordQuestion},
    {"收款", "/client_receipt_detail", "{}", Edit::TypeRemark, "备注", kRecordQuestion},
    {"付款", "/client_payment_detail", "{}", Edit::TypeRemark, "备注", kRecordQuestion},
    {"多笔收款", "/client_receipt_multipay", "{}", Edit::TypeRemark, "备注", kRecordQuestion},
    {"应收费用", "/client_receivable_fee_detail", "{}", Edit::TypeRemark, "备注", kRecordQuestion},
    {"应付费用", "/client_payable_fee_detail", "{}", Edit::TypeRemark, "备注", kRecordQuestion},
    {"货品", "/client_goods_detail", R"({"id": "1"})", Edit::ClickEdit, "品名", kRecordQuestion},
    {"门店费用", "/shop_fee_detail", R"({"id": "2"})", Edit::ClickEdit, "备注", kRecordQuestion},
    {"企业信息", "/saas_customer", "{}", Edit::ClickEdit, "企业名称", kRecordQuestion},
    {"角色", "/client_perm_role_detail", R"({"id": "2"})", Edit::ClickEdit, "角色备注", kRecordQuestion},
};

const Family kShopFee = {"门店费用", "/shop_fee_detail", R"({"id": "2"})", Edit::ClickEdit, "备注", kRecordQuestion};

} // namespace

class WindowCloseTest : public AppCentreDemoTest
{
protected:
    // The window on the main page with `route` opened over it.
    Page *openOverMain(const QString &route, const Row &args)
    {
        // Shown again after a close, it is activated as a window manager would: a display without
        // one gives the keyboard to no window until asked.
        app->show();
        app->activateWindow();
        if (!QTest::qWaitForWindowActive(app.get())) {
            ADD_FAILURE() << "the window did not become active";
            return nullptr;
        }
        app->replaceAll(QStringLiteral("/main"));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }))
            return nullptr;
        pushes.push_back(app->push(route, args));
        if (!waitUntil([&] { return app->currentRoute() == normalizeRouteName(route); }))
            return nullptr;
        return app->currentPage();
    }

    // The edit action of the page's app bar ("编辑").
    static QAbstractButton *editButton(Page *page) { return uitest::shownButton(page->appBar(), QStringLiteral("编辑")); }

    // Brings the family's editor to hold an edit, as a person does; false (after a failed
    // expectation) when it could not.
    bool makeEdit(Page *page, const Family &f)
    {
        if (f.edit == Edit::None) {
            EXPECT_TRUE(waitUntil([&] { return pageEditing(page); })) << "a new bill is edited at once";
            return !::testing::Test::HasFailure();
        }
        if (f.edit == Edit::ClickEdit) {
            QAbstractButton *edit = nullptr;
            if (!waitUntil([&] { return (edit = editButton(page)) != nullptr; })) {
                QStringList seen;
                for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
                    seen << b->text() + "/" + b->toolTip() + (b->isVisible() ? "" : "(hidden)");
                ADD_FAILURE() << "no 编辑: " << seen.join(",").toStdString() << " toasts " << ui->overlay.toasts().join(",").toStdString();
                return false;
            }
            QTest::mouseClick(edit, Qt::LeftButton);
        }
        QWidget *field = nullptr;
        if (!waitUntil([&] { return (field = editableField(page, QString::fromUtf8(f.field))) != nullptr; })) {
            QStringList seen;
            for (FormTextField *t : page->findChildren<FormTextField *>())
                seen << (t->label() ? t->label()->text() : QString()) + (t->isVisible() ? "" : "(hidden)");
            for (QLineEdit *e : page->findChildren<QLineEdit *>())
                seen << "edit:" + e->objectName() + "/" + e->placeholderText() + (e->isVisible() ? "" : "(hidden)") + (e->isReadOnly() ? "(ro)" : "");
            ADD_FAILURE() << "no editable field " << f.field << ": " << seen.join(",").toStdString();
            return false;
        }
        field->setFocus();
        const QString before = fieldText(field);
        QTest::keyClicks(field, QStringLiteral("x"));
        typedText = fieldText(field);
        EXPECT_EQ(typedText.size(), before.size() + 1) << "the typing did not reach the field";
        return true;
    }

    // What a text field holds.
    static QString fieldText(QWidget *field)
    {
        if (auto *e = qobject_cast<QLineEdit *>(field))
            return e->text();
        if (auto *e = qobject_cast<QPlainTextEdit *>(field))
            return e->toPlainText();
        return {};
    }

    // What the field held after the edit's typing (none for a bill edited from the start).
    QString typedText;

    // Which page the stack shows.
    QWidget *shownPage() const { return app->findChild<QStackedWidget *>()->currentWidget(); }

    std::vector<QCoro::Task<std::optional<Row>>> pushes;
};

// Per family: the title bar's close asks the editor's own question, a no keeps the window and the
// edits, a yes closes it.
TEST_F(WindowCloseTest, AnEditedBillOrRecordOfEveryFamilyAsksBeforeTheWindowCloses)
{
    openDemoWindow(900, 760);
    for (const Family &f : kFamilies) {
        SCOPED_TRACE(f.name);
        Page *page = openOverMain(QString::fromUtf8(f.route), Row::parse(f.args));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(makeEdit(page, f));
        const size_t before = ui->dialogs.calls().size();

        ui->dialogs.script(DialogAnswer::cancel());
        app->close();
        ASSERT_TRUE(waitUntil([&] { return ui->dialogs.calls().size() == before + 1; })) << "nothing was asked";
        EXPECT_EQ(ui->dialogs.calls().back().kind, "confirm");
        EXPECT_EQ(ui->dialogs.calls().back().text, QString::fromUtf8(f.question));
        // A yes closes the window from the event loop: with the events the answer posted
        // delivered, a no leaves the window, on the page, still editing what was typed.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(app->isVisible()) << "the window closed although the user said no";
        EXPECT_EQ(app->currentPage(), page);
        if (f.edit == Edit::None) {
            EXPECT_TRUE(pageEditing(page));
        } else {
            // The typed text is still there, in a field that still takes typing and has the
            // keyboard. (A record form may have been built again by a reply that came after the
            // typing: it keeps what was typed and where, in its new field.)
            QWidget *field = editableField(page, QString::fromUtf8(f.field));
            ASSERT_NE(field, nullptr) << "the field is no longer editable";
            EXPECT_EQ(fieldText(field).toStdString(), typedText.toStdString());
            EXPECT_EQ(QApplication::focusWidget(), field) << "the keyboard left the field typed into";
        }

        ui->dialogs.script(DialogAnswer::okay());
        app->close();
        ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); })) << "the window stayed after a yes";
        EXPECT_EQ(ui->dialogs.calls().size(), before + 2);
    }
}

// A new bill opens with the keyboard in its body, never on the back arrow, where the first Enter
// would ask to leave the bill just opened.
TEST_F(WindowCloseTest, ANewBillOpensWithTheKeyboardInItsBody)
{
    openDemoWindow(1400, 960);
    std::vector<std::pair<QString, QString>> editors;
    for (const Family &f : kFamilies)
        if (f.edit == Edit::None)
            editors.emplace_back(QString::fromUtf8(f.name), QString::fromUtf8(f.route));
    editors.emplace_back(QStringLiteral("仓库盘点"), QStringLiteral("/client_warehouse_pdstock_detail"));
    editors.emplace_back(QStringLiteral("店铺盘点"), QStringLiteral("/client_shop_pdstock_detail"));
    for (const auto &[name, route] : editors) {
        SCOPED_TRACE(name.toStdString());
        Page *page = openOverMain(route, Row::object());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return pageEditing(page); }));
        testsupport::spin(300);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(page->isAncestorOf(focus)) << focus->metaObject()->className();
        EXPECT_FALSE(page->appBar()->isAncestorOf(focus)) << focus->objectName().toStdString();
    }
}

// Nothing edited: the window closes without a question, also over a saved bill being viewed.
TEST_F(WindowCloseTest, NothingIsAskedWhenNothingIsEdited)
{
    openDemoWindow(900, 760);
    app->show();
    app->replaceAll(QStringLiteral("/main"));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
    app->close();
    ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); }));

    Page *record = openOverMain(QStringLiteral("/client_goods_detail"), Row::parse(R"({"id": "1"})"));
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(waitUntil([&] { return editButton(record) != nullptr; }));
    Page *money = openOverMain(QStringLiteral("/client_receipt_detail"), Row::object());
    ASSERT_NE(money, nullptr);
    ASSERT_TRUE(waitUntil([&] { return pageEditing(money); }));
    app->close();
    ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); }));
    EXPECT_TRUE(ui->dialogs.calls().empty());
}

// Several pages: the top one first, each in view while it asks; the first no ends the asking.
TEST_F(WindowCloseTest, ThePagesAreAskedTopFirstEachShownWhileItAsks)
{
    openDemoWindow(900, 760);
    Page *record = openOverMain(QStringLiteral("/shop_fee_detail"), Row::parse(R"({"id": "2"})"));
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(makeEdit(record, kShopFee));
    pushes.push_back(app->push(QStringLiteral("/client_sale_outbound_detail"), Row::object()));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_sale_outbound_detail"); }));
    Page *bill = app->currentPage();
    ASSERT_TRUE(waitUntil([&] { return pageEditing(bill); }));

    QList<QWidget *> shown;
    ui->dialogs.onOpen = [&](const RecordingDialogs::Call &) { shown << shownPage(); };
    // The bill agrees, the record refuses: the window stays, on the bill again.
    ui->dialogs.script(DialogAnswer::okay());
    ui->dialogs.script(DialogAnswer::cancel());
    app->close();
    ASSERT_TRUE(waitUntil([&] { return ui->dialogs.calls().size() == 2; }));
    EXPECT_EQ(ui->dialogs.calls()[0].text, QString::fromUtf8(kBillQuestion));
    EXPECT_EQ(ui->dialogs.calls()[1].text, QString::fromUtf8(kRecordQuestion));
    EXPECT_EQ(shown, (QList<QWidget *>{bill, record}));
    testsupport::spin(50);
    EXPECT_TRUE(app->isVisible());
    EXPECT_EQ(shownPage(), bill);
    EXPECT_EQ(app->currentPage(), bill);
    ui->dialogs.onOpen = nullptr;
}

// Binding the e-mail address is a write like a save: the title bar's close waits for the server's
// answer with the words of the write's wait, lets the page tell how it went, and only then closes;
// the binding is sent once.
TEST_F(WindowCloseTest, ClosingWhileTheAddressIsBoundWaitsForTheBindingsAnswer)
{
    openDemoWindow(900, 760);
    auto *page = qobject_cast<BindEmailPage *>(openOverMain(QStringLiteral("/bind_email"), Row::object()));
    ASSERT_NE(page, nullptr);
    sandbox::Fault held;
    held.hold = true;
    held.times = 1;
    sandbox().setFault(sandbox::Server::Tenant, "bind_by_email", held);
    accounttest::typeText(page->emailEdit(), QStringLiteral("li.ming@corvane.test"));
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("bind_by_email").empty(); }));

    app->close();
    // What it waits for, and under it what that write does now.
    ASSERT_TRUE(waitUntil([&] {
        return ui->overlay.loadingText().startsWith(QStringLiteral("窗口关闭前，正在等待绑定邮箱（li.ming@corvane.test）的结果…\n正在发送绑定邮件"));
    })) << ui->overlay.loadingsText().toStdString();
    EXPECT_TRUE(app->isVisible()) << "the window closed on a binding in flight";
    sandbox().release(sandbox::Server::Tenant, "bind_by_email");
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(QStringLiteral("邮件发送成功，请检查邮件并按步骤操作")); }))
        << ui->overlay.toasts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(waitUntil([&] { return !app->isVisible(); })) << "the window stayed after the binding's answer";
    EXPECT_EQ(sandbox().requests("bind_by_email").size(), 1u);
}
