#include "pages/home/home_pages.h"

#include "pages/home/custom_home_page.h"
#include "pages/routes/route_table.h"

void registerHomePages()
{
    routes::registerPage(QStringLiteral("/custom_home"), [] { return static_cast<Page *>(new CustomHomePage()); });
}
