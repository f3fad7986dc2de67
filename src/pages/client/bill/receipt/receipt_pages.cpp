/*
 * Ties each receipt route to a lambda that builds its page, then lets the finance module add its
 * own. A page is built when its lambda runs, not at registration.
 */
#include "pages/client/bill/receipt/receipt_pages.h"

#include "pages/client/bill/receipt/finance_receipt_pages.h"
#include "pages/client/bill/receipt/receipt_detail_page.h"
#include "pages/client/bill/receipt/receipt_list_page.h"
#include "pages/routes/route_table.h"
#include "widgets/list/filter_page.h"
#include "widgets/page.h"

void registerReceiptPages()
{
    routes::registerPage(QStringLiteral("/client_receipt_detail"), [] { return createReceiptDetailPage(false); });
    // Same factory as the plain receipt; only the flag differs.
    routes::registerPage(QStringLiteral("/client_company_receipt_detail"), [] { return createReceiptDetailPage(true); });
    routes::registerPage(QStringLiteral("/client_receipt_multipay"), [] { return createReceiptMultipayPage(); });
    // The cast makes the lambda return Page *, as the create functions above already do.
    routes::registerPage(QStringLiteral("/client_receipt_list"), [] { return static_cast<Page *>(new ReceiptListPage(false)); });
    routes::registerPage(QStringLiteral("/client_company_receipt_list"), [] { return static_cast<Page *>(new ReceiptListPage(true)); });
    routes::registerPage(QStringLiteral("/client_receipt_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(receiptFilterDecl()))); });
    registerFinanceReceiptPages();
}
