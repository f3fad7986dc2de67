/*
 * Ties five route paths to small factories; registering builds no page, and each call of a factory
 * makes a new one.
 */
#include "pages/account_bind_list/account_pages.h"

#include "pages/routes/route_table.h"
#include "pages/account_bind/account_bind_page.h"
#include "pages/account_bind_list/account_bind_list_page.h"
#include "pages/find_password/find_password_page.h"
#include "pages/login/login_page.h"
#include "pages/register/register_email_page.h"

void registerAccountPages()
{
    // The cast gives the lambda the return type Page *; without it the type would be deduced as
    // LoginPage *, a different one for every route.
    routes::registerPage(QStringLiteral("/login"), [] { return static_cast<Page *>(new LoginPage()); });
    routes::registerPage(QStringLiteral("/register_email"), [] { return static_cast<Page *>(new RegisterEmailPage()); });
    routes::registerPage(QStringLiteral("/find_password"), [] { return static_cast<Page *>(new FindPasswordPage()); });
    routes::registerPage(QStringLiteral("/account_bind"), [] { return static_cast<Page *>(new AccountBindPage()); });
    routes::registerPage(QStringLiteral("/account_bind_list"),
                         [] { return static_cast<Page *>(new AccountBindListPage()); });
}
