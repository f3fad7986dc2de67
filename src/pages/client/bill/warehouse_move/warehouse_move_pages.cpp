/*
 * Registers the detail, list and filter routes of both warehouse transfer directions, each with a
 * factory that builds the page when it is called.
 */
#include "pages/client/bill/warehouse_move/warehouse_move_pages.h"

#include "pages/client/bill/warehouse_move/warehouse_move_detail_page.h"
#include "pages/client/bill/warehouse_move/warehouse_move_list_page.h"
#include "pages/routes/route_table.h"
#include "widgets/list/filter_page.h"
#include "widgets/page.h"

void registerWarehouseMovePages()
{
    // The routes must match the list state's detailPageName(): false gives
    // "/client_warehouse_moveout_detail", true "/client_warehouse_movein_detail". The factories
    // copy moveIn, as they outlive the loop.
    for (const bool moveIn : {false, true}) {
        const QString kind = moveIn ? QStringLiteral("warehouse_movein") : QStringLiteral("warehouse_moveout");
        routes::registerPage(QStringLiteral("/client_") + kind + QStringLiteral("_detail"),
                             [moveIn] { return createWarehouseMoveDetailPage(moveIn); });
        routes::registerPage(QStringLiteral("/client_") + kind + QStringLiteral("_list"),
                             [moveIn] { return static_cast<Page *>(new WarehouseMoveListPage(moveIn)); });
        routes::registerPage(QStringLiteral("/client_") + kind + QStringLiteral("_filter"), [moveIn] {
            return static_cast<Page *>(new FilterPage(new BillFilterPageState(warehouseMoveFilterDecl(moveIn))));
        });
    }
}
