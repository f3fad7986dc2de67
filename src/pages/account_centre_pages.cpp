#include "pages/account_centre_pages.h"

#include "pages/about/about_page.h"
#include "pages/account_bind_detail/account_bind_detail_page.h"
#include "pages/bind_email/bind_email_page.h"
#include "pages/main/my/my_page.h"
#include "pages/routes/route_table.h"
#include "pages/saas_customer/saas_customer_page.h"
#include "pages/saas_userinfo/saas_userinfo_page.h"
#include "pages/setting/setting_page.h"

namespace {

template<typename P>
void add(const char *route)
{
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
}
