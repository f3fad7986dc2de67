// A saved bill's fields, in the root window over the demo data: clicked, a field that cannot be
// typed into takes the focus but does not take the look of a field being typed into (the
// primary-coloured underline), while a field of a bill being written does.
#include "centre/app_centre_demo.h"

#include "widgets/page.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>

using accounttest::click;
using accounttest::waitUntil;

using ReadOnlyFocusLookTest = AppCentreDemoTest;

TEST_F(ReadOnlyFocusLookTest, AFieldThatCannotBeTypedIntoDoesNotLookFocusedForTyping)
{
    struct Case {
        const char *what;
        const char *route;
        const char *args;
        const char *field; // the line edit's object name
        bool typed;        // the field takes typing
    } cases[] = {
        {"a saved 收款单's 收款金额", "/client_receipt_detail", R"({"id": "1"})", "header_amount", false},
        {"a saved 收款单's 备注", "/client_receipt_detail", R"({"id": "1"})", "header_remark", false},
        // XS0002, an audited sale to 宁波潮流前线 (XS0003 goes to the own shop 解放路店, which shows no pay ways).
        {"a saved 销售出库's 现金", "/client_sale_outbound_detail", R"({"id": "2"})", "payInput_0", false},
        {"a new 收款单's 收款金额", "/client_receipt_detail", "{}", "header_amount", true},
    };
    openDemoWindow(900, 760);
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        app->replaceAll(QString::fromLatin1(c.route), Row::parse(c.args));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.route); }));
        Page *editor = app->currentPage();
        QLineEdit *field = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            field = editor->findChild<QLineEdit *>(QString::fromLatin1(c.field));
            return field && field->isVisible() && field->isReadOnly() == !c.typed;
        }));
        // The bill read and laid out.
        testsupport::spin(300);
        ASSERT_TRUE((field = editor->findChild<QLineEdit *>(QString::fromLatin1(c.field))) && field->isReadOnly() == !c.typed);
        // Away from the field first: the look it has without the focus.
        if (field->hasFocus())
            editor->setFocus(Qt::OtherFocusReason);
        testsupport::spin(20);
        const QImage unfocused = field->grab().toImage();
        click(field);
        testsupport::spin(20);
        ASSERT_TRUE(field->hasFocus()) << "a click leaves the focus in the field";
        const QImage focused = field->grab().toImage();
        if (c.typed)
            EXPECT_NE(focused, unfocused) << "a field being typed into shows it has the focus";
        else
            EXPECT_EQ(focused, unfocused) << "a field that cannot be typed into looks focused for typing";
        testsupport::saveScreenshot(app.get(), QStringLiteral("read_only_focus_look_%1").arg(&c - cases));
    }
}
