/*
 * Ties each small page's route to a factory that makes a new, parentless page without arguments; a
 * page reads its route arguments later.
 */
#include "pages/small_pages.h"

#include "pages/routes/route_table.h"
#include "pages/image_preview/image_preview_page.h"
#include "pages/markdown/markdown_page.h"
#include "pages/scanner/scanner_page.h"
#include "pages/web/web_page.h"

void registerSmallPages()
{
    routes::registerPage(QStringLiteral("/web"), [] { return new WebPage(); });
    routes::registerPage(QStringLiteral("/markdown"), [] { return new MarkdownPage(); });
    routes::registerPage(QStringLiteral("/image_preview"), [] { return new ImagePreviewPage(); });
    // Passes no onScan callback, and continuous is off.
    routes::registerPage(QStringLiteral("/scanner"), [] { return new ScannerPage(false); });
}
