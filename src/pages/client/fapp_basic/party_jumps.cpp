/*
 * Opens the pages about a customer or warehouse row. Each goto function builds an argument object
 * from the row with its matching Args function, then passes it to open with the route. The Args
 * functions only build data, so they can be used without a navigator.
 */
#include "pages/client/fapp_basic/party_jumps.h"

#include "utils/messages/navigator.h"
#include "utils/tasks.h"

namespace PartyJumps {

namespace {

// Renames the row's own id, code and name to the customer keys shared by the statement, outbound
// and receipt pages.
Row customerKeys(const Row &row)
{
    Row args = Row::object();
    args["customer_id"] = rowValue(row, "id");
    args["customer_code"] = rowValue(row, "code");
    args["customer_name"] = rowValue(row, "name");
    return args;
}

void open(const char *route, Row args)
{
    // Without a navigator the jump is silently dropped. The push is detached, so the caller goes
    // on at once.
    if (Navigator *nav = Navigator::instance())
        Tasks::detach(nav->push(QString::fromLatin1(route), std::move(args)));
}

} // namespace

Row stockPageArgs(const Row &row, StockItem item)
{
    const bool shop = item == StockItem::Shop;
    Row party = Row::object();
    party["id"] = rowValue(row, "id");
    party["code"] = rowValue(row, "code");
    party["name"] = rowValue(row, "name");
    Row selected = Row::object();
    // For a shop row with code S01 this gives shops: [{id, code, name}], stock_item_type 2 and the
    // filter text "店铺:S01"; a warehouse row fills "warehouses" and sends 1.
    selected[shop ? "shops" : "warehouses"] = Row::array({party});
    Row args = Row::object();
    // The report's own settings as its route gives them, with the first load switched on.
    args["stockType"] = 0;
    args["containWarehouse"] = true;
    args["containShop"] = true;
    args["autoReload"] = true;
    args["stock_item_type"] = int(item);
    args["filterSelectedDatas"] = std::move(selected);
    args["filterText"] = toStd((shop ? QStringLiteral("店铺:") : QStringLiteral("仓库:")) + rowText(row, "code"));
    return args;
}

Row receivableCheckArgs(const Row &row) { return customerKeys(row); }

Row outboundArgs(const Row &row)
{
    Row args = customerKeys(row);
    // Only the outbound bill also takes the customer's discount along.
    args["customer_discount"] = rowValue(row, "discount");
    return args;
}

Row receiptArgs(const Row &row) { return customerKeys(row); }

void gotoStockPage(const Row &row, StockItem item) { open(stockRoute, stockPageArgs(row, item)); }
void gotoReceivableCheckPage(const Row &row) { open(receivableCheckRoute, receivableCheckArgs(row)); }
void gotoOutboundPage(const Row &row) { open(outboundRoute, outboundArgs(row)); }
void gotoReceiptPage(const Row &row) { open(receiptRoute, receiptArgs(row)); }

} // namespace PartyJumps
