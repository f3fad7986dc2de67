/*
 * Supplies the row actions and first-load rule of the customer and warehouse lists, and registers
 * those lists and the company list by route. An action id from a column button or a swipe is
 * turned into a RowOperation that hands the row to PartyJumps, which opens the target page. Both
 * kinds of action come from the same helpers, so they behave alike.
 */
#include "pages/client/fapp_basic/basic_list_pages.h"

#include "pages/client/fapp_basic/party_jumps.h"
#include "pages/routes/route_table.h"
#include "utils/session/app_perm.h"
#include "widgets/list/simple_list_page.h"

namespace basic {

namespace {

using RowOperation = SimpleListPageStateMixin::RowOperation;

// Wraps a plain jump function as the coroutine the list expects. It finishes as soon as the jump
// returns, so the list does not wait for the opened page.
RowOperation jump(void (*go)(const Row &))
{
    return [go](Row row) -> QCoro::Task<void> {
        go(row);
        co_return;
    };
}

// The item is captured by value because the operation runs long after this call has returned.
RowOperation stockJump(PartyJumps::StockItem item)
{
    return [item](Row row) -> QCoro::Task<void> {
        PartyJumps::gotoStockPage(row, item);
        co_return;
    };
}

// The customer rows' four jumps by their action id.
RowOperation customerJump(const QString &id)
{
    // A customer row filters the stock report as a shop, while a warehouse row filters it as a
    // warehouse.
    if (id == QLatin1String("stock"))
        return stockJump(PartyJumps::StockItem::Shop);
    if (id == QLatin1String("receivable_check"))
        return jump(&PartyJumps::gotoReceivableCheckPage);
    if (id == QLatin1String("outbound"))
        return jump(&PartyJumps::gotoOutboundPage);
    if (id == QLatin1String("receipt"))
        return jump(&PartyJumps::gotoReceiptPage);
    // An unknown id gives an empty operation, which holds nothing to call.
    return {};
}

} // namespace

bool CustomerListPageState::autoReload() const { return permAutoReload(perms()); }

SimpleListPageStateMixin::RowOperation CustomerListPageState::columnActionFn(const QString &id) { return customerJump(id); }

QHash<QString, SimpleListPageStateMixin::RowOperation> CustomerListPageState::slidableActionOnPressedMap()
{
    QHash<QString, RowOperation> map;
    // These ids must match the ones customerJump tests, or the map would hold an empty operation.
    for (const char *type : {"stock", "receivable_check", "outbound", "receipt"})
        map.insert(QString::fromLatin1(type), customerJump(QString::fromLatin1(type)));
    return map;
}

bool WarehouseListPageState::autoReload() const { return permAutoReload(perms()); }

SimpleListPageStateMixin::RowOperation WarehouseListPageState::columnActionFn(const QString &id)
{
    if (id == QLatin1String("stock"))
        return stockJump(PartyJumps::StockItem::Warehouse);
    return {};
}

QHash<QString, SimpleListPageStateMixin::RowOperation> WarehouseListPageState::slidableActionOnPressedMap()
{
    return {{QStringLiteral("stock"), stockJump(PartyJumps::StockItem::Warehouse)}};
}

} // namespace basic

void registerBasicDataListPages()
{
    routes::registerPage(QStringLiteral("/customer_list"), [] { return static_cast<Page *>(new SimpleListPage(new basic::CustomerListPageState)); });
    routes::registerPage(QStringLiteral("/warehouse_list"), [] { return static_cast<Page *>(new SimpleListPage(new basic::WarehouseListPageState)); });
    routes::registerPage(QStringLiteral("/company_list"), [] { return static_cast<Page *>(new SimpleListPage(new basic::CompanyListPageState)); });
}
