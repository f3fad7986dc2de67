// The account pages in the root window with its real page stack: from the login page to the
// account-set list (the only page, so it offers re-login), over it the bind form (a page below,
// so it offers the help button), and back with a new binding request in the list.
#include "account_fixture.h"

#include "app/my_app.h"
#include "pages/account_bind/account_bind_page.h"
#include "pages/account_bind_list/account_bind_list_page.h"
#include "pages/login/login_page.h"
#include "widgets/controls/popup_menu_button_ex.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using accounttest::click;
using accounttest::typeText;
using accounttest::waitUntil;

class AccountFlowTest : public AccountPageTest
{
};

TEST_F(AccountFlowTest, FromLoginToANewBindingRequest)
{
    MyApp app;
    app.resize(480, 800);
    app.show();
    // The root window installs its own screen services; the test answers the dialogs itself.
    Overlay::install(&ui->overlay);
    Dialogs::install(&ui->dialogs);
    ui->dialogs.script(DialogAnswer::okay()); // consent on opening
    app.start(QStringLiteral("/login"));

    auto *login = qobject_cast<LoginPage *>(app.currentPage());
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(waitUntil([&] { return login->agreed(); }));
    typeText(login->userCodeEdit(), QStringLiteral("demo@corvane.test"));
    typeText(login->passwordEdit(), QStringLiteral("123456"));
    click(login->loginButton());

    ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/account_bind_list"); }));
    EXPECT_EQ(app.depth(), 1);
    auto *list = qobject_cast<AccountBindListPage *>(app.currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->rowWidgets().size() == 2; }));
    EXPECT_NE(list->appBar()->findChild<PopupMenuButtonEx *>("moreMenuAction"), nullptr);
    EXPECT_EQ(list->appBar()->findChild<QToolButton *>("helpAction"), nullptr);

    click(list->addButton());
    ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/account_bind"); }));
    EXPECT_EQ(app.depth(), 2);
    auto *form = qobject_cast<AccountBindPage *>(app.currentPage());
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->appBar()->findChild<QToolButton *>("helpAction"), nullptr);
    EXPECT_EQ(form->appBar()->findChild<PopupMenuButtonEx *>("moreMenuAction"), nullptr);
    const QList<FormTextField *> fields = form->form()->textFields();
    ASSERT_EQ(fields.size(), 4);
    const QStringList texts{"LY000003", "0201", "123123", "帮忙开单"};
    for (int i = 0; i < 4; ++i)
        typeText(fields.at(i)->lineEdit(), texts.at(i));
    testsupport::saveScreenshot(&app, "account_flow_bind_form");
    click(form->bindButton());

    // The form returns true and the list asks the server again: the new request waits.
    ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/account_bind_list"); }));
    ASSERT_TRUE(waitUntil([&] { return list->rowWidgets().size() == 3; }));
    EXPECT_EQ(app.depth(), 1);
    EXPECT_EQ(sandbox().requests("account_bind.list").size(), 2u);
    AccountBindCard *added = list->card(2);
    EXPECT_EQ(added->titleLabel()->text(), "LY000003 岚曜童装");
    EXPECT_EQ(added->tagTexts(), QStringList{"等待审核"});
    testsupport::spin(50);
    testsupport::saveScreenshot(&app, "account_flow_list");
}
