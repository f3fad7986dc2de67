/*
 * Ties each home route to a small factory that makes a new page on every call, so no page is built
 * while registering.
 */
#include "pages/home/home_pages.h"

#include "pages/home/custom_home_page.h"
#include "pages/home/custom_main_page.h"
#include "pages/home/custom_page.h"
#include "pages/home/report_pages.h"
#include "pages/home/pfboss_home_page.h"
#include "pages/routes/route_table.h"

void registerHomePages()
{
    // The cast gives each factory the common return type Page pointer instead of its own class.
    routes::registerPage(QStringLiteral("/custom_home"), [] { return static_cast<Page *>(new CustomHomePage()); });
    routes::registerPage(QStringLiteral("/custom_main"), [] { return static_cast<Page *>(new CustomMainPage()); });
    routes::registerPage(QStringLiteral("/pfboss_home"), [] { return static_cast<Page *>(new PfBossHomePage()); });
    // Built with default settings; whatever sets one such page apart arrives in its route
    // arguments.
    routes::registerPage(QStringLiteral("/client_custom_page"), [] { return static_cast<Page *>(new CustomPage()); });
    routes::registerPage(QStringLiteral("/client_main_report"), [] { return static_cast<Page *>(new ReportPage()); });
    routes::registerPage(QStringLiteral("/report_main"), [] { return static_cast<Page *>(new ReportMainPage()); });
    routes::registerPage(QStringLiteral("/client_report_main_home"), [] { return static_cast<Page *>(new ReportHomePage()); });
}
