/*
 * Enters three routes in the route table, each with a factory that makes a new page when called;
 * it has to run before one of these routes is opened.
 */
#include "pages/client/printing_pages.h"

#include "pages/client/printer/bluetooth_printer_page.h"
#include "pages/client/system/print_setting/print_setting_page.h"
#include "pages/routes/route_table.h"

void registerPrintingPages()
{
    routes::registerPage(QStringLiteral("/client_bluetooth_printer"), [] { return static_cast<Page *>(new BluetoothPrinterPage()); });
    routes::registerPage(QStringLiteral("/client_print_setting"), [] { return static_cast<Page *>(new PrintSettingPage()); });
    routes::registerPage(QStringLiteral("/client_print_setting_detail"),
                         [] { return static_cast<Page *>(new PrintSettingDetailPage()); });
}
