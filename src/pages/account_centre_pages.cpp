/*
 * Maps route paths to page classes through one template helper, so a further route takes an
 * include and one line. Registering constructs no page: each entry is a factory that makes a new
 * widget whenever it is called.
 */
#include "pages/account_centre_pages.h"

#include "pages/about/about_page.h"
#include "pages/account_bind_detail/account_bind_detail_page.h"
#include "pages/all_app/all_app_page.h"
#include "pages/all_app/home_list_editor.h"
#include "pages/all_app_card/all_app_card_page.h"
#include "pages/client/custom/custom_list_select_page.h"
#include "pages/client/system/mp_tessary_bind_detail_page.h"
#include "pages/client/system/mp_tessary_bind_list_page.h"
#include "pages/client/system/option_setting_page.h"
#include "pages/client/system/perm_role_detail_page.h"
#include "pages/client/system/perm_role_list_page.h"
#include "pages/main/home/home_page.h"
#include "pages/bind_email/bind_email_page.h"
#include "pages/main/my/my_page.h"
#include "pages/routes/route_table.h"
#include "pages/saas_customer/saas_customer_page.h"
#include "pages/saas_user_bind/saas_user_bind_detail_page.h"
#include "pages/saas_user_bind/saas_user_bind_list_page.h"
#include "pages/saas_userinfo/saas_userinfo_page.h"
#include "pages/setting/setting_page.h"

namespace {

// P must derive from Page and be constructible without arguments; a class unrelated to Page, or
// one whose constructor needs an argument, fails to compile at its add line.
template<typename P>
void add(const char *route)
{
    // QStringLiteral accepts only a literal and route is a pointer here, so the text is converted
    // at run time and must stay within Latin-1. The lambda captures nothing, so route need not
    // outlive the call.
    routes::registerPage(QString::fromLatin1(route), [] { return static_cast<Page *>(new P()); });
}

} // namespace

void registerAccountCentrePages()
{
    add<AccountBindDetailPage>("/account_bind_detail");
    add<SaasUserInfoPage>("/saas_userinfo");
    add<SaasCustomerPage>("/saas_customer");
    add<BindEmailPage>("/bind_email");
    add<MyPage>("/client_main_my");
    add<SettingPage>("/setting");
    add<AboutPage>("/about");
    add<HomePage>("/client_main_home");
    add<AllAppPage>("/all_app");
    add<HomeAppPage>("/home_app");
    add<AllAppCardPage>("/all_app_card");
    add<HomeAppCardPage>("/home_app_card");
    add<CustomListSelectPage>("/client_custom_list_select");
    add<OptionSettingPage>("/client_option_setting");
    add<PermRoleListPage>("/client_perm_role_list");
    add<PermRoleDetailPage>("/client_perm_role_detail");
    add<SaasUserBindListPage>("/saas_user_bind_list");
    add<SaasUserBindDetailPage>("/saas_user_bind_detail");
    add<MpTessaryBindListPage>("/client_mptessary_bind_list");
    add<MpTessaryBindDetailPage>("/client_mptessary_bind_detail");
}
